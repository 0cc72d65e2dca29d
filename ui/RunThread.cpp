/*
 * Runs a listing on its own thread and brings its result back as a call queued to the context's
 * thread. The thread holds its own references to the shared state and the gate, so both outlast
 * this object if the run is left behind.
 */
#include "ui/RunThread.h"

#include <QMetaObject>
#include <atomic>
#include <exception>
#include <mutex>
#include <new>
#include <type_traits>
#include <utility>

#include "engine/ListingRun.h"

namespace quarrow {

TRunThread::TRunThread(const TLocaleSettings& locale)
    : FShared(std::make_shared<TShared>(locale)) {}

TRunThread::~TRunThread() {
  FGate->Close();
  FShared->End.StopAndLetGo(FThread, FShared->State.Tag);
}

void TRunThread::Start(TRunView& view, QObject* context, TRunRequest request,
                       std::function<void(const QString& failure)> ended) {
  FShared->End.Begin();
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
        // The gate is tested and the call queued under one lock, so nobody holding that lock can
        // close it in between.
        const std::lock_guard lock(gate->Lock);
        if (gate->Open) {
          QMetaObject::invokeMethod(
              context,
              [this, ended, failure] {
                // Joined first, so that Running() is already false when `ended` is called.
                Join();
                ended(failure);
              },
              Qt::QueuedConnection);
        }
      }
      shared->End.Finish();
    });
  } catch (...) {
    // No thread exists to call Finish, so the Begin above is matched here.
    FShared->End.Finish();
    throw;
  }
}

void TRunThread::Join() {
  if (FThread.joinable()) {
    FThread.join();
  }
}

}  // namespace quarrow
