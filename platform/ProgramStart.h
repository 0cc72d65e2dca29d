#pragma once

#include <csignal>
#include <string>
#include <vector>

namespace quarrow {

// The program's arguments after its name, in UTF-8. On Windows they are read from the wide command
// line, since `argv` holds them in the ANSI code page, where most names cannot be written.
std::vector<std::string> ProgramArguments(int argc, char** argv);

// From now on an interrupt from the terminal (Ctrl-C; on Windows Ctrl-Break too) sets `flag` to 1
// and neither ends the program nor cuts short a system call under way.
void StopOnInterrupt(volatile std::sig_atomic_t& flag);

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
