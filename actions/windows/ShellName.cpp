/*
 * Finds a form of a listed file's path that makes the shell reach that very file. ShellTargetOf
 * tries the plain path, then the short path, both judged by ExactPlainPath, and last an item that
 * ShellItemOf builds name by name. Whichever is found, Checked gets a name for the same file that
 * a caller can open before the shell acts.
 */
#include "actions/windows/ShellName.h"

#include <objbase.h>
#include <shlobj.h>

#include <vector>

#include "platform/windows/LongPath.h"
#include "platform/windows/WideText.h"

namespace quarrow {

namespace {

struct TReleased {
  void operator()(IUnknown* object) const { object->Release(); }
};

// The first call returns the length with the closing null, the second without it: 5, then 4 for
// "C:\a". A second result not below the size means failure or too small a buffer, and gives an
// empty string.
std::wstring FullPathOf(const std::wstring& path) {
  std::wstring full(GetFullPathNameW(path.c_str(), 0, nullptr, nullptr), L'\0');
  const auto written =
      GetFullPathNameW(path.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
  full.resize(written < full.size() ? written : 0);
  return full;
}

// `path` without its \\?\ (or \\?\UNC\) prefix.
std::wstring WithoutPrefix(const std::wstring& path) {
  // Tested first, since the shorter prefix matches here as well and would leave "UNC\server\share"
  // instead of "\\server\share".
  if (path.starts_with(L"\\\\?\\UNC\\")) {
    return L"\\\\" + path.substr(8);
  }
  if (path.starts_with(L"\\\\?\\")) {
    return path.substr(4);
  }
  return path;
}

// Asks with the prefixed path, so that long names are reached. The answer may still hold long
// names where no short ones exist, hence the second ExactPlainPath test in ShellTargetOf.
std::wstring ShortPathOf(const std::string& path) {
  const std::wstring exact = LongPathOf(path);
  std::wstring shortPath(GetShortPathNameW(exact.c_str(), nullptr, 0), L'\0');
  const auto written =
      GetShortPathNameW(exact.c_str(), shortPath.data(), static_cast<DWORD>(shortPath.size()));
  shortPath.resize(written < shortPath.size() ? written : 0);
  return WithoutPrefix(shortPath);
}

// The root a path's parse starts from ("c:\", "\\server\share\") and the names after it.
bool SplitPath(const std::wstring& path, std::wstring& root, std::vector<std::wstring>& names) {
  size_t start = 0;
  if (path.size() >= 3 && path[1] == L':' && path[2] == L'\\') {
    start = 3;
  } else if (path.starts_with(L"\\\\")) {
    // In "\\server\share\x" the separators are found at 8 and 14, so the root is the first 15
    // characters. Without a separator after the share the path is refused.
    const size_t share = path.find(L'\\', 2);
    const size_t end = share == std::wstring::npos ? share : path.find(L'\\', share + 1);
    if (end == std::wstring::npos) {
      return false;
    }
    start = end + 1;
  } else {
    return false;
  }
  root = path.substr(0, start);
  for (size_t at = start; at < path.size();) {
    const size_t next = std::min(path.find(L'\\', at), path.size());
    // Skips the empty names that doubled separators would give.
    if (next > at) {
      names.push_back(path.substr(at, next - at));
    }
    at = next + 1;
  }
  return true;
}

}  // namespace

void TItemListFree::operator()(ITEMIDLIST* list) const {
  CoTaskMemFree(list);
}

std::wstring ExactPlainPath(const std::wstring& path) {
  const std::wstring plain = WithoutPrefix(path);
  // The limit counts the closing null, so 259 characters is the longest that passes.
  if (plain.empty() || plain.size() >= MAX_PATH) {
    return {};
  }
  // The system's reading of the name, letter case aside (it may write a drive's letter large).
  const std::wstring read = FullPathOf(plain);
  // "C:\a." is read as "C:\a" and fails here. A failed reading is empty and fails too, as `plain`
  // is not.
  if (CompareStringOrdinal(read.data(), static_cast<int>(read.size()), plain.data(),
                           static_cast<int>(plain.size()), TRUE) != CSTR_EQUAL) {
    return {};
  }
  return plain;
}

TItemList ShellItemOf(const std::string& path) {
  std::wstring root;
  std::vector<std::wstring> names;
  if (!SplitPath(WithoutPrefix(LongPathOf(path)), root, names)) {
    return nullptr;
  }
  IShellFolder* desktopFolder = nullptr;
  if (FAILED(SHGetDesktopFolder(&desktopFolder))) {
    return nullptr;
  }
  const std::unique_ptr<IShellFolder, TReleased> desktop(desktopFolder);
  ITEMIDLIST* parsed = nullptr;
  if (FAILED(desktop->ParseDisplayName(nullptr, nullptr, root.data(), nullptr, &parsed, nullptr))) {
    return nullptr;
  }
  // Grows from the root: for "C:\a\b" it stands for "C:\", then "C:\a", then the file. It is
  // absolute at each step, so the desktop folder can bind it.
  TItemList item(parsed);
  // Each name is parsed in its folder: no path as long as the whole is ever handed over.
  for (std::wstring& name : names) {
    IShellFolder* folderObject = nullptr;
    if (FAILED(desktop->BindToObject(item.get(), nullptr, IID_IShellFolder,
                                     reinterpret_cast<void**>(&folderObject)))) {
      return nullptr;
    }
    const std::unique_ptr<IShellFolder, TReleased> folder(folderObject);
    ITEMIDLIST* child = nullptr;
    if (FAILED(folder->ParseDisplayName(nullptr, nullptr, name.data(), nullptr, &child, nullptr))) {
      return nullptr;
    }
    // ILCombine makes a new list and leaves both its inputs to their owners.
    const TItemList childItem(child);
    TItemList joined(ILCombine(item.get(), childItem.get()));
    if (joined == nullptr) {
      return nullptr;
    }
    item = std::move(joined);
  }
  return item;
}

TShellTarget ShellTargetOf(const std::string& path) {
  TShellTarget target;
  target.Path = ExactPlainPath(WideFromUtf8(path));
  if (target.Path.empty()) {
    target.Path = ExactPlainPath(ShortPathOf(path));
  }
  if (!target.Path.empty()) {
    target.Checked = target.Path;
    return target;
  }
  target.Item = ShellItemOf(path);
  if (target.Item == nullptr) {
    return target;
  }
  // The item is checked by the path the shell itself gives it.
  std::wstring itemPath(32768, L'\0');
  if (!SHGetPathFromIDListEx(target.Item.get(), itemPath.data(),
                             static_cast<DWORD>(itemPath.size()), GPFIDL_DEFAULT)) {
    // Without a path there is nothing to check, so the item goes as well: an empty Checked must
    // mean a null Item.
    target.Item.reset();
    return target;
  }
  // c_str() ends the text at the first null; the string itself still has its full 32768
  // characters.
  target.Checked = LongPathOf(Utf8FromWide(itemPath.c_str()));
  return target;
}

}  // namespace quarrow
