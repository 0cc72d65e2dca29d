#pragma once

#include <QObject>
#include <QString>
#include <QTableWidget>
#include <QWidget>
#include <QtEvents>
#include <string>
#include <vector>

#include "engine/LargeFolder.h"
#include "platform/LocaleSettings.h"
#include "ui/Desktop.h"

namespace quarrow::qtwindow {

// The largest folders of the last run, in place of the file list while the window's "Largest
// folders" box is ticked: a row per folder, largest first, with its total, its file count and its
// path. A folder of which a part could not be read shows its total as "at least" (≥). Enter and a
// double click show the selected folders in the file manager, Ctrl+C copies their paths, and the
// context menu offers both.
class TFolderView final : public QTableWidget {
  Q_OBJECT

 public:
  // `locale` and `desktop` must outlive the view.
  TFolderView(const TLocaleSettings& locale, const TDesktop& desktop, QWidget* parent);

  // The run's folders; `onDisk`: their totals are of the space on disk.
  void SetFolders(const std::vector<TLargeFolder>& folders, bool onDisk);
  void Clear();

  // The selected folders' exact paths, top to bottom.
  std::vector<std::string> SelectedPaths() const;
  void ShowInFileManager();
  void CopyPaths();

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;

 private:
  const TLocaleSettings& FLocale;
  const TDesktop& FDesktop;
  std::vector<std::string> FPaths;  // by row
};

}  // namespace quarrow::qtwindow
