#pragma once
// The name of a day's section in the root list. Qt's list view starts a section where a row's
// section text differs from the row's before it, and the text before the first row counts as
// empty: a first day written "" would start no section, and get no heading gap above its card.
// So a section is named by its day behind a fixed prefix, never empty, and the heading reads
// the day back.

#include <QString>
#include <QStringView>

namespace quillnest {

inline constexpr QStringView kDaySectionPrefix = u"day:";

inline QString sectionOfDay(const QString& day) { return kDaySectionPrefix.toString() + day; }

inline QString dayOfSection(const QString& section) {
  return section.startsWith(kDaySectionPrefix) ? section.sliced(kDaySectionPrefix.size()) : section;
}

}  // namespace quillnest
