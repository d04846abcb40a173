/*
 * Builds the JSON text of a diary feed from a seed by appending to one string. One generator
 * supplies the random choices, so the order of the draws is part of the result: moving, adding or
 * dropping one changes the bytes that follow for the same seed. The character pools are cut up and
 * a list of dates is made first; then the entries are written one by one, with text that may need
 * escapes passing through one quoting helper.
 */
#include "harness/feed_generator.h"

#include <array>
#include <cstdio>
#include <string_view>
#include <vector>

namespace quillnest {
namespace {

// splitmix64: small, fast, and the same sequence on every platform (the standard library's
// distributions are not).
class Random {
 public:
  explicit Random(std::uint64_t seed) : state_(seed) {}
  std::uint64_t next() {
    std::uint64_t z = (state_ += 0x9e3779b97f4a7c15ULL);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
  }
  // Uniform in [low, high].
  std::size_t between(std::size_t low, std::size_t high) {
    // Needs low <= high. The modulus is the number of values in the range: between(10, 40) takes
    // next() modulo 31 and adds 10.
    return low + static_cast<std::size_t>(next() % (high - low + 1));
  }
  bool chance(unsigned percent) { return next() % 100 < percent; }
  template <class Pool>
  const auto& pick(const Pool& pool) {
    // The pool must not be empty: size() - 1 would wrap, and the modulus in between() would become
    // zero.
    return pool[between(0, pool.size() - 1)];
  }

 private:
  std::uint64_t state_;
};

// The code points of a UTF-8 text, each as its own string.
std::vector<std::string_view> codePoints(std::string_view text) {
  std::vector<std::string_view> result;
  for (std::size_t i = 0; i < text.size();) {
    const auto lead = static_cast<unsigned char>(text[i]);
    // The lead byte tells the length: 的 starts with 0xE7, below 0xF0, so three bytes are taken.
    // The views point into `text`, whose storage must outlive them.
    const std::size_t length = lead < 0x80 ? 1 : lead < 0xe0 ? 2 : lead < 0xf0 ? 3 : 4;
    result.push_back(text.substr(i, length));
    i += length;
  }
  return result;
}

constexpr std::string_view kHanzi =
    "的一是在不了有和人这中大为上个我以要他时来用们生到作地于出就分对成会可主发年动同工也能下过"
    "子说产种面而方后多定行学法所民得经十三之进着等部度家电力里如水化高自二理起小物现实加量都两体"
    "制机当使点从业本去把性好应开它合还因由其些然前外天政四日那社义事平形相全表间样与关各重新线内"
    "数正心反你明看原又么利比或但质气第向道命此变条只没结解问意建月公无系很情者最立代想已通并提直"
    "题程展五果料象员位入常文总次品式活设及管特件长求老头基资边流路级少图山统接知较将组见计别她手"
    "角期根论运农指几九区强放决西被干做必先回则任取据处南给色光门即保治北造百规热领七海口东导器压"
    "志世金增争济阶油思术极交受联什认六共权收证改清己美再采转更单风切打白教速花带安场身车例真务具"
    "万每目至达走积示议声报斗完类八离华名确才科张信马节话米整空元况今集温传土许步群广石记需段研界"
    "拉林律叫且究观越织装影算低持音众书布复容儿须际商非验连断深难近千周委素技备半办青省列习响约支"
    "般史感劳便团往历市克何除消构府称太准精值号率族维划选标写存候毛亲快效斯院查江型眼王按格养易置"
    "派层片始却专状育厂京识适属圆包火住调满县局照参红细引听该铁价严龙飞修复登录页面闪退测试发布分"
    "支合入按钮颜键盘遮挡输框横屏签名证书过期符号档脚本上传服务器磁盘快满";
constexpr std::string_view kPunctuation = "，。、；：？！";
constexpr std::array<std::string_view, 24> kAsciiWords = {
    "build",  "CI",    "PR #1284", "merge",     "crash",  "iOS 17", "Android", "API",
    "v1.3.2", "TODO",  "bug",      "release",   "test",   "login",  "QA",      "commit",
    "deploy", "cache", "SDK",      "p95 320ms", "hotfix", "review", "staging", "OK"};
constexpr std::array<std::string_view, 10> kEmoji = {"\U0001F62E\u200D\U0001F4A8",
                                                     "\U0001F41F",
                                                     "\U0001F916",
                                                     "\U0001F389",
                                                     "\U0001F44D\U0001F3FB",
                                                     "\u2705",
                                                     "\u2764\uFE0F",
                                                     "\U0001F525",
                                                     "\U0001F605",
                                                     "\U0001F4DD"};
constexpr std::array<std::string_view, 5> kAuthors = {"wren", "kpm", "小周", "lin", "Ada"};
// Written into the feed without escaping, so a tag must hold no quote, backslash or control
// character.
constexpr std::array<std::string_view, 6> kTags = {"发布", "iOS", "安卓", "后端", "测试", "紧急"};

class FeedWriter {
 public:
  FeedWriter(std::size_t entryCount, std::uint64_t seed)
      : random_(seed), hanzi_(codePoints(kHanzi)), punctuation_(codePoints(kPunctuation)) {
    // 40 days per 1,000 entries, rounded down but at least one, as pick() needs a day to choose:
    // 1,000 entries give 40 days, 50 give 2, 24 give 1.
    const std::size_t dayCount = entryCount * 40 / 1000 > 0 ? entryCount * 40 / 1000 : 1;
    // Days counted back from one fixed day, so the feed does not depend on the clock.
    const long lastDay = daysFromCivil(2026, 12, 17);
    for (std::size_t i = 0; i < dayCount; ++i) days_.push_back(civilText(lastDay - long(i)));
    out_.reserve(entryCount * 1400 + 64);
  }

