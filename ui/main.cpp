/*
 * Starts the program on Linux: it parses the arguments, then either prints a text and exits, hands
 * the folder to the terminal version, or opens the window and runs Qt's event loop. The arguments
 * are read under a short-lived QCoreApplication, and the QApplication is built only once a display
 * is known to exist. A drive watch on the mount table keeps the window's drives up to date while
 * the loop runs.
 */
#include <QApplication>
#include <QByteArray>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QObject>
#include <QString>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/ProgramStart.h"
#include "platform/linux/DriveList.h"
#include "ui/Arguments.h"
#include "ui/Desktop.h"
#include "ui/DriveWatch.h"
#include "ui/Form1.h"
#include "ui/NoDisplay.h"

namespace {

void SetNames() {
  QCoreApplication::setApplicationName("quarrow");
  QCoreApplication::setApplicationVersion(QUARROW_VERSION);
}

}  // namespace

int main(int argc, char** argv) {
  using namespace quarrow;
  using namespace quarrow::qtwindow;
  FailWritesPastTheSizeLimit();
  TArguments arguments;
  {
    // Read before a display is needed, so that --help and --version work without one.
    const QCoreApplication reader(argc, argv);
    SetNames();
    // The block ends the reader's life here, since Qt allows one application object at a time; the
    // parsed arguments outlive it.
    arguments = ParseArguments(std::vector<std::string>(argv, argv + argc));
  }
  switch (arguments.Action) {
    case TArguments::TAction::Print:
      std::fputs(arguments.Text.toLocal8Bit().constData(), stdout);
      return 0;
    case TArguments::TAction::Fail:
      std::fputs(arguments.Text.toLocal8Bit().constData(), stderr);
      return 2;
    case TArguments::TAction::Start:
      break;
  }
  if (!HasDisplay()) {
    return RunOnTerminal(arguments.Folder);
  }
  QApplication application(argc, argv);
  SetNames();
  // Ties the window to the desktop entry, and so to its icon.
  QGuiApplication::setDesktopFileName("org.quarrow.Quarrow");
  TForm1 Form1({}, StandardDesktop(), arguments.Folder);
  TDriveWatch drives("/proc/self/mountinfo", std::chrono::seconds(2), nullptr);
  Form1.SetDrives(drives.Drives());
  // The signal only prompts a fresh read of the list, so the first fill above is made directly.
  QObject::connect(&drives, &TDriveWatch::Changed, &Form1,
                   [&] { Form1.SetDrives(drives.Drives()); });
  Form1.show();
  return QApplication::exec();
}
