#pragma once

#include <sys/types.h>

#include <string>

#include "tests/support/TempTree.h"

namespace quarrow::test {

// A session bus of the test's own: a dbus-daemon that starts only the services of `serviceFolder`
// (none when empty) and is stopped with this object, so that no file manager of the machine can
// answer.
class TPrivateBus {
 public:
  explicit TPrivateBus(const std::string& serviceFolder = "");
  ~TPrivateBus();
  TPrivateBus(const TPrivateBus&) = delete;
  TPrivateBus& operator=(const TPrivateBus&) = delete;

  const std::string& Address() const { return FAddress; }

 private:
  void Stop();

  TTempTree FFolder;
  pid_t FDaemon = -1;
  std::string FAddress;
};

}  // namespace quarrow::test
