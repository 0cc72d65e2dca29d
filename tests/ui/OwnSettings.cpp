// Linked into every UI test program: before main, the program's settings (the file dialog's
// remembered folders and names, anything the window keeps) and its data (the trash) are moved to a
// folder of its own, made fresh for this run and removed with it, so that no run depends on what
// the user's configuration or an earlier run left there.
#include <cstdlib>
#include <filesystem>
#include <string>

#include "tests/support/TempTree.h"

namespace quarrow::test {

namespace {

class TOwnSettings {
 public:
  TOwnSettings() {
    for (const char* name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_STATE_HOME"}) {
      const std::string folder = FHome.PathOf(name);
      std::filesystem::create_directory(folder);
      setenv(name, folder.c_str(), 1);
    }
  }

 private:
  TTempTree FHome;
};

const TOwnSettings kOwnSettings;

}  // namespace

}  // namespace quarrow::test
