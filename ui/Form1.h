#pragma once

#include <QComboBox>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QWidget>
#include <vector>

#include "engine/ListingRun.h"
#include "engine/ListingWindow.h"
#include "engine/RunState.h"
#include "platform/LocaleSettings.h"
#include "ui/DesignScale.h"
#include "ui/Desktop.h"
#include "ui/DriveList.h"
#include "ui/Memo.h"

namespace quarrow {

// The main window: the controls the user drives everything from, the run state, and the window
// operations a run uses. A run processes events once per folder, so Stop, the save button and the
// other controls stay live during it; only ListBtn waits, so that no run starts inside another.
class TForm1 final : public QWidget, public TListingWindow {
  Q_OBJECT

 public:
  // `drives` fills the drive selector, which starts on the one holding the current folder.
  TForm1(std::vector<TDrive> drives, TDesktop desktop);

  // The controls, in the order of the design, owned by the window.
  QPushButton* const StopBtn = new QPushButton(this);
  QPushButton* const ListBtn = new QPushButton(this);
  QLabel* const Label1 = new QLabel(this);
  QSpinBox* const NbrEdt = new QSpinBox(this);
  QComboBox* const DriveComboBox1 = new QComboBox(this);
  QLabel* const Label2 = new QLabel(this);
  QLabel* const Label3 = new QLabel(this);
  QLabel* const TimeLbl = new QLabel(this);
  TMemo* const Memo1 = new TMemo(this);
  QLabel* const StaticText1 = new QLabel(this);
  QPushButton* const Button1 = new QPushButton(this);
  QFileDialog* const SaveDialog1 = new QFileDialog(this);

  const TRunState& RunState() const { return FRunState; }
  // How runs walk; tests give a fake folder source here.
  TScanOptions ScanOptions;

  void ListBtnClick();
  void StopBtnClick();
  void TimeLblClick();
  void Button1Click();
  void Memo1Click();

  // The window operations.
  std::string RootPath() override;
  int32_t NumberValue() override;
  void ClearResult() override;
  void AppendLines(std::string_view lines) override;
  void CaretToStart() override;
  void ShowStop(bool visible) override;
  void SetBusyCursor(bool busy) override;
  void SetRunTimeText(const std::string& text) override;
  void ShowProgress(const TScanProgress& progress) override;
  void ShowUnreadFolders(int64_t count) override;

 protected:
  void closeEvent(QCloseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void FormCreate(const std::vector<TDrive>& drives);
  QFont Arial(int designPixels) const;
  void SetUpMemo();
  void SetUpNotice();
  void SetUpSaveDialog();
  void PlaceControls();
  void Bind(QPushButton* button, void (TForm1::*handler)());
  // Runs a handler; a failure escaping it reaches the user in the standard error box.
  void Guarded(void (TForm1::*handler)());
  void ShowNotice();

  const TDesignScale FScale;
  TDesktop FDesktop;
  const TLocaleSettings FLocale;
  TRunState FRunState;
  bool FRunning = false;
  bool FBusy = false;
  int64_t FUnreadFolders = 0;
  QElapsedTimer FSinceProgress;
};

}  // namespace quarrow
