#include <sys/stat.h>

#include <clocale>
#include <csignal>
#include <cstdio>
#include <string>
#include <vector>

#include "actions/CsvExport.h"
#include "cli/CliArgs.h"
#include "cli/TerminalWindow.h"
#include "engine/ListingRun.h"
#include "engine/RunState.h"
#include "platform/LocaleSettings.h"
#include "platform/MountTable.h"

namespace {

volatile std::sig_atomic_t StopRequested = 0;

void RequestStop(int) {
  StopRequested = 1;
}

int UsageError(const std::string& reason) {
  std::fprintf(stderr, "quarrow-cli: %s (see quarrow-cli --help)\n", reason.c_str());
  return 2;
}

bool IsFolder(const std::string& path) {
  struct stat info {};
  return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

}  // namespace

int main(int argc, char** argv) {
  using namespace quarrow;
  std::setlocale(LC_ALL, "");
  TCliArgs args;
  if (const auto error = ParseCliArgs(std::vector<std::string>(argv + 1, argv + argc), args)) {
    return UsageError(*error);
  }
  if (args.Help) {
    std::fputs(kCliHelp, stdout);
    return 0;
  }
  if (args.Path && !IsFolder(*args.Path)) {
    return UsageError("not a folder: " + *args.Path);
  }
  const std::string rootPath = args.Path ? AsRootPath(*args.Path) : CurrentDriveRootPath();

  struct sigaction stop {};
  stop.sa_handler = RequestStop;
  stop.sa_flags = SA_RESTART;  // an interrupted folder read must not cut a folder short
  sigaction(SIGINT, &stop, nullptr);

  const TLocaleSettings locale = ReadLocaleSettings();
  TRunState state(locale);
  TTerminalWindow window(state, locale, rootPath, args.Number, StopRequested);
  TScanOptions options;
  if (args.Workers) {
    options.Workers = *args.Workers;
    options.MostWorkers = *args.Workers;
  }
  RunListing(window, state, locale, options);

  if (args.CsvFile) {
    if (const int error = SaveCsvFile(state.FileList, *args.CsvFile); error != 0) {
      std::fprintf(stderr, "%s.\n", SaveErrorText(error).c_str());
      return 1;
    }
  }
  return 0;
}
