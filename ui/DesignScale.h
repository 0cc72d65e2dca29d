#pragma once

#include <QFont>
#include <QMargins>
#include <QRect>
#include <QSize>

namespace quarrow::qtwindow {

// The window is designed at 120 pixels per inch; on a screen of another logical density every
// place, size and font of the design is scaled in proportion.
class TDesignScale {
 public:
  explicit TDesignScale(double logicalDpi) : FFactor(logicalDpi / 120.0) {}

  int Px(int designPixels) const;
  QSize Size(int width, int height) const;
  QRect Rect(int left, int top, int width, int height) const;
  // `font` with its height set to the design's pixel height, scaled.
  QFont Font(QFont font, int designPixels) const;

  // This scale, or a smaller one where `room` could not hold `designSize` at it: on a small screen
  // at a large scale factor the window would not fit in proportion.
  TDesignScale FittedTo(QSize room, QSize designSize) const;

 private:
  struct TFactor {
    double Value;
  };
  explicit TDesignScale(TFactor factor) : FFactor(factor.Value) {}

  double FFactor;
};

// Where a top-level window first goes: `wanted` cut to what `room` holds with the `frame` around it
// (never below `minimum`), centred in `room`, and never with its frame above or left of `room`, so
// that the title bar shows. The rectangle of the client area.
QRect FirstGeometry(QSize wanted, QSize minimum, QMargins frame, QRect room);

}  // namespace quarrow::qtwindow
