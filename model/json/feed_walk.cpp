#include "model/json/feed_walk.h"

#include "model/diary_text.h"
#include "model/json/entry_members.h"
#include "model/json/json_string_scan.h"
#include "model/json/text_interner.h"

#include <simdjson.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace quillnest {
namespace {

namespace ondemand = simdjson::ondemand;
using Value = ondemand::value;
using Field = ondemand::field;

// Names of members: one of ours (its index), another one, or one whose escapes do not decode.
constexpr int kOther = -1;
constexpr int kUndecodable = -2;
enum TopLevelMember { kEntries, kUpdated };
constexpr unsigned kAllEntryMembers = (1u << 7) - 1;
// How deep ignored values may nest for this walk; deeper ones go to the thorough decoder.
constexpr int kDeepest = 32;

// Whether the raw (still escaped) name at `raw` is exactly `name`: a few loads, no call (the
// bytes after a short name are the body's, which always goes on past it).
template <std::size_t N>
bool rawNameIs(const char* raw, const char (&name)[N]) {
  static_assert(N - 1 <= 8, "names of up to eight bytes");
  std::uint64_t have = 0, want = 0;
  std::memcpy(&have, raw, N - 1);
  std::memcpy(&want, name, N - 1);
  return have == want && raw[N - 1] == '"';
}

// The member's name, when its raw form is not one of ours: a name with escapes may still spell
// one ("\u0069d" is "id"), and its escapes must decode.
template <class Match>
int escapedName(Field& field, Match match) {
  const char* p = field.key().raw();
  while (*p != '"' && *p != '\\') ++p;  // the indexer has seen the closing quote
  if (*p == '"') return kOther;
  std::string_view unescaped;
  if (field.unescaped_key().get(unescaped) != simdjson::SUCCESS) return kUndecodable;
  return match(unescaped);
}

int topLevelName(Field& field) {
  const char* raw = field.key().raw();
  if (rawNameIs(raw, "entries")) return kEntries;
  if (rawNameIs(raw, "updated")) return kUpdated;
  return escapedName(field, [](std::string_view key) {
    return key == "entries" ? kEntries : key == "updated" ? kUpdated : kOther;
  });
}

int entryMemberName(Field& field) {
  const char* raw = field.key().raw();
  switch (raw[0]) {
    case 'i':
      if (rawNameIs(raw, "id")) return kId;
      break;
    case 'a':
      if (rawNameIs(raw, "author")) return kAuthor;
      break;
    case 'd':
      if (rawNameIs(raw, "date")) return kDate;
      if (rawNameIs(raw, "done")) return kDone;
      break;
    case 't':
      if (rawNameIs(raw, "title")) return kTitle;
      break;
    case 'p':
      if (rawNameIs(raw, "problems")) return kProblems;
      break;
    case 'b':
      if (rawNameIs(raw, "body")) return kBody;
      break;
    default: break;
  }
  return escapedName(field, entryMemberIndex);
}

// Where the characters of a string value stand in the body, between its quotes; nothing when
// the value is not a string.
struct RawString {
  std::size_t offset;  // from the start of the body
  std::size_t length;
};
std::optional<RawString> rawString(Value& value, const char* body) {
  // The token reaches to the next structural character: the string ends at its last quote.
  const std::string_view token = value.raw_json_token();
  if (token.empty() || token.front() != '"') return std::nullopt;
  std::size_t close = token.size() - 1;
  while (close > 0 && token[close] != '"') --close;
  if (close == 0) return std::nullopt;
  return RawString{static_cast<std::size_t>(token.data() + 1 - body), close - 1};
}

bool isJsonDigit(char c) { return c >= '0' && c <= '9'; }

// Whether `token`, the raw token of a value that starts like a number, is one JSON number (the
// token may end in white space). Only its form matters: simdjson reads numbers into 64-bit
// integers and doubles and refuses valid ones past them (1e400, a 30-digit integer), which an
// ignored member may hold all the same.
bool isJsonNumber(std::string_view token) {
  while (!token.empty() && (token.back() == ' ' || token.back() == '\t' || token.back() == '\n' ||
                            token.back() == '\r')) {
    token.remove_suffix(1);
  }
  std::size_t i = 0;
  const auto digits = [&] {
    const std::size_t start = i;
    while (i < token.size() && isJsonDigit(token[i])) ++i;
    return i > start;
  };
  if (i < token.size() && token[i] == '-') ++i;
  if (i < token.size() && token[i] == '0') {
    ++i;
  } else if (!digits()) {
    return false;
  }
  if (i < token.size() && token[i] == '.' && (++i, !digits())) return false;
  if (i < token.size() && (token[i] == 'e' || token[i] == 'E')) {
    ++i;
    if (i < token.size() && (token[i] == '+' || token[i] == '-')) ++i;
    if (!digits()) return false;
  }
  return i == token.size();
}

// Reads an ignored value through, checking it as the thorough decoder would.
bool check(Value& value, int depth) {
  ondemand::json_type type;
  if (value.type().get(type) != simdjson::SUCCESS) return false;
  switch (type) {
    case ondemand::json_type::object: {
      ondemand::object object;
      if (depth >= kDeepest || value.get_object().get(object) != simdjson::SUCCESS) return false;
      for (auto member : object) {
        if (member.error() != simdjson::SUCCESS) return false;
        Field& field = member.value_unsafe();
        if (escapedName(field, [](std::string_view) { return kOther; }) == kUndecodable ||
            !check(field.value(), depth + 1)) {
          return false;
        }
      }
      return true;
    }
    case ondemand::json_type::array: {
      ondemand::array array;
      if (depth >= kDeepest || value.get_array().get(array) != simdjson::SUCCESS) return false;
      for (auto item : array) {
        if (item.error() != simdjson::SUCCESS || !check(item.value_unsafe(), depth + 1)) {
          return false;
        }
      }
      return true;
    }
    case ondemand::json_type::string: {
      // Unescaped (into the parser's own buffer) to check its escapes, as the thorough
      // decoder's parse does with the same code.
      std::string_view text;
      return value.get_string().get(text) == simdjson::SUCCESS;
    }
    // Left unread: the iteration steps over it.
    case ondemand::json_type::number: return isJsonNumber(value.raw_json_token());
    case ondemand::json_type::boolean: {
      bool flag = false;
      return value.get_bool().get(flag) == simdjson::SUCCESS;
    }
    case ondemand::json_type::null: {
      bool isNull = false;
      return value.is_null().get(isNull) == simdjson::SUCCESS && isNull;
    }
  }
  return false;
}

bool readUpdated(Value& value, std::optional<std::string>& out) {
  const std::string_view token = value.raw_json_token();
  if (!token.empty() && token.front() == 'n') {
    bool isNull = false;
    return value.is_null().get(isNull) == simdjson::SUCCESS && isNull;
  }
  if (token.empty() || token.front() != '"') return false;
  std::string_view text;
  if (value.get_string().get(text) != simdjson::SUCCESS) return false;
  out.emplace(text);
  return true;
}

// One walk over one body, which the arena keeps. Texts without escapes stay where they are;
// those with escapes are unescaped into the arena. The body is only read.
class FeedWalk {
 public:
  FeedWalk(std::span<const char> body, std::shared_ptr<TextArena> arena)
      : body_(body), arena_(std::move(arena)), interner_(*arena_) {}

