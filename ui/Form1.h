#pragma once

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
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

#include "engine/RunObserver.h"
#include "engine/RunRequest.h"
#include "engine/RunState.h"
#include "platform/LocaleSettings.h"
#include "ui/DesignScale.h"
#include "ui/Desktop.h"
#include "ui/DriveList.h"
#include "ui/FolderView.h"
#include "ui/QueuedObserver.h"
#include "ui/ResultActions.h"
#include "ui/ResultModel.h"
#include "ui/ResultView.h"
#include "ui/RunThread.h"

namespace quarrow {

// The main window: the controls the user drives everything from, and the run state. A run goes on
// a thread of its own, what it tells carried over to this one, so the window stays live during it;
// only ListBtn waits, so that no run starts inside another.
class TForm1 final : public QWidget, public TRunView {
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
  // Beside it: the largest folders of the last run in the list's place.
  QCheckBox* const FoldersChk = new QCheckBox(this);
  TFolderView* const FolderView1 = new TFolderView(FLocale, FDesktop, this);

  const TRunState& RunState() const { return FRunThread.State(); }
  bool Running() const { return FRunThread.Running(); }
  // How runs walk, taken at each start; tests give a fake folder source here.
  TScanOptions ScanOptions;

  // The drives as they now are: the selection stays while its drive is among them.
  void SetDrives(const std::vector<TDrive>& drives);

  void ListBtnClick();
  void StopBtnClick();
  void TimeLblClick();
  void Button1Click();

  // The selected drive's root path (empty when none is), and the number field's value.
  std::string RootPath() const;
  int32_t NumberValue() const;
  // The result area's steps, also between runs.
  void ClearResult();
  void SetRunTimeText(const std::string& text);
  // Shows the largest files the run has found so far; the window does so about once a second.
  void RefreshList();

  // What a run tells, on this window's thread.
  void ShowProgress(const TScanProgress& progress) override;
  void ShowResult(const TShownResult& result) override;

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
  void ShowSelection();
  void SetStatus(const QString& text);
  void Bind(QPushButton* button, void (TForm1::*handler)());
  // Runs a handler; a failure escaping it reaches the user in the standard error box.
  void Guarded(void (TForm1::*handler)());
  void ShowStop(bool visible);
  void SetBusyCursor(bool busy);
  void ShowNotice();
  void ShowFolders(bool shown);
  void RunEnded(const QString& failure);

  const TDesignScale FScale;
  TDesktop FDesktop;
  const std::string FFolder;
  const TLocaleSettings FLocale;
  TRunThread FRunThread;
  bool FBusy = false;
  bool FShown = false;
  // What the last run told at its end.
  int64_t FUnreadFolders = 0;
  int64_t FFileCount = 0;
  bool FStopped = false;
  bool FRankedOnDisk = false;  // what the last run ranked, read from OnDiskChk at its start
  TResultModel* const FModel = ListView1->Model();
  QTimer* const FRefresh = new QTimer(this);
  QElapsedTimer FSinceStart;
  QPointer<QWidget> FFocusDuringRun;
};

}  // namespace quarrow
