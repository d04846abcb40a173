#pragma once
// What the platform tells every screen about how to draw, as a phone does for each of its apps:
// light or dark (the colour scheme) and the user's text size, as a factor on the text styles'
// default sizes. One for the process; the screens read it as the QML singleton `Appearance`
// and redraw when it changes. The app keeps it following the desktop (desktop_appearance.h);
// programs that drive the screens set it themselves.

#include <QObject>

namespace quillnest {

enum class ColorScheme { Light, Dark };

class Appearance : public QObject {
  Q_OBJECT
  Q_PROPERTY(bool dark READ dark NOTIFY changed)
  Q_PROPERTY(double textScale READ textScale NOTIFY changed)

 public:
  // The text sizes a factor is held to: from half the default size to three times it, the
  // range of the desktops' own text size settings. A factor outside it, or not a number, is
  // brought to the nearest end (a non-number to 1).
  static constexpr double kSmallestTextScale = 0.5;
  static constexpr double kLargestTextScale = 3.0;
  static double boundedTextScale(double factor);

  // The process's one, light and at the default text size until told otherwise. Made on first
  // use on the main thread and never destroyed: the screens may read it until the very end.
  static Appearance& shared();

  Appearance() = default;

  ColorScheme colorScheme() const { return scheme_; }
  bool dark() const { return scheme_ == ColorScheme::Dark; }
  void setColorScheme(ColorScheme scheme);

  double textScale() const { return textScale_; }
  void setTextScale(double factor);

 signals:
  void changed();

 private:
  ColorScheme scheme_ = ColorScheme::Light;
  double textScale_ = 1.0;
};

}  // namespace quillnest
