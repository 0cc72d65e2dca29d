/*
 * Turns the command line into one listing run and an exit status. main checks the arguments, the
 * folder, the CSV target and the saved list first, so that a mistake there costs no walk. Run then
 * walks the folder, has the observer show the report and the run time, lets WriteFormat write what
 * takes the report's place, and saves the CSV file last. The status is 2 for a usage error or a
 * saved list that cannot be read, 1 for other failures, 130 for a stopped run, and 0 otherwise.
 */
#include <atomic>
#include <cerrno>
#include <clocale>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "actions/CsvExport.h"
#include "actions/SavedListFile.h"
#include "cli/CliArgs.h"
#include "cli/ComparedReport.h"
#include "cli/CsvTarget.h"
#include "cli/FolderReport.h"
#include "cli/JsonDocument.h"
#include "cli/NullRecords.h"
#include "cli/TerminalObserver.h"
#include "engine/ListingRun.h"
#include "engine/ReportText.h"
#include "engine/RunFilters.h"
#include "engine/RunObserver.h"
#include "engine/RunRequest.h"
#include "engine/RunState.h"
#include "engine/RunTexts.h"
#include "engine/SavedList.h"
#include "engine/ShownPath.h"
#include "platform/FolderRead.h"
#include "platform/LocaleSettings.h"
#include "platform/MountTable.h"
#include "platform/ProgramStart.h"
#include "platform/TextOutput.h"

namespace {

using namespace quarrow;

constexpr std::string_view kVersion =
    "quarrow-cli " QUARROW_VERSION
    "\n"
    "Copyright (C) 2026 The Quarrow developers\n"
    "License MIT: <https://opensource.org/licenses/MIT>.\n"
    "This is free software: you are free to change and redistribute it.\n"
    "There is NO WARRANTY, to the extent permitted by law.\n";

// volatile sig_atomic_t is the type a signal handler may store to while the program goes on
// reading it.
volatile std::sig_atomic_t GStopRequested = 0;

int UsageError(const std::string& reason) {
  std::fprintf(stderr, "quarrow-cli: %s (see quarrow-cli --help)\n", reason.c_str());
  return 2;
}

int OutputError(int error) {
  std::fprintf(stderr, "quarrow-cli: cannot write standard output: %s\n", std::strerror(error));
  return 1;
}

// The earlier error wins: (ENOSPC, EIO) gives ENOSPC, and (0, EIO) gives EIO. Both arguments are
// evaluated before the call, so a step passed as the second one runs even when the first has
// failed.
int FirstError(int first, int second) {
  return first != 0 ? first : second;
}

int PrintText(std::string_view text) {
  TTextOutput out;
  int error = out.Duplicate(fileno(stdout));
  if (error == 0) {
    error = out.Write(text);
    // Close runs after a failed Write too, and its error counts where Write had none, so text lost
    // only on closing still ends with status 1.
    error = FirstError(error, out.Close());
  }
  return error != 0 ? OutputError(error) : 0;
}

// After the report's count, where filters narrowed what it lists: which.
int WriteFilterLine(TTextOutput& out, const TCliArgs& args) {
  if (args.FilterWords.empty()) {
    return 0;
  }
  std::string line = "Filters in force:";
  for (const std::string& word : args.FilterWords) {
    line += ' ';
    AppendShownPath(line, word);
  }
  return out.Write(line + '\n');
}

// What takes the report's place on standard output, once the run is over.
int WriteFormat(TTextOutput& out, const TCliArgs& args, const TRunState& state,
                const std::string& rootPath, bool stopped, const TSavedList* saved) {
  // Lives to the end of the function because TJsonRun holds only a pointer to it; stays empty when
  // no saved list was given.
  std::optional<TComparedRun> compared;
  if (saved != nullptr) {
    compared = CompareRunWithSaved(state.FileList, *saved, state.Locale());
  }
  switch (args.Format) {
    case TOutputFormat::Report:
      // The folder report is tested first, so with folders the comparison is not written in this
      // format; the JSON document can carry both.
      if (args.Folders) {
        if (const int error =
                WriteFolderReport(out, state.Folders, state.FileCount, args.OnDisk, state.Locale());
            error != 0) {
          return error;
        }
        return WriteFilterLine(out, args);
      }
      // The plain report: ShowResult has written it and Run has added the filter line, so writing
      // here would repeat them.
      if (!compared) {
        return 0;
      }
      if (const int error = WriteComparedReport(out, state.FileList, state.FileCount, *saved,
                                                *compared, state.Locale());
          error != 0) {
        return error;
      }
      return WriteFilterLine(out, args);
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
                                .UnreadFolders = state.UnreadFolders,
                                .Saved = saved,
                                .Compared = compared ? &*compared : nullptr,
                                .Filters = args.FilterWords,
                                .Folders = args.Folders ? &state.Folders : nullptr});
  }
  return 0;
}

