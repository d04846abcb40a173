/*
 * Builds the shortcut texts for four commands from the platform's own bindings and the keys
 * written here. Refresh, quit and close add their usual keys to whatever the platform binds, while
 * preferences takes its key only where the platform binds none. Both ways end in one filter that
 * drops empty and repeated sequences and keeps the order.
 */
#include "screens/command_keys.h"

namespace quillnest {
namespace {

QStringList portable(const QList<QKeySequence>& sequences) {
  QStringList texts;
  for (const QKeySequence& sequence : sequences) {
    const QString text = sequence.toString(QKeySequence::PortableText);
    // Two equal sequences on one Shortcut make each of them ambiguous: neither would work.
    if (!sequence.isEmpty() && !texts.contains(text)) texts.append(text);
  }
  return texts;
}

}  // namespace

// The platform's keys come first, so where it already binds F5 to refresh, the F5 added here is
// the one dropped.
QStringList withUsualKeys(const QList<QKeySequence>& platform, const QList<QKeySequence>& usual) {
  return portable(platform + usual);
}

QStringList orFallbackKey(const QList<QKeySequence>& platform, const QKeySequence& fallback) {
  const QStringList own = portable(platform);
  return own.isEmpty() ? portable({fallback}) : own;
}

QStringList CommandKeys::refresh() {
  return withUsualKeys(QKeySequence::keyBindings(QKeySequence::Refresh),
                       {QKeySequence(Qt::Key_F5), QKeySequence(Qt::CTRL | Qt::Key_R)});
}

QStringList CommandKeys::preferences() {
  return orFallbackKey(QKeySequence::keyBindings(QKeySequence::Preferences),
                       QKeySequence(Qt::CTRL | Qt::Key_Comma));
}

QStringList CommandKeys::quit() {
  return withUsualKeys(QKeySequence::keyBindings(QKeySequence::Quit),
                       {QKeySequence(Qt::CTRL | Qt::Key_Q)});
}

QStringList CommandKeys::close() {
  return withUsualKeys(QKeySequence::keyBindings(QKeySequence::Close),
                       {QKeySequence(Qt::CTRL | Qt::Key_W)});
}

}  // namespace quillnest
