/*
 * Lists folders with their size and file count, and lets the user show the selected ones in the
 * file manager or copy their paths. The cells hold text made for display, while FPaths keeps the
 * real paths in row order; the actions go through SelectedPaths, which maps selected rows back to
 * those. Row and index must therefore stay in step: SetFolders and Clear change both together, and
 * sorting or moving rows alone would make the actions hit the wrong folders.
 */
#include "ui/FolderView.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFontMetrics>
#include <QHeaderView>
#include <QIcon>
#include <QItemSelectionModel>
#include <QKeySequence>
#include <QMenu>
#include <QModelIndex>
#include <QString>
#include <QTableWidgetItem>
#include <Qt>
#include <cstddef>
#include <cstdint>
#include <functional>

#include "actions/RevealPath.h"
#include "engine/ShownPath.h"
#include "engine/SizeText.h"
#include "platform/FolderSeparator.h"
#include "platform/NumberFormat.h"

namespace quarrow::qtwindow {

namespace {

QTableWidgetItem* Cell(const std::string& text, Qt::Alignment alignment) {
  auto* item = new QTableWidgetItem(QString::fromStdString(text));
  item->setTextAlignment(alignment | Qt::AlignVCenter);
  // Without the editable flag a cell can be selected but not changed.
  item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
  return item;
}

// The file manager shows a folder selected in its parent, named without the separator that ends
// it; the root of all keeps its own.
std::string WithoutEndingSeparator(std::string path) {
  // The length test keeps "/" whole, while "/home/" becomes "/home".
  if (path.size() > 1 && path.back() == kFolderSeparator) {
    path.pop_back();
  }
  return path;
}

}  // namespace

TFolderView::TFolderView(const TLocaleSettings& locale, const TDesktop& desktop, QWidget* parent)
    : QTableWidget(0, 3, parent), FLocale(locale), FDesktop(desktop) {
  setHorizontalHeaderLabels({"Size", "Files", "Folder"});
  horizontalHeaderItem(2)->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  setAccessibleName("Largest folders");
  setSelectionBehavior(QAbstractItemView::SelectRows);
  setSelectionMode(QAbstractItemView::ExtendedSelection);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setWordWrap(false);
  verticalHeader()->hide();
  horizontalHeader()->setStretchLastSection(true);
  connect(this, &QTableWidget::doubleClicked, this,
          [this](const QModelIndex&) { ShowInFileManager(); });
}

// `onDisk` chooses which total is shown, the space taken on the drive or the sum of sizes; the
// rows keep the order of `folders`.
void TFolderView::SetFolders(const std::vector<TLargeFolder>& folders, bool onDisk) {
  // Empties FPaths too, which the loop below fills anew by appending.
  Clear();
  verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
  setRowCount(static_cast<int>(folders.size()));
  for (size_t at = 0; at < folders.size(); ++at) {
    const TLargeFolder& folder = folders[at];
    const int row = static_cast<int>(at);
    const int64_t total = onDisk ? folder.Total.SpaceOnDisk : folder.Total.Size;
    // A partial total is only a lower bound, so it is marked with a "greater or equal" sign and
    // explained in the tooltip, which also gives the exact figure.
    QTableWidgetItem* size =
        Cell((folder.Total.Partial ? "\u2265 " : "") + SizeText(total, FLocale), Qt::AlignRight);
    size->setToolTip(QString::fromStdString(ExactSizeText(total, FLocale)) +
                     (folder.Total.Partial
                          ? "\nA part of this folder could not be read: it holds at least this."
                          : ""));
    setItem(row, 0, size);
    setItem(row, 1, Cell(FormatGrouped(folder.Total.Files, 0, FLocale), Qt::AlignRight));
    setItem(row, 2, Cell(ShownPath(folder.Path), Qt::AlignLeft));
    // The path as given, not the ShownPath text of the cell, which is meant for reading and may
    // differ from the real name.
    FPaths.push_back(folder.Path);
  }
  resizeColumnsToContents();
}

void TFolderView::Clear() {
  // Removing the rows also deletes their items, which the table owns.
  setRowCount(0);
  FPaths.clear();
}

// Gives the paths from top to bottom, whatever order the rows were selected in.
std::vector<std::string> TFolderView::SelectedPaths() const {
  std::vector<std::string> paths;
  for (int row = 0; row < rowCount(); ++row) {
    if (selectionModel()->isRowSelected(row, QModelIndex())) {
      paths.push_back(FPaths[static_cast<size_t>(row)]);
    }
  }
  return paths;
}

void TFolderView::ShowInFileManager() {
  std::vector<std::string> paths;
  for (const std::string& path : SelectedPaths()) {
    paths.push_back(WithoutEndingSeparator(path));
  }
  if (paths.empty()) {
    return;
  }
  // Zero means the file manager was started; any other value is turned into a message.
  if (const int error = FDesktop.ShowInFileManager(paths); error != 0) {
    FDesktop.MessageBox(window(), QString::fromLocal8Bit(FileManagerErrorText(error)));
  }
}

void TFolderView::CopyPaths() {
  QString text;
  for (const std::string& path : SelectedPaths()) {
    // Each path ends with a line break, the last one too.
    text += QString::fromLocal8Bit(path.data(), static_cast<qsizetype>(path.size())) + '\n';
  }
  // With nothing selected the clipboard keeps what it held.
  if (!text.isEmpty()) {
    QApplication::clipboard()->setText(text);
  }
}

// Return and Enter act like a double click. Keys not handled here go on to the table, which needs
// them for moving and selecting.
void TFolderView::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
    ShowInFileManager();
    return;
  }
  if (event->matches(QKeySequence::Copy)) {
    CopyPaths();
    return;
  }
  QTableWidget::keyPressEvent(event);
}

void TFolderView::contextMenuEvent(QContextMenuEvent* event) {
  // No menu opens without a selection, as both actions would have nothing to work on.
  if (SelectedPaths().empty()) {
    return;
  }
  QMenu menu(this);
  // The shortcuts named in the menu match the keys keyPressEvent handles while the menu is closed;
  // change them together.
  menu.addAction(QIcon::fromTheme("system-file-manager"), "Show in File Manager", this,
                 &TFolderView::ShowInFileManager)
      ->setShortcut(QKeySequence(Qt::Key_Return));
  menu.addAction(QIcon::fromTheme("edit-copy"), "Copy Path", this, &TFolderView::CopyPaths)
      ->setShortcut(QKeySequence::Copy);
  // exec returns only once the menu is closed, so the local menu outlives its use.
  menu.exec(event->globalPos());
}

}  // namespace quarrow::qtwindow
