/*
 * Shows the ranked files in a virtual list view: the control knows the row count, selection and
 * focus, and asks for each cell's text through Notify, which reads it from FRows. The control's
 * states belong to row numbers, not to files, so a change of FRows has to clear them, set the new
 * count and put them back on the right rows. KeepSelectionAcross does this for new lists and
 * sorts, and RemoveRank has a shorter form of its own. Keys and menu requests reach the subclass
 * procedure before the control and go out through FActions.
 */
#include "windows/ResultList.h"

#include <algorithm>
#include <optional>
#include <set>
#include <string_view>
#include <unordered_set>
#include <utility>

#include "engine/EntryKey.h"
#include "engine/ReportText.h"
#include "platform/windows/WideText.h"
#include "windows/Clipboard.h"
#include "windows/MemoText.h"

namespace quarrow::winwindow {

namespace {

// A design's place in kColumns is the column number FRows uses, one less than the control's own.
struct TColumnDesign {
  const wchar_t* Title;
  int Width;  // design pixels
  int Format;
};

// The size right-aligned, as numbers are; the folder takes the rest of a wide window.
constexpr TColumnDesign kColumns[TResultRows::kColumns] = {
    {L"Size", 110, LVCFMT_RIGHT},
    {L"Modified", 150, LVCFMT_LEFT},
    {L"Name", 330, LVCFMT_LEFT},
    {L"Folder", 460, LVCFMT_LEFT},
};

// At most this many selected rows are deselected one by one.
constexpr size_t kFewRows = 1'000;

// A held key sets the high bit of the state, which makes the returned SHORT negative.
bool KeyDown(int key) {
  return GetKeyState(key) < 0;
}

}  // namespace

TResultList::TResultList(HWND parent, int id, HINSTANCE instance, const TLocaleSettings& locale,
                         TResultListActions actions)
    : FLocale(locale), FActions(std::move(actions)), FRows(locale) {
  // LVS_OWNERDATA makes the list virtual; LVS_SHOWSELALWAYS keeps the selection visible while
  // another control has the focus.
  FHandle = CreateWindowExW(
      WS_EX_CLIENTEDGE, WC_LISTVIEWW, L"",
      WS_CHILD | WS_VISIBLE | WS_TABSTOP | LVS_REPORT | LVS_OWNERDATA | LVS_SHOWSELALWAYS, 0, 0, 0,
      0, parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), instance, nullptr);
  if (FHandle == nullptr) {
    return;
  }
  ListView_SetExtendedListViewStyle(FHandle,
                                    LVS_EX_FULLROWSELECT | LVS_EX_DOUBLEBUFFER | LVS_EX_LABELTIP);
  // A list view right-aligns no first column: the sizes go in a second one, the first kept
  // empty and 0 wide.
  LVCOLUMNW none{};
  none.mask = LVCF_WIDTH;
  ListView_InsertColumn(FHandle, 0, &none);
  for (int column = 0; column < TResultRows::kColumns; ++column) {
    LVCOLUMNW item{};
    item.mask = LVCF_TEXT | LVCF_FMT | LVCF_WIDTH | LVCF_SUBITEM;
    item.fmt = kColumns[column].Format;
    item.cx = kColumns[column].Width;
    item.pszText = const_cast<wchar_t*>(kColumns[column].Title);
    // Column 0 of FRows, the size, is the control's column 1; the notification handlers subtract
    // the 1 again.
    item.iSubItem = column + 1;
    ListView_InsertColumn(FHandle, column + 1, &item);
  }
  ShowSortArrow();
  // The subclass holds a bare pointer to this object, which must therefore stay valid at its
  // address until ListProc sees WM_NCDESTROY.
  SetWindowSubclass(FHandle, &TResultList::ListProc, 1, reinterpret_cast<DWORD_PTR>(this));
}

