/*
 * Converts an entry's texts into Qt strings and lists, and derives its badges from the item
 * counts. Nothing is cached, so accessibleName() is put together from the same getters that the
 * screens read.
 */
#include "screens/entry_presentation.h"

#include "model/author_identity.h"
#include "screens/text/entry_badges.h"

namespace quillnest {
namespace {

QStringList toStringList(const DiaryTextList& items) {
  QStringList list;
  list.reserve(static_cast<qsizetype>(items.size()));
  for (DiaryText item : items) list.append(item.toQString());
  return list;
}

}  // namespace

QStringList EntryPresentation::done() const { return toStringList(entry_.done()); }
QStringList EntryPresentation::problems() const { return toStringList(entry_.problems()); }
QString EntryPresentation::displayName() const { return authorIdentity(author()).displayName; }
QString EntryPresentation::emoji() const { return authorIdentity(author()).emoji; }
QString EntryPresentation::doneBadge() const { return doneBadgeText(entry_.done().size()); }
QString EntryPresentation::problemsBadge() const {
  return problemsBadgeText(entry_.problems().size());
}

QString EntryPresentation::accessibleName() const {
  QStringList phrases{displayName(), title()};
  // A badge joins the phrases only if its list has items: with no title and no problems, the name
  // and the done badge remain, with one comma between them.
  if (hasDone()) phrases.append(doneBadge());
  if (hasProblems()) phrases.append(problemsBadge());
  // An empty name or title would be read as a pause between two commas.
  phrases.removeAll(QString());
  return phrases.join(u'，');
}

}  // namespace quillnest
