#pragma once

#include <sys/mount.h>

#include <filesystem>
#include <string>

namespace quarrow::test {

// A filesystem mounted for the test's life, with a top folder of its own: a ramfs, which the
// desktop gives a trash, or a tmpfs, which it does not. Where mounting is not allowed, Mounted()
// is false and the test passes over what needs it.
class TScratchMount {
 public:
  explicit TScratchMount(const std::string& path, const char* type = "ramfs") : FPath(path) {
    std::filesystem::create_directories(path);
    FMounted = mount(type, path.c_str(), type, 0, "mode=0755") == 0;
  }
  ~TScratchMount() {
    if (FMounted) {
      umount2(FPath.c_str(), MNT_DETACH);
    }
  }
  TScratchMount(const TScratchMount&) = delete;
  TScratchMount& operator=(const TScratchMount&) = delete;

  bool Mounted() const { return FMounted; }

 private:
  std::string FPath;
  bool FMounted = false;
};

}  // namespace quarrow::test