void TResultList::PlaceColumns(const TDesignScale& scale) {
  ListView_SetColumnWidth(FHandle, 0, 0);
  int used = 0;
  for (int column = 0; column < TResultRows::kFolderColumn; ++column) {
    used += scale.Px(kColumns[column].Width);
    ListView_SetColumnWidth(FHandle, column + 1, scale.Px(kColumns[column].Width));
  }
  RECT client{};
  GetClientRect(FHandle, &client);
  // Room for the vertical scroll bar is set aside whether it shows or not. At unscaled widths and
  // a 17 pixel bar, a client width of 1200 leaves 1200 - 590 - 17 = 593 for the folder; a width of
  // 900 leaves 293, so the design's 460 is used and the list scrolls sideways.
  const int rest = client.right - used - GetSystemMetricsForDpi(SM_CXVSCROLL, scale.Dpi);
  ListView_SetColumnWidth(FHandle, TResultRows::kFolderColumn + 1,
                          std::max(rest, scale.Px(kColumns[TResultRows::kFolderColumn].Width)));
}

void TResultList::Show(std::shared_ptr<const TFileList> list) {
  KeepSelectionAcross([&] { FRows.SetList(std::move(list)); });
}

void TResultList::ShowListOf(const TFileList& list) {
  KeepSelectionAcross([&] { FRows.SetListOf(list); });
}

void TResultList::Clear() {
  FRows.Clear();
  // The control has to be told too, or it would go on asking for rows that FRows no longer has.
  ListView_SetItemCountEx(FHandle, 0, 0);
}

void TResultList::RemoveRank(size_t rank) {
  const int focused = FocusedRow();
  // Cleared before the rows move up: otherwise the file that follows the gone one would inherit
  // its selection.
  Deselect(SelectedRows(), focused);
  FRows.RemoveRank(rank);
  const int count = static_cast<int>(FRows.Count());
  ListView_SetItemCountEx(FHandle, count, LVSICF_NOSCROLL);
  // The row that took the gone one's place has the focus, selected alone.
  if (focused >= 0 && count > 0) {
    // With the last of five rows focused and removed, min(4, 3) puts the focus on row 3, the new
    // last one.
    const int now = std::min(focused, count - 1);
    ListView_SetItemState(FHandle, now, LVIS_FOCUSED | LVIS_SELECTED, LVIS_FOCUSED | LVIS_SELECTED);
  }
  InvalidateRect(FHandle, nullptr, TRUE);
}

std::vector<size_t> TResultList::SelectedRows() const {
  std::vector<size_t> rows;
  const auto count = static_cast<size_t>(ListView_GetSelectedCount(FHandle));
  rows.reserve(count);
  // The search starts before row 0 and goes down the list, so the result is in ascending order. It
  // stops at the end of FRows, so each number returned can be used as an index there.
  for (int row = ListView_GetNextItem(FHandle, -1, LVNI_SELECTED);
       row >= 0 && static_cast<size_t>(row) < FRows.Count();
       row = ListView_GetNextItem(FHandle, row, LVNI_SELECTED)) {
    rows.push_back(static_cast<size_t>(row));
  }
  return rows;
}

int TResultList::FocusedRow() const {
  const int row = ListView_GetNextItem(FHandle, -1, LVNI_FOCUSED);
  return row >= 0 && static_cast<size_t>(row) < FRows.Count() ? row : -1;
}

// `selected` must hold every selected row: up to kFewRows, only the rows named in it are
// deselected.
void TResultList::Deselect(const std::vector<size_t>& selected, int focused) {
  // A change of every row's state visits every row, also in a virtual list: a million of them
  // hold the window up for half a second. The selected rows are most often few.
  if (selected.size() > kFewRows) {
    ListView_SetItemState(FHandle, -1, 0, LVIS_SELECTED);
  } else {
    for (const size_t row : selected) {
      ListView_SetItemState(FHandle, static_cast<int>(row), 0, LVIS_SELECTED);
    }
  }
  if (focused >= 0) {
    ListView_SetItemState(FHandle, focused, 0, LVIS_FOCUSED);
  }
}

void TResultList::SelectOnly(size_t row) {
  Deselect(SelectedRows(), FocusedRow());
  ListView_SetItemState(FHandle, static_cast<int>(row), LVIS_FOCUSED | LVIS_SELECTED,
                        LVIS_FOCUSED | LVIS_SELECTED);
  // The selection mark is the row from which Shift+click extends, so it has to follow the new
  // selection.
  ListView_SetSelectionMark(FHandle, static_cast<int>(row));
  ListView_EnsureVisible(FHandle, static_cast<int>(row), FALSE);
}

