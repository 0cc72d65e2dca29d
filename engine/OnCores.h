#pragma once

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <system_error>
#include <thread>
#include <vector>

#include "platform/Cores.h"

namespace quarrow {

// Calls work(task) once for every task in [0, tasks), on up to one thread per core, the calling
// thread among them; returns when every call has returned. The calls must not touch the same data
// unless only reading it. One task, or one core, runs on the calling thread alone; so does the
// work of a helper that cannot start (at the process limit, say).
template <typename TWork>
void ForEachOnCores(size_t tasks, const TWork& work) {
  std::atomic<size_t> next = 0;
  const auto take = [&] {
    for (size_t task = next++; task < tasks; task = next++) {
      work(task);
    }
  };
  const size_t threads = std::min<size_t>(tasks, AvailableCores());
  std::vector<std::jthread> helpers;
  for (size_t helper = 1; helper < threads; ++helper) {
    try {
      helpers.emplace_back(take);
    } catch (const std::system_error&) {
      break;
    }
  }
  take();
}

}  // namespace quarrow
