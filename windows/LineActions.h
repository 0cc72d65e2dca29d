#pragma once

#include <windows.h>

#include <functional>
#include <string>

#include "actions/RevealPath.h"
#include "engine/FileList.h"
#include "platform/LocaleSettings.h"

namespace quarrow::winwindow {

// What the line actions need of the window whose result area holds the report.
struct TReportSource {
  // The list the report was written from, changed when a file leaves it; null while a run is
  // going on and fills it.
  std::function<TFileList*()> List;
  // Shows news in the window's notice line.
  std::function<void(const std::wstring& text)> Notice;
};

// The actions on the report's lines in the result area `memo` (an edit control): Show in
// Explorer, Open, Copy Path and Move to Recycle Bin, and the menu that offers them with the
// editor's own entries. A line acts on its entry's exact path while it reads as the run wrote it,
// else on the path its text now holds.
class TLineActions {
 public:
  // `locale` must outlive the actions.
  TLineActions(HWND memo, const TLocaleSettings& locale, TReportSource source);

  // The line (from 0) that holds the later end of the selection: after a click, the clicked line.
  int CaretLine() const;
  std::wstring LineText(int line) const;
  TLineTarget TargetOf(int line) const;

  void ShowInExplorer(int line);
  void Open(int line);
  void CopyPath(int line);
  // Only for a line that names a listed file, once the user has confirmed and the file is seen
  // unchanged since the list: moves it to the Recycle Bin, then takes its line out of the report
  // (for good: undo does not bring it back) and its entry out of the list.
  void MoveToRecycleBin(int line);

  // The menu for `line` at `place` (screen coordinates), as the mouse, the Menu key or Shift+F10
  // open it.
  void ShowMenu(int line, POINT place);

 private:
  HWND Owner() const { return GetAncestor(FMemo, GA_ROOT); }
  void RemoveLine(int line);

  const HWND FMemo;
  const TLocaleSettings& FLocale;
  const TReportSource FSource;
};

}  // namespace quarrow::winwindow
