/*
 * Gives the QML engine the process-wide appearance object as its singleton.
 */
#include "screens/framework/appearance_registration.h"

#include <QJSEngine>

namespace quillnest {

Appearance* AppearanceForeign::create(QQmlEngine*, QJSEngine*) {
  Appearance* appearance = &Appearance::shared();
  // Otherwise the engine would own the shared object and delete it.
  QJSEngine::setObjectOwnership(appearance, QJSEngine::CppOwnership);
  return appearance;
}

}  // namespace quillnest
