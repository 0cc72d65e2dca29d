/*
 * Replaces the clipboard's contents with a null-terminated UTF-16 string in movable global memory.
 */
#include "windows/Clipboard.h"

#include <cstring>

namespace quarrow::winwindow {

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
      // Once this succeeds the system owns the memory, so it is freed here only on failure.
      put = SetClipboardData(CF_UNICODETEXT, memory) != nullptr;
      if (!put) {
        GlobalFree(memory);
      }
    }
  }
  CloseClipboard();
  return put;
}

}  // namespace quarrow::winwindow
