/*
 * Holds the text scale to its range and signals a change only when a stored value really differs.
 */
#include "platform/appearance/appearance.h"

#include <algorithm>
#include <cmath>

namespace quillnest {

double Appearance::boundedTextScale(double factor) {
  // std::clamp would let a NaN through, and as that equals nothing, setTextScale() would then
  // signal every time.
  if (std::isnan(factor)) return 1.0;
  return std::clamp(factor, kSmallestTextScale, kLargestTextScale);
}

Appearance& Appearance::shared() {
  static Appearance* const appearance = new Appearance();
  return *appearance;
}

void Appearance::setColorScheme(ColorScheme scheme) {
  if (scheme == scheme_) return;
  scheme_ = scheme;
  emit changed();
}

void Appearance::setTextScale(double factor) {
  const double bounded = boundedTextScale(factor);
  if (bounded == textScale_) return;
  textScale_ = bounded;
  emit changed();
}

}  // namespace quillnest
