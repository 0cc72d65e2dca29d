#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

#include "engine/ListingWindow.h"
#include "ui/Memo.h"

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

// What takes a run's calls on the window's thread: the window operations, and the report as the
// result area's text, made on the run's thread (see TMemo::TextOf).
class TRunWindow : public TListingWindow {
 public:
  virtual void AppendText(const QString& text) = 0;
};

// The window operations as a run calls them on its own thread, each carried over to the thread of
// `context` as a queued call of the same operation on `target`, in the order made. The root path
// and the number are read on the window's thread before the run starts and answered from here.
// Progress is carried over about ten times a second, and only when the last one has been taken.
class TQueuedWindow final : public TListingWindow {
 public:
  TQueuedWindow(TRunWindow& target, QObject* context, std::shared_ptr<TWindowGate> gate,
                std::string rootPath, int32_t number);

  std::string RootPath() override { return FRootPath; }
  int32_t NumberValue() override { return FNumber; }
  void ClearResult() override;
  void AppendLines(std::string_view lines) override;
  void CaretToStart() override;
  void ShowStop(bool visible) override;
  void SetBusyCursor(bool busy) override;
  void SetRunTimeText(const std::string& text) override;
  void ShowProgress(const TScanProgress& progress) override;
  void ShowUnreadFolders(int64_t count) override;

 private:
  template <typename F>
  void Post(F call);

  TRunWindow& FTarget;
  QObject* const FContext;
  const std::shared_ptr<TWindowGate> FGate;
  const std::string FRootPath;
  const int32_t FNumber;
  const std::shared_ptr<std::atomic<bool>> FProgressPending = std::make_shared<std::atomic<bool>>();
  std::chrono::steady_clock::time_point FLastProgress;
};

}  // namespace quarrow
