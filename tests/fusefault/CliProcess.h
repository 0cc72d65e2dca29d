#pragma once

#include <sys/types.h>

#include <chrono>
#include <string>
#include <vector>

#include "tests/support/TempTree.h"

namespace quarrow::test {

// quarrow-cli started in the C locale and UTC, its standard output and error kept in files.
class TCliProcess {
 public:
  explicit TCliProcess(const std::vector<std::string>& args);
  // A run still going is killed.
  ~TCliProcess();
  TCliProcess(const TCliProcess&) = delete;
  TCliProcess& operator=(const TCliProcess&) = delete;

  // Sends SIGINT once the program has its handler in place (else it would simply end).
  void Interrupt() const;
  // Waits up to `limit` for the program to end: its exit status, 128 + the signal that ended it,
  // or -1 when it had not ended (it is then killed).
  int Finish(std::chrono::milliseconds limit);
  // Waits up to `limit` for the standard output to end with `ending`; whether it did.
  bool AwaitOut(const std::string& ending, std::chrono::milliseconds limit) const;
  std::string Out() const;
  std::string Err() const;

 private:
  TTempTree FCapture;
  pid_t FChild = -1;
};

}  // namespace quarrow::test
