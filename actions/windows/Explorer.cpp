/*
 * Opens Explorer with a file selected, through its /select switch or, where the file has a shell
 * item but no usable path, through the shell itself. ShowInExplorer returns an empty string on
 * success and otherwise a text for the user.
 */
#include "actions/windows/Explorer.h"

#include <shellapi.h>
#include <shlobj.h>

#include "actions/windows/ShellName.h"
#include "platform/windows/WideText.h"

namespace quarrow {

namespace {

const wchar_t* ErrorMeaning(int code) {
  switch (code) {
    case 2:
      return L"Explorer.exe not found";
    case 3:
      return L"C:\\Windows not found";
    case 11:
      return L"Program error, bad format";
    default:
      return L"Unknown error";
  }
}

}  // namespace

std::wstring ExplorerParameters(std::wstring_view path) {
  std::wstring parameters = L"/select, ";
  // Explorer separates its arguments by commas, so a path with one is quoted: C:\a,b.txt becomes
  // /select, "C:\a,b.txt".
  if (path.find(L',') == std::wstring_view::npos) {
    parameters += path;
  } else {
    parameters += L'"';
    parameters += path;
    parameters += L'"';
  }
  return parameters;
}

std::wstring ExplorerErrorText(int code) {
  return L"Explorer error code: " + std::to_wstring(code) + L" " + ErrorMeaning(code);
}

std::wstring ExplorerProgram() {
  // The first call returns the size with the terminating zero, the second the length without it:
  // for C:\Windows 11, then 10. The resize drops the zero, which would otherwise stand before
  // "\explorer.exe".
  std::wstring folder(GetWindowsDirectoryW(nullptr, 0), L'\0');
  folder.resize(GetWindowsDirectoryW(folder.data(), static_cast<UINT>(folder.size())));
  return folder + L"\\explorer.exe";
}

std::wstring ShowInExplorer(HWND owner, const std::string& path) {
  const TShellTarget target = path.empty() ? TShellTarget{} : ShellTargetOf(path);
  if (target.Path.empty() && target.Item != nullptr) {
    // No path Explorer's switch takes names the file: the shell shows its item instead.
    if (const HRESULT shown = SHOpenFolderAndSelectItems(target.Item.get(), 0, nullptr, 0);
        FAILED(shown)) {
      return L"The folder could not be shown (error code " +
             std::to_wstring(static_cast<unsigned long>(shown)) + L").";
    }
    return {};
  }
  const std::wstring program = ExplorerProgram();
  const std::wstring parameters =
      ExplorerParameters(target.Path.empty() ? WideFromUtf8(path) : target.Path);
  const auto result = reinterpret_cast<INT_PTR>(
      ShellExecuteW(owner, L"open", program.c_str(), parameters.c_str(), nullptr, SW_SHOWNORMAL));
  // ShellExecuteW returns a value above 32 on success; a 2 becomes "Explorer error code: 2
  // Explorer.exe not found".
  return result >= 1 && result <= 32 ? ExplorerErrorText(static_cast<int>(result)) : std::wstring();
}

}  // namespace quarrow
