#pragma once

#include <QDBusConnection>
#include <QUrl>
#include <functional>
#include <string>
#include <vector>

namespace quarrow {

// What the reveal reaches the desktop through; tests give a private bus and a recording opener.
struct TFileManagerAccess {
  QDBusConnection Bus;
  std::function<bool(const QUrl&)> OpenUrl;  // true when a handler was started
  int TimeoutMs = 0;
  // The desktop entry of the default program for folders ("org.example.Files.desktop"); empty
  // when that cannot be told.
  std::function<std::string()> FolderHandler;
};

// The desktop entry that is Quarrow's own.
inline constexpr const char* kOwnDesktopEntry = "org.quarrow.Quarrow.desktop";

// The session bus, the desktop's default handler, a wait of a few seconds for the answer, and
// xdg-mime's word on the default program for folders.
TFileManagerAccess DesktopFileManagerAccess();

// Asks the file manager over D-Bus (org.freedesktop.FileManager1) to show the file selected in its
// folder; an empty path shows the home folder with nothing selected. Where no program owns the
// name, the bus starts the one that provides it. Where none answers, the containing folder is
// opened with the default handler, unless that is Quarrow itself. The path travels only inside a
// file URI, byte for byte. Returns 0 when something was started, else 2: nothing to start.
int ShowInFileManager(const std::string& path,
                      const TFileManagerAccess& access = DesktopFileManagerAccess());

// Several files in one request, which the file manager shows together. Where none answers, only
// the first file's folder is opened: one window, not one for every folder of the selection. No
// paths start nothing and return 0.
int ShowInFileManager(const std::vector<std::string>& paths,
                      const TFileManagerAccess& access = DesktopFileManagerAccess());

// Opens the file with the desktop's default application for its kind. The path travels only
// inside a file URI, byte for byte. Returns whether a handler was started.
bool OpenWithDefaultApplication(const std::string& path,
                                const TFileManagerAccess& access = DesktopFileManagerAccess());

}  // namespace quarrow
