#include "platform/network/url_rule.h"

#include <gtest/gtest.h>

namespace quillnest {
namespace {

struct UrlCase {
  const char* text;  // UTF-8
  bool accepted;
};

// Names the case in the test list: anything but printable ASCII as U+XXXX, so that invisible
// characters show and no two cases look alike.
void PrintTo(const UrlCase& c, std::ostream* out) {
  *out << (c.accepted ? "accepts " : "rejects ");
  for (char32_t code : QString::fromUtf8(c.text).toUcs4()) {
    if (code > 0x20 && code < 0x7F) {
      *out << static_cast<char>(code);
    } else {
      *out << QStringLiteral("<U+%1>").arg(code, 4, 16, QChar('0')).toUpper().toStdString();
    }
  }
}

class UrlRuleTest : public ::testing::TestWithParam<UrlCase> {};

TEST_P(UrlRuleTest, JudgesText) {
  const UrlCase& c = GetParam();
  const std::optional<QUrl> url = parseUrl(QString::fromUtf8(c.text));
  EXPECT_EQ(url.has_value(), c.accepted);
  if (url) {
    EXPECT_TRUE(url->isValid());
  }
}

INSTANTIATE_TEST_SUITE_P(
    Table, UrlRuleTest,
    ::testing::Values(
        // Absolute URLs of any scheme.
        UrlCase{"https://diary.example/qn/diary/api/entries", true},
        UrlCase{"http://127.0.0.1:8080/entries", true},
        UrlCase{"https://diary.example/qn/diary/api//entries", true},  // base ending in "/"
        UrlCase{"http://user:secret@diary.example/entries", true},
        UrlCase{"http://[::1]:8080/entries", true}, UrlCase{"http://[2001:db8::7]/", true},
        UrlCase{"http://[::ffff:192.0.2.1]/", true}, UrlCase{"http://[v7.fe80:1]/", true},
        UrlCase{"http://diary.example:/entries", true},  // an empty port is allowed
        UrlCase{"https://diary.example/entries?since=2024-01-01&x=%E4%BD%A0#top", true},
        UrlCase{"ftp://files.example/feed.json", true}, UrlCase{"file:///tmp/entries", true},
        UrlCase{"data:application/json,%7B%7D", true}, UrlCase{"mailto:someone@example.com", true},
        UrlCase{"urn:isbn:0451450523", true}, UrlCase{"x-custom+scheme.v1:opaque:path", true},
        // Non-ASCII where RFC 3987 allows it.
        UrlCase{"https://日记.example/路径/entries?查询=值#片段", true},
        UrlCase{"https://用户@diary.example/entries", true},
        UrlCase{"https://diary.example/😀", true},
        // Relative references.
        UrlCase{"/entries", true}, UrlCase{"//diary.example/entries", true},
        UrlCase{"entries", true}, UrlCase{"./a:b/entries", true}, UrlCase{"a/b:c", true},
        UrlCase{"?q=1", true}, UrlCase{"#fragment", true},

        UrlCase{"", false},
        // Spaces and control characters, visible or not.
        UrlCase{" ", false}, UrlCase{"https://diary.example /entries", false},
        UrlCase{" https://diary.example/entries", false},
        UrlCase{"https://diary.example/entries\n", false},
        UrlCase{"https://diary.example/\tentries", false},
        UrlCase{"https://diary.example/\x01", false}, UrlCase{"https://diary.example/\x7f", false},
        UrlCase{"https://diary.example/\u0085", false},         // C1 control
        UrlCase{"https://diary.example/\u00a0entries", false},  // no-break space
        UrlCase{"https://diary.example/\u3000entries", false},  // ideographic space
        UrlCase{"https://diary.example/\u200eentries", false},  // left-to-right mark
        // Percent signs that do not start an octet.
        UrlCase{"https://diary.example/%zz", false}, UrlCase{"https://diary.example/%4", false},
        UrlCase{"https://diary.example/100%", false}, UrlCase{"https://diary%2example/", false},
        // IPv6 literals.
        UrlCase{"http://[::1/entries", false}, UrlCase{"http://[::1", false},
        UrlCase{"http://::1]/", false}, UrlCase{"http://[12345::]/", false},
        UrlCase{"http://[1:2:3:4:5:6:7:8:9]/", false}, UrlCase{"http://[1::2::3]/", false},
        UrlCase{"http://[::1]x/", false},
        UrlCase{"http://[fe80::1%25eth0]/", false},  // zone identifiers are not RFC 3986
        UrlCase{"http://[日记]/", false},
        // Ports.
        UrlCase{"http://diary.example:8o/", false}, UrlCase{"http://diary.example:-1/", false},
        UrlCase{"http://diary.example:80:80/", false},
        UrlCase{"http://diary.example:８０/", false},  // full-width digits
        UrlCase{"http://diary.example:99999/", false},
        // Other shapes and characters the grammar does not allow.
        UrlCase{"http://a@b@diary.example/", false}, UrlCase{"1http://diary.example/", false},
        UrlCase{":entries", false}, UrlCase{"1a:b", false}, UrlCase{"日记:entries", false},
        UrlCase{"http://diary.example/a\\b", false}, UrlCase{"http://diary.example/{x}", false},
        UrlCase{"http://diary.example/<x>", false}, UrlCase{"http://diary.example/\"x\"", false},
        UrlCase{"http://diary.example/a|b", false}, UrlCase{"http://diary.example/a^b", false},
        UrlCase{"http://diary.example/`", false}, UrlCase{"http://diary.example/[x]", false},
        UrlCase{"http://diary.example/?a=[1]", false}, UrlCase{"http://diary.example/#a#b", false},
        UrlCase{"http://diary.example/?\U000F0000", true},  // private use: query only
        UrlCase{"http://diary.example/\U000F0000", false},
        UrlCase{"http://diary.example/\uFFFF", false},      // noncharacter
        UrlCase{"http://diary.example/\U0001FFFE", false},  // noncharacter
        UrlCase{"http://diary.example/\U000E0041", false},  // tag character
        // Shapes the grammar allows but QUrl does not.
        UrlCase{"http://-bad-.example/", false}, UrlCase{"http://a..b/", false}));

TEST(UrlRule, RejectsLoneSurrogate) {
  QString text = QStringLiteral("https://diary.example/");
  text.append(QChar(0xD800));
  EXPECT_FALSE(parseUrl(text).has_value());
}

TEST(UrlRule, KeepsTheTextAsTheUrl) {
  const std::optional<QUrl> url = parseUrl(QStringLiteral("https://日记.example/路径/entries"));
  ASSERT_TRUE(url.has_value());
  EXPECT_EQ(url->scheme(), QStringLiteral("https"));
  EXPECT_EQ(url->path(), QStringLiteral("/路径/entries"));
  EXPECT_EQ(url->toEncoded(), QByteArray("https://xn--wgv445f.example/%E8%B7%AF%E5%BE%84/entries"));
  EXPECT_TRUE(parseUrl(QStringLiteral("/entries"))->isRelative());
}

}  // namespace
}  // namespace quillnest
