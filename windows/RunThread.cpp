/*
 * Runs a listing on its own thread, which shares ownership of FShared and so can outlast this
 * object.
 */
#include "windows/RunThread.h"

#include <new>

#include "engine/ListingRun.h"
#include "platform/windows/WideText.h"

namespace quarrow {

TRunThread::TRunThread(const TLocaleSettings& locale, HWND window, UINT message)
    : FShared(std::make_shared<TShared>(locale, window, message)) {}

TRunThread::~TRunThread() {
  // Closed before the wait, so that a run still going posts nothing to a window being destroyed.
  FShared->Mailbox.Close();
  FShared->End.StopAndLetGo(FThread, FShared->State.Tag);
}

TRunNews TRunThread::TakeNews() {
  TRunNews news = FShared->Mailbox.Take();
  // Ended is set after the listing has returned, so this join is short.
  if (news.Ended && FThread.joinable()) {
    FThread.join();
  }
  return news;
}

void TRunThread::Start(TRunRequest request) {
  // Begin comes before the thread exists, so that its Finish cannot come first; if no thread
  // starts, the catch below calls Finish instead.
  FShared->End.Begin();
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
      shared->End.Finish();
    });
  } catch (...) {
    FShared->End.Finish();
    throw;
  }
}

}  // namespace quarrow
