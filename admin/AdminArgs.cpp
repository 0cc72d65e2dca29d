#include "admin/AdminArgs.h"

#include "cli/CliArgs.h"
#include "platform/MountTable.h"

namespace quarrow {

std::optional<std::string> ParseAdminArgs(const std::vector<std::string>& args,
                                          TAdminArgs& parsed) {
  if (args.size() != 2) {
    return "takes exactly two arguments: ROOT N";
  }
  const std::string& root = args[0];
  if (root.empty() || root.front() != '/') {
    return "ROOT must be an absolute path";
  }
  // The terminal's own reading of N, so that both refuse the same numbers.
  TCliArgs cli;
  if (ParseCliArgs({"-n", args[1], "--", root}, cli)) {
    return "N must be a whole number from 0 to 2147483647";
  }
  parsed.RootPath = AsRootPath(root);
  parsed.Number = cli.Number;
  return std::nullopt;
}

}  // namespace quarrow
