#include "cli/TerminalObserver.h"

#include <cstdio>

#include "engine/ProgressText.h"
#include "engine/ReportText.h"
#include "platform/ProgramStart.h"

namespace quarrow {

namespace {

constexpr double kRedrawInterval = 0.1;

// Cuts a line to fit the terminal without splitting a UTF-8 sequence.
std::string FitWidth(std::string text, size_t width) {
  size_t characters = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80 && ++characters > width) {
      text.resize(i);
      break;
    }
  }
  return text;
}

}  // namespace

TTerminalObserver::TTerminalObserver(const TLocaleSettings& locale, TTextOutput* report)
    : FLocale(locale), FReport(report), FShowProgress(ErrorStreamIsTerminal()) {}

void TTerminalObserver::RunEnded(const TRunOutcome& outcome) {
  EraseProgress();
  if (FReport != nullptr) {
    // Written out part by part as it is made, so that a long report is never held whole.
    WriteReport(outcome.FileList, outcome.FileCount, FLocale, [&](std::string_view lines) {
      if (FReportError == 0) {
        FReportError = FReport->Write(lines);
      }
    });
  }
  std::fprintf(stderr, "%s\n", RunTimeText(FSinceStart.Seconds(), FLocale).c_str());
  ShowUnreadFolders(outcome.UnreadFolders);
}

void TTerminalObserver::ShowUnreadFolders(int64_t count) {
  if (count != 0) {
    std::fprintf(stderr, "%lld %s could not be read\n", static_cast<long long>(count),
                 count == 1 ? "folder" : "folders");
  }
}

void TTerminalObserver::ShowProgress(const TScanProgress& progress) {
  if (!FShowProgress) {
    return;
  }
  const double now = FSinceStart.Seconds();
  if (now - FLastDrawn < kRedrawInterval) {
    return;
  }
  FLastDrawn = now;
  const std::string line = FitWidth(ProgressText(progress, FLocale), ErrorStreamColumns() - 1);
  std::fprintf(stderr, "\r%s\x1b[K", line.c_str());
  std::fflush(stderr);
  FProgressShown = true;
}

void TTerminalObserver::EraseProgress() {
  if (FProgressShown) {
    std::fputs("\r\x1b[K", stderr);
    std::fflush(stderr);
    FProgressShown = false;
  }
}

}  // namespace quarrow
