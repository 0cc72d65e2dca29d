#pragma once

#include <windows.h>

#include <string>

namespace quarrow::winwindow {

// The application's title, the caption of its message boxes: the program file's name without
// its extension ("quarrow").
std::wstring ApplicationTitle();

// A modal box with one OK button and no icon.
void ShowMessage(HWND owner, const std::wstring& text);
// The standard error box: the stop icon and one OK button.
void ErrorBox(HWND owner, const std::wstring& text);
// A question with Yes and No, No the default; true for Yes.
bool Confirm(HWND owner, const std::wstring& text);

}  // namespace quarrow::winwindow
