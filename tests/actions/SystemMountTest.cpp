/*
 * Checks, from a table of mounts filled in by hand, which ones IsSystemInternalMount takes as the
 * system's own; nothing is mounted for it.
 */
#include <gtest/gtest.h>

#include <string>

#include "actions/linux/SystemMount.h"
#include "platform/MountTable.h"

namespace quarrow {
namespace {

TEST(SystemMount, TheSystemsTypesDevicesAndPlacesAreInternal) {
  // Near pairs of rows fix the limits of the rule: /home on a disk partition is internal but
  // /home/ann on the same one is not; /dev/shm/x is internal but /devices, which merely begins
  // with the same letters, is not; ext4 on /data is internal with the source none, while nfs4 from
  // a server is not.
  const struct {
    const char* MountPoint;
    const char* FsType;
    const char* Source;
    bool Internal;
  } cases[] = {
      {"/tmp", "tmpfs", "tmpfs", true},
      {"/home/ann/scratch", "tmpfs", "tmpfs", true},
      {"/srv/layers", "overlay", "overlay", true},
      {"/proc", "proc", "proc", true},
      {"/data", "ext4", "none", true},
      {"/", "ext4", "/dev/sda1", true},
      {"/var", "xfs", "/dev/sda2", true},
      {"/home", "ext4", "/dev/sda3", true},
      {"/dev/shm/x", "ext4", "/dev/loop0", true},
      {"/media/ann/USB", "vfat", "/dev/sdb1", false},
      {"/mnt/backup", "ext4", "/dev/sdc1", false},
      {"/home/ann", "btrfs", "/dev/sda3", false},
      {"/data", "nfs4", "server:/export", false},
      {"/scratch", "ramfs", "ramfs", false},
      {"/devices", "ext4", "/dev/sdd1", false},
  };
  for (const auto& c : cases) {
    TMount mount;
    mount.MountPoint = c.MountPoint;
    mount.FsType = c.FsType;
    mount.Source = c.Source;
    EXPECT_EQ(IsSystemInternalMount(mount), c.Internal)
        << c.MountPoint << " " << c.FsType << " " << c.Source;
  }
}

}  // namespace
}  // namespace quarrow
