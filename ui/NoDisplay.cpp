/*
 * Checks the environment for a display and, for when there is none, swaps this process for the
 * terminal program in the same folder.
 */
#include "ui/NoDisplay.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

namespace quarrow::qtwindow {

bool HasDisplay() {
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) {
    // A variable that is set but empty counts as not set.
    if (const char* value = std::getenv(name); value != nullptr && *value != '\0') {
      return true;
    }
  }
  return false;
}

int RunOnTerminal(const std::string& folder) {
  std::fputs(
      folder.empty()
          ? "quarrow: no display; listing the largest files of this drive on the terminal\n"
          : "quarrow: no display; listing the largest files of this folder on the terminal\n",
      stderr);
  std::error_code error;
  // The link names the running executable, so its neighbour is found whatever the current folder
  // is.
  const auto self = std::filesystem::read_symlink("/proc/self/exe", error);
  const std::string cli = (self.parent_path() / "quarrow-cli").string();
  std::vector<char*> arguments = {const_cast<char*>("quarrow-cli")};
  if (!folder.empty()) {
    arguments.push_back(const_cast<char*>(folder.c_str()));
  }
  // execv finds the end of the arguments by this null pointer.
  arguments.push_back(nullptr);
  execv(cli.c_str(), arguments.data());
  // Reached only when execv failed, since on success it does not return.
  std::fprintf(stderr, "quarrow: cannot start %s: %s\n", cli.c_str(), std::strerror(errno));
  return 1;
}

}  // namespace quarrow::qtwindow
