/*
 * Starts the program: checks the optional folder argument, opens the main window on it and pumps
 * messages until the window's thread is told to quit. The exit status is 2 for a wrong call, 1 for
 * an exception that got out, and otherwise the code carried by the quit message.
 */
#include <windows.h>

#include <commctrl.h>
#include <objbase.h>

#include <clocale>
#include <exception>
#include <string>

#include "platform/FolderRead.h"
#include "platform/MountTable.h"
#include "platform/ProgramStart.h"
#include "platform/windows/WideText.h"
#include "windows/Form1.h"
#include "windows/MessageBoxes.h"

namespace {

using namespace quarrow;
using namespace quarrow::winwindow;

// `quarrow [FOLDER]`: the folder, made absolute, as a run's root path; empty when none was given.
// False, with the reason told, for a wrong call.
bool FolderArgument(std::string& folder) {
  const std::vector<std::string> arguments = ProgramArguments(0, nullptr);
  if (arguments.size() > 1) {
    ErrorBox(nullptr, L"Usage: quarrow [FOLDER]");
    return false;
  }
  if (arguments.empty()) {
    return true;
  }
  const std::wstring given = WideFromUtf8(arguments[0]);
  // Asked with no buffer, the call returns the length with the closing null; the second call
  // returns it without, so the resize drops the null. Failure returns 0 and leaves `full` empty,
  // which is tested below.
  std::wstring full(GetFullPathNameW(given.c_str(), 0, nullptr, nullptr), L'\0');
  full.resize(
      GetFullPathNameW(given.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr));
  folder = AsRootPath(Utf8FromWide(full));
  if (full.empty() || !FolderIdentity(folder)) {
    ErrorBox(nullptr, L"Not a folder: " + given);
    return false;
  }
  return true;
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int show) {
  std::setlocale(LC_ALL, "");
  const INITCOMMONCONTROLSEX controls{
      sizeof(INITCOMMONCONTROLSEX),
      ICC_STANDARD_CLASSES | ICC_UPDOWN_CLASS | ICC_USEREX_CLASSES | ICC_LISTVIEW_CLASSES};
  InitCommonControlsEx(&controls);
  // The shell's calls (Explorer, Open, the Recycle Bin) want a single-threaded apartment.
  const HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
  int status = 0;
  std::string folder;
  if (!FolderArgument(folder)) {
    status = 2;
  } else {
    try {
      // Lives inside the try block, so the window object is destroyed before CoUninitialize runs.
      TForm1 Form1(instance, folder);
      ShowWindow(Form1.Handle(), show);
      MSG message;
      // GetMessageW returns 0 for WM_QUIT but -1 for an error, which a plain truth test would take
      // for a message.
      while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        if (!Form1.TakesMessage(message)) {
          TranslateMessage(&message);
          DispatchMessageW(&message);
        }
      }
      status = static_cast<int>(message.wParam);
    } catch (const std::exception& failure) {
      ErrorBox(nullptr, WideFromUtf8(failure.what()) + L".");
      status = 1;
    }
  }
  // Only a successful CoInitializeEx, S_FALSE included, may be balanced by CoUninitialize.
  if (SUCCEEDED(com)) {
    CoUninitialize();
  }
  return status;
}
