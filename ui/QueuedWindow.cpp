/*
 * Turns calls made on a run's thread into queued calls on the window's thread. They all pass
 * through Post, which drops them once the gate is closed; progress is thinned out before it gets
 * there.
 */
#include "ui/QueuedWindow.h"

#include <QMetaObject>
#include <compare>
#include <utility>

#include "ui/Memo.h"

namespace quarrow {

namespace {

// Progress is drawn no more often than this: a walk may tell it once per folder, and a window
// queue that never runs empty would starve the window's timers.
constexpr std::chrono::milliseconds kProgressInterval(100);

}  // namespace

TQueuedWindow::TQueuedWindow(TRunWindow& target, QObject* context,
                             std::shared_ptr<TWindowGate> gate, std::string rootPath,
                             int32_t number)
    : FTarget(target),
      FContext(context),
      FGate(std::move(gate)),
      FRootPath(std::move(rootPath)),
      FNumber(number) {}

template <typename F>
void TQueuedWindow::Post(F call) {
  // Held over both the check and the queuing, so that Close cannot come between them.
  const std::lock_guard lock(FGate->Lock);
  if (FGate->Open) {
    QMetaObject::invokeMethod(FContext, std::move(call), Qt::QueuedConnection);
  }
}

void TQueuedWindow::ClearResult() {
  Post([&target = FTarget] { target.ClearResult(); });
}

void TQueuedWindow::AppendLines(std::string_view lines) {
  // The text is made in the capture, before Post takes the lock, so a long decoding does not hold
  // up Close, and `lines` need not outlive this call.
  Post([&target = FTarget, text = TMemo::TextOf(lines)] { target.AppendText(text); });
}

void TQueuedWindow::CaretToStart() {
  Post([&target = FTarget] { target.CaretToStart(); });
}

void TQueuedWindow::ShowStop(bool visible) {
  Post([&target = FTarget, visible] { target.ShowStop(visible); });
}

void TQueuedWindow::SetBusyCursor(bool busy) {
  Post([&target = FTarget, busy] { target.SetBusyCursor(busy); });
}

void TQueuedWindow::SetRunTimeText(const std::string& text) {
  Post([&target = FTarget, text] { target.SetRunTimeText(text); });
}

void TQueuedWindow::ShowProgress(const TScanProgress& progress) {
  const auto now = std::chrono::steady_clock::now();
  // The time is tested first, so a call that comes too early leaves the flag alone. The exchange
  // then claims the flag, or finds the last progress still waiting and drops this one.
  if (now - FLastProgress < kProgressInterval || FProgressPending->exchange(true)) {
    return;
  }
  FLastProgress = now;
  Post([&target = FTarget, progress, pending = FProgressPending] {
    pending->store(false);
    target.ShowProgress(progress);
  });
}

void TQueuedWindow::ShowUnreadFolders(int64_t count) {
  Post([&target = FTarget, count] { target.ShowUnreadFolders(count); });
}

}  // namespace quarrow
