#include "ui/DesignScale.h"

#include <algorithm>
#include <cmath>

namespace quarrow {

int TDesignScale::Px(int designPixels) const {
  return static_cast<int>(std::lround(designPixels * FFactor));
}

QRect TDesignScale::Rect(int left, int top, int width, int height) const {
  return QRect(Px(left), Px(top), Px(width), Px(height));
}

QFont TDesignScale::Font(QFont font, int designPixels) const {
  font.setPixelSize(std::max(1, Px(designPixels)));
  return font;
}

}  // namespace quarrow
