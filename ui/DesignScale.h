#pragma once

#include <QFont>
#include <QRect>

namespace quarrow {

// The window is designed at 120 pixels per inch; on a screen of another logical density every
// place, size and font of the design is scaled in proportion.
class TDesignScale {
 public:
  explicit TDesignScale(double logicalDpi) : FFactor(logicalDpi / 120.0) {}

  int Px(int designPixels) const;
  QRect Rect(int left, int top, int width, int height) const;
  // `font` with its height set to the design's pixel height, scaled.
  QFont Font(QFont font, int designPixels) const;

 private:
  double FFactor;
};

}  // namespace quarrow
