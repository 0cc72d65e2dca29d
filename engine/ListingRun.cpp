#include "engine/ListingRun.h"

#include "engine/FolderScan.h"
#include "engine/ReportText.h"
#include "platform/Stopwatch.h"

namespace quarrow {

void RunListing(TListingWindow& window, TRunState& state, const TLocaleSettings& locale,
                const TScanOptions& options) {
  (void)options;
  window.ClearResult();
  window.SetBusyCursor(true);
  window.ShowStop(true);
  state.Tag = 0;
  state.FileCount = 0;
  state.FileList.Reset(window.NumberValue());
  const TStopwatch stopwatch;
  const std::string rootPath = window.RootPath();
  if (!rootPath.empty()) {
    TPlainFolderSource source;
    TFolderScan scan(state, window, source);
    scan.ScanFolder(rootPath);
  }
  window.AppendLines(ReportText(state.FileList, state.FileCount, locale));
  window.CaretToStart();
  window.SetRunTimeText(RunTimeText(stopwatch.Seconds(), locale));
  window.SetBusyCursor(false);
  window.ShowStop(false);
}

}  // namespace quarrow
