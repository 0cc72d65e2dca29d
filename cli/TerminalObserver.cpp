#include "cli/TerminalObserver.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/ProgressText.h"
#include "engine/ReportText.h"
#include "engine/RunTexts.h"
#include "engine/ShownPath.h"
#include "engine/UnreadFolder.h"
#include "platform/ProgramStart.h"

namespace quarrow {

namespace {

// Columns the progress line leaves free: the terminal echoes Ctrl-C as "^C" after it, and an echo
// that wrapped to the next row would leave the line above out of the erasure's reach.
constexpr size_t kEchoRoom = 3;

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

TTerminalObserver::TTerminalObserver(const TLocaleSettings& locale)
    : FLocale(locale), FShowProgress(ErrorStreamIsTerminal()) {}

void TTerminalObserver::RunEnded(const TRunOutcome& outcome) {
  FRunSeconds = FSinceStart.Seconds();
  EraseProgress();
  FOutcome.emplace(outcome);
}

int TTerminalObserver::ShowResult(TTextOutput* report) const {
  int error = 0;
  if (report != nullptr) {
    // Written out part by part as it is made, so that a long report is never held whole.
    WriteReport(FOutcome->FileList, FOutcome->FileCount, FLocale, [&](std::string_view lines) {
      if (error == 0) {
        error = report->Write(lines);
      }
    });
  }
  std::fprintf(stderr, "%s\n", RunTimeText(FRunSeconds, FLocale).c_str());
  for (const TUnreadFolder& folder : FOutcome->UnreadList) {
    ShowCannotRead(folder.Path, folder.Error);
  }
  ShowUnreadFolders(FOutcome->UnreadFolders, FLocale);
  return error;
}

void TTerminalObserver::ShowUnreadFolders(int64_t count, const TLocaleSettings& locale) {
  if (count != 0) {
    std::fprintf(stderr, "%s\n", UnreadFoldersText(count, locale).c_str());
  }
}

void TTerminalObserver::ShowCannotRead(const std::string& path, int error) {
  std::fprintf(stderr, "quarrow-cli: cannot read '%s': %s\n", ShownPath(path).c_str(),
               std::strerror(error));
}

void TTerminalObserver::ShowProgress(const TScanProgress& progress) {
  if (!FShowProgress) {
    return;
  }
  const std::string line = FitWidth(ProgressText(progress, FLocale),
                                    std::max(ErrorStreamColumns(), kEchoRoom + 1) - kEchoRoom);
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
