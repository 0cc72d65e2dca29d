#pragma once

#include <QAbstractItemModel>
#include <QAbstractItemView>
#include <QElapsedTimer>
#include <QFont>
#include <QObject>
#include <QPoint>
#include <QString>
#include <QTableView>
#include <QWidget>
#include <QtEvents>
#include <functional>
#include <vector>

#include "ui/ResultModel.h"

namespace quarrow::qtwindow {

// The result area: the ranked list as a table of rows, selected a row at a time or several
// (Shift, Ctrl, Ctrl+A). Enter and a double click ask to show the selection in the file manager,
// Delete to move it to the trash, Ctrl+C to copy it; the Menu key and Shift+F10 open the context
// menu. Typing finds a row by the start of its text in the sorted column. Tab and Shift+Tab leave
// the list. Its font can be zoomed from the one the design gives it.
class TResultView final : public QTableView {
  Q_OBJECT

 public:
  TResultView(TResultModel* model, QWidget* parent);

  TResultModel* Model() const { return FModel; }
  // The selected rows, top to bottom.
  std::vector<int> SelectedRows() const;
  // Runs `change` (a new list for the model) keeping the selected files selected and the current
  // one current where they are still listed, and the scroll position.
  void KeepSelectionAcross(const std::function<void()>& change);

  void SetDesignFont(const QFont& font);
  // Steps of an eighth of the design's size, between half and four times it.
  void Zoom(int steps);
  void ResetZoom();

 signals:
  void RevealRequested();
  void TrashRequested();
  void CopyRequested();
  void MenuRequested(const QPoint& place);

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void keyboardSearch(const QString& search) override;
  QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;
  void wheelEvent(QWheelEvent* event) override;

 private:
  void ApplyZoom();

  TResultModel* const FModel;
  QString FTyped;
  QElapsedTimer FTypedSince;
  QFont FDesignFont;
  int FZoom = 0;
  int FWheelAngle = 0;
  std::vector<int> FSectionWidths;  // by section, before the model's last reset  // Ctrl+wheel
                                    // turning not yet a whole step, as touchpads send it
};

}  // namespace quarrow::qtwindow
