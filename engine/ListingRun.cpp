#include "engine/ListingRun.h"

#include <algorithm>
#include <new>

#include "engine/ReportText.h"
#include "engine/Walk.h"
#include "platform/Stopwatch.h"
#include "platform/UsedInodes.h"

namespace quarrow {

namespace {

void Walk(TListingWindow& window, TRunState& state, const std::string& rootPath,
          const TScanOptions& options) {
  TWalkSetup setup;
  setup.Source = options.Source;
  setup.Workers = std::max(options.Workers, 1u);
  setup.MostWorkers = options.Workers == 0 ? 1 : std::max(options.MostWorkers, options.Workers);
  setup.HandOver = options.Workers > 1;
  setup.OnDisk = options.OnDisk;
  setup.Tuning = options.Tuning;
  TWalk walk(state, rootPath, setup);
  walk.Run(
      state.Tag, [&](const TScanProgress& progress) { window.ShowProgress(progress); },
      UsedInodesOfMount(rootPath));
}

}  // namespace

void RunListing(TListingWindow& window, TRunState& state, const TLocaleSettings& locale,
                const TScanOptions& options) {
  window.ClearResult();
  window.SetBusyCursor(true);
  window.ShowStop(true);
  state.Tag = 0;
  state.FileCount = 0;
  state.UnreadFolders = 0;
  state.ResetList(window.NumberValue());
  const TStopwatch stopwatch;
  const std::string rootPath = window.RootPath();
  if (!rootPath.empty()) {
    try {
      Walk(window, state, rootPath, options);
    } catch (const std::bad_alloc&) {
      window.SetBusyCursor(false);
      window.ShowStop(false);
      throw;
    }
  }
  if (window.TakesReportInParts()) {
    WriteReport(state.FileList, state.FileCount, locale,
                [&](std::string_view lines) { window.AppendLines(lines); });
  } else {
    window.AppendLines(ReportText(state.FileList, state.FileCount, locale));
  }
  window.CaretToStart();
  window.SetRunTimeText(RunTimeText(stopwatch.Seconds(), locale));
  window.ShowUnreadFolders(state.UnreadFolders);
  window.SetBusyCursor(false);
  window.ShowStop(false);
}

}  // namespace quarrow
