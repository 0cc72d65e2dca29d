/*
 * Shows modal boxes, each captioned with the program file's name, worked out anew at every call.
 */
#include "windows/MessageBoxes.h"

namespace quarrow::winwindow {

std::wstring ApplicationTitle() {
  std::wstring path(MAX_PATH, L'\0');
  DWORD length = 0;
  // A result equal to the buffer's size means a cut path, so the buffer doubles, 260 to 520 and
  // on, until the path fits or the size limit is reached.
  while ((length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()))) ==
             path.size() &&
         path.size() < 32768) {
    path.resize(path.size() * 2);
  }
  path.resize(length);
  const size_t slash = path.find_last_of(L"\\/");
  std::wstring name = slash == std::wstring::npos ? path : path.substr(slash + 1);
  // A dot in first place starts no extension: ".tool" stays whole.
  if (const size_t dot = name.rfind(L'.'); dot != std::wstring::npos && dot > 0) {
    name.resize(dot);
  }
  return name;
}

void ShowMessage(HWND owner, const std::wstring& text) {
  MessageBoxW(owner, text.c_str(), ApplicationTitle().c_str(), MB_OK);
}

void ErrorBox(HWND owner, const std::wstring& text) {
  MessageBoxW(owner, text.c_str(), ApplicationTitle().c_str(), MB_OK | MB_ICONERROR);
}

bool Confirm(HWND owner, const std::wstring& text) {
  return MessageBoxW(owner, text.c_str(), ApplicationTitle().c_str(),
                     MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) == IDYES;
}

}  // namespace quarrow::winwindow
