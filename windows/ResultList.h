#pragma once

#include <windows.h>

#include <commctrl.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/FileList.h"
#include "platform/LocaleSettings.h"
#include "windows/DesignScale.h"
#include "windows/ResultRows.h"

namespace quarrow::winwindow {

// What the result list asks of its window when the user acts on its rows.
struct TResultListActions {
  std::function<void(size_t row)> Activate;  // Enter, or a double click on a row
  std::function<void()> Recycle;             // Delete
  std::function<void(POINT place)> Menu;     // at `place` on the screen
  std::function<int64_t()> FileCount;        // the files examined, for the whole report's end
};

// The result area: a virtual list view of the ranked list (Size, Modified, Name, Folder), which
// asks for the texts of the rows it draws only, so that a list of any length is shown at once.
// Several rows can be selected (Shift, Ctrl, Ctrl+A); a click on a header sorts by its column, a
// second click the other way round; Ctrl+C copies the selected rows as report lines, and with no
// row selected the whole report. Tab, Shift+Tab and Escape stay with the window.
class TResultList {
 public:
  TResultList(HWND parent, int id, HINSTANCE instance, const TLocaleSettings& locale,
              TResultListActions actions);
  TResultList(const TResultList&) = delete;
  TResultList& operator=(const TResultList&) = delete;

  HWND Handle() const { return FHandle; }
  const TResultRows& Rows() const { return FRows; }

  // Shows `list`, keeping the selected files selected and the focused one focused where they are
  // still listed, and the first row in sight.
  void Show(std::shared_ptr<const TFileList> list);
  // The same for the run state's own list, shown once the run has ended.
  void ShowListOf(const TFileList& list);
  void Clear();
  // The entry of `rank` has left the shown list: its row goes.
  void RemoveRank(size_t rank);

  // The selected rows, top to bottom; the row with the focus, -1 for none.
  std::vector<size_t> SelectedRows() const;
  int FocusedRow() const;
  // Puts the focus on `row`, selected alone, and in sight.
  void SelectOnly(size_t row);
  // Ctrl+C's text: the selected rows' report lines, or the whole report; CR LF line ends.
  std::wstring CopiedText() const;
  // Puts CopiedText on the clipboard.
  void Copy();

  // The columns' widths at the window's density; the folder's takes the rest of the list's width.
  void PlaceColumns(const TDesignScale& scale);
  // The list's notifications to its parent; true where the list took one, its answer in `result`.
  bool Notify(const NMHDR& header, LRESULT& result);

 private:
  static LRESULT CALLBACK ListProc(HWND list, UINT message, WPARAM wParam, LPARAM lParam,
                                   UINT_PTR id, DWORD_PTR self);
  LRESULT HandleList(UINT message, WPARAM wParam, LPARAM lParam);
  void KeepSelectionAcross(const std::function<void()>& change);
  // Takes the selection off the rows `selected` and the focus off the row `focused` (-1: none).
  void Deselect(const std::vector<size_t>& selected, int focused);
  void ShowSortArrow();
  void GiveText(NMLVDISPINFOW& info);
  int FindRow(const NMLVFINDITEMW& find) const;

  const TLocaleSettings& FLocale;
  const TResultListActions FActions;
  TResultRows FRows;
  HWND FHandle = nullptr;
  std::wstring FText;  // the cell text the list view asked for last
};

}  // namespace quarrow::winwindow
