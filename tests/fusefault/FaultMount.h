#pragma once

#include <sys/types.h>

#include <chrono>
#include <string>

namespace quarrow::test {

// The fault filesystem of one scenario, mounted on a fresh temporary folder for the object's
// life. The mount goes however the test ends: the filesystem's process is killed, which fails
// every request still waiting on it, and the mount is detached.
class TFaultMount {
 public:
  // Empty when mounts can be made here (/dev/fuse opens, and root or fusermount3 may mount);
  // else the reason, for a skip.
  static std::string Unavailable();

  explicit TFaultMount(const std::string& scenario);
  ~TFaultMount();
  TFaultMount(const TFaultMount&) = delete;
  TFaultMount& operator=(const TFaultMount&) = delete;

  // Whether the filesystem answers; when not, why.
  bool Ready() const { return FError.empty(); }
  const std::string& Error() const { return FError; }
  // The mount point, ending in '/'.
  std::string Root() const { return FFolder + "/"; }
  // Waits up to `limit` for a request to begin hanging; whether one did.
  bool AwaitHang(std::chrono::milliseconds limit) const;

 private:
  bool AwaitLine(const std::string& line, std::chrono::milliseconds limit) const;

  std::string FFolder;
  pid_t FServer = -1;
  int FOutput = -1;  // the server's standard output
  std::string FError;
};

}  // namespace quarrow::test
