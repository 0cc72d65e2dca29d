#pragma once

#include <windows.h>

#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>

#include "engine/RunObserver.h"
#include "platform/Stopwatch.h"

namespace quarrow {

// The end of a run as the window shows it, made on the run's thread so that a long report does
// not hold the window up.
struct TShownResult {
  std::wstring Report;   // the result area's text
  std::wstring RunTime;  // the run-time label's text
  int64_t FileCount = 0;
  int64_t UnreadFolders = 0;
  bool Stopped = false;
};

// What a run has told that the window has not taken yet.
struct TRunNews {
  std::optional<TScanProgress> Progress;  // the latest only
  std::optional<TShownResult> Result;
  bool Ended = false;    // the run's thread has done; join it
  std::wstring Failure;  // why the run failed part-way, when it did
};

// Where a run's thread leaves news for the window: it posts the window one message, and no more
// until the window has taken what is there, so the window's queue never fills with a run's news.
// Once closed (the window is going), nothing more is posted.
class TRunMailbox {
 public:
  TRunMailbox(HWND window, UINT message) : FWindow(window), FMessage(message) {}

  void Close();
  // Changes the news under the lock and tells the window.
  void Update(const std::function<void(TRunNews&)>& change);
  // Everything told since the last take; on the window's thread.
  TRunNews Take();

 private:
  std::mutex FLock;
  const HWND FWindow;
  const UINT FMessage;
  bool FOpen = true;
  bool FPosted = false;
  TRunNews FNews;
};

// A run's observer on the run's thread: progress about ten times a second, and the result.
class TPostedObserver final : public TRunObserver {
 public:
  TPostedObserver(TRunMailbox& mailbox, const TLocaleSettings& locale);

  void ShowProgress(const TScanProgress& progress) override;
  void RunEnded(const TRunOutcome& outcome) override;

 private:
  TRunMailbox& FMailbox;
  const TLocaleSettings& FLocale;
  const TStopwatch FSinceStart;
  double FLastProgress = -1;
};

}  // namespace quarrow
