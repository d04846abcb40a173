#include "screens/text/entry_badges.h"

#include <QCoreApplication>

namespace quillnest {
namespace {

// The keys carry a printf-style "%lld" for the count, so the lookup is made on the key as it
// stands and the count put in afterwards, in plain digits with no grouping.
QString badgeText(const char* key, std::size_t count) {
  QString text = QCoreApplication::translate("RowView", key);
  text.replace(QStringLiteral("%lld"), QString::number(static_cast<qulonglong>(count)));
  return text;
}

}  // namespace

QString doneBadgeText(std::size_t count) { return badgeText("%lld 成就", count); }
QString problemsBadgeText(std::size_t count) { return badgeText("%lld 问题", count); }

}  // namespace quillnest
