#pragma once

#include <QObject>
#include <QString>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/RunObserver.h"
#include "engine/UnreadFolder.h"
#include "platform/LocaleSettings.h"
#include "platform/Stopwatch.h"

namespace quarrow {

// Whether the window still takes a run's calls. The window closes it as it goes; a call carried
// over under the lock is then already in the window's queue, which goes with the window.
struct TWindowGate {
  std::mutex Lock;
  bool Open = true;

  void Close() {
    const std::lock_guard lock(Lock);
    Open = false;
  }
};

// The end of a run as the window shows it, made on the run's thread. The list is the run state's
// own, in order, so the window's thread only shows it.
struct TShownResult {
  std::string RunTime;  // the run-time label's text
  int64_t FileCount = 0;
  int64_t UnreadFolders = 0;
  std::vector<TUnreadFolder> UnreadList;  // the first of them, each with why
  bool Stopped = false;
};

// What hears a run on the window's thread.
class TRunView {
 public:
  virtual ~TRunView() = default;
  virtual void ShowProgress(const TScanProgress& progress) = 0;
  virtual void ShowResult(const TShownResult& result) = 0;
};

// A run's observer on the run's thread, carrying what it hears over to `view` on the thread of
// `context` as queued calls, in the order heard. Progress is carried over about ten times a second,
// and only when the last one has been taken. The run has put the list in order on its own thread,
// so the window's thread is not held up by a long one; the run time counts from the observer's
// making to the run's end.
class TQueuedObserver final : public TRunObserver {
 public:
  TQueuedObserver(TRunView& view, QObject* context, std::shared_ptr<TWindowGate> gate,
                  const TLocaleSettings& locale);

  void ShowProgress(const TScanProgress& progress) override;
  void RunEnded(const TRunOutcome& outcome) override;

 private:
  template <typename F>
  void Post(F call);

  TRunView& FView;
  QObject* const FContext;
  const std::shared_ptr<TWindowGate> FGate;
  const TLocaleSettings& FLocale;
  const TStopwatch FSinceStart;
  const std::shared_ptr<std::atomic<bool>> FProgressPending = std::make_shared<std::atomic<bool>>();
  std::chrono::steady_clock::time_point FLastProgress;
};

}  // namespace quarrow
