#include <QApplication>

#include "ui/Desktop.h"
#include "ui/DriveList.h"
#include "ui/Form1.h"
#include "ui/NoDisplay.h"

int main(int argc, char** argv) {
  using namespace quarrow;
  if (!HasDisplay()) {
    return RunOnTerminal();
  }
  QApplication application(argc, argv);
  // Ties the window to the desktop entry, and so to its icon.
  QGuiApplication::setDesktopFileName("quarrow");
  TForm1 Form1(MountedDrives(), StandardDesktop());
  Form1.show();
  return QApplication::exec();
}
