#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <clocale>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "actions/CsvExport.h"
#include "cli/CliArgs.h"
#include "cli/JsonDocument.h"
#include "cli/NullRecords.h"
#include "cli/TerminalWindow.h"
#include "engine/ListingRun.h"
#include "engine/RunState.h"
#include "platform/LocaleSettings.h"
#include "platform/MountTable.h"
#include "platform/TextOutput.h"

namespace {

using namespace quarrow;

constexpr std::string_view kVersion = "quarrow-cli " QUARROW_VERSION "\n";

volatile std::sig_atomic_t GStopRequested = 0;
// The run's stop flag while Ctrl-C stops the run; lock-free, so that the handler may set it.
std::atomic<int32_t>* GStopFlag = nullptr;
static_assert(std::atomic<int32_t>::is_always_lock_free);

void RequestStop(int) {
  GStopRequested = 1;
  GStopFlag->store(1);
}

// While it lives, Ctrl-C sets the run's stop flag; an interrupt ignored from the start (a
// background job) stays ignored. Afterwards Ctrl-C ends the program at once, also in a save that
// waits for a pipe's reader.
class TStopOnInterrupt {
 public:
  explicit TStopOnInterrupt(std::atomic<int32_t>& stopFlag) {
    struct sigaction current {};
    sigaction(SIGINT, nullptr, &current);
    if (current.sa_handler == SIG_IGN) {
      return;
    }
    GStopFlag = &stopFlag;
    struct sigaction stop {};
    stop.sa_handler = RequestStop;
    stop.sa_flags = SA_RESTART;  // an interrupted folder read must not cut a folder short
    FInstalled = sigaction(SIGINT, &stop, nullptr) == 0;
  }
  ~TStopOnInterrupt() {
    if (FInstalled) {
      signal(SIGINT, SIG_DFL);
    }
  }
  TStopOnInterrupt(const TStopOnInterrupt&) = delete;
  TStopOnInterrupt& operator=(const TStopOnInterrupt&) = delete;

 private:
  bool FInstalled = false;
};

// A descriptor 0-2 closed at the start gets /dev/null, opened the wrong way round, so that no file
// opened later takes its number and a write to a closed standard output fails as it should.
void OccupyClosedStandardDescriptors() {
  for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
    if (fcntl(fd, F_GETFD) == -1 && errno == EBADF) {
      open("/dev/null", fd == STDIN_FILENO ? O_WRONLY : O_RDONLY);
    }
  }
}

int UsageError(const std::string& reason) {
  std::fprintf(stderr, "quarrow-cli: %s (see quarrow-cli --help)\n", reason.c_str());
  return 2;
}

int OutputError(int error) {
  std::fprintf(stderr, "quarrow-cli: cannot write standard output: %s\n", std::strerror(error));
  return 1;
}

bool IsFolder(const std::string& path) {
  struct stat info {};
  return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

int FirstError(int first, int second) {
  return first != 0 ? first : second;
}

int PrintText(std::string_view text) {
  TTextOutput out;
  int error = out.Duplicate(STDOUT_FILENO);
  if (error == 0) {
    error = out.Write(text);
    error = FirstError(error, out.Close());
  }
  return error != 0 ? OutputError(error) : 0;
}

// What takes the report's place on standard output, once the run is over.
int WriteFormat(TTextOutput& out, const TCliArgs& args, const TRunState& state,
                const std::string& rootPath, bool stopped) {
  switch (args.Format) {
    case TOutputFormat::Report:
      return 0;
    case TOutputFormat::Csv:
      return WriteCsvTo(out, state.FileList);
    case TOutputFormat::Null:
      return WriteNullRecords(out, state.FileList);
    case TOutputFormat::Json:
      return WriteJsonDocument(out, state.FileList,
                               {.Root = rootPath,
                                .FileCount = state.FileCount,
                                .OnDisk = args.OnDisk,
                                .Stopped = stopped,
                                .UnreadFolders = state.UnreadFolders});
  }
  return 0;
}

int Run(const TCliArgs& args, const std::string& rootPath) {
  TTextOutput out;
  int outError = out.Duplicate(STDOUT_FILENO);
  const bool report = args.Format == TOutputFormat::Report && outError == 0;

  const TLocaleSettings locale = ReadLocaleSettings();
  TRunState state(locale);
  TTerminalWindow window(state, locale, rootPath, args.Number, GStopRequested,
                         report ? &out : nullptr);
  TScanOptions options;
  if (args.Workers) {
    options.Workers = *args.Workers;
    options.MostWorkers = *args.Workers;
  }
  options.OnDisk = args.OnDisk;
  {
    const TStopOnInterrupt stop(state.Tag);
    RunListing(window, state, locale, options);
  }

  // Ctrl-C came in time to stop the walk, whether or not there was anything left to walk.
  const bool stopped = state.Tag != 0;
  if (outError == 0) {
    outError = FirstError(window.ReportError(), WriteFormat(out, args, state, rootPath, stopped));
    outError = FirstError(outError, out.Close());
  }
  int status = 0;
  if (stopped) {
    std::fputs("The run was stopped: the list holds the files found before the stop.\n", stderr);
    status = 130;
  }
  if (outError != 0) {
    status = OutputError(outError);
  }
  if (args.CsvFile) {
    if (const int error = SaveCsvFile(state.FileList, *args.CsvFile, TPipeReader::Await);
        error != 0) {
      std::fprintf(stderr, "%s.\n", SaveErrorText(error).c_str());
      status = 1;
    }
  }
  return status;
}

}  // namespace

int main(int argc, char** argv) {
  OccupyClosedStandardDescriptors();
  std::setlocale(LC_ALL, "");
  TCliArgs args;
  if (const auto error = ParseCliArgs(std::vector<std::string>(argv + 1, argv + argc), args)) {
    return UsageError(*error);
  }
  if (args.Help || args.Version) {
    return PrintText(args.Help ? std::string_view(kCliHelp) : kVersion);
  }
  if (args.Path && !IsFolder(*args.Path)) {
    return UsageError("not a folder: " + *args.Path);
  }
  const std::string rootPath = args.Path ? AsRootPath(*args.Path) : CurrentDriveRootPath();
  if (rootPath.empty()) {
    return UsageError("the current folder no longer exists; give a PATH");
  }
  try {
    return Run(args, rootPath);
  } catch (const std::bad_alloc&) {
    std::fputs("Out of memory.\n", stderr);
    return 1;
  }
}
