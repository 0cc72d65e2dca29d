/*
 * Runs a listing on its own thread and brings its news to the window's thread. The run reports
 * through TMailboxObserver, then posts Ended and signals its end; TakeNews joins the thread on
 * seeing Ended. The thread holds its own reference to the shared state, which therefore outlives
 * the host when a run is detached.
 */
#include "engine/RunHost.h"

#include <atomic>
#include <exception>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>

#include "engine/ListingRun.h"
#include "engine/ReportText.h"
#include "engine/RunObserver.h"
#include "engine/RunTexts.h"
#include "engine/UnreadFolder.h"

namespace quarrow {

namespace {

// A run's observer on the run's thread, leaving what it hears in the mailbox. Progress comes at
// the walk's pace (see TWalk::Run); the mailbox keeps the latest until the window takes it.
class TMailboxObserver final : public TRunObserver {
 public:
  TMailboxObserver(TRunMailbox& mailbox, const TStopwatch& sinceStart,
                   const TLocaleSettings& locale)
      : FMailbox(mailbox), FSinceStart(sinceStart), FLocale(locale) {}

  void ShowProgress(const TScanProgress& progress) override {
    FMailbox.Update([&](TRunNews& news) { news.Progress = progress; });
  }
  void RunEnded(const TRunOutcome& outcome) override {
    TRunSummary result{.RunTime = RunTimeText(FSinceStart.Seconds(), FLocale),
                       .FileCount = outcome.FileCount,
                       .UnreadFolders = outcome.UnreadFolders,
                       .UnreadList = outcome.UnreadList,
                       .Stopped = outcome.Stopped};
    FMailbox.Update([&](TRunNews& news) { news.Result = std::move(result); });
  }

 private:
  TRunMailbox& FMailbox;
  const TStopwatch& FSinceStart;
  const TLocaleSettings& FLocale;
};

}  // namespace

TRunHost::TRunHost(const TLocaleSettings& locale, std::function<bool()> wake)
    : FShared(std::make_shared<TShared>(locale, std::move(wake))) {}

TRunHost::~TRunHost() {
  // Closed first: Close waits for a wake in progress and prevents later ones, so a run left behind
  // cannot call into a window that is gone.
  FShared->Mailbox.Close();
  FShared->End.StopAndLetGo(FThread, FShared->State.Tag);
}

void TRunHost::Start(TRunRequest request) {
  // All resets come before the thread exists, so it reads a settled stopwatch and a Stop made
  // after Start is not wiped out.
  FShared->State.Tag = 0;
  FShared->SinceStart = TStopwatch();
  FShared->End.Begin();
  try {
    FThread = std::thread([request = std::move(request), shared = FShared] {
      std::string failure;
      try {
        TMailboxObserver observer(shared->Mailbox, shared->SinceStart, shared->Locale);
        RunListing(request, shared->State, observer);
      } catch (const std::exception& error) {
        // An exception leaving the thread's function would terminate the process, so it travels as
        // text.
        failure = FailureText(error);
      }
      // Set in one update, so the window never sees Ended without its Failure.
      shared->Mailbox.Update([&](TRunNews& news) {
        news.Ended = true;
        news.Failure = std::move(failure);
      });
      shared->End.Finish();
    });
  } catch (...) {
    // No thread exists to signal the end, and FThread stays unjoinable, so Running is false.
    FShared->End.Finish();
    throw;
  }
}

TRunNews TRunHost::TakeNews() {
  TRunNews news = FShared->Mailbox.Take();
  // The run has only Finish left to do by now, so this join is short.
  if (news.Ended && FThread.joinable()) {
    FThread.join();
  }
  return news;
}

}  // namespace quarrow
