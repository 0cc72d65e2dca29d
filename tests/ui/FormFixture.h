#pragma once

#include <QList>
#include <QStringList>
#include <QUrl>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/ListingRun.h"
#include "engine/RunState.h"
#include "platform/LocaleSettings.h"
#include "tests/support/RecordingWindow.h"
#include "tests/support/TempTree.h"
#include "ui/Desktop.h"
#include "ui/Form1.h"

namespace quarrow::test {

// The desktop as a recorder: the boxes the window showed and what it asked to open.
struct TDesktopRecord {
  QStringList Errors;
  QStringList Messages;
  QList<QUrl> OpenedUrls;
  std::vector<std::string> Revealed;
  int RevealResult = 0;
  // Runs before a web address is opened; may throw, as a failing desktop would.
  std::function<void()> BeforeOpenUrl;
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
          [&record](const std::string& path) {
            record.Revealed.push_back(path);
            return record.RevealResult;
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

// The report the engine gives for a run over `root` ranking `number` files.
inline QString EngineReport(const std::string& root, int32_t number) {
  const TLocaleSettings locale = ReadLocaleSettings();
  TRunState state(locale);
  TRecordingWindow recorder;
  recorder.Root = root;
  recorder.Number = number;
  RunListing(recorder, state, locale);
  return QString::fromLocal8Bit(recorder.Result);
}

}  // namespace quarrow::test
