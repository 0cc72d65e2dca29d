#pragma once

#include <atomic>
#include <csignal>
#include <cstdint>
#include <string>
#include <vector>

namespace quarrow {

// The program's arguments after its name, in UTF-8. On Windows they are read from the wide command
// line, since `argv` holds them in the ANSI code page, where most names cannot be written.
std::vector<std::string> ProgramArguments(int argc, char** argv);

// A standard stream (0-2) closed at the start gets the null device, opened the wrong way round, so
// that no file opened later takes its number and a write to a closed standard output fails as it
// should. Windows keeps the numbers of the standard streams for them: nothing to do there.
void OccupyClosedStandardStreams();

// A write past the file size limit (ulimit -f) fails with EFBIG instead of ending the program
// with SIGXFSZ, so that it takes the path of every failed write: told, and nothing left behind.
// Windows has no such signal: nothing to do there.
void FailWritesPastTheSizeLimit();

// While it lives, an interrupt from the terminal (Ctrl-C; on Windows Ctrl-Break too) sets
// `stopFlag` and `requested` to 1, neither ending the program nor cutting short a system call under
// way; an interrupt ignored from the start (a background job) stays ignored. Afterwards an
// interrupt ends the program at once, also in a save that waits for a pipe's reader.
class TStopOnInterrupt {
 public:
  TStopOnInterrupt(std::atomic<int32_t>& stopFlag, volatile std::sig_atomic_t& requested);
  ~TStopOnInterrupt();
  TStopOnInterrupt(const TStopOnInterrupt&) = delete;
  TStopOnInterrupt& operator=(const TStopOnInterrupt&) = delete;

 private:
  bool FInstalled = false;
};

// Whether standard error is a terminal, and how many columns wide (80 when it does not tell).
bool ErrorStreamIsTerminal();
size_t ErrorStreamColumns();

// While it lives, the console shows UTF-8 text and obeys a terminal's escape sequences (the
// progress line's): on Windows the console's output code page and standard error's mode are set
// so, and set back afterwards. Does nothing elsewhere, where terminals do both already.
class TConsoleOutput {
 public:
  TConsoleOutput();
  ~TConsoleOutput();
  TConsoleOutput(const TConsoleOutput&) = delete;
  TConsoleOutput& operator=(const TConsoleOutput&) = delete;

 private:
  unsigned FSavedCodePage = 0;  // 0: not a console
  unsigned long FSavedMode = 0;
  bool FModeChanged = false;
};

}  // namespace quarrow
