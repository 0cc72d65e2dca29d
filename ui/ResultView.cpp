/*
 * Turns keys, clicks and wheel turns over the result table into signals, searches and zoom steps,
 * and carries what the user has set up across a change of the model. The signals only ask: the
 * view deletes, copies or reveals nothing itself. Column widths are saved as a model reset begins
 * and put back once it has ended, and KeepSelectionAcross does the like for selection, current row
 * and scrolling around a change it is handed. Every zoom change ends in ApplyZoom, which sets font
 * and row height together.
 */
#include "ui/ResultView.h"

#include <QApplication>
#include <QChar>
#include <QFlags>
#include <QFontMetrics>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QKeySequence>
#include <QList>
#include <QRect>
#include <QScrollBar>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <utility>

#include "engine/EntryKey.h"

namespace quarrow::qtwindow {

namespace {

// In eighths of the design size: -4 gives 1 - 4/8, half of it, and 24 gives 1 + 24/8, four times.
// The lower bound also keeps the factor above zero, which -8 would reach.
constexpr int kFewestZoomSteps = -4;
constexpr int kMostZoomSteps = 24;
constexpr int kWheelStep = 120;  // the angle of one notch of a mouse wheel, in eighths of a degree

// Enter on the number pad comes with KeypadModifier set, so a plain comparison with NoModifier
// would miss it.
Qt::KeyboardModifiers ModifiersOf(const QKeyEvent& key) {
  return key.modifiers() & ~Qt::KeypadModifier;
}

}  // namespace

TResultView::TResultView(TResultModel* model, QWidget* parent) : QTableView(parent), FModel(model) {
  setModel(model);
  setSelectionBehavior(QAbstractItemView::SelectRows);
  setSelectionMode(QAbstractItemView::ExtendedSelection);
  setTabKeyNavigation(false);
  setShowGrid(false);
  setAlternatingRowColors(true);
  setWordWrap(false);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
  setContextMenuPolicy(Qt::CustomContextMenu);
  verticalHeader()->hide();
  // Every row as high as the font: the view then never measures a row's text.
  verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  horizontalHeader()->setHighlightSections(false);
  horizontalHeader()->setStretchLastSection(true);
  horizontalHeader()->setSectionsMovable(false);
  // Set before sorting is enabled, because setSortingEnabled(true) sorts at once by whatever the
  // indicator shows: this way the first sort is largest first, the order the model starts in.
  horizontalHeader()->setSortIndicator(TResultModel::kSizeColumn, Qt::DescendingOrder);
  setSortingEnabled(true);
  // A new ranking moves a sort by the size ranked by to the size now ranked by.
  // A comparison's column coming or going makes the header lay out its sections afresh: the
  // others keep their widths, and the change stands beside the size.
  connect(model, &QAbstractItemModel::modelAboutToBeReset, this, [this] {
    // Taken before the reset, while the header still has its old sections, and stored by logical
    // section, which does not depend on where a section stands.
    FSectionWidths.clear();
    for (int section = 0; section < horizontalHeader()->count(); ++section) {
      FSectionWidths.push_back(horizontalHeader()->sectionSize(section));
    }
  });
  connect(model, &QAbstractItemModel::modelReset, this, [this] {
    QHeaderView* header = horizontalHeader();
    // Slots run in the order they were connected, and setModel came first, so the header has
    // already taken in the new columns here. With an equal count there is nothing to put back.
    if (header->count() != static_cast<int>(FSectionWidths.size())) {
      // The last section is left out. When the change column comes, 5 saved widths go to sections
      // 0 to 4 and the new section 5 has none; when it goes, sections 0 to 3 are set and the last
      // one stretches.
      for (int section = 0; section < header->count() - 1; ++section) {
        if (section < static_cast<int>(FSectionWidths.size())) {
          header->resizeSection(section, FSectionWidths[static_cast<size_t>(section)]);
        }
      }
      if (header->count() > TResultModel::kChangeColumn) {
        // Only the place on screen changes: the section keeps its logical number, so the model's
        // column numbers still hold. Its width is six fifths of the size column's, 120 pixels
        // beside 100.
        header->moveSection(header->visualIndex(TResultModel::kChangeColumn), 1);
        header->resizeSection(TResultModel::kChangeColumn, header->sectionSize(0) * 6 / 5);
      }
    }
    // With sorting enabled, moving the indicator makes the view sort the model too, so it is
    // touched only when the column differs.
    if (header->sortIndicatorSection() != FModel->SortColumn()) {
      header->setSortIndicator(FModel->SortColumn(), FModel->SortOrder());
    }
  });
  connect(this, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& index) {
    if (index.isValid()) {
      emit RevealRequested();
    }
  });
  // A scroll area reports this place in its viewport's coordinates. Mapping it from the view
  // itself would put the menu off by the height of the header.
  connect(this, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& place) { emit MenuRequested(viewport()->mapToGlobal(place)); });
}

