#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace quarrow {

// quarrow-cli [-n N] [-j N] [--csv FILE] [PATH]
struct TCliArgs {
  std::optional<std::string> Path;  // the folder to walk; none: the current folder's drive
  int32_t Number = 100;
  std::optional<std::string> CsvFile;
  std::optional<unsigned> Workers;
  bool Help = false;
};

// Parses the arguments after the program name. Returns the reason when they are no valid call.
std::optional<std::string> ParseCliArgs(const std::vector<std::string>& args, TCliArgs& parsed);

extern const char* const kCliHelp;

}  // namespace quarrow
