#include "ui/Memo.h"

#include <QMouseEvent>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>
#include <utility>

namespace quarrow {

namespace {

constexpr int kFewestZoomSteps = -4;
constexpr int kMostZoomSteps = 24;
constexpr int kWheelStep = 120;  // the angle of one notch of a mouse wheel, in eighths of a degree

}  // namespace

TMemo::TMemo(QWidget* parent) : QPlainTextEdit(parent) {
  // Tab and Shift+Tab move on through the window; the report has no use for tab characters.
  setTabChangesFocus(true);
}

void TMemo::SetDesignFont(const QFont& font) {
  FDesignFont = font;
  ApplyZoom();
}

void TMemo::Zoom(int steps) {
  FZoom = std::clamp(FZoom + steps, kFewestZoomSteps, kMostZoomSteps);
  ApplyZoom();
}

void TMemo::ResetZoom() {
  FZoom = 0;
  ApplyZoom();
}

void TMemo::ApplyZoom() {
  QFont font = FDesignFont;
  const int designPixels = FDesignFont.pixelSize();
  if (designPixels > 0) {
    font.setPixelSize(std::max(1, static_cast<int>(std::lround(designPixels * (1 + FZoom / 8.0)))));
  } else {
    font.setPointSizeF(FDesignFont.pointSizeF() * (1 + FZoom / 8.0));
  }
  setFont(font);
}

void TMemo::mousePressEvent(QMouseEvent* event) {
  QPlainTextEdit::mousePressEvent(event);
  if (event->button() == Qt::LeftButton) {
    FPressedAt = cursorForPosition(event->position().toPoint()).position();
  }
}

void TMemo::mouseDoubleClickEvent(QMouseEvent* event) {
  QPlainTextEdit::mouseDoubleClickEvent(event);
  if (event->button() == Qt::LeftButton) {
    FReleaseEndsDoubleClick = true;
  }
}

void TMemo::mouseReleaseEvent(QMouseEvent* event) {
  // The editor settles the caret on release too (a click inside a selection moves it only then).
  QPlainTextEdit::mouseReleaseEvent(event);
  if (event->button() != Qt::LeftButton) {
    return;
  }
  const int pressedAt = std::exchange(FPressedAt, -1);
  if (std::exchange(FReleaseEndsDoubleClick, false)) {
    return;
  }
  if (pressedAt == cursorForPosition(event->position().toPoint()).position() &&
      !textCursor().hasSelection()) {
    emit Clicked();
  }
}

void TMemo::wheelEvent(QWheelEvent* event) {
  if (!(event->modifiers() & Qt::ControlModifier)) {
    QPlainTextEdit::wheelEvent(event);
    return;
  }
  FWheelAngle += event->angleDelta().y();
  if (const int steps = FWheelAngle / kWheelStep; steps != 0) {
    FWheelAngle -= steps * kWheelStep;
    Zoom(steps);
  }
  event->accept();
}

}  // namespace quarrow