// Runs `change`, which may replace or reorder the rows, and gives selection, focus and scroll
// place back to the same files. What is remembered is held by value, because the old entries may
// be gone once `change` has run.
void TResultList::KeepSelectionAcross(const std::function<void()>& change) {
  // A file is known again by its size and path.
  using TKey = std::pair<int64_t, std::string>;
  const auto keyOf = [this](size_t row) {
    const TEntryKey& entry = FRows.Entry(row);
    return TKey{entry.Size(), std::string(entry.Path())};
  };
  const size_t before = FRows.Count();
  const std::vector<size_t> rows = SelectedRows();
  // A wholly selected list is remembered by this flag instead of by a key for each row. Afterwards
  // every row is selected, files new to the list included.
  const bool all = !rows.empty() && rows.size() == before;
  std::set<TKey> selected;
  std::unordered_set<int64_t> sizes;
  if (!all) {
    for (const size_t row : rows) {
      selected.insert(keyOf(row));
      sizes.insert(FRows.Entry(row).Size());
    }
  }
  const int focused = FocusedRow();
  std::optional<TKey> focusedKey;
  if (focused >= 0) {
    focusedKey = keyOf(static_cast<size_t>(focused));
    sizes.insert(focusedKey->first);
  }
  const int top = ListView_GetTopIndex(FHandle);

  change();

  const size_t count = FRows.Count();
  // The control still has its old count here, so the old row numbers reach the states they were
  // read from. Left until after the new states are set, this would wipe some of them.
  Deselect(rows, focused);
  ListView_SetItemCountEx(FHandle, static_cast<int>(count), LVSICF_NOSCROLL);
  if (all && count > 0) {
    ListView_SetItemState(FHandle, -1, LVIS_SELECTED, LVIS_SELECTED);
  }
  if (!sizes.empty()) {
    // Only rows of a size met before can be those files: the rest cost a comparison.
    for (size_t row = 0; row < count; ++row) {
      const TEntryKey& entry = FRows.Entry(row);
      // With files of 500 and 700 bytes remembered, a row of 600 is passed over without its path
      // being copied into a key.
      if (!sizes.contains(entry.Size())) {
        continue;
      }
      const TKey key = keyOf(row);
      // After a selection of all rows `selected` is empty, and this pass gives back only the
      // focus. The state doubles as the mask below, so the selection just set is left alone.
      UINT state = selected.contains(key) ? LVIS_SELECTED : 0;
      if (focusedKey && key == *focusedKey) {
        state |= LVIS_FOCUSED;
        ListView_SetSelectionMark(FHandle, static_cast<int>(row));
      }
      if (state != 0) {
        ListView_SetItemState(FHandle, static_cast<int>(row), state, state);
      }
    }
  }
  // The same first row in sight, as far as the list still reaches.
  const int nowTop = ListView_GetTopIndex(FHandle);
  RECT item{};
  if (count > 0 && top != nowTop && ListView_GetItemRect(FHandle, 0, &item, LVIR_BOUNDS)) {
    // Report view scrolls vertically by pixels, hence the row height: from first row 10 back to
    // 40, at 18 pixels a row, is 540.
    ListView_Scroll(FHandle, 0, (top - nowTop) * (item.bottom - item.top));
  }
  InvalidateRect(FHandle, nullptr, FALSE);
}

void TResultList::ShowSortArrow() {
  const HWND header = ListView_GetHeader(FHandle);
  for (int column = 0; column < TResultRows::kColumns; ++column) {
    HDITEMW item{};
    item.mask = HDI_FORMAT;
    Header_GetItem(header, column + 1, &item);
    // Both arrows are cleared on every column, so the one left by the previous sort goes.
    item.fmt &= ~(HDF_SORTUP | HDF_SORTDOWN);
    if (column == FRows.SortColumn()) {
      item.fmt |= FRows.Descending() ? HDF_SORTDOWN : HDF_SORTUP;
    }
    Header_SetItem(header, column + 1, &item);
  }
}

