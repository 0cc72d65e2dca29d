#include "platform/windows/LongPath.h"

#include <windows.h>

#include "platform/windows/WideText.h"

namespace quarrow {

std::wstring LongPathOf(const std::string& path) {
  std::wstring wide = WideFromUtf8(path);
  if (wide.starts_with(L"\\\\?\\")) {
    return wide;
  }
  std::wstring full(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length =
        GetFullPathNameW(wide.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
    if (length == 0) {
      return wide;
    }
    const bool fits = length < full.size();
    full.resize(length);
    if (fits) {
      break;
    }
  }
  if (full.starts_with(L"\\\\")) {
    return L"\\\\?\\UNC\\" + full.substr(2);
  }
  return L"\\\\?\\" + full;
}

}  // namespace quarrow
