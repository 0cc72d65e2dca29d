#include "ui/RunThread.h"

#include <QMetaObject>
#include <chrono>
#include <new>

#include "engine/ListingRun.h"

namespace quarrow {

namespace {

// How long the closing window gives a stopped run to end before leaving it behind.
constexpr std::chrono::milliseconds kStopGrace(1'000);

}  // namespace

TRunThread::TRunThread(const TLocaleSettings& locale)
    : FShared(std::make_shared<TShared>(locale)) {}

TRunThread::~TRunThread() {
  FGate->Close();
  if (!FThread.joinable()) {
    return;
  }
  FShared->State.Tag = 1;
  std::unique_lock lock(FShared->Lock);
  if (FShared->Done.wait_for(lock, kStopGrace, [this] { return FShared->Finished; })) {
    lock.unlock();
    FThread.join();
  } else {
    FThread.detach();
  }
}

void TRunThread::Start(TRunView& view, QObject* context, TRunRequest request,
                       std::function<void(const QString& failure)> ended) {
  {
    const std::lock_guard lock(FShared->Lock);
    FShared->Finished = false;
  }
  auto queued = std::make_shared<TQueuedObserver>(view, context, FGate, FShared->Locale);
  try {
    FThread = std::thread([this, request = std::move(request), shared = FShared, gate = FGate,
                           queued, context, ended = std::move(ended)] {
      QString failure;
      try {
        RunListing(request, shared->State, *queued);
      } catch (const std::bad_alloc&) {
        failure = "Out of memory";
      } catch (const std::exception& error) {
        failure = QString::fromLocal8Bit(error.what());
      }
      {
        const std::lock_guard lock(gate->Lock);
        if (gate->Open) {
          QMetaObject::invokeMethod(
              context,
              [this, ended, failure] {
                Join();
                ended(failure);
              },
              Qt::QueuedConnection);
        }
      }
      const std::lock_guard lock(shared->Lock);
      shared->Finished = true;
      shared->Done.notify_all();
    });
  } catch (...) {
    const std::lock_guard lock(FShared->Lock);
    FShared->Finished = true;
    throw;
  }
}

void TRunThread::Join() {
  if (FThread.joinable()) {
    FThread.join();
  }
}

}  // namespace quarrow
