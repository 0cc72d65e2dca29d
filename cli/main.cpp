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
#include "platform/FolderReader.h"
#include "platform/LocaleSettings.h"
#include "platform/MountTable.h"
#include "platform/ProgramStart.h"

namespace {

volatile std::sig_atomic_t StopRequested = 0;

int UsageError(const std::string& reason) {
  std::fprintf(stderr, "quarrow-cli: %s (see quarrow-cli --help)\n", reason.c_str());
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  using namespace quarrow;
  std::setlocale(LC_ALL, "");
  const TConsoleOutput console;
  TCliArgs args;
  if (const auto error = ParseCliArgs(ProgramArguments(argc, argv), args)) {
    return UsageError(*error);
  }
  if (args.Help) {
    std::fputs(kCliHelp, stdout);
    return 0;
  }
  if (args.Path && !FolderIdentity(*args.Path)) {
    return UsageError("not a folder: " + *args.Path);
  }
  const std::string rootPath = args.Path ? AsRootPath(*args.Path) : CurrentDriveRootPath();

  StopOnInterrupt(StopRequested);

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
