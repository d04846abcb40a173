/*
 * Checks in one table that authorIdentity matches handles exactly and gives any other handle back
 * as the name, with the memo emoji.
 */
#include "model/author_identity.h"

#include <QList>

#include <gtest/gtest.h>

namespace quillnest {
namespace {

TEST(AuthorIdentity, KnownHandlesAndTheFallback) {
  struct Case {
    QString handle;
    QString name;
    QString emoji;
  };
  const QString memo = QStringLiteral("\U0001F4DD");
  // The second and fourth rows belong together: "kpm" is a known handle shown as "KPM", but "KPM"
  // itself is unknown and gets the memo.
  const Case cases[] = {
      {QStringLiteral("wren"), QStringLiteral("阿竹"), QStringLiteral("\U0001F41F")},
      {QStringLiteral("kpm"), QStringLiteral("KPM"), QStringLiteral("\U0001F916")},
      {QStringLiteral("Wren"), QStringLiteral("Wren"), memo},    // no case folding
      {QStringLiteral("KPM"), QStringLiteral("KPM"), memo},      // the name, not the handle
      {QStringLiteral(" wren"), QStringLiteral(" wren"), memo},  // no trimming
      {QStringLiteral("kpm\n"), QStringLiteral("kpm\n"), memo},
      {QStringLiteral("wrenn"), QStringLiteral("wrenn"), memo},  // no prefix match
      {QString(), QString(), memo},                              // the empty handle
      {QStringLiteral("小周"), QStringLiteral("小周"), memo},
  };
  for (const auto& c : cases) {
    const AuthorIdentity identity = authorIdentity(c.handle);
    EXPECT_EQ(identity.displayName, c.name) << c.handle.toStdString();
    EXPECT_EQ(identity.emoji, c.emoji) << c.handle.toStdString();
    // Counted in code points: each emoji takes two UTF-16 units, so size() of the QString would be
    // 2.
    EXPECT_EQ(identity.emoji.toUcs4().size(), 1) << "one scalar, no variation selector";
  }
}

}  // namespace
}  // namespace quillnest
