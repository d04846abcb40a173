#pragma once
// The process's appearance (platform/appearance/appearance.h), as every screen finds it: the QML
// singleton `Appearance`, with `dark` and `textScale`. Styles.qml turns it into colours and
// text sizes; the other screens read those.

#include "platform/appearance/appearance.h"

#include <QtQml/qqml.h>

#include <QObject>

class QJSEngine;
class QQmlEngine;

namespace quillnest {

struct AppearanceForeign {
  Q_GADGET
  QML_FOREIGN(quillnest::Appearance)
  QML_NAMED_ELEMENT(Appearance)
  QML_SINGLETON

 public:
  static Appearance* create(QQmlEngine* engine, QJSEngine* scriptEngine);
};

}  // namespace quillnest
