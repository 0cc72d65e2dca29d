#pragma once

#include <map>
#include <set>
#include <string>

namespace quarrow {

// What the system tells about block devices beyond the mount table, keyed by device path
// ("/dev/sda1", links resolved).
struct TDeviceFacts {
  std::map<std::string, std::string> Labels;
  std::set<std::string> Removable;
};

}  // namespace quarrow
