#pragma once

#include <QPlainTextEdit>

namespace quarrow {

// The result area: a plain text editor that tells when a left click has ended, after the caret
// has moved to it. A double click tells once; the keyboard never does.
class TMemo final : public QPlainTextEdit {
  Q_OBJECT

 public:
  explicit TMemo(QWidget* parent) : QPlainTextEdit(parent) {}

 signals:
  void Clicked();

 protected:
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  bool FReleaseEndsDoubleClick = false;
};

}  // namespace quarrow
