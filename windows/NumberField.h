#pragma once

#include <windows.h>

#include <cstdint>
#include <string_view>

namespace quarrow::winwindow {

// The number field as a run reads it: a whole number, optionally signed and surrounded by blanks;
// text that is no whole number, or one outside the 32-bit signed range, reads as 0.
int32_t NumberFieldValue(std::wstring_view text);

// The width, frame and up-down buttons included, at which the number field `edit` shows seven
// digits whole in its font: a million and more can be read as typed.
int NumberFieldWidth(HWND edit, HWND upDown, UINT dpi);

}  // namespace quarrow::winwindow
