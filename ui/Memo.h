#pragma once

#include <QFont>
#include <QMouseEvent>
#include <QObject>
#include <QPlainTextEdit>
#include <QString>
#include <QWheelEvent>
#include <QWidget>
#include <string_view>

namespace quarrow {

// The result area: a plain text editor that tells when a left click has ended, after the caret
// has moved to it. A click is a press and a release on the same place that leave nothing
// selected; a drag selects and tells nothing, a double click tells once, the keyboard never does.
// Its font can be zoomed from the one the design gives it.
class TMemo final : public QPlainTextEdit {
  Q_OBJECT

 public:
  explicit TMemo(QWidget* parent);

  // The text of report lines for the result area. In a large report the lines share text blocks,
  // parted within one by line separators, which the editor shows, copies and gives back as line
  // breaks: one block per line costs seconds and hundreds of megabytes more for a million lines.
  // Safe on any thread.
  static QString TextOf(std::string_view lines);
  // Appends text made by TextOf.
  void AppendText(const QString& text);

  // The font zoom starts from and returns to.
  void SetDesignFont(const QFont& font);
  // Steps of an eighth of the design's size, between half and four times it.
  void Zoom(int steps);
  void ResetZoom();

 signals:
  void Clicked();

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;

 private:
  void ApplyZoom();

  bool FReleaseEndsDoubleClick = false;
  int FPressedAt = -1;  // the caret position under the left button's press; -1 when none
  QFont FDesignFont;
  int FZoom = 0;
  int FWheelAngle = 0;  // Ctrl+wheel turning not yet a whole step, as touchpads send it
};

}  // namespace quarrow
