/*
 * Sets a program up for the Windows console: its arguments as UTF-8, a stop on Ctrl+C or
 * Ctrl+Break, and the error stream's width and mode. The system calls the handler with nothing but
 * the event, so TStopOnInterrupt hands it the caller's two variables through file-wide pointers,
 * and both must outlive that object. TConsoleOutput saves the console's settings when built and
 * restores them when destroyed.
 */
#include "platform/ProgramStart.h"

#include <windows.h>
// After windows.h, whose types it uses.
#include <shellapi.h>

#include "platform/windows/WideText.h"

namespace quarrow {

namespace {

volatile std::sig_atomic_t* GStopRequested = nullptr;
std::atomic<int32_t>* GStopFlag = nullptr;

// Runs on a thread of its own, which the system starts for the event.
BOOL WINAPI RequestStop(DWORD event) {
  // FALSE passes other events, such as closing the window, to the next handler.
  if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT) {
    return FALSE;
  }
  *GStopRequested = 1;
  GStopFlag->store(1);
  return TRUE;
}

bool ConsoleColumns(SHORT& columns) {
  CONSOLE_SCREEN_BUFFER_INFO info{};
  if (!GetConsoleScreenBufferInfo(GetStdHandle(STD_ERROR_HANDLE), &info)) {
    return false;
  }
  // Both edges are inclusive: Left 0 and Right 119 make 120 columns.
  columns = static_cast<SHORT>(info.srWindow.Right - info.srWindow.Left + 1);
  return true;
}

}  // namespace

std::vector<std::string> ProgramArguments(int, char**) {
  std::vector<std::string> args;
  int count = 0;
  wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
  if (wide == nullptr) {
    return args;
  }
  // Element 0 is the program's own name.
  for (int i = 1; i < count; ++i) {
    args.push_back(Utf8FromWide(wide[i]));
  }
  // The array and its strings are one block, freed by a single call.
  LocalFree(wide);
  return args;
}

void OccupyClosedStandardStreams() {}

void FailWritesPastTheSizeLimit() {}

TStopOnInterrupt::TStopOnInterrupt(std::atomic<int32_t>& stopFlag,
                                   volatile std::sig_atomic_t& requested) {
  // Both pointers are set before the handler is installed, since an event may arrive at once.
  GStopFlag = &stopFlag;
  GStopRequested = &requested;
  FInstalled = SetConsoleCtrlHandler(RequestStop, TRUE) != 0;
}

TStopOnInterrupt::~TStopOnInterrupt() {
  if (FInstalled) {
    SetConsoleCtrlHandler(RequestStop, FALSE);
  }
}

bool ErrorStreamIsTerminal() {
  DWORD mode = 0;
  return GetConsoleMode(GetStdHandle(STD_ERROR_HANDLE), &mode) != 0;
}

size_t ErrorStreamColumns() {
  SHORT columns = 0;
  return ConsoleColumns(columns) && columns > 1 ? static_cast<size_t>(columns) : 80;
}

TConsoleOutput::TConsoleOutput() : FSavedCodePage(GetConsoleOutputCP()) {
  // Zero means the code page could not be read, so the destructor leaves it alone too.
  if (FSavedCodePage != 0) {
    SetConsoleOutputCP(CP_UTF8);
  }
  const HANDLE error = GetStdHandle(STD_ERROR_HANDLE);
  DWORD mode = 0;
  if (GetConsoleMode(error, &mode)) {
    FSavedMode = mode;
    FModeChanged = SetConsoleMode(error, mode | ENABLE_VIRTUAL_TERMINAL_PROCESSING) != 0;
  }
}

TConsoleOutput::~TConsoleOutput() {
  if (FModeChanged) {
    SetConsoleMode(GetStdHandle(STD_ERROR_HANDLE), FSavedMode);
  }
  if (FSavedCodePage != 0) {
    SetConsoleOutputCP(FSavedCodePage);
  }
}

}  // namespace quarrow
