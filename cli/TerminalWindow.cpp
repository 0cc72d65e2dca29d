/*
 * Shows a run on a terminal: the report goes to the given output, the progress, run time and
 * unread folders to stderr. The progress line is drawn over itself, and FProgressShown tells
 * whether one has to be erased before the run time takes its place.
 */
#include "cli/TerminalWindow.h"

#include <atomic>
#include <cstdio>
#include <utility>

#include "engine/ProgressText.h"
#include "platform/ProgramStart.h"

namespace quarrow {

namespace {

constexpr double kRedrawInterval = 0.1;

// Cuts a line to fit the terminal without splitting a UTF-8 sequence.
std::string FitWidth(std::string text, size_t width) {
  size_t characters = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    // Continuation bytes (10xxxxxx) are not counted: at width 1, "é!" is cut to the two bytes of
    // "é".
    if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80 && ++characters > width) {
      text.resize(i);
      break;
    }
  }
  return text;
}

}  // namespace

TTerminalWindow::TTerminalWindow(TRunState& state, const TLocaleSettings& locale,
                                 std::string rootPath, int32_t number,
                                 const volatile std::sig_atomic_t& stopRequested,
                                 TTextOutput* report)
    : FState(state),
      FLocale(locale),
      FRootPath(std::move(rootPath)),
      FNumber(number),
      FStopRequested(stopRequested),
      FReport(report),
      FShowProgress(ErrorStreamIsTerminal()) {}

void TTerminalWindow::AppendLines(std::string_view lines) {
  // Nothing more is written after a failure, so FReportError keeps the first errno.
  if (FReport != nullptr && FReportError == 0) {
    FReportError = FReport->Write(lines);
  }
}

void TTerminalWindow::SetBusyCursor(bool busy) {
  if (!busy) {
    EraseProgress();
  }
}

void TTerminalWindow::SetRunTimeText(const std::string& text) {
  EraseProgress();
  std::fprintf(stderr, "%s\n", text.c_str());
}

void TTerminalWindow::ShowUnreadFolders(int64_t count) {
  if (count != 0) {
    std::fprintf(stderr, "%lld %s could not be read\n", static_cast<long long>(count),
                 count == 1 ? "folder" : "folders");
  }
}

void TTerminalWindow::ShowProgress(const TScanProgress& progress) {
  // Comes before the early returns, so that a stop request is taken in even when no progress is
  // shown or no redraw is due.
  if (FStopRequested) {
    FState.Tag = 1;
  }
  if (!FShowProgress) {
    return;
  }
  const double now = FSinceStart.Seconds();
  // FLastDrawn starts at -1, so the first call draws at once.
  if (now - FLastDrawn < kRedrawInterval) {
    return;
  }
  FLastDrawn = now;
  const std::string line = FitWidth(ProgressText(progress, FLocale), ErrorStreamColumns() - 1);
  // The carriage return goes back to the start of the row, and the escape sequence clears what a
  // longer line before it would leave at the end.
  std::fprintf(stderr, "\r%s\x1b[K", line.c_str());
  std::fflush(stderr);
  FProgressShown = true;
}

void TTerminalWindow::EraseProgress() {
  if (FProgressShown) {
    std::fputs("\r\x1b[K", stderr);
    std::fflush(stderr);
    FProgressShown = false;
  }
}

}  // namespace quarrow
