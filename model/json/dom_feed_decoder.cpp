/*
 * Parses the body into a simdjson tree, then checks and copies it value by value, so that a
 * failure can name the entry and member at fault. decodeFeedWithDom deals with the parse and its
 * errors, and Decoder turns the tree into entries. Decoder's bool helpers return false after
 * leaving a message in failure_, which decode() hands out. The entries of one result share a
 * single arena.
 */
#include "model/json/dom_feed_decoder.h"

#include "model/json/entry_members.h"
#include "model/json/json_syntax_locator.h"
#include "model/json/text_arena.h"
#include "model/json/text_interner.h"

#include <simdjson.h>

#include <array>
#include <limits>
#include <optional>
#include <string>

namespace quillnest {
namespace {

using simdjson::dom::element;
using simdjson::dom::element_type;

QString typeName(element_type type) {
  switch (type) {
    case element_type::ARRAY: return QStringLiteral("数组");
    case element_type::OBJECT: return QStringLiteral("对象");
    case element_type::INT64:
    case element_type::UINT64:
    case element_type::DOUBLE: return QStringLiteral("数字");
    case element_type::STRING: return QStringLiteral("字符串");
    case element_type::BOOL: return QStringLiteral("布尔值");
    case element_type::NULL_VALUE: return QStringLiteral("null");
  }
  return QStringLiteral("未知类型");
}

QString quoted(std::string_view name) { return u'"' + QString::fromUtf8(name) + u'"'; }

// The id as it may appear in a one-line message: control characters shown as escapes, and
// long ids cut short.
QString idForMessage(std::string_view id) {
  constexpr qsizetype kLongest = 40;
  QString text = QString::fromUtf8(id);
  QString shown;
  for (QChar c : text) {
    if (c.unicode() < 0x20 || c == u'\u2028' || c == u'\u2029' || c.unicode() == 0x7f) {
      shown += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QChar(u'0'));
    } else {
      shown += c;
    }
  }
  // Measured after escaping, so seven line feeds make 42 characters and are cut to 40.
  if (shown.size() > kLongest) {
    // Not between the two halves of a character beyond the BMP (an emoji).
    const qsizetype cut = shown.at(kLongest - 1).isHighSurrogate() ? kLongest - 1 : kLongest;
    shown = shown.left(cut) + u'…';
  }
  return u'"' + shown + u'"';
}

QString describeParseError(simdjson::error_code code, std::string_view body) {
  // A body of nothing but JSON whitespace counts as empty too, whatever code the parser gave.
  if (code == simdjson::EMPTY || body.find_first_not_of(" \t\r\n") == std::string_view::npos) {
    return QStringLiteral("内容为空，不是 JSON");
  }
  // The error code has no byte offset, so the locator's answer is preferred to the wording by code
  // below.
  if (auto located = locateJsonSyntaxError(body)) {
    return QStringLiteral("不是有效的 JSON：%1（字节偏移 %2）")
        .arg(located->reason)
        .arg(located->offset);
  }
  // The plain reader accepted what the fast one did not: say what the fast one saw.
  switch (code) {
    case simdjson::NUMBER_ERROR: return QStringLiteral("不是有效的 JSON：有数字超出可读的范围");
    case simdjson::DEPTH_ERROR: return QStringLiteral("不是有效的 JSON：嵌套太深");
    case simdjson::CAPACITY:
    case simdjson::MEMALLOC: return QStringLiteral("内容太大，无法读取");
    case simdjson::UTF8_ERROR: return QStringLiteral("不是有效的 UTF-8");
    case simdjson::STRING_ERROR: return QStringLiteral("不是有效的 JSON：有无法读取的字符串");
    default:
      return QStringLiteral("不是有效的 JSON（%1）")
          .arg(QString::fromUtf8(simdjson::error_message(code)));
  }
}

// Which entry a message is about: its position, and its id once that is read. Worded only
// for a failure.
struct EntryPlace {
  std::size_t position;
  // A view into the parsed tree, valid only while the parser lives.
  std::optional<std::string_view> id;

  QString text() const {
    const QString where = QStringLiteral("第 %1 条日记").arg(position);
    return id ? QStringLiteral("%1（id %2）").arg(where, idForMessage(*id)) : where;
  }
};

// Decodes one parsed feed. The arena and the interner fill up along the way, and the first failure
// ends the work.
class Decoder {
 public:
  // The body's length is a fitting size for the arena's texts, because unescaping never makes a
  // JSON string longer.
  explicit Decoder(std::size_t bodySize) : arena_(std::make_shared<TextArena>(bodySize)) {}

