#include "cli/CliArgs.h"

#include <charconv>

#include "engine/NumberField.h"

namespace quarrow {

const char* const kCliHelp =
    "Usage: quarrow-cli [-n N] [-j N] [--csv FILE] [PATH]\n"
    "Lists the N largest files below PATH, largest first, staying on PATH's filesystem.\n"
    "\n"
    "  PATH        the folder to walk (default: the mount point that holds the current folder)\n"
    "  -n N        how many files to list (default 100)\n"
    "  -j N        threads that read folders ahead of the walk, exactly N (default: one per\n"
    "              core, up to four per core while they wait for the disk; 0 reads each\n"
    "              folder on the walk's own thread)\n"
    "  --csv FILE  also save the list as CSV for a spreadsheet\n"
    "  -h, --help  show this help\n"
    "\n"
    "The report goes to standard output: one line per file (size, last-write date and time, "
    "path),\n"
    "an empty line, and the number of files examined. The run time goes to standard error. Ctrl-C\n"
    "stops the walk and reports what was found so far.\n";

namespace {

std::optional<unsigned> ParseWorkers(const std::string& text) {
  unsigned value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || value > 1024) {
    return std::nullopt;
  }
  return value;
}

}  // namespace

std::optional<std::string> ParseCliArgs(const std::vector<std::string>& args, TCliArgs& parsed) {
  bool optionsEnded = false;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    const bool isOption = !optionsEnded && arg.size() > 1 && arg[0] == '-';
    if (!isOption) {
      if (parsed.Path) {
        return "more than one PATH given";
      }
      parsed.Path = arg;
      continue;
    }
    if (arg == "--") {
      optionsEnded = true;
    } else if (arg == "-h" || arg == "--help") {
      parsed.Help = true;
    } else if (arg == "-n" || arg == "-j" || arg == "--csv") {
      if (i + 1 >= args.size()) {
        return "option " + arg + " needs a value";
      }
      const std::string& value = args[++i];
      if (arg == "-n") {
        parsed.Number = ParseNumberField(value);
      } else if (arg == "--csv") {
        parsed.CsvFile = value;
      } else if (!(parsed.Workers = ParseWorkers(value))) {
        return "-j takes a number of threads from 0 to 1024";
      }
    } else {
      return "unknown option " + arg;
    }
  }
  return std::nullopt;
}

}  // namespace quarrow
