#pragma once

#include <string>

namespace quarrow {

// While it lives, a signal that would end the process (SIGINT, SIGTERM or SIGHUP at its default
// action; on Windows Ctrl-C, Ctrl-Break or the console closing) first removes the file last given
// to Arm, so that no half-written temporary file survives the program. Signals that are ignored or
// handled stay as they are. One save at a time.
class TRemovalOnSignal {
 public:
  TRemovalOnSignal();
  ~TRemovalOnSignal();
  TRemovalOnSignal(const TRemovalOnSignal&) = delete;
  TRemovalOnSignal& operator=(const TRemovalOnSignal&) = delete;

  // Call once the file exists and is the save's own, never before: a name taken by another file
  // is never removed.
  void Arm(const std::string& path);
  void Disarm();

 private:
  bool FInstalled[3] = {};  // for each signal taken
};

}  // namespace quarrow
