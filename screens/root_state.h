#pragma once
// What the root screen shows, chosen from the store on every change: the loading state, the
// empty state or the list, the empty state's text, and the error banner over the list.

#include "store/diary_store.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace quillnest {

class RootState : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(quillnest::DiaryStore* store READ store WRITE setStore NOTIFY storeChanged)
  Q_PROPERTY(Mode mode READ mode NOTIFY changed)
  Q_PROPERTY(QString emptyText READ emptyText NOTIFY changed)
  Q_PROPERTY(bool showsErrorBanner READ showsErrorBanner NOTIFY changed)
  Q_PROPERTY(QString bannerText READ bannerText NOTIFY changed)
  Q_PROPERTY(bool reloadEnabled READ reloadEnabled NOTIFY changed)

 public:
  enum class Mode { Loading, Empty, List };
  Q_ENUM(Mode)

  // Nothing listed and a refresh under way: loading; nothing listed otherwise: empty; else the
  // list, which stays through later refreshes.
  static Mode select(bool hasEntries, bool loading);

  explicit RootState(QObject* parent = nullptr);

  DiaryStore* store() const { return store_; }
  void setStore(DiaryStore* store);

  Mode mode() const;
  // The last failure when there is one, otherwise the note that there is nothing yet.
  QString emptyText() const;
  // Only over the list: the loading state never shows the error, the empty state shows it as
  // its text.
  bool showsErrorBanner() const;
  // The banner's message while it shows, empty otherwise.
  QString bannerText() const;
  // Both reload buttons are disabled while a refresh is under way.
  bool reloadEnabled() const;

 signals:
  void storeChanged();
  void changed();

 private:
  QPointer<DiaryStore> store_;
};

}  // namespace quillnest
