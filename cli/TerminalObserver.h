#pragma once

#include <cstdint>
#include <string>

#include "engine/RunObserver.h"
#include "platform/LocaleSettings.h"
#include "platform/Stopwatch.h"
#include "platform/TextOutput.h"

namespace quarrow {

// A run as a terminal shows it: the report to `report` (standard output, or none when another
// format takes its place), then the run time and the unread folders on stderr; on a terminal, live
// progress on stderr while the walk goes on, redrawn at most ten times a second and erased before
// anything else is written there. The run time counts from the observer's making.
class TTerminalObserver final : public TRunObserver {
 public:
  TTerminalObserver(const TLocaleSettings& locale, TTextOutput* report);

  // 0, or the errno of the first failed write of the report.
  int ReportError() const { return FReportError; }

  void ShowProgress(const TScanProgress& progress) override;
  void RunEnded(const TRunOutcome& outcome) override;
  // Erases the progress line, if one is shown.
  void EraseProgress();

  static void ShowUnreadFolders(int64_t count);

 private:
  const TLocaleSettings& FLocale;
  TTextOutput* const FReport;
  int FReportError = 0;
  const bool FShowProgress;
  bool FProgressShown = false;
  TStopwatch FSinceStart;
  double FLastDrawn = -1;
};

}  // namespace quarrow
