#pragma once
// One diary entry as the screens read it: the entry itself and what is shown of it, computed on
// each read: the author's name and emoji, the badge texts, the list items. A value type, so a
// row can hand its entry to the detail screen as the navigation value.
//
// QML copies such values freely and keeps each copy until its garbage collector runs, which
// may be many refreshes later. So a presentation holds its entry in storage of its own rather
// than sharing the feed's: once a refresh has replaced the list's rows, nothing given to the
// screens keeps the previous feed, and a detail screen still showing one of its entries keeps
// that entry alone.

#include "model/diary_entry.h"

#include <QMetaType>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

namespace quillnest {

class EntryPresentation {
  Q_GADGET
  QML_VALUE_TYPE(entryPresentation)
  Q_PROPERTY(QString id READ id CONSTANT)
  Q_PROPERTY(QString author READ author CONSTANT)
  Q_PROPERTY(QString date READ date CONSTANT)
  Q_PROPERTY(QString title READ title CONSTANT)
  Q_PROPERTY(QString body READ body CONSTANT)
  // QList<QString> is QStringList; so spelled, QML's tools see the list<string> a section takes.
  Q_PROPERTY(QList<QString> done READ done CONSTANT)
  Q_PROPERTY(QList<QString> problems READ problems CONSTANT)
  Q_PROPERTY(bool hasDone READ hasDone CONSTANT)
  Q_PROPERTY(bool hasProblems READ hasProblems CONSTANT)
  Q_PROPERTY(bool hasBody READ hasBody CONSTANT)
  Q_PROPERTY(QString displayName READ displayName CONSTANT)
  Q_PROPERTY(QString emoji READ emoji CONSTANT)
  Q_PROPERTY(QString doneBadge READ doneBadge CONSTANT)
  Q_PROPERTY(QString problemsBadge READ problemsBadge CONSTANT)
  Q_PROPERTY(QString accessibleName READ accessibleName CONSTANT)

 public:
  EntryPresentation() = default;
  explicit EntryPresentation(const DiaryEntry& entry) : entry_(entry.withOwnStorage()) {}

  const DiaryEntry& entry() const { return entry_; }

  QString id() const { return entry_.id().toQString(); }
  QString author() const { return entry_.author().toQString(); }
  QString date() const { return entry_.date().toQString(); }
  QString title() const { return entry_.title().toQString(); }
  QString body() const { return entry_.body().toQString(); }
  QStringList done() const;
  QStringList problems() const;
  bool hasDone() const { return !entry_.done().isEmpty(); }
  bool hasProblems() const { return !entry_.problems().isEmpty(); }
  // A body of blanks alone is not empty: it is shown.
  bool hasBody() const { return !entry_.body().isEmpty(); }
  QString displayName() const;
  QString emoji() const;
  QString doneBadge() const;
  QString problemsBadge() const;
  // The row as a screen reader says it: the name, the title, then the badges shown, as
  // phrases one after the other, so that what the eye takes in at once is heard in one go.
  QString accessibleName() const;

  friend bool operator==(const EntryPresentation& a, const EntryPresentation& b) {
    return a.entry_ == b.entry_;
  }

 private:
  DiaryEntry entry_;
};

}  // namespace quillnest
