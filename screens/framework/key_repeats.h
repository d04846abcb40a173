#pragma once
// Marks the repeats of a held key that Qt leaves unmarked. On X11 the server repeats a held key
// as a release and a press with one and the same time; Qt marks the pair as a repeat only when
// it finds the press already queued behind the release. When the press comes a moment later
// (on a busy machine, or to a window that has just taken the focus) the pair passes as a real
// release and a real press, and a held Ctrl+N opens a window at every repeat, a held Ctrl+W
// closes one after another. A press of a key at the very time of its release is a repeat
// whatever Qt says: it is handed on as one, so that shortcuts that do not repeat ignore it and
// a held key still types in a text field.
//
// Only the window system's own events are judged: those Qt delivers as they came (spontaneous)
// with the key's scan code. Events made by a program, which may come within one millisecond,
// are left as they are, and so are the copies that Qt's accessibility bridge sends once a
// screen reader has seen a key: they keep the scan code but carry no time, so each copy of a
// press would seem to come at the time of the copy of the release before it.

#include <QObject>

#include <vector>

class QKeyEvent;

namespace quillnest {

class KeyRepeats : public QObject {
  Q_OBJECT

 public:
  // Watches every key event of the application.
  explicit KeyRepeats(QObject* parent = nullptr);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  struct Release {
    quint32 scanCode;
    quint64 at;
  };
  bool repeatsARelease(const QKeyEvent& event) const;

  std::vector<Release> releases_;  // the last release of each key
};

}  // namespace quillnest
