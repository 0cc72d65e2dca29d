#include "windows/NumberField.h"

#include <algorithm>
#include <charconv>
#include <string>

namespace quarrow::winwindow {

int32_t NumberFieldValue(std::wstring_view text) {
  const auto first = text.find_first_not_of(L" \t");
  if (first == std::wstring_view::npos) {
    return 0;
  }
  text = text.substr(first, text.find_last_not_of(L" \t") - first + 1);
  if (text.front() == L'+') {
    text.remove_prefix(1);
    // std::from_chars accepts a minus sign, so "+-5" would otherwise read as -5.
    if (text.empty() || text.front() == L'-' || text.front() == L'+') {
      return 0;
    }
  }
  // Digits are ASCII; any other character makes the text no number.
  std::string digits;
  for (const wchar_t c : text) {
    // The cast below would cut a wider character down to its low byte: U+0131 would become '1'.
    if (c > 0x7F) {
      return 0;
    }
    digits += static_cast<char>(c);
  }
  int32_t value = 0;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  return error == std::errc() && end == digits.data() + digits.size() ? value : 0;
}

int NumberFieldWidth(HWND edit, HWND upDown, UINT dpi) {
  constexpr int kDigits = 7;
  HDC dc = GetDC(edit);
  const HGDIOBJ old =
      SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(edit, WM_GETFONT, 0, 0)));
  int widest = 0;
  for (wchar_t digit = L'0'; digit <= L'9'; ++digit) {
    SIZE extent{};
    GetTextExtentPoint32W(dc, &digit, 1, &extent);
    widest = std::max<int>(widest, extent.cx);
  }
  SelectObject(dc, old);
  ReleaseDC(edit, dc);
  const auto margins = static_cast<DWORD>(SendMessageW(edit, EM_GETMARGINS, 0, 0));
  // The up-down buttons as wide as they are, or will be once placed beside a field.
  RECT buttons{};
  GetWindowRect(upDown, &buttons);
  const int buttonsWidth =
      std::max<int>(buttons.right - buttons.left, GetSystemMetricsForDpi(SM_CXVSCROLL, dpi));
  DWORD caret = 1;
  SystemParametersInfoW(SPI_GETCARETWIDTH, 0, &caret, 0);
  // The client edge on both sides, and the caret after the last digit.
  return kDigits * widest + LOWORD(margins) + HIWORD(margins) +
         2 * GetSystemMetricsForDpi(SM_CXEDGE, dpi) + static_cast<int>(caret) + 1 + buttonsWidth;
}

}  // namespace quarrow::winwindow
