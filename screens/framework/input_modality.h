#pragma once
// Whether the user's last input was from the keyboard, as a desktop tells where to draw the
// focus ring: a screen may put the keyboard focus on its first control by itself (at launch,
// when a sheet opens), and a pointer user should not then see a ring they never asked for; the
// first key shows it, the next click or touch hides it again.

#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace quillnest {

class InputModality : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON
  Q_PROPERTY(bool keyboard READ keyboard NOTIFY keyboardChanged)

 public:
  explicit InputModality(QObject* parent = nullptr);

  bool keyboard() const { return keyboard_; }

 signals:
  void keyboardChanged();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void setKeyboard(bool keyboard);

  bool keyboard_ = false;
};

}  // namespace quillnest