  // To be called once per writer, since it moves the text out. The count should be the one given
  // to the constructor, which sized the list of days and the buffer by it.
  std::string write(std::size_t entryCount) {
    out_ += "{\n  \"updated\": \"2026-12-17T18:42:00+08:00\",\n  \"entries\": [";
    for (std::size_t i = 0; i < entryCount; ++i) {
      out_ += i == 0 ? "\n" : ",\n";
      writeEntry(i);
    }
    out_ += entryCount == 0 ? "]\n}\n" : "\n  ]\n}\n";
    return std::move(out_);
  }

 private:
  // Leaves `body` for last: the helpers before it end their text with a comma, and the body is
  // written without one. The serial in the id keeps ids distinct when day and author repeat.
  void writeEntry(std::size_t serial) {
    const std::string& day = random_.pick(days_);
    const std::string_view author = random_.pick(kAuthors);
    out_ += "    {\n";
    member("id", day + "-" + std::string(author) + "-" + std::to_string(serial + 1));
    member("author", std::string(author));
    member("date", day);
    member("title", chinese(random_.between(10, 40)));
    list("done", random_.between(0, 5));
    list("problems", random_.between(0, 3));
    if (random_.chance(10)) extraMembers();
    out_ += "      \"body\": ";
    quoted(body(random_.between(50, 800)));
    out_ += "\n    }";
  }

  void member(std::string_view key, const std::string& value) {
    out_ += "      \"";
    out_ += key;
    out_ += "\": ";
    quoted(value);
    out_ += ",\n";
  }

  void list(std::string_view key, std::size_t count) {
    out_ += "      \"";
    out_ += key;
    out_ += "\": [";
    for (std::size_t i = 0; i < count; ++i) {
      out_ += i == 0 ? "\n        " : ",\n        ";
      quoted(item(random_.between(5, 30)));
    }
    out_ += count == 0 ? "],\n" : "\n      ],\n";
  }

  // Members the app does not know, of every JSON type; they must be read past and ignored.
  void extraMembers() {
    if (random_.chance(50)) {
      out_ += "      \"mood\": ";
      quoted(std::string(random_.pick(kEmoji)));
      out_ += ",\n";
    }
    if (random_.chance(50)) {
      out_ += "      \"tags\": [\"";
      out_ += random_.pick(kTags);
      out_ += "\", \"";
      out_ += random_.pick(kTags);
      out_ += "\"],\n";
    }
    out_ += "      \"words\": " + std::to_string(random_.between(10, 2000)) + ",\n";
    out_ +=
        "      \"meta\": {\"client\": \"web\", \"rev\": " + std::to_string(random_.between(1, 9)) +
        ", \"draft\": false, \"edited\": true, \"place\": null, \"score\": -1.5e2},\n";
  }

