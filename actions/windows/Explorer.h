#pragma once

#include <windows.h>

#include <string>
#include <string_view>

namespace quarrow {

// What Explorer is started with to show `path` selected in its folder: "/select, " and the path.
// A path that holds a comma, where Explorer would end the switch's argument and read the rest as
// switches of its own, goes in double quotes (no Windows name holds one).
std::wstring ExplorerParameters(std::wstring_view path);

// "Explorer error code: N " and the meaning of the shell's result N (1 to 32).
std::wstring ExplorerErrorText(int code);

// explorer.exe in the Windows folder.
std::wstring ExplorerProgram();

// Starts Explorer on `path` (UTF-8) with `owner` as the shell's owner window, the path given as the
// shell reads it as that very file (see ShellTargetOf); where no path does, the shell shows the
// file's item. An empty path starts Explorer with nothing to select. Returns the failure's text for
// the window to show, empty once started.
std::wstring ShowInExplorer(HWND owner, const std::string& path);

}  // namespace quarrow
