/*
 * Mounts a fault scenario on a fresh temporary folder by running the filesystem server as a child,
 * and takes it down again on destruction. The server reports through a pipe on its standard
 * output: the constructor waits there for "ready", and AwaitHang later reads on from the same
 * stream for "hang". Setup failures don't throw; they leave a message in FError.
 */
#include "tests/fusefault/FaultMount.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <vector>

extern char** environ;

namespace quarrow::test {

namespace {

using TClock = std::chrono::steady_clock;

// Runs a program to its end with the given arguments; its exit status, or -1.
int RunToEnd(std::vector<std::string> argv) {
  std::vector<char*> pointers;
  for (auto& arg : argv) {
    pointers.push_back(arg.data());
  }
  pointers.push_back(nullptr);
  pid_t child = 0;
  if (posix_spawnp(&child, pointers[0], nullptr, nullptr, pointers.data(), environ) != 0) {
    return -1;
  }
  int status = 0;
  waitpid(child, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace

std::string TFaultMount::Unavailable() {
  const int fuse = open("/dev/fuse", O_RDWR | O_CLOEXEC);
  if (fuse < 0) {
    return std::string("these tests need /dev/fuse (and root, or fusermount3): ") +
           std::strerror(errno);
  }
  close(fuse);
  // Without root, both mounting and the unmount in the destructor go through fusermount3.
  if (geteuid() != 0 && access("/usr/bin/fusermount3", X_OK) != 0) {
    return "these tests need root, or fusermount3 to mount as another user";
  }
  return {};
}

TFaultMount::TFaultMount(const std::string& scenario) {
  std::string pattern = std::filesystem::temp_directory_path() / "quarrow-fault-XXXXXX";
  // mkdtemp replaces the X's in place, so pattern then holds the real path. FFolder is set only
  // after that succeeds, which keeps the destructor from removing a folder that was never created.
  if (mkdtemp(pattern.data()) == nullptr) {
    FError = "mkdtemp failed";
    return;
  }
  FFolder = pattern;
  int output[2];
  if (pipe2(output, O_CLOEXEC) != 0) {
    FError = "pipe failed";
    return;
  }
  FOutput = output[0];
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, output[1], STDOUT_FILENO);
  std::vector<std::string> argv{QUARROW_FAULTFS, scenario, FFolder};
  std::vector<char*> pointers{argv[0].data(), argv[1].data(), argv[2].data(), nullptr};
  const int spawned =
      posix_spawn(&FServer, QUARROW_FAULTFS, &actions, nullptr, pointers.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // With the parent's write end closed, the server's death shows up as end of file, and AwaitLine
  // fails at once instead of using up its limit.
  close(output[1]);
  if (spawned != 0) {
    FServer = -1;
    FError = "cannot start " QUARROW_FAULTFS;
  } else if (!AwaitLine("ready\n", std::chrono::seconds(10))) {
    FError = "the fault filesystem did not come up on " + FFolder;
  }
}

TFaultMount::~TFaultMount() {
  if (FServer > 0) {
    // The server dies first, so that requests it left hanging fail and their callers can go on.
    kill(FServer, SIGKILL);
    waitpid(FServer, nullptr, 0);
  }
  if (FOutput >= 0) {
    close(FOutput);
  }
  if (!FFolder.empty()) {
    // A lazy detach works even while the mount is in use. It has to come before rmdir, which can't
    // remove a mount point.
    if (umount2(FFolder.c_str(), MNT_DETACH) != 0 && errno == EPERM) {
      RunToEnd({"fusermount3", "-u", "-z", FFolder});
    }
    rmdir(FFolder.c_str());
  }
}

bool TFaultMount::AwaitHang(std::chrono::milliseconds limit) const {
  return AwaitLine("hang\n", limit);
}

// Reads the server's output a byte at a time, so that nothing after the line is taken from it.
bool TFaultMount::AwaitLine(const std::string& line, std::chrono::milliseconds limit) const {
  const auto deadline = TClock::now() + limit;
  std::string seen;
  while (!seen.ends_with(line)) {
    // The time left is worked out anew for each byte, so the limit covers the whole wait; under
    // one millisecond counts as none.
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - TClock::now());
    pollfd ready{FOutput, POLLIN, 0};
    if (left.count() <= 0 || poll(&ready, 1, static_cast<int>(left.count())) <= 0) {
      return false;
    }
    char byte = 0;
    if (read(FOutput, &byte, 1) != 1) {
      return false;
    }
    seen += byte;
  }
  return true;
}

}  // namespace quarrow::test
