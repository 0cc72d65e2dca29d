// Shows the window during a run over a made-up tree and saves it as a PNG (the last argument): the
// largest files found so far listed, the walk waiting on a folder read that does not return. With
// --folders first, the window after the whole run, showing the largest folders instead; with
// --compare last, the window after two runs, the second compared with the first's list saved as
// CSV, after some files grew, shrank, came and went.
#include <QAbstractItemModel>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QPixmap>
#include <QSpinBox>
#include <QTest>
#include <cstdint>
#include <cstdio>
#include <iterator>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "actions/CsvExport.h"
#include "engine/RunRequest.h"
#include "engine/RunState.h"
#include "platform/linux/DriveList.h"
#include "tests/support/FakeFolderSource.h"
#include "tests/support/TempTree.h"
#include "ui/CompareLine.h"
#include "ui/Desktop.h"
#include "ui/Form1.h"
#include "ui/ResultModel.h"
#include "ui/ResultView.h"

namespace {

template <typename TFill>
int ComparedScreenshot(const char* fileName, TFill fill, int number) {
  using namespace quarrow;
  using namespace quarrow::qtwindow;
  TDrive drive;
  drive.MountPoint = "/";
  TForm1 Form1({drive}, StandardDesktop());
  Form1.DriveComboBox1->setCurrentIndex(0);
  Form1.NbrEdt->setValue(number);
  Form1.show();
  const auto run = [&](bool later) {
    auto tree = std::make_shared<test::TFakeFolderSource>("/");
    fill(*tree, later);
    Form1.ScanOptions.Source = tree;
    Form1.ListBtnClick();
    return QTest::qWaitFor([&] { return !Form1.Running(); });
  };
  const test::TTempTree saves;
  const std::string saved = saves.PathOf("largest-files-june.csv");
  if (!run(false) || SaveCsvFile(Form1.RunState().FileList, saved) != 0 ||
      !Form1.CompareLine1->Open(saved) || !run(true)) {
    return 1;
  }
  Form1.ListView1->sortByColumn(TResultModel::kChangeColumn, Qt::DescendingOrder);
  QTest::qWait(500);
  return Form1.grab().save(fileName) ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  using namespace quarrow;
  using namespace quarrow::qtwindow;
  const bool folders = argc == 3 && std::string_view(argv[1]) == "--folders";
  const bool compare = argc == 3 && std::string_view(argv[2]) == "--compare";
  if (argc != 2 && !folders && !compare) {
    std::fputs("usage: ui_screenshot [--folders] FILE.png [--compare]\n", stderr);
    return 2;
  }
  const char* const fileName = compare ? argv[1] : argv[argc - 1];
  QApplication application(argc, argv);
  auto tree = std::make_shared<test::TFakeFolderSource>("/");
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
      {"home/ana/Videos/Holiday 2024/harbour.mov", 1'288'490'188},
      {"var/lib/docker/overlay2/3f1c/diff/usr/lib/libLLVM-15.so.1", 117'440'512},
      {"home/ana/Downloads/LibreOffice_7.6.4_Linux_x86-64_deb.tar.gz", 214'958'080},
      {"home/ana/.cache/thumbnails/large/0b9e2f.png", 1'048'576},
      {"home/ana/Music/Nina Simone - Pastel Blues.flac", 268'435'456},
      {"opt/android-sdk/system-images/android-34/x86_64/system.img", 3'221'225'472},
      {"home/ana/Pictures/raw/IMG_0413.CR3", 57'671'680},
      {"home/ana/Pictures/raw/IMG_0414.CR3", 59'768'832},
      {"var/log/journal/7a2c/system@000612.journal", 134'217'728},
      {"home/ana/Backups/old-backup.tar", 805'306'368},
      {"swapfile", 2'147'483'648},
      {"home/ana/Projects/quarrow/build/bench/tree-gen", 9'437'184},
      {"usr/lib/x86_64-linux-gnu/libQt6Widgets.so.6.4.2", 6'815'744},
      {"home/ana/Documents/Thesis draft (final) v3.docx", 7'340'032},
  };
  const auto fill = [&](test::TFakeFolderSource& source, bool later) {
    int64_t mtime = 1'700'000'000;
    for (const auto& [path, size] : files) {
      mtime -= 86'400 * 17 + 3'600 * 5 + 60 * 7;
      const std::string_view name(path);
      if (later && name.ends_with(".journal")) {
        continue;
      }
      // Some months on: the disk image and the game grew, a download was unpacked and removed.
      const int64_t now = !later                         ? size
                          : name.ends_with(".qcow2")     ? size + 2'684'354'560
                          : name.ends_with(".pak")       ? size + 318'767'104
                          : name.ends_with("deb.tar.gz") ? size - 52'428'800
                                                         : size;
      // Whole 4 KiB blocks on disk; the disk image is sparse, a third of it written.
      const int64_t blocks = (now + 4095) / 4096 * 8;
      source.File(path, now, mtime, name.ends_with(".qcow2") ? blocks / 3 : blocks);
    }
    if (later) {
      source.File("home/ana/Videos/Holiday 2025/lake.mkv", 2'362'232'012, 1'735'000'000,
                  (2'362'232'012 + 4095) / 4096 * 8);
    }
  };
  if (compare) {
    return ComparedScreenshot(argv[1], fill, static_cast<int>(std::size(files)));
  }
  fill(*tree, false);
  if (!folders) {
    tree->GeneratedFolders("usr/share/", 200'000);
    tree->ListingBlocksAfter("usr/share/", 60'000);
  }
  TDrive drive;
  drive.MountPoint = "/";
  TForm1 Form1({drive}, StandardDesktop());
  Form1.ScanOptions.Source = tree;
  Form1.DriveComboBox1->setCurrentIndex(0);
  // The made-up files, not the generated ones that keep the walk going.
  Form1.NbrEdt->setValue(static_cast<int>(std::size(files)));
  Form1.show();
  Form1.ListBtnClick();
  if (folders) {
    const bool ended = QTest::qWaitFor([&] { return !Form1.Running(); });
    Form1.FoldersChk->setChecked(true);
    QTest::qWait(300);
    return ended && Form1.grab().save(fileName) ? 0 : 1;
  }
  const bool shown = QTest::qWaitFor([&] {
    return tree->WaitUntilBlocked() &&
           Form1.ListView1->model()->rowCount() == Form1.NbrEdt->value();
  });
  QTest::qWait(1'200);
  const bool saved = shown && Form1.grab().save(fileName);
  Form1.StopBtnClick();
  tree->Release();
  const bool ended = QTest::qWaitFor([&] { return !Form1.Running(); });
  return saved && ended ? 0 : 1;
}
