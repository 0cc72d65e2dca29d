#include "engine/ListingRun.h"

#include <optional>

#include "engine/FolderScan.h"
#include "engine/ReadAheadSource.h"
#include "engine/ReportText.h"
#include "platform/Stopwatch.h"
#include "platform/UsedInodes.h"

namespace quarrow {

namespace {

void Walk(TListingWindow& window, TRunState& state, const std::string& rootPath,
          const TScanOptions& options) {
  TPlainFolderSource plain;
  std::optional<TReadAheadFolderSource> readAhead;
  if (options.Workers > 0) {
    readAhead.emplace(options.Workers, TReadAheadFolderSource::TFolderRead(), options.MostWorkers);
  }
  TFolderScan scan(state, window, readAhead ? *readAhead : static_cast<TFolderSource&>(plain),
                   options.OnDisk);
  if (readAhead) {
    readAhead->SetWaitHook([&] {
      window.ShowProgress(scan.Progress());
      return state.Tag == 0;
    });
  }
  scan.SetExpectedEntries(UsedInodesOfMount(rootPath));
  scan.ScanFolder(rootPath);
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
    Walk(window, state, rootPath, options);
  }
  window.AppendLines(ReportText(state.FileList, state.FileCount, locale));
  window.CaretToStart();
  window.SetRunTimeText(RunTimeText(stopwatch.Seconds(), locale));
  window.ShowUnreadFolders(state.UnreadFolders);
  window.SetBusyCursor(false);
  window.ShowStop(false);
}

}  // namespace quarrow