  std::optional<DiaryResponse> run() {
    // Kept between feeds: its index of the tokens (four bytes each) is then already in memory.
    thread_local ondemand::parser parser;
    parser_ = &parser;
    ondemand::document document;
    if (parser.iterate(body_.data(), body_.size(), body_.size() + simdjson::SIMDJSON_PADDING)
            .get(document) != simdjson::SUCCESS) {
      return std::nullopt;
    }
    ondemand::object top;
    if (document.get_object().get(top) != simdjson::SUCCESS) return std::nullopt;

    DiaryResponse response;
    bool sawEntries = false, sawUpdated = false;
    for (auto member : top) {
      if (member.error() != simdjson::SUCCESS) return std::nullopt;
      Field& field = member.value_unsafe();
      const int name = topLevelName(field);
      Value& value = field.value();
      // The first of duplicate members counts; the others are only checked.
      if (name == kEntries && !sawEntries) {
        sawEntries = true;
        if (!readEntries(value, response.entries)) return std::nullopt;
      } else if (name == kUpdated && !sawUpdated) {
        sawUpdated = true;
        if (!readUpdated(value, response.updated)) return std::nullopt;
      } else if (name == kUndecodable || !check(value, 1)) {
        return std::nullopt;
      }
    }
    // Nothing may follow the top-level object.
    if (!sawEntries || document.current_location().error() != simdjson::OUT_OF_BOUNDS) {
      return std::nullopt;
    }
    return response;
  }

 private:
  bool readEntries(Value& value, std::vector<DiaryEntry>& out) {
    ondemand::array array;
    if (value.get_array().get(array) != simdjson::SUCCESS) return false;
    // Counting the entries first would cost a pass over all of them. No entry takes fewer than
    // 75 bytes, and real ones take several hundred: room for one per 400 bytes rarely needs to
    // grow, and costs address space, not memory, where it is not used.
    out.reserve(body_.size() / 400 + 16);
    for (auto item : array) {
      if (item.error() != simdjson::SUCCESS || !readEntry(item.value_unsafe(), out)) return false;
    }
    return true;
  }

