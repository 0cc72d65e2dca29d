/*
 * Scales design measurements to the screen by one factor and works out the client rectangle a
 * top-level window first gets, with its frame counted in.
 */
#include "ui/DesignScale.h"

#include <QPoint>
#include <algorithm>
#include <cmath>

namespace quarrow::qtwindow {

int TDesignScale::Px(int designPixels) const {
  return static_cast<int>(std::lround(designPixels * FFactor));
}

QSize TDesignScale::Size(int width, int height) const {
  return QSize(Px(width), Px(height));
}

// The four values are rounded separately: at factor 0.8, left 3 and width 3 both give 2, yet an
// edge designed at 6 falls on 5.
QRect TDesignScale::Rect(int left, int top, int width, int height) const {
  return QRect(Px(left), Px(top), Px(width), Px(height));
}

QFont TDesignScale::Font(QFont font, int designPixels) const {
  font.setPixelSize(std::max(1, Px(designPixels)));
  return font;
}

TDesignScale TDesignScale::FittedTo(QSize room, QSize designSize) const {
  if (designSize.isEmpty() || room.isEmpty()) {
    return *this;
  }
  const double widthFactor = static_cast<double>(room.width()) / designSize.width();
  const double heightFactor = static_cast<double>(room.height()) / designSize.height();
  // With FFactor among the candidates the scale can shrink but not grow: 1.6 against room factors
  // 1.2 and 1.4 gives 1.2.
  return TDesignScale(TFactor{std::min({FFactor, widthFactor, heightFactor})});
}

QRect FirstGeometry(QSize wanted, QSize minimum, QMargins frame, QRect room) {
  const QSize inside = room.size().shrunkBy(frame);
  // The minimum is applied last, so it wins even where it exceeds the room.
  const QSize size = wanted.boundedTo(inside).expandedTo(minimum);
  QRect framed(QPoint(), size.grownBy(frame));
  framed.moveCenter(room.center());
  framed.moveTopLeft(
      QPoint(std::max(framed.left(), room.left()), std::max(framed.top(), room.top())));
  return framed.marginsRemoved(frame);
}

}  // namespace quarrow::qtwindow
