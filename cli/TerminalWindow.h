#pragma once

#include <csignal>
#include <cstdio>
#include <string>

#include "engine/ListingWindow.h"
#include "engine/RunState.h"
#include "platform/LocaleSettings.h"
#include "platform/Stopwatch.h"
#include "platform/TextOutput.h"

namespace quarrow {

// The window operations over a terminal: the report to `report` (standard output, or none when
// another format takes its place), the run time to stderr, and on a terminal live progress on
// stderr, redrawn at most ten times a second and erased at the end. Ctrl-C sets the stop flag
// itself; one that came before the run had reset the flag is taken in at the first progress.
class TTerminalWindow final : public TListingWindow {
 public:
  TTerminalWindow(TRunState& state, const TLocaleSettings& locale, std::string rootPath,
                  int32_t number, const volatile std::sig_atomic_t& stopRequested,
                  TTextOutput* report);

  // 0, or the errno of the first failed write of the report.
  int ReportError() const { return FReportError; }

  std::string RootPath() override { return FRootPath; }
  int32_t NumberValue() override { return FNumber; }
  void ClearResult() override {}
  void AppendLines(std::string_view lines) override;
  bool TakesReportInParts() const override { return true; }
  void CaretToStart() override {}
  void ShowStop(bool) override {}
  void SetBusyCursor(bool busy) override;
  void SetRunTimeText(const std::string& text) override;
  void ShowProgress(const TScanProgress& progress) override;
  void ShowUnreadFolders(int64_t count) override;

 private:
  void EraseProgress();

  TRunState& FState;
  const TLocaleSettings& FLocale;
  const std::string FRootPath;
  const int32_t FNumber;
  const volatile std::sig_atomic_t& FStopRequested;
  TTextOutput* const FReport;
  int FReportError = 0;
  const bool FShowProgress;
  bool FProgressShown = false;
  TStopwatch FSinceStart;
  double FLastDrawn = -1;
};

}  // namespace quarrow
