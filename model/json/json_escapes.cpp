#include "model/json/json_escapes.h"

#include <cstdint>
#include <cstring>

namespace quillnest {
namespace {

int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The four hex digits at `p`, or -1.
std::int32_t fourHexDigits(const char* p) {
  std::int32_t value = 0;
  for (int i = 0; i < 4; ++i) {
    const int digit = hexDigit(p[i]);
    if (digit < 0) return -1;
    value = value * 16 + digit;
  }
  return value;
}

bool isHighSurrogate(std::int32_t unit) { return unit >= 0xd800 && unit <= 0xdbff; }
bool isLowSurrogate(std::int32_t unit) { return unit >= 0xdc00 && unit <= 0xdfff; }

// Gives 0 for a letter that forms no escape, which is free as a marker because no one-letter
// escape stands for a NUL byte. 'u' gives 0 too, so callers deal with it first.
char unescapedLetter(char letter) {
  switch (letter) {
    case '"': return '"';
    case '\\': return '\\';
    case '/': return '/';
    case 'b': return '\b';
    case 'f': return '\f';
    case 'n': return '\n';
    case 'r': return '\r';
    case 't': return '\t';
    default: return 0;
  }
}

// The code point of the \u escape whose 'u' is at `p`, with `left` bytes from `p` on, and how
// many bytes from the 'u' on it takes (5, or 11 for a surrogate pair); nothing when invalid.
struct UnicodeEscape {
  char32_t codePoint;
  std::size_t length;
};
// `left` counts the 'u' itself: 5 covers it and four digits, 11 a second escape as well. Each
// check comes before the digits it covers are read, so nothing past the string is touched.
bool readUnicodeEscape(const char* p, std::size_t left, UnicodeEscape& out) {
  if (left < 5) return false;
  const std::int32_t unit = fourHexDigits(p + 1);
  if (unit < 0 || isLowSurrogate(unit)) return false;
  if (!isHighSurrogate(unit)) {
    out = {static_cast<char32_t>(unit), 5};
    return true;
  }
  if (left < 11 || p[5] != '\\' || p[6] != 'u') return false;
  const std::int32_t low = fourHexDigits(p + 7);
  if (low < 0 || !isLowSurrogate(low)) return false;
  out = {static_cast<char32_t>(0x10000 + ((unit - 0xd800) << 10) + (low - 0xdc00)), 11};
  return true;
}

std::size_t writeUtf8(char32_t c, char* out) {
  if (c < 0x80) {
    out[0] = static_cast<char>(c);
    return 1;
  }
  if (c < 0x800) {
    out[0] = static_cast<char>(0xc0 | (c >> 6));
    out[1] = static_cast<char>(0x80 | (c & 0x3f));
    return 2;
  }
  if (c < 0x10000) {
    out[0] = static_cast<char>(0xe0 | (c >> 12));
    out[1] = static_cast<char>(0x80 | ((c >> 6) & 0x3f));
    out[2] = static_cast<char>(0x80 | (c & 0x3f));
    return 3;
  }
  out[0] = static_cast<char>(0xf0 | (c >> 18));
  out[1] = static_cast<char>(0x80 | ((c >> 12) & 0x3f));
  out[2] = static_cast<char>(0x80 | ((c >> 6) & 0x3f));
  out[3] = static_cast<char>(0x80 | (c & 0x3f));
  return 4;
}

}  // namespace

bool escapesAreValid(std::string_view raw) {
  const char* p = raw.data();
  const char* const end = p + raw.size();
  while (p < end) {
    const auto* backslash = static_cast<const char*>(std::memchr(p, '\\', end - p));
    if (backslash == nullptr) return true;
    p = backslash + 1;
    if (p == end) return false;
    if (*p == 'u') {
      UnicodeEscape escape;
      if (!readUnicodeEscape(p, static_cast<std::size_t>(end - p), escape)) return false;
      p += escape.length;
    } else {
      if (unescapedLetter(*p) == 0) return false;
      ++p;
    }
  }
  return true;
}

std::size_t InPlaceUnescaper::unescape(char* raw, std::size_t length) {
  // Every escape is longer than what it stands for, so the writer never passes the reader.
  const std::size_t firstEscape = escapes_.size();
  char* out = raw;
  const char* p = raw;
  const char* const end = raw + length;
  while (p < end) {
    const auto* backslash = static_cast<const char*>(std::memchr(p, '\\', end - p));
    const char* const plainEnd = backslash ? backslash : end;
    // Nothing has shifted before the first escape. Later runs slide left by less than their own
    // length at times, hence memmove.
    if (out != p) std::memmove(out, p, static_cast<std::size_t>(plainEnd - p));
    out += plainEnd - p;
    if (!backslash) break;
    Escape noted{static_cast<std::uint32_t>(out - raw), 0, 0, {}};
    p = backslash + 1;
    if (*p == 'u') {
      UnicodeEscape escape{};
      readUnicodeEscape(p, static_cast<std::size_t>(end - p), escape);
      // The escape is saved before its text is written: at a string's first escape `out` is the
      // backslash itself. The + 1 counts that backslash, giving 6 bytes, or 12 for a pair, which
      // just fills Escape::escape.
      noted.written = static_cast<std::uint8_t>(escape.length + 1);
      std::memcpy(noted.escape, backslash, noted.written);
      p += escape.length;
      noted.length = static_cast<std::uint8_t>(writeUtf8(escape.codePoint, out));
    } else {
      noted.written = 2;
      std::memcpy(noted.escape, backslash, 2);
      *out = unescapedLetter(*p++);
      noted.length = 1;
    }
    out += noted.length;
    escapes_.push_back(noted);
  }
  const auto written = static_cast<std::size_t>(out - raw);
  texts_.push_back({raw, length, written, firstEscape});
  return written;
}

void InPlaceUnescaper::restore() {
  // Latest first; each text from its end, since it grows back into the room it left.
  for (std::size_t t = texts_.size(); t-- > 0;) {
    const Text& text = texts_[t];
    const std::size_t lastEscape =
        t + 1 < texts_.size() ? texts_[t + 1].firstEscape : escapes_.size();
    char* to = text.start + text.rawLength;
    const char* from = text.start + text.length;
    // Raw a\nb (4 bytes) became 3 bytes: 'b' moves from offset 2 to 3, then the two-byte escape
    // goes back to offset 1. `to` stays ahead of `from` by what the earlier escapes saved, so no
    // text is overwritten before it has moved.
    for (std::size_t e = lastEscape; e-- > text.firstEscape;) {
      const Escape& escape = escapes_[e];
      const char* const plain = text.start + escape.at + escape.length;
      const auto plainLength = static_cast<std::size_t>(from - plain);
      to -= plainLength;
      std::memmove(to, plain, plainLength);
      to -= escape.written;
      std::memcpy(to, escape.escape, escape.written);
      from = text.start + escape.at;
    }
  }
  texts_.clear();
  escapes_.clear();
}

}  // namespace quillnest
