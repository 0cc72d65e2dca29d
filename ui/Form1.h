#pragma once

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFileDialog>
#include <QFont>
#include <QKeySequence>
#include <QLabel>
#include <QMargins>
#include <QObject>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QString>
#include <QTimer>
#include <QWidget>
#include <QtEvents>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/RunHost.h"
#include "engine/RunNews.h"
#include "engine/RunObserver.h"
#include "engine/RunRequest.h"
#include "engine/RunState.h"
#include "engine/UnreadFolder.h"
#include "platform/LocaleSettings.h"
#include "platform/linux/DriveList.h"
#include "ui/AdminListing.h"
#include "ui/CompareLine.h"
#include "ui/DesignScale.h"
#include "ui/Desktop.h"
#include "ui/FilterRow.h"
#include "ui/FolderView.h"
#include "ui/ResultActions.h"
#include "ui/ResultModel.h"
#include "ui/ResultView.h"
#include "ui/TrashLine.h"
#include "ui/UnreadFolderList.h"

namespace quarrow::qtwindow {

// The main window: the controls the user drives everything from, and the run state. A run goes on
// a thread of its own (see TRunHost), what it tells carried over to this one, so the window stays
// live during it; only ListBtn waits, so that no run starts inside another.
class TForm1 final : public QWidget {
  Q_OBJECT

 public:
  // `drives` fills the drive selector, which starts on the one holding the current folder; a
  // `folder` (absolute, without links) is offered first and selected.
  TForm1(std::vector<TDrive> drives, TDesktop desktop, std::string folder = {});
  ~TForm1() override;

  // The controls, in the order of the design, owned by the window.
  QPushButton* const StopBtn = new QPushButton(this);
  QPushButton* const ListBtn = new QPushButton(this);
  QLabel* const Label1 = new QLabel(this);
  QSpinBox* const NbrEdt = new QSpinBox(this);
  QComboBox* const DriveComboBox1 = new QComboBox(this);
  QLabel* const Label2 = new QLabel(this);
  QLabel* const Label3 = new QLabel(this);
  QLabel* const TimeLbl = new QLabel(this);
  // The result area: the ranked list, live while a run fills it.
  TResultView* const ListView1 = new TResultView(new TResultModel(FLocale, this), this);
  QLabel* const StaticText1 = new QLabel(this);
  QPushButton* const Button1 = new QPushButton(this);
  QFileDialog* const SaveDialog1 = new QFileDialog(this);
  // Under the number field: a run ranks the space files take on disk instead of their size.
  QCheckBox* const OnDiskChk = new QCheckBox(this);
  // Under the list: the run's progress, then the count of files examined; the selection; and
  // whether sizes show as exact byte counts.
  QProgressBar* const ProgressBar1 = new QProgressBar(this);
  QLabel* const StatusLbl = new QLabel(this);
  QLabel* const SelectionLbl = new QLabel(this);
  QCheckBox* const BytesChk = new QCheckBox(this);
  // Beside the notice line, after a run that could not read some folders.
  QPushButton* const AdminBtn = new QPushButton(this);
  // Beside the count after a run: what the drive's trash holds, and a button that empties it.
  TTrashLine* const TrashLine1 = new TTrashLine(FLocale, FDesktop, this);
  // Beside it: the largest folders of the last run in the list's place.
  QCheckBox* const FoldersChk = new QCheckBox(this);
  TFolderView* const FolderView1 = new TFolderView(FLocale, FDesktop, this);
  // Above the list: what the next run lists, and the comparison with a saved list.
  TFilterRow* const FilterRow1 = new TFilterRow(this);
  TCompareLine* const CompareLine1 = new TCompareLine(FLocale, FDesktop, this);

  const TRunState& RunState() const { return FRunHost.State(); }
  bool Running() const { return FRunHost.Running() || FAdmin->Running(); }
  // How runs walk, taken at each start; tests give a fake folder source here.
  TScanOptions ScanOptions;
  // What "List as administrator" starts; tests give a stand-in for pkexec here.
  TAdminCommand AdminCommand = InstalledAdminCommand();

  // The drives as they now are: the selection stays while its drive is among them.
  void SetDrives(const std::vector<TDrive>& drives);

  void ListBtnClick();
  void StopBtnClick();
  void TimeLblClick();
  void Button1Click();
  // Lists the last run's root again as administrator, in place of the last run's list.
  void AdminBtnClick();

  // The selected drive's root path (empty when none is), and the number field's value.
  std::string RootPath() const;
  int32_t NumberValue() const;
  // The result area's steps, also between runs.
  void ClearResult();
  void SetRunTimeText(const std::string& text);
  // Shows the largest files the run has found so far; the window does so about once a second.
  void RefreshList();

 protected:
  void changeEvent(QEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void FormCreate(const std::vector<TDrive>& drives);
  std::vector<TDrive> Offered(const std::vector<TDrive>& drives) const;
  void NameListTarget();
  QFont Arial(int designPixels) const;
  void SetUpList();
  void SetUpNotice();
  void SetUpSaveDialog();
  void SetUpKeys();
  template <typename F>
  void Shortcut(const QKeySequence& keys, F action);
  QMargins ExpectedFrame() const;
  void KeepFrameOnTheScreen();
  void ColourNotice();
  void SetUpResultActions();
  void PlaceControls();
  void PlaceStatusRow();
  void PlaceFilterRow();
  // Shows the list's changes since the saved list open, or ends its comparison.
  void ApplyComparison();
  // The count of the run shown, with its comparison where there is one.
  void ShowRunStatus();
  void ShowSelection();
  void SetStatus(const QString& text);
  // News in the notice line, such as what an action did.
  void ShowNews(const QString& text);
  void Bind(QPushButton* button, void (TForm1::*handler)());
  // Runs a handler; a failure escaping it reaches the user in the standard error box.
  void Guarded(void (TForm1::*handler)());
  void ShowStop(bool visible);
  void SetBusyCursor(bool busy);
  void ShowNotice();
  // What a run tells, on this window's thread.
  void TakeRunNews();
  void ShowProgress(const TScanProgress& progress);
  void ShowResult(const TRunSummary& result);
  void RunEnded(const std::string& failure);
  void PlaceNotice();
  void ShowRunStarting(const QString& status);
  void AdminListingEnded(const TAdminEnd& end);
  void ShowFolders(bool shown);

  const TDesignScale FScale;
  TDesktop FDesktop;
  const std::string FFolder;
  const TLocaleSettings FLocale;
  TRunHost FRunHost;
  bool FBusy = false;
  bool FShown = false;
  // What the last run told at its end.
  TRunSummary FLastRun;
  bool FRankedOnDisk = false;  // what the last run ranked, read from OnDiskChk at its start
  std::string FRunRoot;        // what the last run listed
  int32_t FRunNumber = 0;
  bool FListedAsAdmin = false;  // the list shown was made as administrator
  QString FRunFilters;          // the filters in force for the last run, as the notice tells them
  TAdminListing* const FAdmin = new TAdminListing(FLocale, this);
  std::vector<TDrive> FDrives;  // as the mount table last gave them
  std::string FRunDrive;        // the mount point of the drive the run walks
  std::string FDriveGone;       // that mount point, once it went during the run
  TResultModel* const FModel = ListView1->Model();
  TUnreadNotice* const FUnreadNotice = new TUnreadNotice(StaticText1, FLocale);
  QTimer* const FRefresh = new QTimer(this);
  QPointer<QWidget> FFocusDuringRun;
};

}  // namespace quarrow::qtwindow
