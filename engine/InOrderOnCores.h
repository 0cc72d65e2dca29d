#pragma once

#include <algorithm>
#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

#include "platform/Cores.h"

namespace quarrow {

// Makes a result for every task in [0, tasks) on helper threads, one per core, and hands each to
// use(result) on the calling thread in task order, as soon as it and those before it are made.
// At most `ahead` results are held at once, so memory stays bounded however many tasks there are,
// and no helper waits for the others to finish a round. make(task, result) fills a result that
// may hold an earlier task's: it reuses its memory. `use` runs while helpers make later results;
// when it returns the result may be refilled. Where no helper can start (at the process limit,
// say), the calling thread makes each result itself before it uses it.
template <typename TResult, typename TMake, typename TUse>
void MakeOnCoresUseInOrder(size_t tasks, size_t ahead, const TMake& make, const TUse& use) {
  if (tasks == 0) {
    return;
  }
  ahead = std::max<size_t>(ahead, 1);
  std::vector<TResult> results(std::min(ahead, tasks));
  std::vector<bool> made(results.size(), false);
  std::mutex lock;
  std::condition_variable changed;
  size_t next = 0;  // the next task to take
  size_t used = 0;  // tasks handed to `use`
  const auto help = [&] {
    std::unique_lock guard(lock);
    while (next < tasks) {
      const size_t task = next++;
      changed.wait(guard, [&] { return task < used + results.size(); });
      guard.unlock();
      make(task, results[task % results.size()]);
      guard.lock();
      made[task % results.size()] = true;
      changed.notify_all();
    }
  };
  {
    std::vector<std::jthread> helpers;
    const size_t count = std::clamp<size_t>(AvailableCores(), 1, results.size());
    for (size_t helper = 0; helper < count; ++helper) {
      try {
        helpers.emplace_back(help);
      } catch (const std::system_error&) {
        break;
      }
    }
    if (helpers.empty()) {
      for (; used < tasks; ++used) {
        make(used, results.front());
        use(results.front());
      }
      return;
    }
    for (; used < tasks;) {
      TResult& result = results[used % results.size()];
      {
        std::unique_lock guard(lock);
        changed.wait(guard, [&] { return made[used % results.size()]; });
      }
      use(result);
      const std::lock_guard guard(lock);
      made[used % results.size()] = false;
      ++used;
      changed.notify_all();
    }
  }
}

}  // namespace quarrow
