/*
 * Sets up the process's arguments, standard streams and signals, and asks about its terminal. The
 * interrupt handler reaches its two flags through globals, so one TStopOnInterrupt at a time can
 * be in effect.
 */
#include "platform/ProgramStart.h"

#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>

namespace quarrow {

namespace {

volatile std::sig_atomic_t* GStopRequested = nullptr;
// Lock-free, so that the handler may set it.
std::atomic<int32_t>* GStopFlag = nullptr;
static_assert(std::atomic<int32_t>::is_always_lock_free);

void RequestStop(int) {
  *GStopRequested = 1;
  GStopFlag->store(1);
}

}  // namespace

std::vector<std::string> ProgramArguments(int argc, char** argv) {
  // With an argc of 0 there is no name to skip, and the range is empty.
  return std::vector<std::string>(argv + (argc > 0), argv + argc);
}

void OccupyClosedStandardStreams() {
  for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
    if (fcntl(fd, F_GETFD) == -1 && errno == EBADF) {
      // open takes the lowest free number, which is fd itself, since the loop has seen to the
      // lower ones.
      open("/dev/null", fd == STDIN_FILENO ? O_WRONLY : O_RDONLY);
    }
  }
}

void FailWritesPastTheSizeLimit() {
  signal(SIGXFSZ, SIG_IGN);
}

TStopOnInterrupt::TStopOnInterrupt(std::atomic<int32_t>& stopFlag,
                                   volatile std::sig_atomic_t& requested) {
  struct sigaction current {};
  sigaction(SIGINT, nullptr, &current);
  if (current.sa_handler == SIG_IGN) {
    return;
  }
  // The pointers are set before the handler is installed, as an interrupt may arrive right after
  // and the handler does not check them for null.
  GStopFlag = &stopFlag;
  GStopRequested = &requested;
  struct sigaction stop {};
  stop.sa_handler = RequestStop;
  stop.sa_flags = SA_RESTART;  // an interrupted folder read must not cut a folder short
  FInstalled = sigaction(SIGINT, &stop, nullptr) == 0;
}

TStopOnInterrupt::~TStopOnInterrupt() {
  if (FInstalled) {
    signal(SIGINT, SIG_DFL);
  }
}

bool ErrorStreamIsTerminal() {
  return isatty(STDERR_FILENO) == 1;
}

size_t ErrorStreamColumns() {
  winsize size{};
  // A terminal may report 0 columns when it does not know its size.
  if (ioctl(STDERR_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 1) {
    return size.ws_col;
  }
  return 80;
}

TConsoleOutput::TConsoleOutput() = default;
TConsoleOutput::~TConsoleOutput() = default;

}  // namespace quarrow
