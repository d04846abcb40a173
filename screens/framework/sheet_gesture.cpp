/*
 * Decides a slow release: of 400 travel, 100 stays, 101 dismisses.
 */
#include "screens/framework/sheet_gesture.h"

namespace quillnest {

bool SheetGesture::dismissesOnRelease(qreal offset, qreal travel, qreal velocity) {
  return offset > travel * 0.25 || velocity > 900;
}

}  // namespace quillnest