// Ranges come in no set order and several can touch one row, so rows are first marked in flags and
// then listed: ranges 5 to 6 and 1 to 1 give 1, 5, 6. The work grows with ranges and rows, not
// with selected cells.
std::vector<int> TResultView::SelectedRows() const {
  const int rows = FModel->rowCount();
  std::vector<bool> selected(static_cast<size_t>(rows));
  for (const QItemSelectionRange& range : selectionModel()->selection()) {
    for (int row = std::max(range.top(), 0); row <= range.bottom() && row < rows; ++row) {
      selected[static_cast<size_t>(row)] = true;
    }
  }
  std::vector<int> list;
  for (int row = 0; row < rows; ++row) {
    if (selected[static_cast<size_t>(row)]) {
      list.push_back(row);
    }
  }
  return list;
}

// Row numbers mean nothing in a new list, so files are recognised by size and path together; a
// file whose size has changed counts as another one. The keys own a copy of the path, as the old
// list's entries may be gone once `change` has run.
void TResultView::KeepSelectionAcross(const std::function<void()>& change) {
  using TKey = std::pair<int64_t, std::string>;
  const auto keyOf = [this](int row) {
    const TEntryKey& entry = FModel->Entry(row);
    return TKey{entry.Size(), std::string(entry.Path())};
  };
  const std::vector<int> rows = SelectedRows();
  // A full selection is kept as a flag, not as a key for each row, which matters with very long
  // lists. It is restored with selectAll, so files new to the list are selected as well.
  const bool all = !rows.empty() && static_cast<int>(rows.size()) == FModel->rowCount();
  std::set<TKey> selected;
  if (!all) {
    for (const int row : rows) {
      selected.insert(keyOf(row));
    }
  }
  const QModelIndex current = currentIndex();
  const std::optional<TKey> currentKey =
      current.isValid() ? std::optional(keyOf(current.row())) : std::nullopt;
  const int scrolled = verticalScrollBar()->value();

  change();

  QItemSelection again;
  QModelIndex currentAgain;
  const int count = FModel->rowCount();
  if (!selected.empty() || currentKey) {
    for (int row = 0; row < count; ++row) {
      const TKey key = keyOf(row);
      if (selected.contains(key)) {
        again.select(FModel->index(row, 0), FModel->index(row, TResultModel::kColumns - 1));
      }
      if (currentKey && key == *currentKey) {
        currentAgain = FModel->index(row, current.column());
      }
    }
  }
  if (currentAgain.isValid()) {
    // NoUpdate moves the current cell without touching the selection, which is set on its own
    // below.
    selectionModel()->setCurrentIndex(currentAgain, QItemSelectionModel::NoUpdate);
  }
  if (all && count > 0) {
    selectAll();
  } else {
    selectionModel()->select(again, QItemSelectionModel::ClearAndSelect);
  }
  // Comes last, since making a row current can scroll the view to it.
  verticalScrollBar()->setValue(scrolled);
}

// The keys handled here return before the base class sees them. Modifiers must match exactly, so
// Shift+Delete, for one, does not ask for the trash.
void TResultView::keyPressEvent(QKeyEvent* event) {
  const int key = event->key();
  if ((key == Qt::Key_Return || key == Qt::Key_Enter) && ModifiersOf(*event) == Qt::NoModifier) {
    emit RevealRequested();
    return;
  }
  if (key == Qt::Key_Delete && ModifiersOf(*event) == Qt::NoModifier) {
    emit TrashRequested();
    return;
  }
  if (event->matches(QKeySequence::Copy)) {
    emit CopyRequested();
    return;
  }
  if ((key == Qt::Key_Menu && ModifiersOf(*event) == Qt::NoModifier) ||
      (key == Qt::Key_F10 && ModifiersOf(*event) == Qt::ShiftModifier)) {
    const QModelIndex current = currentIndex();
    // A key press has no pointer place: the menu opens at the middle of the current cell, or at
    // the viewport's corner when there is none.
    const QPoint place = current.isValid() ? visualRect(current).center() : QPoint(0, 0);
    emit MenuRequested(viewport()->mapToGlobal(place));
    return;
  }
  QTableView::keyPressEvent(event);
}

