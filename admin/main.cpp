// Runs as root through pkexec for the window's "List as administrator": lists ROOT's N largest
// files and does nothing else. It reads no file's content, acts on no file and writes nowhere but
// to its standard streams: the records on standard output, in quarrow-cli --null's form, then one
// line of counts on standard error. Standard input is its stop: once it ends (the window closed
// the pipe or went away) or carries anything, the helper ends at once, writing nothing more.

#include <poll.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <new>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "admin/AdminArgs.h"
#include "cli/NullRecords.h"
#include "engine/ListingRun.h"
#include "engine/RunObserver.h"
#include "engine/RunRequest.h"
#include "engine/RunState.h"
#include "engine/ShownPath.h"
#include "platform/FolderRead.h"
#include "platform/LocaleSettings.h"
#include "platform/ProgramStart.h"
#include "platform/TextOutput.h"

namespace {

using namespace quarrow;

constexpr int kStoppedStatus = 130;

int Refused(const std::string& reason) {
  std::fprintf(stderr, "quarrow-admin-list: %s\n", reason.c_str());
  return 2;
}

// Nothing of the caller's environment reaches a program that runs as root: no locale, no zone, no
// search path. Dates are then the system's local time and the C locale's.
void CleanEnvironment() {
  clearenv();
}

// The window that started the helper is its parent: when the parent goes, so does the helper.
bool DiesWithParent() {
  const pid_t parent = getppid();
  return prctl(PR_SET_PDEATHSIG, SIGKILL) == 0 && getppid() == parent && parent != 1;
}

void EndOnStandardInput() {
  std::thread([] {
    pollfd input{.fd = STDIN_FILENO, .events = POLLIN, .revents = 0};
    while (poll(&input, 1, -1) < 0) {
    }
    _exit(kStoppedStatus);
  }).detach();
}

class TSilentObserver final : public TRunObserver {
 public:
  void ShowProgress(const TScanProgress&) override {}
  void RunEnded(const TRunOutcome& outcome) override {
    FileCount = outcome.FileCount;
    UnreadFolders = outcome.UnreadFolders;
    RootError = outcome.RootError;
  }

  int64_t FileCount = 0;
  int64_t UnreadFolders = 0;
  int RootError = 0;
};

int List(const TAdminArgs& args) {
  const TLocaleSettings locale = ReadLocaleSettings();
  TRunState state(locale);
  TSilentObserver observer;
  RunListing({.RootPath = args.RootPath, .MaxFiles = args.Number, .Options = {}}, state, observer);
  if (observer.RootError != 0) {
    std::string shown;
    AppendShownPath(shown, args.RootPath);
    std::fprintf(stderr, "quarrow-admin-list: cannot read %s: %s\n", shown.c_str(),
                 std::strerror(observer.RootError));
    return 1;
  }
  TTextOutput out;
  int error = out.Duplicate(STDOUT_FILENO);
  if (error == 0) {
    error = WriteNullRecords(out, state.FileList);
    const int closed = out.Close();
    error = error != 0 ? error : closed;
  }
  if (error != 0) {
    std::fprintf(stderr, "quarrow-admin-list: cannot write standard output: %s\n",
                 std::strerror(error));
    return 1;
  }
  std::fprintf(stderr, "%lld files examined, %lld folders could not be read\n",
               static_cast<long long>(observer.FileCount),
               static_cast<long long>(observer.UnreadFolders));
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  OccupyClosedStandardStreams();
  CleanEnvironment();
  if (!DiesWithParent()) {
    return kStoppedStatus;
  }
  TAdminArgs args;
  if (const auto error = ParseAdminArgs(std::vector<std::string>(argv + 1, argv + argc), args)) {
    return Refused(*error);
  }
  if (!FolderIdentity(args.RootPath)) {
    std::string shown;
    AppendShownPath(shown, args.RootPath);
    return Refused("not a folder: " + shown);
  }
  EndOnStandardInput();
  try {
    return List(args);
  } catch (const std::bad_alloc&) {
    std::fputs("quarrow-admin-list: out of memory\n", stderr);
    return 1;
  }
}
