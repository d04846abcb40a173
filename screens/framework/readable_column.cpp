/*
 * Divides a view's width into a column and two equal margins.
 */
#include "screens/framework/readable_column.h"

namespace quillnest {

qreal ReadableColumn::width(qreal available) {
  return available < kWideWindowWidth ? available : kReadableColumnWidth;
}

// A view of 1280 gives (1280 - 700) / 2 = 290; one of 1279 gives 0.
qreal ReadableColumn::inset(qreal available) { return (available - width(available)) / 2; }

}  // namespace quillnest
