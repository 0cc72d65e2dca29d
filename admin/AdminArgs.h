#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace quarrow {

// quarrow-admin-list ROOT N: the whole of what the helper takes.
struct TAdminArgs {
  std::string RootPath;  // absolute, ending in the folder separator
  int32_t Number = 0;
};

// Exactly two arguments: an absolute ROOT and N as quarrow-cli reads -n (digits only, 0 to
// 2147483647). Returns the reason when they are no valid call.
std::optional<std::string> ParseAdminArgs(const std::vector<std::string>& args, TAdminArgs& parsed);

}  // namespace quarrow