  FeedDecodeResult decode(element root) {
    simdjson::dom::object top;
    if (root.get_object().get(top) != simdjson::SUCCESS) {
      return failure(QStringLiteral("顶层应为对象，实际是%1").arg(typeName(root.type())));
    }
    // Noted in the loop and judged after it, so a wrong "updated" is reported only once the
    // entries have passed, wherever it stands in the body.
    std::optional<element> entries, updated;
    for (auto member : top) {
      // The first of duplicate members counts.
      if (member.key == "entries") {
        if (!entries) entries = member.value;
      } else if (member.key == "updated") {
        if (!updated) updated = member.value;
      }
    }

    if (!entries) return failure(QStringLiteral("缺少 \"entries\""));
    simdjson::dom::array array;
    if (entries->get_array().get(array) != simdjson::SUCCESS) {
      return failure(
          QStringLiteral("\"entries\" 应为数组，实际是%1").arg(typeName(entries->type())));
    }

    DiaryResponse response;
    // simdjson caps this count at 0xFFFFFF, which is good enough for a reservation; the loop below
    // does not rely on it.
    response.entries.reserve(array.size());
    std::size_t position = 0;
    for (element item : array) {
      // Raised before use, so messages count entries from 1.
      ++position;
      // Each false from decodeEntry() comes by way of fail(), so failure_ is set here. The entries
      // decoded so far are dropped with `response`.
      if (!decodeEntry(item, position, response.entries)) return std::move(*failure_);
    }

    // null is treated like an absent "updated", while a value of another wrong type fails the feed
    // even though its entries were good.
    if (updated && !updated->is_null()) {
      std::string_view text;
      if (updated->get_string().get(text) != simdjson::SUCCESS) {
        return failure(QStringLiteral("\"updated\" 应为字符串或 null，实际是%1")
                           .arg(typeName(updated->type())));
      }
      response.updated.emplace(text);
    }
    return response;
  }

 private:
  FeedDecodeFailure failure(QString description) {
    return FeedDecodeFailure{std::move(description)};
  }

  // Collects the members in one pass, then checks them in index order, so which of several faults
  // gets reported does not depend on how the object orders its members. `out` grows only when the
  // whole entry is good.
  bool decodeEntry(element item, std::size_t position, std::vector<DiaryEntry>& out) {
    EntryPlace place{position, std::nullopt};
    simdjson::dom::object object;
    if (item.get_object().get(object) != simdjson::SUCCESS) {
      return fail(QStringLiteral("%1应为对象，实际是%2").arg(place.text(), typeName(item.type())));
    }
    std::array<std::optional<element>, 7> found;
    for (auto member : object) {
      const int index = entryMemberIndex(member.key);
      // A negative index marks a name to ignore. The first of duplicates counts here too:
      // {"id":"a","id":"b"} gives a.
      if (index >= 0 && !found[index]) found[index] = member.value;
    }

    std::array<DiaryText, 7> texts;
    std::array<DiaryTextList, 7> lists;
    for (int index = 0; index < 7; ++index) {
      const std::string_view name = kEntryMemberNames[index];
      if (!found[index]) return fail(QStringLiteral("%1缺少 %2").arg(place.text(), quoted(name)));
      const element value = *found[index];
      const bool isList = index == kDone || index == kProblems;
      if (isList) {
        if (!decodeList(value, place, name, lists[index])) return false;
      } else {
        std::string_view text;
        if (value.get_string().get(text) != simdjson::SUCCESS) {
          return fail(QStringLiteral("%1的 %2 应为字符串，实际是%3")
                          .arg(place.text(), quoted(name), typeName(value.type())));
        }
        if (!copyText(text, place, name, texts[index])) return false;
        // Set once the id has passed its checks, so a failure of the id itself is reported by
        // position alone.
        if (index == kId) place.id = text;
      }
    }
    // Author and date are exchanged for the interner's shared copies, so entries of one day point
    // to the same bytes and DistinctTexts can find them by address.
    out.emplace_back(arena_, texts[kId], interner_.intern(texts[kAuthor]),
                     interner_.intern(texts[kDate]), texts[kTitle], lists[kDone], lists[kProblems],
                     texts[kBody]);
    return true;
  }

