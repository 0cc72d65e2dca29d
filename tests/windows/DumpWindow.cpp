// Lists the controls of the top-level window titled as the first argument, for the window's tests
// under Xvfb: one line per control, in UTF-8, "id class left,top,width,height visible text" parted
// by tabs, places in the client coordinates of the window, control characters of a text shown as
// '?', and for an edit its first character in sight, for a list view its count of rows, for a
// drive selector the index of its selected item.
// Exits 1 when no such window is shown.
#include <windows.h>

#include <commctrl.h>

#include <cstdio>
#include <string>

#include "platform/windows/WideText.h"

namespace {

BOOL CALLBACK PrintControl(HWND control, LPARAM top) {
  wchar_t kind[256] = {};
  GetClassNameW(control, kind, 256);
  RECT place{};
  GetWindowRect(control, &place);
  MapWindowPoints(nullptr, reinterpret_cast<HWND>(top), reinterpret_cast<POINT*>(&place), 2);
  std::wstring text(32768, L'\0');
  DWORD_PTR length = 0;
  SendMessageTimeoutW(control, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()),
                      SMTO_ABORTIFHUNG, 5000, &length);
  text.resize(length);
  for (wchar_t& c : text) {
    if (c < L' ') {
      c = L'?';
    }
  }
  const std::wstring className = kind;
  std::string state;
  if (className == L"Edit") {
    state = std::to_string(SendMessageW(control, EM_GETFIRSTVISIBLELINE, 0, 0));
  } else if (className == WC_LISTVIEWW) {
    state = std::to_string(SendMessageW(control, LVM_GETITEMCOUNT, 0, 0));
  } else if (className == WC_COMBOBOXEXW) {
    state = std::to_string(SendMessageW(control, CB_GETCURSEL, 0, 0));
  }
  const std::string line =
      std::to_string(GetDlgCtrlID(control)) + "\t" + quarrow::Utf8FromWide(kind) + "\t" +
      std::to_string(place.left) + "," + std::to_string(place.top) + "," +
      std::to_string(place.right - place.left) + "," + std::to_string(place.bottom - place.top) +
      "\t" + (IsWindowVisible(control) ? "1" : "0") + "\t" + quarrow::Utf8FromWide(text) +
      (state.empty() ? "" : "\t" + state) + "\n";
  std::fwrite(line.data(), 1, line.size(), stdout);
  return TRUE;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  const HWND window = argc == 2 ? FindWindowW(nullptr, argv[1]) : nullptr;
  if (window == nullptr || !IsWindowVisible(window)) {
    return 1;
  }
  EnumChildWindows(window, PrintControl, reinterpret_cast<LPARAM>(window));
  return std::fflush(stdout) == 0 ? 0 : 1;
}
