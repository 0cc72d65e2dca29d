#include "platform/windows/LongPath.h"

#include <windows.h>

#include <algorithm>
#include <vector>

#include "platform/windows/WideText.h"

namespace quarrow {

namespace {

bool IsDriveAbsolute(const std::wstring& path) {
  return path.size() >= 3 && path[1] == L':' && path[2] == L'\\';
}

bool IsNetworkPath(const std::wstring& path) {
  return path.starts_with(L"\\\\");
}

std::wstring FullPathOf(const std::wstring& base) {
  const DWORD length = GetFullPathNameW(base.c_str(), 0, nullptr, nullptr);
  std::wstring full(length, L'\0');
  const DWORD written =
      length == 0 ? 0 : GetFullPathNameW(base.c_str(), length, full.data(), nullptr);
  full.resize(written < length ? written : 0);
  return full;
}

// The absolute folder a relative path starts from: the current folder, that of a named drive
// ("c:name"), or the current drive's root ("\name").
std::wstring AbsoluteOf(const std::wstring& path) {
  if (path.size() >= 2 && path[1] == L':') {
    return FullPathOf(path.substr(0, 2)) + L"\\" + path.substr(2);
  }
  if (path.starts_with(L"\\")) {
    return FullPathOf(L"\\") + path;
  }
  return FullPathOf(L".") + L"\\" + path;
}

// "." and ".." taken out and doubled separators joined, as the system would, but every name kept
// exactly as it is: the system's own normalising would strip trailing blanks and dots from names,
// which Windows can hold all the same.
std::wstring Normalised(const std::wstring& path) {
  const size_t rootEnd =
      IsNetworkPath(path) ? std::min(path.find(L'\\', path.find(L'\\', 2) + 1), path.size()) : 2;
  std::vector<std::wstring> names;
  for (size_t at = rootEnd; at < path.size();) {
    const size_t end = std::min(path.find(L'\\', at), path.size());
    const std::wstring name = path.substr(at, end - at);
    if (name == L"..") {
      if (!names.empty()) {
        names.pop_back();
      }
    } else if (!name.empty() && name != L".") {
      names.push_back(name);
    }
    at = end + 1;
  }
  std::wstring normalised = path.substr(0, rootEnd);
  for (const std::wstring& name : names) {
    normalised += L'\\' + name;
  }
  if (names.empty() || path.back() == L'\\') {
    normalised += L'\\';
  }
  return normalised;
}

}  // namespace

std::wstring LongPathOf(const std::string& path) {
  std::wstring wide = WideFromUtf8(path);
  if (wide.starts_with(L"\\\\?\\")) {
    return wide;
  }
  std::replace(wide.begin(), wide.end(), L'/', L'\\');
  if (!IsDriveAbsolute(wide) && !IsNetworkPath(wide)) {
    wide = AbsoluteOf(wide);
  }
  wide = Normalised(wide);
  return IsNetworkPath(wide) ? L"\\\\?\\UNC\\" + wide.substr(2) : L"\\\\?\\" + wide;
}

}  // namespace quarrow