  bool decodeList(element value, const EntryPlace& place, std::string_view name,
                  DiaryTextList& out) {
    simdjson::dom::array array;
    if (value.get_array().get(array) != simdjson::SUCCESS) {
      return fail(QStringLiteral("%1的 %2 应为数组，实际是%3")
                      .arg(place.text(), quoted(name), typeName(value.type())));
    }
    // Clearing keeps the capacity for the next list. The finished items are copied into the arena
    // below, so reusing the vector does not disturb earlier lists.
    items_.clear();
    std::size_t position = 0;
    for (element item : array) {
      ++position;
      std::string_view text;
      if (item.get_string().get(text) != simdjson::SUCCESS) {
        return fail(QStringLiteral("%1的 %2 第 %3 项应为字符串，实际是%4")
                        .arg(place.text(), quoted(name))
                        .arg(position)
                        .arg(typeName(item.type())));
      }
      DiaryText copied;
      if (!copyText(text, place, name, copied)) return false;
      items_.push_back(copied);
    }
    out = DiaryTextList(arena_->copyList(items_));
    return true;
  }

  bool copyText(std::string_view text, const EntryPlace& place, std::string_view name,
                DiaryText& out) {
    // DiaryText holds its size in 32 bits, where a text of 4294967296 bytes would wrap to 0.
    if (text.size() > std::numeric_limits<std::uint32_t>::max()) {
      return fail(QStringLiteral("%1的 %2 太长").arg(place.text(), quoted(name)));
    }
    out = arena_->copyText(text);
    return true;
  }

  // Returns false so that a caller can record the message and leave in one statement.
  bool fail(QString description) {
    failure_ = FeedDecodeFailure{std::move(description)};
    return false;
  }

  // Must be declared before interner_, which is initialised from *arena_; members are initialised
  // in declaration order.
  std::shared_ptr<TextArena> arena_;
  TextInterner interner_{*arena_};  // one copy of each day and author, as the fast walk keeps
  std::vector<DiaryText> items_;    // scratch for one list
  std::optional<FeedDecodeFailure> failure_;
};

// `json`, a valid JSON text, with each number written as a 0 and spaces in its place. No
// number's value is ever taken, and simdjson refuses valid numbers that a double cannot hold
// (1e400, a 30-digit integer), which an ignored member may hold all the same.
std::string withNumbersAsZeros(std::string_view json) {
  std::string copy(json);
  const auto partOfNumber = [](char c) {
    return (c >= '0' && c <= '9') || c == '-' || c == '+' || c == '.' || c == 'e' || c == 'E';
  };
  // Overwrites in place and keeps the length: -12.5e3 becomes a 0 and six spaces.
  for (std::size_t i = 0; i < copy.size();) {
    const char c = copy[i];
    if (c == '"') {
      // Strings are skipped whole, so the digits of a date survive. The character after a
      // backslash is stepped over, or an escaped quote would end the string too early.
      for (++i; i < copy.size() && copy[i] != '"'; ++i) {
        if (copy[i] == '\\') ++i;
      }
      ++i;
    } else if (c == '-' || (c >= '0' && c <= '9')) {
      copy[i++] = '0';
      // In valid JSON a number is followed by whitespace, a comma or a closing bracket, so this
      // stops before the next token.
      for (; i < copy.size() && partOfNumber(copy[i]); ++i) copy[i] = ' ';
    } else {
      ++i;
    }
  }
  return copy;
}

}  // namespace

FeedDecodeResult decodeFeedWithDom(std::string_view body) {
  simdjson::dom::parser parser;
  element root;
  // simdjson copies input given this way into a padded buffer when it needs to, so `body` needs no
  // spare bytes at its end.
  auto code = parser.parse(body.data(), body.size()).get(root);
  // The texts are copied out of the parser, so the readable copy need not outlive the decoding.
  std::string readable;
  // A second parse is tried only when the locator finds no syntax error, because
  // withNumbersAsZeros() relies on valid JSON to tell numbers from the rest.
  if (code == simdjson::NUMBER_ERROR && !locateJsonSyntaxError(body)) {
    readable = withNumbersAsZeros(body);
    code = parser.parse(readable.data(), readable.size()).get(root);
  }
  // Described from `body` and not from the rewritten copy, even when the second parse failed.
  if (code != simdjson::SUCCESS) return FeedDecodeFailure{describeParseError(code, body)};
  // `root` points into `parser`, so decoding has to finish before this function returns.
  return Decoder(body.size()).decode(root);
}

}  // namespace quillnest
