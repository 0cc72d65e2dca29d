#pragma once

#include <QList>
#include <QStringList>
#include <QTest>
#include <QUrl>
#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/ListingRun.h"
#include "engine/ReportText.h"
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
inline std::unique_ptr<TForm1> FormOnTree(const TTempTree& tree, TDesktop desktop,
                                          TRun run = ListingRun()) {
  TDrive drive;
  drive.MountPoint = tree.Root().substr(0, tree.Root().size() - 1);
  auto form = std::make_unique<TForm1>(std::vector<TDrive>{drive}, std::move(desktop),
                                       std::string(), std::move(run));
  form->DriveComboBox1->setCurrentIndex(0);
  return form;
}

// Clicks ListBtn and waits until the run it starts has ended and the window has taken its report.
[[nodiscard]] inline bool ListAndWait(TForm1& form) {
  QTest::mouseClick(form.ListBtn, Qt::LeftButton);
  return QTest::qWaitFor([&] { return !form.Running(); }, 30'000);
}

// A run whose walk goes on until released: it meets a file every few hundred microseconds and
// tells its progress as a walk does. Told to stop, it stops, unless it hangs as a folder read that
// does not return would. Then it reports as the listing run does.
class TWalkUntilReleased {
 public:
  explicit TWalkUntilReleased(bool hangs = false) : FShared(std::make_shared<TShared>()) {
    FShared->Hangs = hangs;
  }
  ~TWalkUntilReleased() {
    Release();
    // A run left behind by its window still uses what it shares with this.
    static_cast<void>(QTest::qWaitFor([&] { return !FShared->Walking; }, 10'000));
  }

  void Release() { FShared->Released = true; }
  bool Walking() const { return FShared->Walking; }

  TRun Run() const {
    return [shared = FShared](TListingWindow& window, TRunState& state,
                              const TLocaleSettings& locale) {
      shared->Walking = true;
      window.ClearResult();
      window.SetBusyCursor(true);
      window.ShowStop(true);
      state.Tag = 0;
      state.FileCount = 0;
      state.ResetList(window.NumberValue());
      for (int64_t file = 1; !shared->Released && (shared->Hangs || state.Tag == 0); ++file) {
        state.Offer(file * 7 % 1'000, 1'700'000'000, "/walked/", "file" + std::to_string(file));
        ++state.FileCount;
        TScanProgress progress;
        progress.FileCount = state.FileCount;
        progress.Folder = "/walked/";
        window.ShowProgress(progress);
        std::this_thread::sleep_for(std::chrono::microseconds(200));
      }
      window.AppendLines(ReportText(state.FileList, state.FileCount, locale));
      window.CaretToStart();
      window.SetRunTimeText("Run time:    0.1 seconds");
      window.ShowUnreadFolders(0);
      window.SetBusyCursor(false);
      window.ShowStop(false);
      shared->Walking = false;
    };
  }

 private:
  struct TShared {
    bool Hangs = false;
    std::atomic<bool> Released = false;
    std::atomic<bool> Walking = false;
  };
  std::shared_ptr<TShared> FShared;
};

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