  std::string chinese(std::size_t length) {
    std::string text;
    for (std::size_t i = 0; i < length; ++i) text += random_.pick(hanzi_);
    return text;
  }

  // A list item: mostly Chinese, now and then an ASCII word in it.
  std::string item(std::size_t length) {
    std::string text = chinese(length);
    if (random_.chance(20)) {
      std::string word = " ";
      word += random_.pick(kAsciiWords);
      word += ' ';
      // The characters of kHanzi take three bytes each in UTF-8, so three times a character count
      // is a character boundary: for a draw of 2 the word goes in at byte 6, after the second
      // character.
      text.insert(3 * random_.between(0, length), word);
    }
    return text;
  }

  // A body of about `length` code points: Chinese clauses with punctuation, ASCII words, some
  // emoji, in a quarter of the bodies line breaks and now and then ASCII quotes.
  std::string body(std::size_t length) {
    // Both are drawn once, for the whole body. `lines` is tested first below, so a body with line
    // breaks gets no ASCII quotes.
    const bool lines = random_.chance(25);
    const bool quotes = random_.chance(10);
    std::string text;
    std::size_t written = 0;
    while (written < length) {
      // Of 100 rolls, 35 give a clause, 57 an ASCII word, 4 an emoji and 4 a line break or a
      // quotation. Where neither of the last two is on, those 4 add nothing and the loop rolls
      // again.
      const std::size_t roll = random_.between(0, 99);
      if (roll < 35) {
        const std::size_t clause = random_.between(4, 14);
        text += chinese(clause);
        text += random_.pick(punctuation_);
        written += clause + 1;
      } else if (roll < 92) {
        const std::string_view word = random_.pick(kAsciiWords);
        text += ' ';
        text += word;
        text += ' ';
        written += word.size() + 2;
      } else if (roll < 96) {
        text += random_.pick(kEmoji);
        // Counted as one even when it is a sequence of code points, so the length is approximate;
        // the last addition may also overshoot, by up to 14 for a clause.
        written += 1;
      } else if (lines) {
        text += '\n';
        written += 1;
      } else if (quotes) {
        text += '"';
        text += chinese(4);
        text += '"';
        written += 6;
      }
    }
    return text;
  }

  // Escapes the quote, the backslash and the line break; other bytes go through as they are, so
  // the text must hold no other control characters.
  void quoted(const std::string& text) {
    out_ += '"';
    for (char c : text) {
      switch (c) {
        case '"': out_ += "\\\""; break;
        case '\\': out_ += "\\\\"; break;
        case '\n': out_ += "\\n"; break;
        default: out_ += c;
      }
    }
    out_ += '"';
  }

  // Days since 1970-01-01 of a civil date, and back (Howard Hinnant's algorithms).
  static long daysFromCivil(long y, unsigned m, unsigned d) {
    // Years are counted from March, so that a leap day falls at the end: January and February
    // belong to the year before. For 2026-12-17, yoe is 26, doy 291 and doe 9787 in era 5, which
    // gives day 20804.
    y -= m <= 2;
    const long era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<long>(doe) - 719468;
  }
  static std::string civilText(long z) {
    // The same steps undone: day 20804 gives doe 9787, yoe 26, doy 291 and mp 9, which is December
    // with March as 0, and so 2026-12-17.
    z += 719468;
    const long era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    const unsigned d = doy - (153 * mp + 2) / 5 + 1;
    const unsigned m = mp < 10 ? mp + 3 : mp - 9;
    const long y = static_cast<long>(yoe) + era * 400 + (m <= 2);
    char text[40];
    std::snprintf(text, sizeof text, "%04ld-%02u-%02u", y, m, d);
    return text;
  }

  Random random_;
  std::vector<std::string_view> hanzi_;
  std::vector<std::string_view> punctuation_;
  // Newest first, without repeats; writeEntry picks from it at random, which shuffles the order of
  // the days.
  std::vector<std::string> days_;
  std::string out_;
};

}  // namespace

std::string generateFeed(std::size_t entryCount, std::uint64_t seed) {
  return FeedWriter(entryCount, seed).write(entryCount);
}

}  // namespace quillnest
