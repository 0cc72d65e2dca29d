#pragma once

#include <functional>
#include <mutex>
#include <utility>

#include "engine/RunNews.h"

namespace quarrow {

// Where a run's thread leaves news for its window: the window is woken once, and not again until
// it has taken what is there, so that its queue never fills with a run's news; of the progress
// only the latest waits. Once closed (the window is going), nobody is woken.
class TRunMailbox {
 public:
  // `wake` asks the window, from the run's thread, to take the news on its own; it returns false
  // where that could not be asked, and is then called again at the next news.
  explicit TRunMailbox(std::function<bool()> wake) : FWake(std::move(wake)) {}

  void Close();
  // Changes the news under the lock and wakes the window.
  void Update(const std::function<void(TRunNews&)>& change);
  // Everything told since the last take; on the window's thread.
  TRunNews Take();

 private:
  std::mutex FLock;
  const std::function<bool()> FWake;
  bool FOpen = true;
  bool FWoken = false;
  TRunNews FNews;
};

}  // namespace quarrow