QModelIndex TResultView::moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) {
  // Home and End go to the first and last row, as in every list, not to the row's first cell.
  if ((action == MoveHome || action == MoveEnd) && FModel->rowCount() > 0) {
    // Without a current cell the column is -1, which would make an invalid index.
    const int column = std::max(currentIndex().column(), 0);
    return FModel->index(action == MoveHome ? 0 : FModel->rowCount() - 1, column);
  }
  return QTableView::moveCursor(action, modifiers);
}

void TResultView::keyboardSearch(const QString& search) {
  if (search.isEmpty() || FModel->rowCount() == 0) {
    return;
  }
  // The timer is restarted with each letter, so the limit is on the pause between two letters, not
  // on the whole word. It is invalid until the first letter has been typed.
  const bool goesOn =
      FTypedSince.isValid() && FTypedSince.elapsed() < QApplication::keyboardInputInterval();
  FTyped = goesOn ? FTyped + search : search;
  FTypedSince.start();
  const int current = currentIndex().isValid() ? currentIndex().row() : -1;
  // The same letter again goes on to the next row that starts with it; more letters narrow the
  // search from the row found so far.
  const bool oneLetter =
      std::all_of(FTyped.begin(), FTyped.end(), [this](QChar c) { return c == FTyped.front(); });
  const QString prefix = oneLetter ? FTyped.left(1) : FTyped;
  // With row 4 current, "m" looks from row 5 on, and so does a second "m"; "mo" looks from row 4
  // itself, so that a row found by "m" stays if it fits. With no current row, -1 + 1 starts at row
  // 0.
  const int from = oneLetter || current < 0 ? current + 1 : current;
  const int column = horizontalHeader()->sortIndicatorSection();
  const int row = FModel->FindRow(column, prefix, from);
  if (row >= 0) {
    const QModelIndex found = FModel->index(row, column);
    selectionModel()->setCurrentIndex(
        found, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    scrollTo(found);
  }
}

void TResultView::SetDesignFont(const QFont& font) {
  FDesignFont = font;
  ApplyZoom();
}

void TResultView::Zoom(int steps) {
  FZoom = std::clamp(FZoom + steps, kFewestZoomSteps, kMostZoomSteps);
  ApplyZoom();
}

void TResultView::ResetZoom() {
  FZoom = 0;
  ApplyZoom();
}

// Works from the design font each time, never from the zoomed one, so rounding does not add up
// over many steps. A font sized in points has a pixel size of -1 and takes the second branch. Two
// steps make 13 pixels 13 * 1.25 = 16.25, rounded to 16.
void TResultView::ApplyZoom() {
  QFont font = FDesignFont;
  const int designPixels = FDesignFont.pixelSize();
  if (designPixels > 0) {
    font.setPixelSize(std::max(1, static_cast<int>(std::lround(designPixels * (1 + FZoom / 8.0)))));
  } else {
    font.setPointSizeF(FDesignFont.pointSizeF() * (1 + FZoom / 8.0));
  }
  setFont(font);
  // A font 20 pixels high gives rows of 20 * 5 / 4 + 2 = 27.
  const int rowHeight = QFontMetrics(font).height() * 5 / 4 + 2;
  verticalHeader()->setMinimumSectionSize(1);
  verticalHeader()->setDefaultSectionSize(rowHeight);
}

void TResultView::wheelEvent(QWheelEvent* event) {
  if (!(event->modifiers() & Qt::ControlModifier)) {
    QTableView::wheelEvent(event);
    return;
  }
  FWheelAngle += event->angleDelta().y();
  // Small turns add up until they make a notch, and the rest is kept: 100 and then 50 make 150,
  // one step with 30 left. Division truncates toward zero, so turning back works alike: -150 is
  // one step down with -30 left.
  if (const int steps = FWheelAngle / kWheelStep; steps != 0) {
    FWheelAngle -= steps * kWheelStep;
    Zoom(steps);
  }
  event->accept();
}

}  // namespace quarrow::qtwindow
