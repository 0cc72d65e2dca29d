#include "ui/QueuedObserver.h"

#include <QMetaObject>
#include <compare>
#include <type_traits>
#include <utility>

#include "engine/ReportText.h"

namespace quarrow {

namespace {

// Progress is drawn no more often than this: a walk may tell it once per folder, and a window
// queue that never runs empty would starve the window's timers.
constexpr std::chrono::milliseconds kProgressInterval(100);

}  // namespace

TQueuedObserver::TQueuedObserver(TRunView& view, QObject* context,
                                 std::shared_ptr<TWindowGate> gate, const TLocaleSettings& locale)
    : FView(view), FContext(context), FGate(std::move(gate)), FLocale(locale) {}

template <typename F>
void TQueuedObserver::Post(F call) {
  const std::lock_guard lock(FGate->Lock);
  if (FGate->Open) {
    QMetaObject::invokeMethod(FContext, std::move(call), Qt::QueuedConnection);
  }
}

void TQueuedObserver::ShowProgress(const TScanProgress& progress) {
  const auto now = std::chrono::steady_clock::now();
  if (now - FLastProgress < kProgressInterval || FProgressPending->exchange(true)) {
    return;
  }
  FLastProgress = now;
  Post([&view = FView, progress, pending = FProgressPending] {
    pending->store(false);
    view.ShowProgress(progress);
  });
}

void TQueuedObserver::RunEnded(const TRunOutcome& outcome) {
  TShownResult result{.RunTime = RunTimeText(FSinceStart.Seconds(), FLocale),
                      .FileCount = outcome.FileCount,
                      .UnreadFolders = outcome.UnreadFolders,
                      .UnreadList = outcome.UnreadList,
                      .Stopped = outcome.Stopped};
  Post([&view = FView, result = std::move(result)] { view.ShowResult(result); });
}

}  // namespace quarrow