std::wstring TResultList::CopiedText() const {
  std::string text;
  const std::vector<size_t> rows = SelectedRows();
  if (rows.empty()) {
    // No selection means the whole report. Without a list the text is empty, which Copy takes as
    // nothing to do.
    if (FRows.List() == nullptr) {
      return {};
    }
    text = ReportText(*FRows.List(), FActions.FileCount(), FLocale);
  } else {
    for (const size_t row : rows) {
      AppendReportLine(text, FRows.Entry(row), FLocale);
      text += '\n';
    }
  }
  return MemoTextOf(text);
}

void TResultList::Copy() {
  const std::wstring text = CopiedText();
  if (!text.empty() && !PutOnClipboard(GetAncestor(FHandle, GA_ROOT), text)) {
    MessageBeep(MB_ICONWARNING);
  }
}

void TResultList::GiveText(NMLVDISPINFOW& info) {
  LVITEMW& item = info.item;
  // A buffer size of 0 has to be refused here, since the subtraction of 1 below would wrap around
  // to a huge length.
  if (!(item.mask & LVIF_TEXT) || item.cchTextMax <= 0) {
    return;
  }
  const auto row = static_cast<size_t>(item.iItem);
  const int column = item.iSubItem - 1;
  FText = row < FRows.Count() && column >= 0 ? WideFromUtf8(FRows.Text(row, column)) : L"";
  // The list view draws what fits its buffer; a longer text is cut, as a cell would cut it.
  const size_t length = std::min(FText.size(), static_cast<size_t>(item.cchTextMax - 1));
  std::copy_n(FText.data(), length, item.pszText);
  // The buffer size counts the terminator: a buffer of 260 takes 259 characters and this zero.
  item.pszText[length] = L'\0';
}

// Finds the row for text typed into the list. A virtual list view holds no texts to search, so it
// asks its owner; -1 means no match.
int TResultList::FindRow(const NMLVFINDITEMW& find) const {
  const size_t rows = FRows.Count();
  if (!(find.lvfi.flags & (LVFI_STRING | LVFI_PARTIAL)) || find.lvfi.psz == nullptr || rows == 0) {
    return -1;
  }
  const std::wstring_view prefix = find.lvfi.psz;
  const auto from = static_cast<size_t>(std::max(find.iStart, 0));
  for (size_t step = 0; step < rows; ++step) {
    // With five rows and a start at 3 the order is 3, 4, 0, 1, 2; without LVFI_WRAP the search
    // ends after row 4.
    const size_t row = (from + step) % rows;
    const std::wstring text = WideFromUtf8(FRows.Text(row, FRows.SortColumn()));
    // The length is tested first because the comparison reads prefix.size() characters of `text`.
    // Case is ignored.
    if (text.size() >= prefix.size() &&
        CompareStringOrdinal(text.data(), static_cast<int>(prefix.size()), prefix.data(),
                             static_cast<int>(prefix.size()), TRUE) == CSTR_EQUAL) {
      return static_cast<int>(row);
    }
    if (!(find.lvfi.flags & LVFI_WRAP) && row + 1 == rows) {
      break;
    }
  }
  return -1;
}

// True means the notification was handled and `result` is the answer to it; false leaves it to the
// caller.
bool TResultList::Notify(const NMHDR& header, LRESULT& result) {
  if (header.hwndFrom != FHandle) {
    return false;
  }
  result = 0;
  switch (header.code) {
    case LVN_GETDISPINFOW:
      GiveText(*reinterpret_cast<NMLVDISPINFOW*>(const_cast<NMHDR*>(&header)));
      return true;
    case LVN_ODFINDITEMW:
      result = FindRow(reinterpret_cast<const NMLVFINDITEMW&>(header));
      return true;
    case LVN_COLUMNCLICK: {
      const int column = reinterpret_cast<const NMLISTVIEW&>(header).iSubItem - 1;
      if (column < 0) {
        return true;
      }
      // A click on the sorted column turns its order round; another column starts in its own first
      // direction.
      const bool descending =
          column == FRows.SortColumn() ? !FRows.Descending() : TResultRows::DescendingFirst(column);
      KeepSelectionAcross([&] { FRows.Sort(column, descending); });
      ShowSortArrow();
      return true;
    }
    case NM_DBLCLK: {
      const int row = reinterpret_cast<const NMITEMACTIVATE&>(header).iItem;
      // A double click below the last row comes with item -1 and does nothing.
      if (row >= 0 && static_cast<size_t>(row) < FRows.Count()) {
        FActions.Activate(static_cast<size_t>(row));
      }
      return true;
    }
    default:
      return false;
  }
}

