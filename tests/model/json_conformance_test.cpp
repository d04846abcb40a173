// The public JSON parsing test suite, read through the feed decoder: each text once in a place
// of a valid feed where any value is allowed and ignored, and each invalid one also on its own.

#include "model/feed_decoder.h"
#include "model/json/json_syntax_locator.h"
#include "tests/testkit/test_support.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace quillnest {
namespace {

bool decodes(const QByteArray& body) {
  return std::holds_alternative<DiaryResponse>(
      decodeFeed(std::string_view(body.constData(), static_cast<std::size_t>(body.size()))));
}

TEST(JsonConformance, AcceptsValidAndRejectsInvalidTexts) {
  const QString folder =
      testing::sourcePath(QStringLiteral("tests/data/json-test-suite/test_parsing"));
  const QStringList files =
      QDir(folder).entryList({QStringLiteral("*.json")}, QDir::Files, QDir::Name);
  ASSERT_FALSE(files.isEmpty());

  for (const QString& name : files) {
    QFile file(QDir(folder).filePath(name));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
    const QByteArray text = file.readAll();
    const QByteArray embedded = "{\"entries\": [], \"x\": " + text + "}";
    const std::string label = name.toStdString();
    // The plain reader that says where a text breaks must agree with the suite too.
    const bool located =
        locateJsonSyntaxError(
            std::string_view(text.constData(), static_cast<std::size_t>(text.size())))
            .has_value();
    if (name.startsWith(u"y_")) {
      EXPECT_TRUE(decodes(embedded)) << label;
      EXPECT_FALSE(located) << label;
    } else if (name.startsWith(u"n_")) {
      EXPECT_FALSE(decodes(embedded)) << label;
      EXPECT_FALSE(decodes(text)) << label << " on its own";
      EXPECT_TRUE(located) << label;
    } else {
      // The suite leaves these to the reader; in an ignored member, the feed decodes exactly
      // when the text is JSON (numbers past a double's range included).
      EXPECT_EQ(decodes(embedded), !located) << label;
      (void)decodes(text);
    }
  }
}

}  // namespace
}  // namespace quillnest
