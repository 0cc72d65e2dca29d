/*
 * Makes a path absolute by asking Windows for the size first and the text second; failure gives an
 * empty string.
 */
#include "platform/AbsolutePath.h"

#include <windows.h>

#include "platform/windows/WideText.h"

namespace quarrow {

std::string AbsolutePath(const std::string& path) {
  const std::wstring wide = WideFromUtf8(path);
  const DWORD length = GetFullPathNameW(wide.c_str(), 0, nullptr, nullptr);
  std::wstring full(length, L'\0');
  const DWORD written =
      length == 0 ? 0 : GetFullPathNameW(wide.c_str(), length, full.data(), nullptr);
  // A successful count leaves out the terminating null, so it is below length.
  if (written == 0 || written >= length) {
    return {};
  }
  full.resize(written);
  return Utf8FromWide(full);
}

}  // namespace quarrow
