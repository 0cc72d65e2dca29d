#pragma once

#include <QDialog>
#include <QFileDialog>
#include <QObject>
#include <QPointer>
#include <QPushButton>
#include <QString>
#include <QTreeWidget>
#include <QWidget>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "actions/SavedListFile.h"
#include "engine/FileList.h"
#include "engine/SavedList.h"
#include "platform/LocaleSettings.h"
#include "ui/Desktop.h"

namespace quarrow::qtwindow {

// The files of a saved list that are gone from the drive, as the list saved them; they are only
// shown, never acted on.
class TGoneFileList final : public QDialog {
  Q_OBJECT

 public:
  TGoneFileList(const TSavedList& saved, const std::vector<size_t>& gone, const QString& savedName,
                const TLocaleSettings& locale, QWidget* parent);

  QTreeWidget* const List = new QTreeWidget(this);
};

// The row's comparison with a saved list: a button that opens one (a CSV file a save wrote), and
// while one is open, the count of its files that are gone, which opens their list, and a button
// that ends the comparison. The window shows the changes in its list.
class TCompareLine final : public QWidget {
  Q_OBJECT

 public:
  // `locale` and `desktop` must outlive the line; they are not used before it is shown.
  TCompareLine(const TLocaleSettings& locale, const TDesktop& desktop, QWidget* parent);

  QPushButton* const CompareBtn = new QPushButton(this);
  QPushButton* const GoneBtn = new QPushButton(this);
  QPushButton* const ClearBtn = new QPushButton(this);
  QFileDialog* const OpenDialog = new QFileDialog(this);

  // Asks for a saved list and reads it; one that cannot be read is told in the error box and
  // leaves the comparison as it was.
  void CompareBtnClick();
  // Reads the saved list in `fileName`; false, with the error box told, where it cannot.
  bool Open(const std::string& fileName);
  void Clear();
  bool Active() const { return FSaved.has_value(); }
  // The saved list's file name, as shown.
  const QString& SavedName() const { return FSavedName; }
  // Compares `list` with the saved list open, which must be Active; the gone count follows.
  TComparedRun Compare(const TFileList& list);
  // Nothing is compared now, as during a run: the gone count goes until the next Compare.
  void Forget();
  // "compared with old.csv, growth of the listed files: +1,500 bytes", for the status row.
  QString StatusText(int64_t totalGrowth) const;
  // Shows the saved files that are gone (raised where it is open already).
  void GoneBtnClick();

 signals:
  // A saved list was opened or the comparison ended: the window compares again or not at all.
  void Changed();
  // The line's buttons came or went: the row it sits in is placed again.
  void Resized();

 private:
  void ShowButtons();

  const TLocaleSettings& FLocale;
  const TDesktop& FDesktop;
  std::optional<TSavedList> FSaved;
  QString FSavedName;  // as shown
  std::vector<size_t> FGone;
  size_t FNoLongerListed = 0;
  QPointer<TGoneFileList> FShown;
};

}  // namespace quarrow::qtwindow
