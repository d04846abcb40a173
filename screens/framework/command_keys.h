#pragma once
// The keys of the app's commands, as a desktop user expects them: the platform's own for each
// (its standard key sequences), with the usual desktop ones added. Refresh is F5 and Ctrl+R,
// preferences Ctrl+, where the platform names none, quit Ctrl+Q, close the window Ctrl+W; a new
// window is the platform's own alone. Each is a list of sequences in the text that Shortcut
// takes, every sequence once, handed over as the list of variants its `sequences` is.

#include <QKeySequence>
#include <QList>
#include <QObject>
#include <QStringList>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

namespace quillnest {

// The platform's sequences, then each of `usual` that it lacks.
QStringList withUsualKeys(const QList<QKeySequence>& platform, const QList<QKeySequence>& usual);
// The platform's sequences, or `fallback` when it has none.
QStringList orFallbackKey(const QList<QKeySequence>& platform, const QKeySequence& fallback);

class CommandKeys : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON
  Q_PROPERTY(QVariantList refresh READ refresh CONSTANT)
  Q_PROPERTY(QVariantList preferences READ preferences CONSTANT)
  Q_PROPERTY(QVariantList quit READ quit CONSTANT)
  Q_PROPERTY(QVariantList close READ close CONSTANT)
  Q_PROPERTY(QVariantList newWindow READ newWindow CONSTANT)

 public:
  using QObject::QObject;

  static QVariantList refresh();
  static QVariantList preferences();
  static QVariantList quit();
  static QVariantList close();
  static QVariantList newWindow();
};

}  // namespace quillnest
