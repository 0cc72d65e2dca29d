#include "ui/NoDisplay.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

namespace quarrow {

bool HasDisplay() {
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) {
    if (const char* value = std::getenv(name); value != nullptr && *value != '\0') {
      return true;
    }
  }
  return false;
}

int RunOnTerminal() {
  std::fputs("quarrow: no display; listing the largest files of this drive on the terminal\n",
             stderr);
  std::error_code error;
  const auto self = std::filesystem::read_symlink("/proc/self/exe", error);
  const std::string cli = (self.parent_path() / "quarrow-cli").string();
  char name[] = "quarrow-cli";
  char* const arguments[] = {name, nullptr};
  execv(cli.c_str(), arguments);
  std::fprintf(stderr, "quarrow: cannot start %s: %s\n", cli.c_str(), std::strerror(errno));
  return 1;
}

}  // namespace quarrow
