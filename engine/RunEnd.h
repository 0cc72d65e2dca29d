#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>

namespace quarrow {

// Whether a run's thread has finished, so that a closing front end can wait for it a moment and
// leave it behind when it does not end: a folder read that does not return keeps nothing waiting,
// and the process's exit ends it. Shared by the front end and its run's thread.
class TRunEnd {
 public:
  // Before the run's thread is started.
  void Begin() {
    const std::lock_guard lock(FLock);
    FFinished = false;
  }
  // The run's last step, also when its thread could not be started.
  void Finish() {
    const std::lock_guard lock(FLock);
    FFinished = true;
    FDone.notify_all();
  }
  // Sets `stop`, then joins `thread` if the run finishes within a second, and else detaches it.
  void StopAndLetGo(std::thread& thread, std::atomic<int32_t>& stop) {
    if (!thread.joinable()) {
      return;
    }
    stop = 1;
    std::unique_lock lock(FLock);
    if (FDone.wait_for(lock, kStopGrace, [this] { return FFinished; })) {
      lock.unlock();
      thread.join();
    } else {
      thread.detach();
    }
  }

 private:
  static constexpr std::chrono::milliseconds kStopGrace{1'000};

  std::mutex FLock;
  std::condition_variable FDone;
  bool FFinished = true;
};

}  // namespace quarrow
