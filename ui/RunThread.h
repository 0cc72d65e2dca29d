#pragma once

#include <QObject>
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "engine/RunEnd.h"
#include "engine/RunRequest.h"
#include "engine/RunState.h"
#include "platform/LocaleSettings.h"
#include "ui/QueuedObserver.h"

namespace quarrow {

// Listing runs on a thread of their own, one at a time, reporting to the window through queued
// calls. The run state lives as long as the last of the window and a run left behind.
class TRunThread {
 public:
  explicit TRunThread(const TLocaleSettings& locale);
  // Takes no more calls for the window; waits a moment for a run still going (it was told to
  // stop) and leaves it behind if it has not ended by then: a folder read that does not return
  // keeps nothing waiting, and the process's exit ends it.
  ~TRunThread();
  TRunThread(const TRunThread&) = delete;
  TRunThread& operator=(const TRunThread&) = delete;

  TRunState& State() { return FShared->State; }
  const TRunState& State() const { return FShared->State; }
  bool Running() const { return FThread.joinable(); }

  // Starts the listing run `request` asks for, which `view` hears of on the thread of `context`;
  // then `ended` is called there, with what went wrong if the run failed (empty when it did not).
  // Only when no run is going on; the caller has cleared the stop flag. Throws std::system_error
  // when no thread can be had.
  void Start(TRunView& view, QObject* context, TRunRequest request,
             std::function<void(const QString& failure)> ended);

 private:
  struct TShared {
    explicit TShared(const TLocaleSettings& locale) : Locale(locale), State(Locale) {}
    const TLocaleSettings Locale;
    TRunState State;
    TRunEnd End;
  };

  void Join();

  const std::shared_ptr<TShared> FShared;
  const std::shared_ptr<TWindowGate> FGate = std::make_shared<TWindowGate>();
  std::thread FThread;
};

}  // namespace quarrow
