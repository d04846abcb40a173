#include "screens/framework/back_gesture.h"

namespace quillnest {

bool BackGesture::completesOnRelease(qreal offset, qreal width, qreal velocity) {
  // With a width of 300, an offset of 101 suffices at rest; 100 needs a flick.
  return offset > width / 3 || (velocity > 600 && offset > 0);
}

}  // namespace quillnest
