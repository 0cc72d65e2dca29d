/*
 * Turns mountinfo text into mount records and finds the mount point a path lies under.
 * ParseMountInfo splits the text into lines and the lines into fields, and decodes the escapes
 * only after the split, since a decoded blank would otherwise cut a name in two. MountPointOf then
 * compares a path with the parsed mount points.
 */
#include "platform/MountTable.h"

#include <algorithm>
#include <array>
#include <sstream>

namespace quarrow {

namespace {

std::string DecodeOctalEscapes(std::string_view field) {
  std::string text;
  text.reserve(field.size());
  for (size_t i = 0; i < field.size(); ++i) {
    // A backslash counts as an escape only with three octal digits after it; otherwise it is
    // copied as it is. \040 gives 0 << 6 | 4 << 3 | 0 = 32, a blank.
    if (field[i] == '\\' && i + 3 < field.size() &&
        field.substr(i + 1, 3).find_first_not_of("01234567") == std::string_view::npos) {
      text += static_cast<char>(((field[i + 1] - '0') << 6) | ((field[i + 2] - '0') << 3) |
                                (field[i + 3] - '0'));
      i += 3;
    } else {
      text += field[i];
    }
  }
  return text;
}

std::vector<std::string_view> SplitFields(std::string_view line) {
  std::vector<std::string_view> fields;
  size_t start = 0;
  while (start < line.size()) {
    const size_t end = std::min(line.find(' ', start), line.size());
    if (end > start) {
      fields.push_back(line.substr(start, end - start));
    }
    start = end + 1;
  }
  return fields;
}

bool IsUnder(std::string_view path, std::string_view mountPoint) {
  if (mountPoint == "/") {
    return true;
  }
  // The byte after the prefix must be '/', so that "/home" holds "/home/a" but not "/homes".
  return path.substr(0, mountPoint.size()) == mountPoint &&
         (path.size() == mountPoint.size() || path[mountPoint.size()] == '/');
}

}  // namespace

std::vector<TMount> ParseMountInfo(std::string_view text) {
  std::vector<TMount> mounts;
  size_t start = 0;
  while (start < text.size()) {
    const size_t end = std::min(text.find('\n', start), text.size());
    const auto fields = SplitFields(text.substr(start, end - start));
    start = end + 1;
    // id parent major:minor root mount-point options [optional...] - type source super-options
    size_t separator = 6;
    // The optional fields vary in number, so the type is found from the "-": with one of them "-"
    // is field 7, the type 8 and the source 9. A line without "-" is skipped below.
    while (separator < fields.size() && fields[separator] != "-") {
      ++separator;
    }
    if (fields.size() < 5 || separator + 2 >= fields.size()) {
      continue;
    }
    TMount mount;
    mount.MountPoint = DecodeOctalEscapes(fields[4]);
    mount.FsType = DecodeOctalEscapes(fields[separator + 1]);
    mount.Source = DecodeOctalEscapes(fields[separator + 2]);
    if (separator + 3 < fields.size()) {
      mount.SuperOptions = DecodeOctalEscapes(fields[separator + 3]);
    }
    // From "8:1" the stream takes 8, the colon and 1.
    std::istringstream device{std::string(fields[2])};
    char colon = 0;
    device >> mount.Major >> colon >> mount.Minor;
    mounts.push_back(std::move(mount));
  }
  return mounts;
}

bool IsPseudoFilesystem(std::string_view fsType) {
  static constexpr std::array<std::string_view, 22> kPseudo = {
      "proc",        "sysfs",          "cgroup",     "cgroup2", "devpts",
      "tracefs",     "debugfs",        "securityfs", "pstore",  "bpf",
      "mqueue",      "hugetlbfs",      "configfs",   "fusectl", "autofs",
      "binfmt_misc", "efivarfs",       "rpc_pipefs", "nsfs",    "devtmpfs",
      "selinuxfs",   "fuse.gvfsd-fuse"};
  for (const auto pseudo : kPseudo) {
    if (fsType == pseudo) {
      return true;
    }
  }
  return false;
}

std::string MountPointOf(std::string_view absolutePath, const std::vector<TMount>& mounts) {
  std::string best = "/";
  for (const TMount& mount : mounts) {
    if (IsUnder(absolutePath, mount.MountPoint) && mount.MountPoint.size() >= best.size()) {
      best = mount.MountPoint;
    }
  }
  return best;
}

}  // namespace quarrow
