#include "ui/Memo.h"

#include <QMouseEvent>

namespace quarrow {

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
  if (FReleaseEndsDoubleClick) {
    FReleaseEndsDoubleClick = false;
    return;
  }
  emit Clicked();
}

}  // namespace quarrow
