/*
 * Lists the shortcut keys of five commands as variants for QML. Each list starts from the
 * platform's bindings, passes a filter for empty and repeated sequences, and is converted last.
 * The commands differ in what they add: usual keys in every case, a fallback only when the
 * platform has nothing, or no key at all.
 */
#include "screens/framework/command_keys.h"

namespace quillnest {
namespace {

QStringList portable(const QList<QKeySequence>& sequences) {
  QStringList texts;
  for (const QKeySequence& sequence : sequences) {
    // The portable text is spelled alike on every platform, so it serves both as the result and as
    // the test for repeats.
    const QString text = sequence.toString(QKeySequence::PortableText);
    // Two equal sequences on one Shortcut make each of them ambiguous: neither would work.
    if (!sequence.isEmpty() && !texts.contains(text)) texts.append(text);
  }
  return texts;
}

QVariantList sequences(const QStringList& texts) { return {texts.cbegin(), texts.cend()}; }

}  // namespace

QStringList withUsualKeys(const QList<QKeySequence>& platform, const QList<QKeySequence>& usual) {
  return portable(platform + usual);
}

QStringList orFallbackKey(const QList<QKeySequence>& platform, const QKeySequence& fallback) {
  // Filtering comes before the emptiness test, so a platform list of nothing but empty sequences
  // still gets the fallback.
  const QStringList own = portable(platform);
  return own.isEmpty() ? portable({fallback}) : own;
}

QVariantList CommandKeys::refresh() {
  return sequences(withUsualKeys(QKeySequence::keyBindings(QKeySequence::Refresh),
                                 {QKeySequence(Qt::Key_F5), QKeySequence(Qt::CTRL | Qt::Key_R)}));
}

QVariantList CommandKeys::preferences() {
  return sequences(orFallbackKey(QKeySequence::keyBindings(QKeySequence::Preferences),
                                 QKeySequence(Qt::CTRL | Qt::Key_Comma)));
}

QVariantList CommandKeys::quit() {
  return sequences(withUsualKeys(QKeySequence::keyBindings(QKeySequence::Quit),
                                 {QKeySequence(Qt::CTRL | Qt::Key_Q)}));
}

QVariantList CommandKeys::close() {
  return sequences(withUsualKeys(QKeySequence::keyBindings(QKeySequence::Close),
                                 {QKeySequence(Qt::CTRL | Qt::Key_W)}));
}

// Nothing is added here, so the list is empty where the platform binds no key.
QVariantList CommandKeys::newWindow() {
  return sequences(portable(QKeySequence::keyBindings(QKeySequence::New)));
}

}  // namespace quillnest
