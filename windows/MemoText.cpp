/*
 * Widens UTF-8 text and puts a CR before every LF; a CR already there is kept, giving two.
 */
#include "windows/MemoText.h"

#include "platform/windows/WideText.h"

namespace quarrow::winwindow {

std::wstring MemoTextOf(std::string_view lines) {
  const std::wstring wide = WideFromUtf8(lines);
  std::wstring text;
  text.reserve(wide.size() + wide.size() / 32);
  for (const wchar_t c : wide) {
    if (c == L'\n') {
      text += L'\r';
    }
    text += c;
  }
  return text;
}

}  // namespace quarrow::winwindow
