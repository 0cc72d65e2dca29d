/*
 * Carries out the actions on the rows of the result list and tells failures in boxes owned by the
 * root window. ShowMenu picks one row through ActedRow, waits for a choice and then calls the same
 * public methods that can be called directly. A row number is only a position in what is shown at
 * that moment, so code that lets a menu or a modal question run in between checks again
 * afterwards. Recycling alone changes the data, and it changes two places: the ranked list and the
 * rows shown.
 */
#include "windows/LineActions.h"

#include <shellapi.h>

#include <string>
#include <vector>

#include "actions/ListedFile.h"
#include "actions/RevealPath.h"
#include "actions/windows/Explorer.h"
#include "actions/windows/RecycleBin.h"
#include "actions/windows/ShellName.h"
#include "engine/EntryKey.h"
#include "platform/windows/WideText.h"
#include "windows/Clipboard.h"
#include "windows/MessageBoxes.h"

namespace quarrow::winwindow {

namespace {

// The ids start at 1 because TrackPopupMenu gives 0 when the menu is dismissed. ShowMenu also
// needs the first four to stay consecutive, as it tests them as a range.
enum : UINT {
  kShowInExplorer = 1,
  kOpen,
  kCopyPath,
  kMoveToRecycleBin,
  kCopy,
  kSelectAll,
};

}  // namespace

TLineActions::TLineActions(TResultList& list, const TLocaleSettings& locale, TReportSource source)
    : FList(list), FLocale(locale), FSource(std::move(source)) {}

int TLineActions::ActedRow() const {
  const int focused = FList.FocusedRow();
  // A focused row can be unselected, for instance after Ctrl+click. With the focus on row 7 and
  // rows 3 and 5 selected, the result is 3.
  if (focused >= 0 && ListView_GetItemState(FList.Handle(), focused, LVIS_SELECTED) != 0) {
    return focused;
  }
  const std::vector<size_t> rows = FList.SelectedRows();
  return rows.empty() ? -1 : static_cast<int>(rows.front());
}

TFileList* TLineActions::ShownRunList() const {
  TFileList* list = FSource.List();
  // The pointers are compared, not the contents: another list object gives null even if it holds
  // the same files.
  return list != nullptr && list == FList.Rows().List() ? list : nullptr;
}

void TLineActions::ShowInExplorer(size_t row) {
  const std::wstring failure =
      quarrow::ShowInExplorer(Owner(), std::string(FList.Rows().Entry(row).Path()));
  if (!failure.empty()) {
    ShowMessage(Owner(), failure);
  }
}

void TLineActions::Open(size_t row) {
  const TListedFile file = ListedFileOf(FList.Rows().Entry(row));
  const TShellTarget target = ShellTargetOf(file.Path);
  // The file opened is the file listed, reached by the name checked.
  if (target.Checked.empty() || !ListedFileIdentity(file, target.Checked)) {
    ErrorBox(Owner(), ChangedText(file, L"nothing was opened"));
    return;
  }
  SHELLEXECUTEINFOW open{};
  open.cbSize = sizeof open;
  // Without a path the target goes by its item id list, which SEE_MASK_IDLIST tells the shell to
  // use. The no-UI flag leaves telling the failure to the box below.
  open.fMask = SEE_MASK_FLAG_NO_UI | (target.Path.empty() ? SEE_MASK_IDLIST : 0);
  open.hwnd = Owner();
  open.lpFile = target.Path.empty() ? nullptr : target.Path.c_str();
  open.lpIDList = target.Item.get();
  open.nShow = SW_SHOWNORMAL;
  if (!ShellExecuteExW(&open)) {
    ErrorBox(Owner(), L"No application could be started to open the file (error code " +
                          std::to_wstring(reinterpret_cast<INT_PTR>(open.hInstApp)) + L").");
  }
}

void TLineActions::CopyPaths() {
  std::wstring text;
  for (const size_t row : FList.SelectedRows()) {
    text += WideFromUtf8(FList.Rows().Entry(row).Path()) + L"\r\n";
  }
  if (text.empty()) {
    return;
  }
  // One path alone goes without a line end, ready to be pasted into a field.
  if (FList.SelectedRows().size() == 1) {
    text.resize(text.size() - 2);
  }
  if (!PutOnClipboard(Owner(), text)) {
    ErrorBox(Owner(), L"The clipboard could not be opened.");
  }
}

void TLineActions::MoveToRecycleBin(size_t row) {
  TFileList* list = ShownRunList();
  if (list == nullptr || row >= FList.Rows().Count()) {
    return;
  }
  const TEntryKey& entry = FList.Rows().Entry(row);
  // Rank, file and identity are all taken before the question, so the steps after it no longer
  // depend on the row number.
  const size_t rank = FList.Rows().Rank(row);
  const TListedFile file = ListedFileOf(entry);
  const auto checked = ListedFileIdentity(file);
  if (!checked) {
    ErrorBox(Owner(), ChangedText(file));
    return;
  }
  if (!Confirm(Owner(), RecycleQuestion(file, FLocale))) {
    return;
  }
  const TRecycleOutcome outcome = quarrow::MoveToRecycleBin(Owner(), file, *checked);
  if (!outcome.Failure.empty()) {
    ErrorBox(Owner(), outcome.Failure);
  }
  // Failure and Moved are tested apart: a declined move has neither and ends here silently.
  if (!outcome.Moved) {
    return;
  }
  // The question was modal: the list may have changed meanwhile only through a new run, which
  // makes it no longer the one shown.
  if (ShownRunList() == list && list->Remove(file.Path, file.Size)) {
    FList.RemoveRank(rank);
  }
  FSource.Notice(RecycledNotice(file));
}

void TLineActions::ShowMenu(POINT place) {
  const int row = ActedRow();
  const bool one = row >= 0;
  const bool many = FList.Rows().Count() > 0;
  const bool movable = one && FList.SelectedRows().size() == 1 && ShownRunList() != nullptr;

  HMENU menu = CreatePopupMenu();
  const auto add = [menu](UINT id, const wchar_t* text, bool enabled) {
    AppendMenuW(menu, MF_STRING | (enabled ? MF_ENABLED : MF_GRAYED), id, text);
  };
  add(kShowInExplorer, L"Show in &Explorer\tEnter", one);
  add(kOpen, L"&Open", one);
  add(kCopyPath, L"Copy &Path", one);
  add(kMoveToRecycleBin, L"Move to &Recycle Bin\tDel", movable);
  AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
  add(kCopy, L"&Copy\tCtrl+C", many);
  add(kSelectAll, L"Select &All\tCtrl+A", many);
  // The entry is read again after the menu: a run's end may have changed the list meanwhile.
  const std::string path =
      one ? std::string(FList.Rows().Entry(static_cast<size_t>(row)).Path()) : std::string();
  // TPM_RETURNCMD makes the call return the chosen id instead of sending a command, so the choice
  // is handled below.
  const UINT chosen =
      static_cast<UINT>(TrackPopupMenu(menu, TPM_RETURNCMD | TPM_RIGHTBUTTON | TPM_NONOTIFY,
                                       place.x, place.y, 0, FList.Handle(), nullptr));
  DestroyMenu(menu);
  const bool same = one && static_cast<size_t>(row) < FList.Rows().Count() &&
                    FList.Rows().Entry(static_cast<size_t>(row)).Path() == path;
  // Only the four row actions depend on the row; Copy and Select All go ahead on whatever is shown
  // now.
  if (chosen >= kShowInExplorer && chosen <= kMoveToRecycleBin && !same) {
    return;
  }
  switch (chosen) {
    case kShowInExplorer:
      return ShowInExplorer(static_cast<size_t>(row));
    case kOpen:
      return Open(static_cast<size_t>(row));
    case kCopyPath:
      return CopyPaths();
    case kMoveToRecycleBin:
      return MoveToRecycleBin(static_cast<size_t>(row));
    case kCopy:
      return FList.Copy();
    case kSelectAll:
      ListView_SetItemState(FList.Handle(), -1, LVIS_SELECTED, LVIS_SELECTED);
      return;
    default:
      return;
  }
}

}  // namespace quarrow::winwindow
