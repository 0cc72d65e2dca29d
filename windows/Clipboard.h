#pragma once

#include <windows.h>

#include <string>

namespace quarrow::winwindow {

// Puts `text` on the clipboard as Unicode text; false, with nothing put, where it could not be
// opened.
bool PutOnClipboard(HWND owner, const std::wstring& text);

}  // namespace quarrow::winwindow
