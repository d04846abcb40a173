/*
 * Builds JSON by appending to one output string that is passed down from feed to entry to text,
 * with no document tree in between. Texts pass through appendJsonString, which does the escaping,
 * while brackets, commas and member names are written directly.
 */
#include "model/feed_encoder.h"

namespace quillnest {
namespace {

// The name goes out unescaped, so it must hold no quote, backslash or control character.
void appendMemberName(std::string& out, std::string_view name) {
  out += '"';
  out += name;
  out += "\":";
}

void appendList(std::string& out, const DiaryTextList& list) {
  out += '[';
  bool first = true;
  for (DiaryText item : list) {
    if (!first) out += ',';
    first = false;
    appendJsonString(out, item.utf8());
  }
  out += ']';
}

}  // namespace

void appendJsonString(std::string& out, std::string_view text) {
  static constexpr char kHex[] = "0123456789abcdef";
  out += '"';
  // Start of the run not yet written. For a"b the loop writes a and then the escape, and the
  // append after the loop writes b.
  std::size_t plainFrom = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // Bytes of a multi-byte UTF-8 character are 0x80 or above; as a signed char they would be
    // negative and pass for control characters below.
    const auto c = static_cast<unsigned char>(text[i]);
    if (c >= 0x20 && c != '"' && c != '\\') continue;
    out.append(text, plainFrom, i - plainFrom);
    plainFrom = i + 1;
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      case '\b': out += "\\b"; break;
      case '\f': out += "\\f"; break;
      default:
        out += "\\u00";
        out += kHex[c >> 4];
        out += kHex[c & 0xF];
    }
  }
  out.append(text, plainFrom, text.size() - plainFrom);
  out += '"';
}

void appendEntryJson(std::string& out, const DiaryEntry& entry) {
  out += '{';
  appendMemberName(out, "id");
  appendJsonString(out, entry.id().utf8());
  out += ',';
  appendMemberName(out, "author");
  appendJsonString(out, entry.author().utf8());
  out += ',';
  appendMemberName(out, "date");
  appendJsonString(out, entry.date().utf8());
  out += ',';
  appendMemberName(out, "title");
  appendJsonString(out, entry.title().utf8());
  out += ',';
  appendMemberName(out, "done");
  appendList(out, entry.done());
  out += ',';
  appendMemberName(out, "problems");
  appendList(out, entry.problems());
  out += ',';
  appendMemberName(out, "body");
  appendJsonString(out, entry.body().utf8());
  out += '}';
}

std::string encodeEntry(const DiaryEntry& entry) {
  std::string out;
  appendEntryJson(out, entry);
  return out;
}

void appendEntryArray(std::string& out, const std::vector<DiaryEntry>& entries) {
  out += '[';
  for (std::size_t i = 0; i < entries.size(); ++i) {
    if (i > 0) out += ',';
    appendEntryJson(out, entries[i]);
  }
  out += ']';
}

std::string encodeFeed(const DiaryResponse& feed) {
  std::string out = R"({"entries":)";
  appendEntryArray(out, feed.entries);
  // An absent value leaves the member out instead of writing null; an empty string is still
  // written.
  if (feed.updated) {
    out += R"(,"updated":)";
    appendJsonString(out, *feed.updated);
  }
  out += '}';
  return out;
}

}  // namespace quillnest
