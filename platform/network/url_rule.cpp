#include "platform/network/url_rule.h"

#include <string>
#include <string_view>

namespace quillnest {
namespace {

// The text as Unicode code points; nothing when it holds a lone surrogate, which no URL can.
std::optional<std::u32string> codePointsOf(const QString& text) {
  std::u32string result;
  result.reserve(text.size());
  for (qsizetype i = 0; i < text.size(); ++i) {
    const QChar unit = text.at(i);
    if (unit.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
      result.push_back(QChar::surrogateToUcs4(unit, text.at(i + 1)));
      ++i;
    } else if (unit.isSurrogate()) {
      return std::nullopt;
    } else {
      result.push_back(unit.unicode());
    }
  }
  return result;
}

using Text = std::u32string_view;

bool isAlpha(char32_t c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool isDigit(char32_t c) { return c >= '0' && c <= '9'; }
bool isHexDigit(char32_t c) {
  return isDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}
bool isUnreserved(char32_t c) {
  return isAlpha(c) || isDigit(c) || c == '-' || c == '.' || c == '_' || c == '~';
}
bool isSubDelim(char32_t c) { return std::u32string_view(U"!$&'()*+,;=").find(c) != Text::npos; }

// Characters that RFC 3987 allows but that a user cannot see in an address field: white space
// (the ideographic space of a Chinese input method above all), bidirectional formatting marks
// (which RFC 3987 itself forbids in IRIs) and the zero-width no-break space.
bool isInvisible(char32_t c) {
  return c == 0x00A0 || c == 0x1680 || (c >= 0x2000 && c <= 0x200A) || c == 0x200E || c == 0x200F ||
         c == 0x2028 || c == 0x2029 || (c >= 0x202A && c <= 0x202F) || c == 0x205F ||
         (c >= 0x2066 && c <= 0x2069) || c == 0x3000 || c == 0xFEFF;
}

// RFC 3987 ucschar: non-ASCII letters and symbols, without controls, surrogates and
// noncharacters.
bool isUcsChar(char32_t c) {
  if (isInvisible(c)) return false;
  if ((c >= 0xA0 && c <= 0xD7FF) || (c >= 0xF900 && c <= 0xFDCF) || (c >= 0xFDF0 && c <= 0xFFEF)) {
    return true;
  }
  // Planes 1 to 14 but the last two code points of each plane, and in plane 14 only from
  // U+E1000 (the tags and variation selectors before it are invisible).
  if (c >= 0xE0000 && c < 0xE1000) return false;
  return c >= 0x10000 && c <= 0xEFFFD && (c & 0xFFFF) <= 0xFFFD;
}

// RFC 3987 iprivate, allowed in the query only.
bool isPrivateUse(char32_t c) {
  return (c >= 0xE000 && c <= 0xF8FF) || (c >= 0xF0000 && c <= 0xFFFFD) ||
         (c >= 0x100000 && c <= 0x10FFFD);
}

// Whether every character of `text` is an unreserved (or non-ASCII) character, a
// percent-encoded octet, a sub-delimiter, or one of `extra`.
bool consistsOf(Text text, std::u32string_view extra, bool privateUseAllowed = false) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char32_t c = text[i];
    if (c == '%') {
      if (i + 2 >= text.size() || !isHexDigit(text[i + 1]) || !isHexDigit(text[i + 2])) {
        return false;
      }
      i += 2;
      continue;
    }
    const bool allowed = isUnreserved(c) || isUcsChar(c) || isSubDelim(c) ||
                         extra.find(c) != Text::npos || (privateUseAllowed && isPrivateUse(c));
    if (!allowed) return false;
  }
  return true;
}

// RFC 3986 dec-octet: 0 to 255 with no leading zero.
bool isDecOctet(Text text) {
  if (text.empty() || text.size() > 3) return false;
  for (char32_t c : text) {
    if (!isDigit(c)) return false;
  }
  if (text.size() > 1 && text[0] == '0') return false;
  int value = 0;
  for (char32_t c : text) value = value * 10 + static_cast<int>(c - '0');
  return value <= 255;
}

bool isIpv4Address(Text text) {
  int octets = 0;
  while (true) {
    const std::size_t dot = text.find('.');
    if (!isDecOctet(text.substr(0, dot))) return false;
    ++octets;
    if (dot == Text::npos) break;
    text.remove_prefix(dot + 1);
  }
  return octets == 4;
}

bool isH16(Text text) {
  if (text.empty() || text.size() > 4) return false;
  for (char32_t c : text) {
    if (!isHexDigit(c)) return false;
  }
  return true;
}

// Groups of an IPv6 address on one side of "::", the last of which may be an IPv4 address
// (counting as two groups) when `mayEndInIpv4` holds. Returns the count, or -1 when malformed.
int ipv6GroupCount(Text text, bool mayEndInIpv4) {
  if (text.empty()) return 0;
  int groups = 0;
  while (true) {
    const std::size_t colon = text.find(':');
    const Text group = text.substr(0, colon);
    if (colon == Text::npos) {
      if (isH16(group)) return groups + 1;
      if (mayEndInIpv4 && isIpv4Address(group)) return groups + 2;
      return -1;
    }
    if (!isH16(group)) return -1;
    ++groups;
    text.remove_prefix(colon + 1);
  }
}

bool isIpv6Address(Text text) {
  const std::size_t gap = text.find(U"::");
  if (gap == Text::npos) return ipv6GroupCount(text, true) == 8;
  const Text before = text.substr(0, gap);
  const Text after = text.substr(gap + 2);
  if (after.find(U"::") != Text::npos) return false;
  const int head = ipv6GroupCount(before, false);
  const int tail = ipv6GroupCount(after, true);
  // "::" stands for at least one group of zeros.
  return head >= 0 && tail >= 0 && head + tail <= 7;
}

// RFC 3986 IPvFuture: "v", a version in hex, ".", then the address.
bool isIpvFuture(Text text) {
  if (text.size() < 4 || (text[0] != 'v' && text[0] != 'V')) return false;
  const std::size_t dot = text.find('.');
  if (dot == Text::npos || dot < 2) return false;
  for (std::size_t i = 1; i < dot; ++i) {
    if (!isHexDigit(text[i])) return false;
  }
  const Text address = text.substr(dot + 1);
  if (address.empty()) return false;
  for (char32_t c : address) {
    if (!(isUnreserved(c) || isSubDelim(c) || c == ':')) return false;
  }
  return true;
}

bool isPort(Text text) {
  for (char32_t c : text) {
    if (!isDigit(c)) return false;
  }
  return true;
}

// authority = [ userinfo "@" ] host [ ":" port ]
bool isAuthority(Text text) {
  const std::size_t at = text.find('@');
  if (at != Text::npos) {
    if (!consistsOf(text.substr(0, at), U":")) return false;
    text.remove_prefix(at + 1);
  }
  if (!text.empty() && text[0] == '[') {
    const std::size_t close = text.find(']');
    if (close == Text::npos) return false;
    const Text literal = text.substr(1, close - 1);
    if (!isIpv6Address(literal) && !isIpvFuture(literal)) return false;
    const Text rest = text.substr(close + 1);
    return rest.empty() || (rest[0] == ':' && isPort(rest.substr(1)));
  }
  const std::size_t colon = text.find(':');
  if (!consistsOf(text.substr(0, colon), U"")) return false;
  return colon == Text::npos || isPort(text.substr(colon + 1));
}

// A path is segments of pchar separated by "/"; `firstSegmentMayHoldColon` is false for a
// relative path, whose first segment would otherwise read as a scheme.
bool isPath(Text text, bool firstSegmentMayHoldColon) {
  if (!consistsOf(text, U":@/")) return false;
  if (firstSegmentMayHoldColon) return true;
  const Text firstSegment = text.substr(0, text.find('/'));
  return firstSegment.find(':') == Text::npos;
}

// scheme = ALPHA *( ALPHA / DIGIT / "+" / "-" / "." ), followed by ":".
std::size_t schemeLength(Text text) {
  if (text.empty() || !isAlpha(text[0])) return 0;
  std::size_t i = 1;
  while (i < text.size() && (isAlpha(text[i]) || isDigit(text[i]) || text[i] == '+' ||
                             text[i] == '-' || text[i] == '.')) {
    ++i;
  }
  return i < text.size() && text[i] == ':' ? i : 0;
}

// RFC 3986 URI-reference, with RFC 3987's non-ASCII characters.
bool isUriReference(Text text) {
  const std::size_t hash = text.find('#');
  if (hash != Text::npos) {
    if (!consistsOf(text.substr(hash + 1), U":@/?")) return false;
    text = text.substr(0, hash);
  }
  const std::size_t question = text.find('?');
  if (question != Text::npos) {
    if (!consistsOf(text.substr(question + 1), U":@/?", true)) return false;
    text = text.substr(0, question);
  }
  const std::size_t scheme = schemeLength(text);
  const bool hasScheme = scheme > 0;
  if (hasScheme) text.remove_prefix(scheme + 1);
  if (text.substr(0, 2) == U"//") {
    text.remove_prefix(2);
    const std::size_t slash = text.find('/');
    if (!isAuthority(text.substr(0, slash))) return false;
    return slash == Text::npos || isPath(text.substr(slash), true);
  }
  return isPath(text, hasScheme || (!text.empty() && text[0] == '/'));
}

}  // namespace

std::optional<QUrl> parseUrl(const QString& text) {
  if (text.isEmpty()) return std::nullopt;
  const std::optional<std::u32string> codePoints = codePointsOf(text);
  if (!codePoints || !isUriReference(*codePoints)) return std::nullopt;
  // QUrl judges what the grammar leaves open: port range, host names, international names.
  QUrl url(text, QUrl::StrictMode);
  if (!url.isValid()) return std::nullopt;
  return url;
}

}  // namespace quillnest
