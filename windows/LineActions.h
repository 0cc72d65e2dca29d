#pragma once

#include <windows.h>

#include <cstddef>
#include <functional>
#include <string>

#include "engine/FileList.h"
#include "platform/LocaleSettings.h"
#include "windows/ResultList.h"

namespace quarrow::winwindow {

// What the row actions need of the window whose result list shows the ranked list.
struct TReportSource {
  // The run state's list, from which a moved file's entry goes; null while a run is going on and
  // fills it.
  std::function<TFileList*()> List;
  // Shows news in the window's notice line.
  std::function<void(const std::wstring& text)> Notice;
};

// The actions on the rows of the result list: Show in Explorer, Open, Copy Path and Move to
// Recycle Bin, and the menu that offers them with Copy and Select All. Each acts on its entry's
// exact path.
class TLineActions {
 public:
  // `list` and `locale` must outlive the actions.
  TLineActions(TResultList& list, const TLocaleSettings& locale, TReportSource source);

  // The row the menu and Delete act on: the focused row where it is selected, else the first
  // selected; -1 for none.
  int ActedRow() const;

  void ShowInExplorer(size_t row);
  void Open(size_t row);
  // The selected rows' paths, one a line.
  void CopyPaths();
  // Only between runs, for a row of the run's own list, once the user has confirmed and the
  // file is seen unchanged since the list: moves it to the Recycle Bin, then takes its row out of
  // the list and its entry out of the ranked list.
  void MoveToRecycleBin(size_t row);

  // The menu for the selection at `place` (screen coordinates), as the mouse, the Menu key or
  // Shift+F10 open it.
  void ShowMenu(POINT place);

 private:
  HWND Owner() const { return GetAncestor(FList.Handle(), GA_ROOT); }
  // The run state's list while it is the one shown; else null.
  TFileList* ShownRunList() const;

  TResultList& FList;
  const TLocaleSettings& FLocale;
  const TReportSource FSource;
};

}  // namespace quarrow::winwindow
