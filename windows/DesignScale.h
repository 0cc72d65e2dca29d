#pragma once

#include <windows.h>

namespace quarrow::winwindow {

// The window's design is drawn at 120 pixels per inch; on a screen of another density every
// place, size and font is scaled in proportion.
struct TDesignScale {
  static constexpr int kDesignDpi = 120;
  UINT Dpi = kDesignDpi;

  // Design pixels as this screen's pixels, rounded to the nearest.
  int Px(int design) const { return MulDiv(design, static_cast<int>(Dpi), kDesignDpi); }
  RECT Rect(int left, int top, int width, int height) const {
    return {Px(left), Px(top), Px(left) + Px(width), Px(top) + Px(height)};
  }
};

}  // namespace quarrow::winwindow
