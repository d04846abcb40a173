#include "model/diary_text.h"
#include "model/json/text_arena.h"

#include <QFile>
#include <QProcess>

#include <gtest/gtest.h>

namespace quillnest {
namespace {

// The same bytes, their form left for the comparison or the hash to find.
DiaryText undecided(DiaryText text) {
  return DiaryText::withFormUndecided(text.utf8().data(), static_cast<std::uint32_t>(text.size()));
}

TEST(DiaryText, CanonicallyEquivalentTextsAreEqualAndHashAlike) {
  TextArena arena;
  struct Case {
    const char* a;
    const char* b;
  };
  const Case cases[] = {
      {"caf\u00e9", "cafe\u0301"},             // composed and decomposed
      {"\u1e69", "s\u0323\u0307"},             // two marks, NFC reorders
      {"\u1e69", "s\u0307\u0323"},             // marks in the other order
      {"\u212b", "\u00c5"},                    // angstrom sign is a singleton
      {"\uac00", "\u1100\u1161"},              // Hangul syllable and its jamo
      {"2026-12-0\u0301", "2026-12-0\u0301"},  // same bytes, not NFC
  };
  for (const auto& c : cases) {
    const DiaryText a = arena.copyText(c.a), b = arena.copyText(c.b);
    EXPECT_EQ(a, b) << c.a;
    EXPECT_EQ(a.hash(), b.hash()) << c.a;
    EXPECT_EQ(DiaryText::compare(a, b), 0) << c.a;
    // As decoding leaves them, the form found only when needed: the same answers.
    for (const DiaryText& x : {a, undecided(a)}) {
      for (const DiaryText& y : {b, undecided(b)}) {
        EXPECT_EQ(x, y) << c.a;
        EXPECT_EQ(x.hash(), a.hash()) << c.a;
        EXPECT_EQ(DiaryText::compare(x, y), 0) << c.a;
      }
    }
  }
}

TEST(DiaryText, OrdersByCodePointOfTheNormalisedText) {
  TextArena arena;
  // Each text is smaller than the next.
  const char* ascending[] = {
      "",
      "Zed",  // upper case before lower case: no folding
      "a",          "a b", "ab",
      "cafe\u0301",  // NFC U+00E9 sorts after every ASCII letter
      "\u00ff",
      "\uff10",      // a BMP character above U+E000 ...
      "\U0001F41F",  // ... sorts below a supplementary one (UTF-16 order would not)
  };
  for (std::size_t i = 0; i + 1 < std::size(ascending); ++i) {
    const DiaryText smaller = arena.copyText(ascending[i]);
    const DiaryText larger = arena.copyText(ascending[i + 1]);
    for (const auto& [x, y] : {std::pair{smaller, larger}, std::pair{undecided(smaller), larger},
                               std::pair{smaller, undecided(larger)}}) {
      EXPECT_LT(x, y) << ascending[i] << " < " << ascending[i + 1];
      EXPECT_GT(y, x);
      EXPECT_NE(x, y);
    }
  }
}

TEST(DiaryText, ClassifiesAsciiAndNfcAsComparableBytes) {
  EXPECT_EQ(classifyText("plain ascii 2026-12-18"), TextForm::Nfc);
  EXPECT_EQ(classifyText("修好登录页的闪退 \U0001F41F"), TextForm::Nfc);
  EXPECT_EQ(classifyText("caf\u00e9"), TextForm::Nfc);
  EXPECT_EQ(classifyText("cafe\u0301"), TextForm::Other);
  EXPECT_EQ(classifyText("\u212b"), TextForm::Other);
}

// Unicode's own normalisation cases, from Debian's unicode-data package when it is installed:
// every column that NFC maps to the same text must compare equal, hash alike and be classified
// right.
TEST(DiaryText, AgreesWithUnicodeNormalizationTest) {
  const QString path = QStringLiteral("/usr/share/unicode/NormalizationTest.txt.bz2");
  if (!QFile::exists(path)) GTEST_SKIP() << "unicode-data is not installed";
  QProcess bunzip;
  bunzip.start(QStringLiteral("bzip2"), {QStringLiteral("-dc"), path});
  ASSERT_TRUE(bunzip.waitForFinished(60000));
  const QByteArray text = bunzip.readAllStandardOutput();
  ASSERT_FALSE(text.isEmpty());

  auto decode = [](const QByteArray& field) {
    QString result;
    for (const QByteArray& hex : field.trimmed().split(' ')) {
      const char32_t scalar = hex.toUInt(nullptr, 16);
      result += QString::fromUcs4(&scalar, 1);
    }
    return result.toStdString();
  };
  int lines = 0;
  for (const QByteArray& line : text.split('\n')) {
    if (line.isEmpty() || line.startsWith('#') || line.startsWith('@')) continue;
    const QList<QByteArray> fields = line.split(';');
    if (fields.size() < 5) continue;
    TextArena arena;
    // c1..c3 are canonically equivalent with NFC form c2; c4 and c5 likewise with NFC c4.
    const std::string source = decode(fields[0]), nfc = decode(fields[1]), nfd = decode(fields[2]);
    const DiaryText c1 = arena.copyText(source), c2 = arena.copyText(nfc), c3 = arena.copyText(nfd);
    ASSERT_EQ(classifyText(nfc), TextForm::Nfc) << line.constData();
    ASSERT_EQ(c1, c2) << line.constData();
    ASSERT_EQ(c3, c2) << line.constData();
    ASSERT_EQ(c1.hash(), c2.hash()) << line.constData();
    ASSERT_EQ(c3.hash(), c2.hash()) << line.constData();
    ++lines;
  }
  EXPECT_GT(lines, 10000);
}

}  // namespace
}  // namespace quillnest
