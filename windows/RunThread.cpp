#include "windows/RunThread.h"

#include <chrono>
#include <new>

#include "engine/ListingRun.h"
#include "platform/windows/WideText.h"

namespace quarrow {

namespace {

// How long the closing window gives a stopped run to end before leaving it behind.
constexpr std::chrono::milliseconds kStopGrace(1'000);

}  // namespace

TRunThread::TRunThread(const TLocaleSettings& locale, HWND window, UINT message)
    : FShared(std::make_shared<TShared>(locale, window, message)) {}

TRunThread::~TRunThread() {
  FShared->Mailbox.Close();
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

TRunNews TRunThread::TakeNews() {
  TRunNews news = FShared->Mailbox.Take();
  if (news.Ended && FThread.joinable()) {
    FThread.join();
  }
  return news;
}

void TRunThread::Start(TRunRequest request) {
  {
    const std::lock_guard lock(FShared->Lock);
    FShared->Finished = false;
  }
  try {
    FThread = std::thread([request = std::move(request), shared = FShared] {
      std::wstring failure;
      try {
        TPostedObserver observer(shared->Mailbox, shared->Locale);
        RunListing(request, shared->State, observer);
      } catch (const std::bad_alloc&) {
        failure = L"Out of memory";
      } catch (const std::exception& error) {
        failure = WideFromUtf8(error.what());
      }
      shared->Mailbox.Update([&](TRunNews& news) {
        news.Ended = true;
        news.Failure = failure;
      });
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

}  // namespace quarrow