LRESULT CALLBACK TResultList::ListProc(HWND list, UINT message, WPARAM wParam, LPARAM lParam,
                                       UINT_PTR, DWORD_PTR self) {
  // This is the window's last message, so the subclass is taken off here and `self` is not
  // touched.
  if (message == WM_NCDESTROY) {
    RemoveWindowSubclass(list, &TResultList::ListProc, 1);
    return DefSubclassProc(list, message, wParam, lParam);
  }
  return reinterpret_cast<TResultList*>(self)->HandleList(message, wParam, lParam);
}

LRESULT TResultList::HandleList(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_GETDLGCODE: {
      // Enter acts on the row; Tab and Escape stay the window's (next control, Stop).
      LRESULT code = DefSubclassProc(FHandle, message, wParam, lParam);
      // `lParam` is null when the question is a general one and points to the message when it is
      // about one key.
      const auto* key = reinterpret_cast<const MSG*>(lParam);
      if (key != nullptr && key->message == WM_KEYDOWN && key->wParam == VK_RETURN) {
        code |= DLGC_WANTMESSAGE;
      }
      return code;
    }
    case WM_KEYDOWN: {
      const bool control = KeyDown(VK_CONTROL);
      const bool shift = KeyDown(VK_SHIFT);
      if (wParam == VK_RETURN && !control && !shift) {
        if (const int row = FocusedRow(); row >= 0) {
          FActions.Activate(static_cast<size_t>(row));
        }
        return 0;
      }
      if (wParam == VK_DELETE && !control && !shift) {
        FActions.Recycle();
        return 0;
      }
      if (control && !shift && (wParam == 'C' || wParam == VK_INSERT)) {
        Copy();
        return 0;
      }
      if (control && !shift && wParam == 'A') {
        ListView_SetItemState(FHandle, -1, LVIS_SELECTED, LVIS_SELECTED);
        return 0;
      }
      if (wParam == VK_F10 && shift && !control) {
        SendMessageW(FHandle, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(FHandle), -1);
        return 0;
      }
      break;
    }
    // Windows sends F10 as a system key, so Shift+F10 normally arrives here and not as WM_KEYDOWN.
    case WM_SYSKEYDOWN:
      if (wParam == VK_F10 && KeyDown(VK_SHIFT)) {
        SendMessageW(FHandle, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(FHandle), -1);
        return 0;
      }
      break;
    case WM_NOTIFY: {
      // The empty first column stays 0 wide.
      const auto& header = *reinterpret_cast<const NMHEADERW*>(lParam);
      // The header sends its notifications to the list view, its parent. TRUE refuses the drag,
      // and returning early keeps a double click on the divider from fitting the column to its
      // content.
      if ((header.hdr.code == HDN_BEGINTRACKW || header.hdr.code == HDN_BEGINTRACKA ||
           header.hdr.code == HDN_DIVIDERDBLCLICKW || header.hdr.code == HDN_DIVIDERDBLCLICKA) &&
          header.iItem == 0) {
        return TRUE;
      }
      break;
    }
    case WM_CHAR:
      // Ctrl+A and Ctrl+C were taken as keys; their characters would only beep.
      if (wParam < L' ' && wParam != L'\b') {
        return 0;
      }
      break;
    case WM_CONTEXTMENU: {
      // Screen coordinates are signed: left of the primary monitor, x = -100 arrives as the word
      // 65436, which the cast to short turns back.
      POINT place{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
      if (lParam == -1) {
        // From the keyboard: at the focused row, or the list's corner.
        place = {0, 0};
        RECT item{};
        if (const int row = FocusedRow();
            row >= 0 && ListView_GetItemRect(FHandle, row, &item, LVIR_BOUNDS)) {
          // A list scrolled sideways has a negative left edge, which would put the menu outside
          // the list.
          place = {std::max<LONG>(item.left, 0), item.bottom};
        }
        ClientToScreen(FHandle, &place);
      }
      FActions.Menu(place);
      return 0;
    }
    default:
      break;
  }
  return DefSubclassProc(FHandle, message, wParam, lParam);
}

}  // namespace quarrow::winwindow
