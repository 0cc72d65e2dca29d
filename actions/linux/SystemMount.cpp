#include "actions/linux/SystemMount.h"

#include <array>
#include <string>
#include <string_view>

namespace quarrow {

namespace {

// The desktop's file layer calls a mount system-internal when its filesystem type, its device or
// its mount point is one of the system's: a type only used in the implementation of the OS (such as
// proc or tmpfs), a device that names no storage ("none", the kernel's RPC and pseudo-terminal
// filesystems), or a mount point of the system's own tree. Its documentation names the three tests,
// not their lists, which it says may change; these are the mounts whose trash GLib 2.74 refuses,
// tried one by one. The home trash is the user's wherever it is, so the rule is for top folders.

bool IsSystemFsType(std::string_view fsType) {
  return fsType == "tmpfs" || fsType == "overlay" || IsPseudoFilesystem(fsType);
}

bool IsSystemDevice(std::string_view source) {
  static constexpr std::array<std::string_view, 4> kDevices = {"none", "sunrpc", "nfsd", "devpts"};
  for (const auto device : kDevices) {
    if (source == device) {
      return true;
    }
  }
  return false;
}

bool IsSystemMountPoint(std::string_view path) {
  static constexpr std::array<std::string_view, 21> kPlaces = {
      "/",         "/boot",    "/etc",       "/home",      "/media",   "/mnt",
      "/net",      "/opt",     "/srv",       "/tmp",       "/usr",     "/usr/local",
      "/usr/src",  "/var",     "/var/crash", "/var/local", "/var/log", "/var/log/audit",
      "/var/mail", "/var/tmp", "/run/shm"};
  for (const auto place : kPlaces) {
    if (path == place) {
      return true;
    }
  }
  // Whatever is mounted inside the kernel's own trees.
  for (const std::string_view tree : {"/dev/", "/proc/", "/sys/"}) {
    if (path.starts_with(tree)) {
      return true;
    }
  }
  return false;
}

}  // namespace

bool IsSystemInternalMount(const TMount& mount) {
  return IsSystemFsType(mount.FsType) || IsSystemDevice(mount.Source) ||
         IsSystemMountPoint(mount.MountPoint);
}

}  // namespace quarrow
