#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/RunFilters.h"

namespace quarrow {

// What standard output carries.
enum class TOutputFormat {
  Report,  // the report, as the window shows it
  Csv,     // the CSV file's content
  Null,    // NUL-ended records for scripts
  Json,    // one JSON document
};

// quarrow-cli [OPTION]... [PATH]
struct TCliArgs {
  std::optional<std::string> Path;  // the folder to walk; none: the current folder's drive
  int32_t Number = 100;
  std::optional<std::string> CsvFile;  // a file to save the CSV to, besides standard output
  std::optional<unsigned> Workers;
  std::optional<std::string> CompareFile;  // a saved CSV list to compare the run with
  TRunFilters Filters;
  std::vector<std::string> FilterWords;  // the filter options as given, for the report
  bool OnDisk = false;
  bool Folders = false;  // the largest folders in place of the files, or besides them in JSON
  TOutputFormat Format = TOutputFormat::Report;
  bool Help = false;
  bool Version = false;
};

// Parses the arguments after the program name as GNU tools do: options and PATH in any order,
// bundled short options, values attached or separate, long options abbreviated while unambiguous,
// and "--" ending the options. Returns the reason when they are no valid call.
std::optional<std::string> ParseCliArgs(const std::vector<std::string>& args, TCliArgs& parsed);

// The root path of the walk PATH names: absolute, so that every listed path names its file and
// no CSV cell begins like a formula. Empty when PATH is relative and the current folder is gone.
std::string RootPathOf(const std::string& path);

extern const char* const kCliHelp;

}  // namespace quarrow
