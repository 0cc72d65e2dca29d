// The mount table: every mount point parsed is the mount point of its own path.
#include "platform/MountTable.h"
#include "tests/fuzz/FuzzInput.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const auto mounts = quarrow::ParseMountInfo(text);
  for (const quarrow::TMount& mount : mounts) {
    quarrow::fuzz::Require(quarrow::MountPointOf(mount.MountPoint, mounts).size() >=
                           mount.MountPoint.size());
    quarrow::IsPseudoFilesystem(mount.FsType);
  }
  return 0;
}
