/*
 * Passes news between threads under one lock, held even while FWake runs, so `wake` must not call
 * the mailbox back on the same thread.
 */
#include "engine/RunMailbox.h"

#include "engine/RunObserver.h"

namespace quarrow {

void TRunMailbox::Close() {
  const std::lock_guard lock(FLock);
  FOpen = false;
}

void TRunMailbox::Update(const std::function<void(TRunNews&)>& change) {
  const std::lock_guard lock(FLock);
  change(FNews);
  if (FOpen && !FWoken) {
    FWoken = FWake();
  }
}

TRunNews TRunMailbox::Take() {
  const std::lock_guard lock(FLock);
  FWoken = false;
  return std::exchange(FNews, {});
}

}  // namespace quarrow
