#pragma once

#include <windows.h>

#include <memory>
#include <thread>

#include "engine/RunEnd.h"
#include "engine/RunRequest.h"
#include "engine/RunState.h"
#include "platform/LocaleSettings.h"
#include "windows/RunMailbox.h"

namespace quarrow {

// Listing runs on a thread of their own, one at a time, their news posted to a window as
// `message` (see TRunMailbox). The run state lives as long as the last of the window and a run
// left behind.
class TRunThread {
 public:
  TRunThread(const TLocaleSettings& locale, HWND window, UINT message);
  // Posts no more; waits a moment for a run still going (it is told to stop) and leaves it behind
  // if it has not ended by then: a folder read that does not return keeps nothing waiting, and the
  // process's exit ends it.
  ~TRunThread();
  TRunThread(const TRunThread&) = delete;
  TRunThread& operator=(const TRunThread&) = delete;

  TRunState& State() { return FShared->State; }
  const TRunState& State() const { return FShared->State; }
  bool Running() const { return FThread.joinable(); }
  // What the run has told since the last take; once it says Ended, the thread has been joined.
  TRunNews TakeNews();

  // Starts the listing run `request` asks for. Only when no run is going on; the caller has
  // cleared the stop flag. Throws std::system_error when no thread can be had.
  void Start(TRunRequest request);

 private:
  struct TShared {
    TShared(const TLocaleSettings& locale, HWND window, UINT message)
        : Locale(locale), State(Locale), Mailbox(window, message) {}
    const TLocaleSettings Locale;
    TRunState State;
    TRunMailbox Mailbox;
    TRunEnd End;
  };

  const std::shared_ptr<TShared> FShared;
  std::thread FThread;
};

}  // namespace quarrow
