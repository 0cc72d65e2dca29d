// Offers per second to the ranked list, for a short and a very long list: a file too small to
// enter (the common case) and a file that enters and evicts the smallest. And what a window's
// copy of a list being ranked costs, all of it or its largest entries: the time the walk waits.
#include <benchmark/benchmark.h>

#include "bench/SampleFiles.h"
#include "engine/FileList.h"

namespace quarrow::bench {

namespace {

constexpr int64_t kListedSize = 1'000'000'000;

void BM_OfferRejected(benchmark::State& state) {
  const auto maxFiles = static_cast<int32_t>(state.range(0));
  TFileList list(SampleLocale());
  list.Reset(maxFiles);
  OfferSampleFiles(list, maxFiles, kListedSize);
  int64_t size = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(size);
    list.Offer(size & 0xFFFFF, 1'600'000'000, "/home/user/Projects-1/build_2/", "small.o");
    benchmark::ClobberMemory();
    ++size;
  }
  state.SetItemsProcessed(state.iterations());
}

void BM_OfferAdmitted(benchmark::State& state) {
  const auto maxFiles = static_cast<int32_t>(state.range(0));
  TFileList list(SampleLocale());
  list.Reset(maxFiles);
  OfferSampleFiles(list, maxFiles, kListedSize);
  int64_t size = kListedSize + maxFiles;
  for (auto _ : state) {
    list.Offer(size, 1'600'000'000 + size % 100'000'000, "/home/user/Projects-1/build_2/",
               "growing.iso");
    ++size;
  }
  benchmark::DoNotOptimize(list.MinSize());
  state.SetItemsProcessed(state.iterations());
}

// A list in the middle of ranking (a heap, not in order), copied whole as the save does, or its
// 10,000 largest as the window's live list.
void CopyWhileRanking(benchmark::State& state, bool whole) {
  const auto maxFiles = static_cast<int32_t>(state.range(0));
  TFileList list(SampleLocale());
  list.Reset(maxFiles);
  OfferSampleFiles(list, maxFiles, kListedSize);
  int64_t size = kListedSize + maxFiles;
  for (auto _ : state) {
    state.PauseTiming();
    list.Offer(++size, 1'600'000'000, "/home/user/Projects-1/build_2/", "growing.iso");
    TFileList copy(SampleLocale());
    state.ResumeTiming();
    if (whole) {
      copy.CopyFrom(list);
    } else {
      copy.CopyLargestFrom(list, 10'000);
    }
    benchmark::DoNotOptimize(copy.MinSize());
  }
}

void BM_CopyWhole(benchmark::State& state) {
  CopyWhileRanking(state, true);
}

void BM_CopyLargest(benchmark::State& state) {
  CopyWhileRanking(state, false);
}

BENCHMARK(BM_OfferRejected)->Arg(100)->Arg(1'000'000);
BENCHMARK(BM_OfferAdmitted)->Arg(100)->Arg(1'000'000);
BENCHMARK(BM_CopyWhole)->Arg(100'000)->Arg(1'000'000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CopyLargest)->Arg(100'000)->Arg(1'000'000)->Unit(benchmark::kMillisecond);

}  // namespace

}  // namespace quarrow::bench
