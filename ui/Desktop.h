#pragma once

#include <QString>
#include <QUrl>
#include <QWidget>
#include <functional>
#include <string>
#include <vector>

namespace quarrow::qtwindow {

// What the window asks of the desktop, each part replaceable so that tests see the calls instead
// of modal boxes, a browser or a file manager.
struct TDesktop {
  // The standard error box: stop icon, the application's title as caption.
  std::function<void(QWidget* parent, const QString& text)> ErrorBox;
  // A plain message: one OK button, no icon, the application's title as caption.
  std::function<void(QWidget* parent, const QString& text)> MessageBox;
  // Opens a web address with the desktop's browser; whether that worked is not checked.
  std::function<void(const QUrl& url)> OpenUrl;
  // Shows the files, selected, in the file manager: 0 once started, else an error code from 1
  // to 32.
  std::function<int(const std::vector<std::string>& paths)> ShowInFileManager;
  // Opens the file with the desktop's default application for it: whether one was started.
  std::function<bool(const std::string& path)> OpenFile;
  // Asks before an action: true only when the user chose the button `action`. Cancel is the
  // default, so Enter and Escape choose it alike.
  std::function<bool(QWidget* parent, const QString& question, const QString& action)> Confirm;
};

// The real desktop: message boxes, the desktop services' browser and the file manager launcher.
TDesktop StandardDesktop();

}  // namespace quarrow::qtwindow
