#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "engine/RunObserver.h"
#include "platform/LocaleSettings.h"
#include "platform/Stopwatch.h"
#include "platform/TextOutput.h"

namespace quarrow {

// A run as a terminal shows it: on a terminal, live progress on stderr while the walk goes on,
// redrawn as often as the walk tells it and erased when the walk ends; then, once the front end
// asks (after the walk, so that Ctrl-C no longer stops a walk but ends the program while a slow
// reader holds up the report), the report and the run time. The run time counts from the observer's
// making to the walk's end.
class TTerminalObserver final : public TRunObserver {
 public:
  explicit TTerminalObserver(const TLocaleSettings& locale);

  void ShowProgress(const TScanProgress& progress) override;
  void RunEnded(const TRunOutcome& outcome) override;
  // Erases the progress line, if one is shown.
  void EraseProgress();

  // How the run ended; null until it has.
  const TRunOutcome* Outcome() const { return FOutcome ? &*FOutcome : nullptr; }
  // Writes the report to `report` (standard output, or none when another format takes its place),
  // then the run time, a line for each unread folder named and their count to stderr. Returns 0, or
  // the errno of the first failed write of the report. Only after the run has ended.
  int ShowResult(TTextOutput* report) const;

  static void ShowUnreadFolders(int64_t count, const TLocaleSettings& locale);
  // One line on stderr, as du and find write it: "quarrow-cli: cannot read 'PATH': REASON", the
  // path shown as every name is shown, the reason in the system's words.
  static void ShowCannotRead(const std::string& path, int error);

 private:
  const TLocaleSettings& FLocale;
  const bool FShowProgress;
  bool FProgressShown = false;
  TStopwatch FSinceStart;
  double FRunSeconds = 0;
  std::optional<TRunOutcome> FOutcome;
};

}  // namespace quarrow
