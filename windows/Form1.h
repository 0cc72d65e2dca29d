#pragma once

#include <windows.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/RunHost.h"
#include "engine/RunNews.h"
#include "platform/LocaleSettings.h"
#include "windows/DesignScale.h"
#include "windows/DriveItems.h"
#include "windows/DriveReader.h"
#include "windows/LineActions.h"
#include "windows/ResultList.h"

namespace quarrow::winwindow {

// The main window: the controls the user drives everything from, and the run state. A run goes on
// a thread of its own (see TRunHost) that posts its news here, so the window stays live during it;
// only ListBtn waits, so that no run starts inside another.
class TForm1 {
 public:
  // Creates the window from its design at its screen's pixel density, centred, not yet shown. A
  // `folder` (a root path, absolute) is offered before the drives and selected.
  TForm1(HINSTANCE instance, std::string folder);
  ~TForm1();
  TForm1(const TForm1&) = delete;
  TForm1& operator=(const TForm1&) = delete;

  HWND Handle() const { return FHandle; }
  // The window's keys before a control sees them: Ctrl+S, and the dialog keys (Tab, Shift+Tab,
  // Enter, Escape). True when `message` was taken.
  bool TakesMessage(MSG& message);

  // The controls, in the order of the design; the window owns them.
  HWND StopBtn = nullptr;
  HWND ListBtn = nullptr;
  HWND Label1 = nullptr;
  HWND NbrEdt = nullptr;
  HWND NbrUpDown = nullptr;  // NbrEdt's up and down buttons
  HWND DriveComboBox1 = nullptr;
  HWND Label2 = nullptr;
  HWND Label3 = nullptr;
  HWND TimeLbl = nullptr;
  std::unique_ptr<TResultList> ListView1;  // the result area
  HWND StaticText1 = nullptr;
  HWND Button1 = nullptr;

  void ListBtnClick();
  void StopBtnClick();
  void TimeLblClick();
  void Button1Click();
  // Enter, or a double click, on a row of the result list.
  void ListView1DblClick(size_t row);

 private:
  static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam);
  void Command(int id, int code);
  // Runs a handler; a failure escaping it reaches the user in the standard error box.
  template <typename F>
  void Guarded(F handler);

  void FormCreate();
  void CreateControls();
  void MakeFonts();
  void ApplyFonts();
  void PlaceControls();
  void PlaceAnchored();
  void FirstPlacement();
  void DpiChanged(UINT dpi, const RECT& suggested);
  // Shows `drives` (the offered folder first), `selectRoot` selected where it is one of them.
  void FillDrives(std::vector<TDriveItem> drives, const std::string& selectRoot);
  std::string RootPath() const;
  int32_t NumberValue() const;
  bool Running() const { return FRunHost->Running(); }
  void TakeRunNews();
  // The largest files found so far, shown while the walk goes on.
  void RefreshList();
  void SetBusy(bool busy);
  void SetNotice(const std::wstring& text, bool link);
  void ShowNotice();
  void SizeLabel(HWND label);

  const HINSTANCE FInstance;
  const std::string FFolder;
  const TLocaleSettings FLocale;
  HWND FHandle = nullptr;
  TDesignScale FScale;
  std::unique_ptr<TRunHost> FRunHost;
  std::unique_ptr<TLineActions> FLineActions;
  std::unique_ptr<TDriveReader> FDriveReader;
  std::vector<TDriveItem> FDrives;
  // Fonts at the window's pixel density, made again when it changes.
  HFONT FArial16 = nullptr;
  HFONT FArial15 = nullptr;
  HFONT FLinkFont = nullptr;
  HFONT FListFont = nullptr;
  bool FBusy = false;
  bool FNoticeIsLink = true;
  HWND FLastFocus = nullptr;  // given back when the window is active again
  TRunSummary FLastRun;       // what the last run told at its end
  std::wstring FSaveName;     // the save dialog's file name, offered again at the next save
};

}  // namespace quarrow::winwindow
