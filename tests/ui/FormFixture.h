#pragma once

#include <QAbstractItemModel>
#include <QComboBox>
#include <QList>
#include <QPushButton>
#include <QString>
#include <QStringList>
#include <QTest>
#include <QUrl>
#include <QVariant>
#include <QWidget>
#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/EntryKey.h"
#include "engine/FileList.h"
#include "engine/ListingRun.h"
#include "engine/ReportText.h"
#include "engine/RunState.h"
#include "platform/LocaleSettings.h"
#include "platform/linux/DriveList.h"
#include "tests/support/FakeFolderSource.h"
#include "tests/support/RecordingObserver.h"
#include "tests/support/TempTree.h"
#include "ui/Desktop.h"
#include "ui/Form1.h"
#include "ui/ResultModel.h"
#include "ui/ResultView.h"

namespace quarrow::test {

using qtwindow::TDesktop;
using qtwindow::TForm1;
using qtwindow::TResultModel;

// The desktop as a recorder: the boxes the window showed and what it asked to open.
struct TDesktopRecord {
  QStringList Errors;
  QStringList Messages;
  QList<QUrl> OpenedUrls;
  std::vector<std::vector<std::string>> Revealed;  // the paths of each request
  int RevealResult = 0;
  // Runs before a web address is opened; may throw, as a failing desktop would.
  std::function<void()> BeforeOpenUrl;
  std::vector<std::string> OpenedFiles;
  QStringList Questions;
  bool Confirms = false;  // the answer to every question
};

inline TDesktop RecordingDesktop(TDesktopRecord& record) {
  return TDesktop{
      .ErrorBox = [&record](QWidget*, const QString& text) { record.Errors << text; },
      .MessageBox = [&record](QWidget*, const QString& text) { record.Messages << text; },
      .OpenUrl =
          [&record](const QUrl& url) {
            if (record.BeforeOpenUrl) {
              record.BeforeOpenUrl();
            }
            record.OpenedUrls << url;
          },
      .ShowInFileManager =
          [&record](const std::vector<std::string>& paths) {
            record.Revealed.push_back(paths);
            return record.RevealResult;
          },
      .OpenFile =
          [&record](const std::string& path) {
            record.OpenedFiles.push_back(path);
            return true;
          },
      .Confirm =
          [&record](QWidget*, const QString& question, const QString&) {
            record.Questions << question;
            return record.Confirms;
          },
  };
}

// A window whose only drive is the tree's folder, picked in the drive selector.
inline std::unique_ptr<TForm1> FormOnTree(const TTempTree& tree, TDesktop desktop) {
  TDrive drive;
  drive.MountPoint = tree.Root().substr(0, tree.Root().size() - 1);
  auto form = std::make_unique<TForm1>(std::vector<TDrive>{drive}, std::move(desktop));
  form->DriveComboBox1->setCurrentIndex(0);
  return form;
}

// Clicks ListBtn and waits until the run it starts has ended and the window has taken its report.
[[nodiscard]] inline bool ListAndWait(TForm1& form) {
  QTest::mouseClick(form.ListBtn, Qt::LeftButton);
  return QTest::qWaitFor([&] { return !form.Running(); }, 30'000);
}

// A tree for the fake folder source at `tree`'s root that a run does not finish in a test's time:
// a hundred million folders of one file each, made up as they are read.
inline std::shared_ptr<TFakeFolderSource> EndlessTree(const TTempTree& tree) {
  auto source = std::make_shared<TFakeFolderSource>(tree.Root());
  source->GeneratedFolders("", 100'000'000);
  return source;
}

// A tree as deep as it is long for the fake folder source at `tree`'s root: folder i holds one file
// of i + 1 bytes and folder i + 1, and the listing of the folder at `blockAt` does not return
// until released.
inline std::shared_ptr<TFakeFolderSource> HangingDeepTree(const TTempTree& tree, int depth,
                                                          int blockAt) {
  auto source = std::make_shared<TFakeFolderSource>(tree.Root());
  std::string folder;
  for (int i = 0; i < depth; ++i) {
    folder += "d/";
    source->File(folder + "f" + std::to_string(i), i + 1);
    if (i == blockAt) {
      source->ListingBlocksAfter(folder, 0);
    }
  }
  return source;
}

// The list's rows as their cells' texts, a row's cells joined by " | ".
inline QStringList Rows(const TForm1& form) {
  QStringList rows;
  const QAbstractItemModel& model = *form.ListView1->model();
  for (int row = 0; row < model.rowCount(); ++row) {
    QStringList cells;
    for (int column = 0; column < model.columnCount(); ++column) {
      cells << model.index(row, column).data().toString();
    }
    rows << cells.join(" | ");
  }
  return rows;
}

// The paths of the list's rows, top to bottom.
inline std::vector<std::string> RowPaths(const TForm1& form) {
  std::vector<std::string> paths;
  const TResultModel& model = *form.ListView1->Model();
  for (int row = 0; row < model.rowCount(); ++row) {
    paths.emplace_back(model.Entry(row).Path());
  }
  return paths;
}

// The paths of a run's list, largest first.
inline std::vector<std::string> RankedPaths(const TFileList& list) {
  std::vector<std::string> paths;
  for (auto key = list.Entries().rbegin(); key != list.Entries().rend(); ++key) {
    paths.emplace_back(key->Path());
  }
  return paths;
}

// The report the engine gives for a run over `root` ranking `number` files.
inline QString EngineReport(const std::string& root, int32_t number) {
  const TLocaleSettings locale = ReadLocaleSettings();
  TRunState state(locale);
  TRecordingObserver recorder;
  RunListing({.RootPath = root, .MaxFiles = number, .Options = {}}, state, recorder);
  return QString::fromLocal8Bit(recorder.Report);
}

}  // namespace quarrow::test
