#pragma once
// The size a window opens at: the phone's when that fits the screen, else the phone's shape as
// large as the screen allows, frame included. A window is fitted when it is made, with the
// frame it is likely to get, and once more when its frame is known; from then on its size is
// the user's. Where it opens is the window manager's choice, but for one that puts it exactly
// over another of the app's windows (or places nothing): it is then moved down and along from
// that one, so that a new window is seen to come.

#include <QMargins>
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QSize>
#include <QWindow>
#include <QtQml/qqmlregistration.h>

#include <vector>

namespace quillnest {

// The phone's screen, in points.
inline constexpr QSize kPhoneWindowSize{390, 844};
// The narrowest phone's width, in points.
inline constexpr int kNarrowestPhoneWidth = 320;

// The inside of a window whose frame, reaching `frame` out of it, has to fit in `available`:
// the phone's size when it fits; else the largest size of the phone's proportions that fits,
// widened to the narrowest phone's width where `available` has that room (a phone in landscape
// is wider than it is tall). An empty `available`, no screen known, gives the phone's size.
QSize fittedWindowSize(QSize available, QMargins frame);

// Where to put a window whose frame, of `size`, the window manager put at `placed`, when the
// frames of the app's other windows are at `others`: `placed`, unless another frame is there;
// else a step down and along from it (along only, where the window is as tall as the screen),
// and on while another frame is there, kept within `available`: back to its top left corner
// where the screen has no room for a step. Where no place is free, `placed`.
QPoint placeApart(QPoint placed, QSize size, const std::vector<QPoint>& others, QRect available);

// The frame that a window manager is likely to put round a window not shown yet, whose own
// frame is not known: that of another of the app's windows that has one, or else a usual title
// bar and border.
QMargins expectedFrame(const QWindow* window);

// Fits `window` to its screen's available area before it is first shown, and once more when
// it is first shown, now that the window manager has put its frame round it, unless the user
// has resized it meanwhile.
class WindowFit : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QWindow* window READ window WRITE setWindow NOTIFY windowChanged)
  // The smallest size the screens lay out in; a smaller window scrolls them.
  Q_PROPERTY(QSize smallestLayout READ smallestLayout CONSTANT)

 public:
  explicit WindowFit(QObject* parent = nullptr);

  QWindow* window() const { return window_; }
  void setWindow(QWindow* window);
  static QSize smallestLayout() { return {kNarrowestPhoneWidth, kNarrowestPhoneWidth}; }

 signals:
  void windowChanged();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void fit();
  // Moves the window off another of the app's windows that it was put exactly over.
  void keepApart();

  QPointer<QWindow> window_;
  QSize given_;  // the size this gave the window; any other is the user's
};

}  // namespace quillnest
