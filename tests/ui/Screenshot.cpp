// Shows the window after a run over a small fixture tree and saves it as a PNG (argument 1).
#include <QApplication>
#include <QComboBox>
#include <QEventLoop>
#include <QPixmap>
#include <cstdint>
#include <cstdio>
#include <string>
#include <utility>

#include "tests/support/TempTree.h"
#include "ui/Desktop.h"
#include "ui/DriveList.h"
#include "ui/Form1.h"

int main(int argc, char** argv) {
  using namespace quarrow;
  if (argc != 2) {
    std::fputs("usage: ui_screenshot FILE.png\n", stderr);
    return 2;
  }
  QApplication application(argc, argv);
  const test::TTempTree tree;
  const std::pair<const char*, int64_t> files[] = {
      {"home/ana/Videos/Holiday 2024/beach-day.mkv", 4'831'838'208},
      {"home/ana/Downloads/debian-12.5.0-amd64-DVD-1.iso", 3'994'091'520},
      {"home/ana/.local/share/Steam/steamapps/common/game.pak", 2'147'483'648},
      {"var/lib/libvirt/images/win11.qcow2", 1'625'292'800},
      {"home/ana/Videos/Holiday 2024/sunset.mp4", 912'261'120},
      {"home/ana/Pictures/raw/IMG_0412.CR3", 58'720'256},
      {"home/ana/Music/Bach - Goldberg Variations.flac", 31'457'280},
      {"home/ana/Documents/tax-return-2023.pdf", 2'516'582},
      {"home/ana/Documents/notes.txt", 4'096},
  };
  int64_t mtime = 1'700'000'000;
  for (const auto& [path, size] : files) {
    tree.File(path, size, mtime -= 86'400 * 17 + 3'600 * 5 + 60 * 7);
  }
  TDrive drive;
  drive.MountPoint = tree.Root().substr(0, tree.Root().size() - 1);
  TForm1 Form1({drive}, StandardDesktop());
  Form1.DriveComboBox1->setCurrentIndex(0);
  Form1.show();
  Form1.ListBtnClick();
  while (Form1.Running()) {
    QApplication::processEvents(QEventLoop::WaitForMoreEvents, 100);
  }
  QApplication::processEvents();
  return Form1.grab().save(argv[1]) ? 0 : 1;
}
