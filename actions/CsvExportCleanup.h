#pragma once

#include <csignal>
#include <string>

namespace quarrow {

// While it lives, a signal that would end the process (SIGINT, SIGTERM or SIGHUP at its default
// action) first removes the file last given to Arm, so that no half-written temporary file
// survives the program. Signals that are ignored or handled stay as they are. One save at a time.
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
  static constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP};
  bool FInstalled[std::size(kSignals)] = {};
};

}  // namespace quarrow
