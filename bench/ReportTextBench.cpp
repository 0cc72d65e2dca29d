// Building the whole report text of a long ranked list, as a run does after the walk.
#include <benchmark/benchmark.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "bench/SampleFiles.h"
#include "engine/FileList.h"
#include "engine/ReportText.h"

namespace quarrow::bench {

namespace {

void BM_ReportText(benchmark::State& state) {
  const auto entries = static_cast<int32_t>(state.range(0));
  TFileList list(SampleLocale());
  list.Reset(entries);
  OfferSampleFiles(list, entries, 1);
  size_t bytes = 0;
  for (auto _ : state) {
    const std::string text = ReportText(list, entries, SampleLocale());
    bytes = text.size();
    benchmark::DoNotOptimize(text.data());
  }
  state.SetItemsProcessed(state.iterations() * entries);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
}

BENCHMARK(BM_ReportText)->Arg(100'000)->Arg(1'000'000)->Unit(benchmark::kMillisecond);

}  // namespace

}  // namespace quarrow::bench
