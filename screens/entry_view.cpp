/*
 * Derives display values from the entry on each call and keeps none of them. The author's text is
 * the key to both name and emoji, and the badges depend on the list sizes alone.
 */
#include "screens/entry_view.h"

#include "model/author_identity.h"
#include "screens/text/entry_badges.h"

namespace quillnest {
namespace {

QStringList toStringList(const DiaryTextList& items) {
  QStringList list;
  // The size is known up front, so the list is allocated once; the cast is needed because Qt's
  // sizes are signed.
  list.reserve(static_cast<qsizetype>(items.size()));
  for (DiaryText item : items) list.append(item.toQString());
  return list;
}

}  // namespace

QStringList EntryView::done() const { return toStringList(entry_.done()); }
QStringList EntryView::problems() const { return toStringList(entry_.problems()); }
QString EntryView::displayName() const { return authorIdentity(author()).displayName; }
QString EntryView::emoji() const { return authorIdentity(author()).emoji; }
QString EntryView::doneBadge() const { return doneBadgeText(entry_.done().size()); }
QString EntryView::problemsBadge() const { return problemsBadgeText(entry_.problems().size()); }

}  // namespace quillnest
