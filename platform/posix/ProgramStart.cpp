/*
 * Serves a program's start: its arguments, a flag raised on Ctrl+C, and what the error stream is
 * attached to. The signal handler only stores 1 through StopFlag, so the flag must live as long as
 * the handler is installed.
 */
#include "platform/ProgramStart.h"

#include <sys/ioctl.h>
#include <unistd.h>

namespace quarrow {

namespace {

volatile std::sig_atomic_t* StopFlag = nullptr;

void RequestStop(int) {
  *StopFlag = 1;
}

}  // namespace

std::vector<std::string> ProgramArguments(int argc, char** argv) {
  // Skips the program's name; with argc 0 the range is empty.
  return std::vector<std::string>(argv + (argc > 0), argv + argc);
}

void StopOnInterrupt(volatile std::sig_atomic_t& flag) {
  // Set before sigaction, because the handler may run as soon as it is installed.
  StopFlag = &flag;
  struct sigaction stop {};
  stop.sa_handler = RequestStop;
  stop.sa_flags = SA_RESTART;  // an interrupted folder read must not cut a folder short
  sigaction(SIGINT, &stop, nullptr);
}

bool ErrorStreamIsTerminal() {
  return isatty(STDERR_FILENO) == 1;
}

size_t ErrorStreamColumns() {
  winsize size{};
  if (ioctl(STDERR_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 1) {
    return size.ws_col;
  }
  return 80;
}

TConsoleOutput::TConsoleOutput() = default;
TConsoleOutput::~TConsoleOutput() = default;

}  // namespace quarrow
