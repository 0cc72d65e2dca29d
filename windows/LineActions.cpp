#include "windows/LineActions.h"

#include <shellapi.h>

#include <cstring>

#include "actions/Bin.h"
#include "actions/FileManager.h"
#include "platform/windows/WideText.h"
#include "windows/MessageBoxes.h"

namespace quarrow::winwindow {

namespace {

enum : UINT {
  kShowInExplorer = 1,
  kOpen,
  kCopyPath,
  kMoveToRecycleBin,
  kUndo,
  kCut,
  kCopy,
  kPaste,
  kDelete,
  kSelectAll,
};

bool PutOnClipboard(HWND owner, const std::wstring& text) {
  if (!OpenClipboard(owner)) {
    return false;
  }
  bool put = false;
  const size_t bytes = (text.size() + 1) * sizeof(wchar_t);
  if (EmptyClipboard()) {
    if (HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, bytes)) {
      std::memcpy(GlobalLock(memory), text.c_str(), bytes);
      GlobalUnlock(memory);
      put = SetClipboardData(CF_UNICODETEXT, memory) != nullptr;
      if (!put) {
        GlobalFree(memory);
      }
    }
  }
  CloseClipboard();
  return put;
}

}  // namespace

TLineActions::TLineActions(HWND memo, const TLocaleSettings& locale, TReportSource source)
    : FMemo(memo), FLocale(locale), FSource(std::move(source)) {}