  bool readEntry(Value& value, std::vector<DiaryEntry>& out) {
    ondemand::object object;
    if (value.get_object().get(object) != simdjson::SUCCESS) return false;
    std::array<DiaryText, 7> texts;
    DiaryTextList done, problems;
    unsigned seen = 0;
    for (auto member : object) {
      if (member.error() != simdjson::SUCCESS) return false;
      Field& field = member.value_unsafe();
      const int index = entryMemberName(field);
      Value& memberValue = field.value();
      if (index == kUndecodable) return false;
      if (index >= 0 && !(seen & (1u << index))) {
        seen |= 1u << index;
        const bool read = index == kDone       ? readList(memberValue, done)
                          : index == kProblems ? readList(memberValue, problems)
                                               : readText(memberValue, texts[index]);
        if (!read) return false;
      } else if (!check(memberValue, 2)) {
        return false;
      }
    }
    if (seen != kAllEntryMembers) return false;
    out.emplace_back(arena_, texts[kId], interner_.intern(texts[kAuthor]),
                     interner_.intern(texts[kDate]), texts[kTitle], done, problems, texts[kBody]);
    return true;
  }

  bool readList(Value& value, DiaryTextList& out) {
    ondemand::array array;
    if (value.get_array().get(array) != simdjson::SUCCESS) return false;
    items_.clear();
    for (auto item : array) {
      DiaryText text;
      if (item.error() != simdjson::SUCCESS || !readText(item.value_unsafe(), text)) return false;
      items_.push_back(text);
    }
    out = DiaryTextList(arena_->copyList(items_));
    return true;
  }

  // A text without escapes stays where it is; one with escapes is unescaped into the arena.
  // Either way its form is left for when it is compared or hashed.
  bool readText(Value& value, DiaryText& out) {
    const std::optional<RawString> raw = rawString(value, body_.data());
    if (!raw || raw->length > std::numeric_limits<std::uint32_t>::max()) return false;
    const char* start = body_.data() + raw->offset;
    ondemand::raw_json_string consumed;
    if (value.get_raw_json_string().get(consumed) != simdjson::SUCCESS) return false;
    // The indexer has checked the UTF-8, and that no control character is left unescaped.
    // At least the closing quote and the body's padding follow the string.
    if (!jsonStringHasEscapes({start, raw->length})) [[likely]] {
      out = DiaryText::withFormUndecided(start, static_cast<std::uint32_t>(raw->length));
      return true;
    }
    // simdjson's own unescaping, which also checks the escapes, as in the thorough decoder's
    // parse. It writes whole blocks, so it may write up to its padding past the text.
    const std::optional<DiaryText> text = arena_->writeText(
        raw->length, simdjson::SIMDJSON_PADDING + 1, [&](char* room) -> std::optional<std::size_t> {
          auto* end = reinterpret_cast<std::uint8_t*>(room);
          if (parser_->unescape(consumed, end).error() != simdjson::SUCCESS) return std::nullopt;
          return static_cast<std::size_t>(reinterpret_cast<char*>(end) - room);
        });
    if (!text) return false;
    out = *text;
    return true;
  }

  std::span<const char> body_;
  std::shared_ptr<TextArena> arena_;
  TextInterner interner_;
  ondemand::parser* parser_ = nullptr;
  std::vector<DiaryText> items_;  // scratch for one list
};

}  // namespace

std::optional<DiaryResponse> walkFeed(std::span<const char> body,
                                      std::shared_ptr<TextArena> arena) {
  return FeedWalk(body, std::move(arena)).run();
}

WalkableBody prepareForWalk(QByteArray body) {
  const qsizetype size = body.size();
  constexpr auto kPadding = static_cast<qsizetype>(simdjson::SIMDJSON_PADDING);
  // (data_ptr() gives the room without detaching a shared body, as data() would.)
  if (body.data_ptr().freeSpaceAtEnd() < kPadding) {
    body.reserve(size + kPadding);
    // Ours alone now: zeros can never be taken for JSON.
    std::memset(body.data() + size, 0, simdjson::SIMDJSON_PADDING);
  }
  // Most texts stay where they are in the body; the entries' fields and lists take about an
  // eighth of its size.
  auto arena = std::make_shared<TextArena>(static_cast<std::size_t>(size) / 8);
  const std::span<const char> json =
      arena->keep(std::move(body)).first(static_cast<std::size_t>(size));
  return WalkableBody{std::move(arena), json};
}

}  // namespace quillnest
