// One run of the window, offscreen, over ROOT ranking N files: from the click on the list button
// to the ranked list shown in the result area. Prints the seconds it took.
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QObject>
#include <QSpinBox>
#include <QTimer>
#include <QWidget>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/linux/DriveList.h"
#include "ui/Desktop.h"
#include "ui/Form1.h"
#include "ui/ResultView.h"

int main(int argc, char** argv) {
  using namespace quarrow;
  using namespace quarrow::qtwindow;
  if (argc != 3) {
    std::fputs("usage: window-report ROOT N\n", stderr);
    return 2;
  }
  QApplication application(argc, argv);
  std::string root = argv[1];
  while (root.size() > 1 && root.back() == '/') {
    root.pop_back();
  }
  TDrive drive;
  drive.MountPoint = root;
  TForm1 form({drive}, StandardDesktop());
  form.DriveComboBox1->setCurrentIndex(0);
  form.NbrEdt->setValue(std::atoi(argv[2]));
  form.show();
  QElapsedTimer run;
  QTimer ended;
  QObject::connect(&ended, &QTimer::timeout, &form, [&] {
    if (!form.Running()) {
      // The rows on the screen drawn: what a person sees of the list.
      form.ListView1->viewport()->repaint();
      std::printf("%.3f\n", run.elapsed() / 1000.0);
      QApplication::quit();
    }
  });
  QTimer::singleShot(0, &form, [&] {
    run.start();
    form.ListBtnClick();
    ended.start(1);
  });
  return QApplication::exec();
}