int TLineActions::CaretLine() const {
  DWORD start = 0;
  DWORD end = 0;
  SendMessageW(FMemo, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
  return static_cast<int>(SendMessageW(FMemo, EM_LINEFROMCHAR, end, 0));
}

std::wstring TLineActions::LineText(int line) const {
  if (line < 0 || line >= SendMessageW(FMemo, EM_GETLINECOUNT, 0, 0)) {
    return {};
  }
  const auto first = SendMessageW(FMemo, EM_LINEINDEX, line, 0);
  const auto length = SendMessageW(FMemo, EM_LINELENGTH, first, 0);
  // EM_GETLINE reads the buffer's size from its first character and adds no null character.
  std::wstring text(std::max<LRESULT>(length, 1), L'\0');
  text[0] = static_cast<wchar_t>(std::min<LRESULT>(length, 0xFFFF));
  text.resize(SendMessageW(FMemo, EM_GETLINE, line, reinterpret_cast<LPARAM>(text.data())));
  if (length > 0xFFFF) {
    // A line longer than EM_GETLINE can count is read from the whole text.
    std::wstring all(GetWindowTextLengthW(FMemo) + 1, L'\0');
    all.resize(GetWindowTextW(FMemo, all.data(), static_cast<int>(all.size())));
    text = all.substr(first, length);
  }
  return text;
}

TLineTarget TLineActions::TargetOf(int line) const {
  const std::string now = Utf8FromWide(LineText(line));
  const TFileList* list = FSource.List();
  if (list == nullptr || line < 0) {
    return {PathFromReportLine(now), nullptr};
  }
  return ReportLineTarget(*list, FLocale, static_cast<size_t>(line), now,
                          [&](std::string_view written) { return written == now; });
}

void TLineActions::ShowInExplorer(int line) {
  if (const int code = quarrow::ShowInExplorer(FMemo, TargetOf(line).Path); code != 0) {
    ShowMessage(FMemo, ExplorerErrorText(code));
  }
}

void TLineActions::Open(int line) {
  const std::wstring path = WideFromUtf8(TargetOf(line).Path);
  const auto result = reinterpret_cast<INT_PTR>(
      ShellExecuteW(FMemo, nullptr, path.c_str(), nullptr, nullptr, SW_SHOWNORMAL));
  if (result <= 32) {
    ErrorBox(Owner(), L"No application could be started to open the file (error code " +
                          std::to_wstring(result) + L").");
  }
}

void TLineActions::CopyPath(int line) {
  if (!PutOnClipboard(Owner(), WideFromUtf8(TargetOf(line).Path))) {
    ErrorBox(Owner(), L"The clipboard could not be opened.");
  }
}

void TLineActions::MoveToRecycleBin(int line) {
  const TLineTarget target = TargetOf(line);
  if (target.Entry == nullptr) {
    return;
  }
  const TListedFile file{target.Path, target.Entry->Size(), target.Entry->Mtime()};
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
  if (!outcome.Moved) {
    return;
  }
  RemoveLine(line);
  if (TFileList* list = FSource.List()) {
    list->Remove(file.Path, file.Size);
  }
  FSource.Notice(RecycledNotice(file));
}

void TLineActions::RemoveLine(int line) {
  const auto first = SendMessageW(FMemo, EM_LINEINDEX, line, 0);
  auto next = SendMessageW(FMemo, EM_LINEINDEX, line + 1, 0);
  if (next < 0) {
    next = GetWindowTextLengthW(FMemo);
  }
  SendMessageW(FMemo, EM_SETSEL, first, next);
  SendMessageW(FMemo, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(L""));
  // A line that left with its file cannot come back by Undo.
  SendMessageW(FMemo, EM_EMPTYUNDOBUFFER, 0, 0);
}

void TLineActions::ShowMenu(int line, POINT place) {
  const std::wstring shown = LineText(line);
  const TLineTarget target = TargetOf(line);
  const bool namesFile = !target.Path.empty();
  DWORD start = 0;
  DWORD end = 0;
  SendMessageW(FMemo, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
  const bool selected = start != end;
  const bool editable = !(GetWindowLongW(FMemo, GWL_STYLE) & ES_READONLY);

  HMENU menu = CreatePopupMenu();
  const auto add = [menu](UINT id, const wchar_t* text, bool enabled) {
    AppendMenuW(menu, MF_STRING | (enabled ? MF_ENABLED : MF_GRAYED), id, text);
  };
  add(kShowInExplorer, L"Show in &Explorer", namesFile);
  add(kOpen, L"&Open", namesFile);
  add(kCopyPath, L"Copy &Path", namesFile);
  add(kMoveToRecycleBin, L"Move to &Recycle Bin\tDel", target.Entry != nullptr);
  AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
  add(kUndo, L"&Undo", SendMessageW(FMemo, EM_CANUNDO, 0, 0) != 0);
  add(kCut, L"Cu&t", selected && editable);
  add(kCopy, L"&Copy", selected);
  add(kPaste, L"P&aste", editable && IsClipboardFormatAvailable(CF_UNICODETEXT));
  add(kDelete, L"&Delete", selected && editable);
  add(kSelectAll, L"Select &All", GetWindowTextLengthW(FMemo) > 0);
  const UINT chosen = static_cast<UINT>(TrackPopupMenu(
      menu, TPM_RETURNCMD | TPM_RIGHTBUTTON | TPM_NONOTIFY, place.x, place.y, 0, FMemo, nullptr));
  DestroyMenu(menu);

  // The line is acted on as it is now, and only if it still reads as it did: a run's end may have
  // replaced the report while the menu was open.
  if (chosen >= kShowInExplorer && chosen <= kMoveToRecycleBin && LineText(line) != shown) {
    return;
  }
  switch (chosen) {
    case kShowInExplorer:
      return ShowInExplorer(line);
    case kOpen:
      return Open(line);
    case kCopyPath:
      return CopyPath(line);
    case kMoveToRecycleBin:
      return MoveToRecycleBin(line);
    case kUndo:
      SendMessageW(FMemo, EM_UNDO, 0, 0);
      return;
    case kCut:
      SendMessageW(FMemo, WM_CUT, 0, 0);
      return;
    case kCopy:
      SendMessageW(FMemo, WM_COPY, 0, 0);
      return;
    case kPaste:
      SendMessageW(FMemo, WM_PASTE, 0, 0);
      return;
    case kDelete:
      SendMessageW(FMemo, WM_CLEAR, 0, 0);
      return;
    case kSelectAll:
      SendMessageW(FMemo, EM_SETSEL, 0, -1);
      return;
    default:
      return;
  }
}

}  // namespace quarrow::winwindow
