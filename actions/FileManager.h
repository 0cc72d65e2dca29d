#pragma once

// Show in the file manager: what a front end calls to show a listed file selected in its folder.
// The path travels as one argument, byte for byte, never through a shell; a file manager that
// cannot be started is told with its code.
// - Linux: the desktop's file manager over D-Bus (org.freedesktop.FileManager1), else the folder
//   opened with the default handler unless that is Quarrow (ShowInFileManager); the failure's
//   text is FileManagerErrorText (RevealPath.h).
// - Windows: explorer.exe from the Windows folder with "/select," and the name the shell reads as
//   the file, else the shell's item (ShowInExplorer, which returns the failure's text).
// Which file a report line names, for both, is ReportLineTarget (RevealPath.h).
#include "actions/RevealPath.h"  // IWYU pragma: export
#if defined(_WIN32)
#include "actions/windows/Explorer.h"  // IWYU pragma: export
#else
#include "actions/linux/FileManagerLauncher.h"  // IWYU pragma: export
#endif