int Run(const TCliArgs& args, const std::string& rootPath, const TSavedList* saved) {
  TTextOutput out;
  // A failure here does not end the run. The walk, the run time and the CSV file still go ahead,
  // nothing is written to out, and outError decides the status further down.
  int outError = out.Duplicate(fileno(stdout));
  // Compared with a saved list, the report is written with its column of changes; with the
  // largest folders, they take the files' place.
  const bool report =
      args.Format == TOutputFormat::Report && outError == 0 && saved == nullptr && !args.Folders;

  const TLocaleSettings locale = ReadLocaleSettings();
  TRunState state(locale);
  TTerminalObserver observer(locale);
  TRunRequest request{.RootPath = rootPath, .MaxFiles = args.Number, .Options = {}};
  if (args.Workers) {
    request.Options.Workers = *args.Workers;
    request.Options.MostWorkers = *args.Workers;
  }
  request.Options.OnDisk = args.OnDisk;
  request.Filters = args.Filters;
  // The one number from the command line limits the files and, where folders are wanted, the
  // folders as well.
  request.MaxFolders = args.Folders ? args.Number : 0;
  {
    // The braces bound the life of this guard: it is destroyed as soon as RunListing returns,
    // before any result is written.
    const TStopOnInterrupt stop(state.Tag, GStopRequested);
    RunListing(request, state, observer);
  }

  // From here Ctrl-C ends the program at once, also while a slow reader holds up the output.
  const TRunOutcome& outcome = *observer.Outcome();
  // Called with null when there is no plain report, since it also puts the run time and the unread
  // folders on stderr. It reads the outcome that RunEnded stored, so it must follow RunListing.
  int reportError = observer.ShowResult(report ? &out : nullptr);
  if (report && reportError == 0) {
    reportError = WriteFilterLine(out, args);
  }
  // reportError is non-zero only for the plain report, and for that WriteFormat writes nothing, so
  // calling it regardless sends no output after a failed write.
  if (outError == 0) {
    outError =
        FirstError(reportError, WriteFormat(out, args, state, rootPath, outcome.Stopped, saved));
    // Closed before the status is settled, so that an error that shows only on closing is reported
    // like a failed write.
    outError = FirstError(outError, out.Close());
  }
  // Later checks overwrite earlier ones: a run stopped by Ctrl-C has 130, but if its output then
  // fails to be written it ends with 1.
  int status = 0;
  if (outcome.Stopped) {
    std::fputs(args.Folders ? "The run was stopped: the list holds the folders read to the end "
                              "before the stop.\n"
                            : "The run was stopped: the list holds the files found before the "
                              "stop.\n",
               stderr);
    status = 130;
  }
  if (outcome.RootError != 0) {
    // Named already where it counts among the unread folders.
    if (outcome.UnreadList.empty() || outcome.UnreadList.front().Path != rootPath) {
      TTerminalObserver::ShowCannotRead(rootPath, outcome.RootError);
    }
    status = 1;
  }
  if (outError != 0) {
    status = OutputError(outError);
  }
  // A run that failed keeps an earlier file.
  if (args.CsvFile && outcome.RootError == 0) {
    // Reached after a stop or a failed standard output as well, since only a root error holds it
    // back; a stopped run saves the files it had found.
    if (const int error = SaveCsvFile(state.FileList, *args.CsvFile, TPipeReader::Await);
        error != 0) {
      std::fprintf(stderr, "%s.\n", SaveErrorText(error, *args.CsvFile).c_str());
      status = 1;
    }
  }
  return status;
}

}  // namespace

int main(int argc, char** argv) {
  // Comes before anything is opened: a new file gets the lowest free descriptor, so with
  // descriptor 1 or 2 closed it could receive what is meant for standard output or stderr.
  OccupyClosedStandardStreams();
  FailWritesPastTheSizeLimit();
  // A program starts in the "C" locale; this takes the one set in the environment, which the texts
  // of strerror follow.
  std::setlocale(LC_ALL, "");
  const TConsoleOutput console;
  TCliArgs args;
  if (const auto error = ParseCliArgs(ProgramArguments(argc, argv), args)) {
    return UsageError(*error);
  }
  // Answered before any folder is looked at, so a PATH that does not exist does not get in the
  // way. Help wins when both are given.
  if (args.Help || args.Version) {
    return PrintText(args.Help ? std::string_view(kCliHelp) : kVersion);
  }
  if (args.Path) {
    // A folder that cannot be reached is still a folder: the system says why.
    const int error = FolderPathError(*args.Path);
    // A missing path or a path to a file is a mistake in the command and ends with 2; another
    // error, such as EACCES, ends with 1.
    if (error == ENOENT || error == ENOTDIR) {
      return UsageError("not a folder: " + ShownPath(*args.Path));
    }
    if (error != 0) {
      TTerminalObserver::ShowCannotRead(*args.Path, error);
      return 1;
    }
  }
  const std::string rootPath = args.Path ? RootPathOf(*args.Path) : CurrentDriveRootPath();
  if (rootPath.empty()) {
    return UsageError(std::string("the current folder no longer exists; give ") +
                      (args.Path ? "an absolute PATH" : "a PATH"));
  }
  // Known now, not after a walk that may take minutes.
  if (args.CsvFile) {
    if (const int error = CsvTargetError(*args.CsvFile); error != 0) {
      std::fprintf(stderr, "%s.\n", SaveErrorText(error, *args.CsvFile).c_str());
      return 1;
    }
  }
  std::optional<TSavedList> saved;
  // Read before the walk, so that a bad list is reported at once. A non-empty Error marks the
  // failure. The list stays in main, which outlives Run, and Run gets a pointer.
  if (args.CompareFile) {
    saved = ReadSavedList(*args.CompareFile);
    if (!saved->Error.empty()) {
      std::fprintf(stderr, "quarrow-cli: cannot compare with %s\n", saved->Error.c_str());
      return 2;
    }
  }
  // Only running out of memory is caught, and only from Run; unwinding has destroyed Run's objects
  // by the time the message is printed.
  try {
    return Run(args, rootPath, saved ? &*saved : nullptr);
  } catch (const std::bad_alloc& failure) {
    std::fprintf(stderr, "%s.\n", FailureText(failure).c_str());
    return 1;
  }
}
