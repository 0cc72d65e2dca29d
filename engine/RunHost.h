#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <thread>
#include <utility>

#include "engine/RunEnd.h"
#include "engine/RunMailbox.h"
#include "engine/RunNews.h"
#include "engine/RunRequest.h"
#include "engine/RunState.h"
#include "platform/LocaleSettings.h"
#include "platform/Stopwatch.h"

namespace quarrow {

// A window's listing runs, one at a time, each on a thread of its own. The host owns the run
// state with its stop flag, the run's thread, the run time and the failure text; what a run tells
// waits in a mailbox (see TRunMailbox) until the window, woken, takes it on its own thread. The
// window keeps only its way to be woken and what it shows. The run state lives as long as the
// last of the host and a run left behind.
class TRunHost {
 public:
  // `wake` is called on the run's thread, while the host lives, to have the window call TakeNews
  // on its own thread soon (a queued call, a posted message); it returns false where that could
  // not be asked.
  TRunHost(const TLocaleSettings& locale, std::function<bool()> wake);
  // Wakes the window no more; stops a run still going, waits a moment for it and leaves it behind
  // if it has not ended by then: a folder read that does not return keeps nothing waiting, and the
  // process's exit ends it.
  ~TRunHost();
  TRunHost(const TRunHost&) = delete;
  TRunHost& operator=(const TRunHost&) = delete;

  TRunState& State() { return FShared->State; }
  const TRunState& State() const { return FShared->State; }
  // From Start until TakeNews has told that the run ended.
  bool Running() const { return FThread.joinable(); }
  // Seconds since the last Start, on the clock the run time is read from.
  double Seconds() const { return FShared->SinceStart.Seconds(); }

  // Clears the stop flag and starts the listing run `request` asks for; only while no run is
  // going on. Throws std::system_error when no thread can be had.
  void Start(TRunRequest request);
  // Sets the stop flag, from any thread: the run ends soon with what it ranked and counted so far
  // (see RunListing).
  void Stop() { FShared->State.Tag = 1; }
  // What the run has told since the last take, on the window's thread; a Failure reads as
  // FailureText has it. Once the news says Ended, the run's thread has been joined.
  TRunNews TakeNews();

 private:
  struct TShared {
    TShared(const TLocaleSettings& locale, std::function<bool()> wake)
        : Locale(locale), State(Locale), Mailbox(std::move(wake)) {}
    const TLocaleSettings Locale;
    TRunState State;
    TRunMailbox Mailbox;
    TRunEnd End;
    // Set by Start before the run's thread begins, read by it and by the window's thread.
    TStopwatch SinceStart;
  };

  const std::shared_ptr<TShared> FShared;
  std::thread FThread;
};

}  // namespace quarrow
