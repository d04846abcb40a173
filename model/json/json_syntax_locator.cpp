/*
 * Finds the first place where a text stops being valid JSON, and gives its byte offset with a
 * reason in Chinese, or nothing when the whole text is valid. One forward pass does it: run()
 * alternates between reading a value and deciding what may follow it, while the other methods each
 * read one token and leave the position just after it. The first error ends the pass and is handed
 * up unchanged. No values are built and numbers are not converted, so only their form counts.
 */
#include "model/json/json_syntax_locator.h"

#include <vector>

namespace quillnest {
namespace {

bool isJsonSpace(unsigned char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
bool isDigit(unsigned char c) { return c >= '0' && c <= '9'; }
bool isHex(unsigned char c) {
  return isDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// Printable ASCII is shown as itself; a space, a control character or a byte from 0x7f up would be
// unreadable in a message, so it appears as two hex digits, a newline as 0x0A.
QString describeByte(unsigned char c) {
  if (c >= 0x21 && c < 0x7f) return QStringLiteral("“%1”").arg(QChar(c));
  return QStringLiteral("0x") + QString::number(c, 16).toUpper().rightJustified(2, u'0');
}

// A plain recursive-descent reader, with an explicit stack so that deep nesting cannot
// exhaust the call stack.
class Reader {
 public:
  Reader(std::string_view text, std::size_t maxDepth) : text_(text), maxDepth_(maxDepth) {}

  std::optional<JsonSyntaxError> run() {
    enum class Container { Object, Array };
    std::vector<Container> stack;

    skipSpace();
    for (;;) {
      // A value starts here.
      if (atEnd()) return fail(QStringLiteral("内容在此处提前结束，缺少一个值"));
      const unsigned char c = peek();
      // Set when a container was opened that is not empty: the position is then at its first
      // value, so the outer loop goes round again. An empty container is already a finished value
      // and falls through to the loop below, as a scalar does.
      bool composite = false;
      if (c == '{' || c == '[') {
        // Tested before the push, so maxDepth_ containers may be open at once. With a limit of 2,
        // the third bracket of [[[ is refused, and the error points at it.
        if (stack.size() >= maxDepth_) {
          return fail(QStringLiteral("嵌套超过 %1 层").arg(maxDepth_));
        }
        ++pos_;
        skipSpace();
        if (c == '{') {
          stack.push_back(Container::Object);
          if (!atEnd() && peek() == '}') {
            ++pos_;
            stack.pop_back();
          } else {
            if (auto error = memberName()) return error;
            composite = true;
          }
        } else {
          stack.push_back(Container::Array);
          if (!atEnd() && peek() == ']') {
            ++pos_;
            stack.pop_back();
          } else {
            composite = true;
          }
        }
        if (composite) continue;
      } else if (auto error = scalar()) {
        return error;
      }

      // After a value: close containers or move on to the next element.
      for (;;) {
        skipSpace();
        if (stack.empty()) {
          if (!atEnd()) return fail(QStringLiteral("完整的 JSON 之后还有多余的内容"));
          return std::nullopt;
        }
        if (atEnd()) return fail(QStringLiteral("内容在此处提前结束，对象或数组没有闭合"));
        const unsigned char next = peek();
        const bool inObject = stack.back() == Container::Object;
        // A comma commits to another element: the outer loop then demands a value, and
        // memberName() a quote. Trailing commas therefore fail at the closing bracket, in [1,] at
        // offset 3.
        if (next == ',') {
          ++pos_;
          skipSpace();
          if (inObject) {
            if (auto error = memberName()) return error;
          }
          break;
        }
        if (next == (inObject ? '}' : ']')) {
          ++pos_;
          stack.pop_back();
          continue;
        }
        return fail(inObject ? QStringLiteral("此处应为逗号或 }，却是 %1").arg(describeByte(next))
                             : QStringLiteral("此处应为逗号或 ]，却是 %1").arg(describeByte(next)));
      }
    }
  }

 private:
  bool atEnd() const { return pos_ >= text_.size(); }
  // Must not be called at the end. The unsigned type keeps bytes from 0x80 up above the ASCII ones
  // in comparisons, where a plain char may be negative.
  unsigned char peek() const { return static_cast<unsigned char>(text_[pos_]); }
  void skipSpace() {
    while (!atEnd() && isJsonSpace(peek())) ++pos_;
  }
  // Reports the position as it stands, so a method that has read past the start of the faulty part
  // winds pos_ back first.
  std::optional<JsonSyntaxError> fail(QString reason) const {
    return JsonSyntaxError{pos_, std::move(reason)};
  }

  // A member name and its colon; leaves the position at the member's value.
  std::optional<JsonSyntaxError> memberName() {
    if (atEnd() || peek() != '"') {
      if (atEnd()) return fail(QStringLiteral("内容在此处提前结束，缺少成员名"));
      return fail(QStringLiteral("此处应为带双引号的成员名，却是 %1").arg(describeByte(peek())));
    }
    if (auto error = string()) return error;
    skipSpace();
    if (atEnd() || peek() != ':') {
      if (atEnd()) return fail(QStringLiteral("内容在此处提前结束，缺少冒号"));
      return fail(QStringLiteral("成员名之后应为冒号，却是 %1").arg(describeByte(peek())));
    }
    ++pos_;
    skipSpace();
    return std::nullopt;
  }

  std::optional<JsonSyntaxError> scalar() {
    const unsigned char c = peek();
    if (c == '"') return string();
    if (c == '-' || isDigit(c)) return number();
    if (c == 't') return literal("true");
    if (c == 'f') return literal("false");
    if (c == 'n') return literal("null");
    return fail(QStringLiteral("此处不应出现 %1").arg(describeByte(c)));
  }

  std::optional<JsonSyntaxError> literal(std::string_view word) {
    // substr() stops at the end of the text, so a cut-off "tru" simply differs. What follows the
    // word is left to run(): "truex" fails there, at the x.
    if (text_.substr(pos_, word.size()) != word) {
      return fail(QStringLiteral("无法识别的字面量（应为 true、false 或 null）"));
    }
    pos_ += word.size();
    return std::nullopt;
  }

  std::optional<JsonSyntaxError> number() {
    if (peek() == '-') ++pos_;
    if (atEnd() || !isDigit(peek())) return fail(QStringLiteral("数字格式不对：缺少数字"));
    // A leading zero must stand alone: 01 fails at offset 1, while 0, 0.5 and -0 pass.
    if (peek() == '0') {
      ++pos_;
      if (!atEnd() && isDigit(peek())) return fail(QStringLiteral("数字格式不对：不能以 0 开头"));
    } else {
      while (!atEnd() && isDigit(peek())) ++pos_;
    }
    if (!atEnd() && peek() == '.') {
      ++pos_;
      if (atEnd() || !isDigit(peek()))
        return fail(QStringLiteral("数字格式不对：小数点后缺少数字"));
      while (!atEnd() && isDigit(peek())) ++pos_;
    }
    if (!atEnd() && (peek() == 'e' || peek() == 'E')) {
      ++pos_;
      if (!atEnd() && (peek() == '+' || peek() == '-')) ++pos_;
      if (atEnd() || !isDigit(peek())) return fail(QStringLiteral("数字格式不对：指数缺少数字"));
      while (!atEnd() && isDigit(peek())) ++pos_;
    }
    return std::nullopt;
  }

  std::optional<JsonSyntaxError> string() {
    ++pos_;  // the opening quote
    for (;;) {
      if (atEnd()) return fail(QStringLiteral("字符串没有结束"));
      const unsigned char c = peek();
      if (c == '"') {
        ++pos_;
        return std::nullopt;
      }
      if (c < 0x20)
        return fail(QStringLiteral("字符串中有未转义的控制字符 %1").arg(describeByte(c)));
      if (c == '\\') {
        if (auto error = escape()) return error;
      } else if (c < 0x80) {
        ++pos_;
      } else if (auto error = utf8Sequence()) {
        return error;
      }
    }
  }

  std::optional<JsonSyntaxError> escape() {
    // Errors in the escape point back at its backslash, not at wherever reading stopped.
    const std::size_t start = pos_;
    ++pos_;
    if (atEnd()) return fail(QStringLiteral("字符串没有结束"));
    const unsigned char c = peek();
    switch (c) {
      case '"':
      case '\\':
      case '/':
      case 'b':
      case 'f':
      case 'n':
      case 'r':
      case 't': ++pos_; return std::nullopt;
      case 'u': {
        ++pos_;
        auto unit = hex4();
        if (!unit) {
          pos_ = start;
          return fail(QStringLiteral("\\u 之后应为四位十六进制数字"));
        }
        if (*unit >= 0xDC00 && *unit <= 0xDFFF) {
          pos_ = start;
          return fail(QStringLiteral("\\u 转义中有落单的低位代理"));
        }
        if (*unit >= 0xD800 && *unit <= 0xDBFF) {
          const std::size_t second = pos_;
          if (text_.substr(pos_, 2) != "\\u") {
            pos_ = start;
            return fail(QStringLiteral("\\u 转义中的高位代理之后缺少低位代理"));
          }
          pos_ += 2;
          auto low = hex4();
          if (!low || *low < 0xDC00 || *low > 0xDFFF) {
            pos_ = second;
            return fail(QStringLiteral("\\u 转义中的高位代理之后缺少低位代理"));
          }
        }
        return std::nullopt;
      }
      default:
        pos_ = start;
        return fail(QStringLiteral("无效的转义序列“\\%1”")
                        .arg(c >= 0x21 && c < 0x7f ? QString(QChar(c)) : describeByte(c)));
    }
  }

  // On failure pos_ may be left among the digits; the callers reset it before they report.
  std::optional<unsigned> hex4() {
    if (text_.size() - pos_ < 4) return std::nullopt;
    unsigned value = 0;
    for (int i = 0; i < 4; ++i) {
      const unsigned char c = peek();
      if (!isHex(c)) return std::nullopt;
      // Setting bit 0x20 turns A-F into a-f, so one subtraction serves both cases: 'B' becomes
      // 'b', then 11.
      value = value * 16 + (isDigit(c) ? c - '0' : (c | 0x20) - 'a' + 10);
      ++pos_;
    }
    return value;
  }

  // One multi-byte UTF-8 sequence (RFC 3629: no overlongs, no surrogates, at most U+10FFFF).
  std::optional<JsonSyntaxError> utf8Sequence() {
    const unsigned char lead = peek();
    int length = 0;
    unsigned char low = 0x80, high = 0xBF;  // bounds of the second byte
    if (lead >= 0xC2 && lead <= 0xDF) {
      length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      length = 3;
      // Only the second byte needs narrower bounds. E0 80 would spell a code point below 0x800,
      // which fits in two bytes, and ED A0 would begin a surrogate; F0 and F4 are bounded
      // likewise, at 0x10000 and 0x10FFFF.
      if (lead == 0xE0) low = 0xA0;
      if (lead == 0xED) high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
      length = 4;
      if (lead == 0xF0) low = 0x90;
      if (lead == 0xF4) high = 0x8F;
    } else {
      return fail(QStringLiteral("不是有效的 UTF-8（字节 %1）").arg(describeByte(lead)));
    }
    if (text_.size() - pos_ < static_cast<std::size_t>(length)) {
      return fail(QStringLiteral("不是有效的 UTF-8（序列不完整）"));
    }
    for (int i = 1; i < length; ++i) {
      const auto byte = static_cast<unsigned char>(text_[pos_ + i]);
      const unsigned char min = i == 1 ? low : 0x80;
      const unsigned char max = i == 1 ? high : 0xBF;
      if (byte < min || byte > max) {
        // pos_ has not moved yet, so the offset and the byte named are those of the lead byte,
        // even when a later byte is the wrong one.
        return fail(QStringLiteral("不是有效的 UTF-8（字节 %1）").arg(describeByte(lead)));
      }
    }
    pos_ += length;
    return std::nullopt;
  }

  std::string_view text_;
  std::size_t maxDepth_;
  // Never passes text_.size(): longer steps are taken only after a match or a length check. The
  // subtractions from size() rely on this not to wrap, and substr() not to throw.
  std::size_t pos_ = 0;
};

}  // namespace

std::optional<JsonSyntaxError> locateJsonSyntaxError(std::string_view text, std::size_t maxDepth) {
  return Reader(text, maxDepth).run();
}

}  // namespace quillnest
