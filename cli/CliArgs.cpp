/*
 * Turns the words of a quarrow-cli call into a TCliArgs, or into a sentence saying why the call is
 * refused. ParseCliArgs runs getopt_long over a copy of the words and passes each result to
 * TakeOption, which checks and stores the value, or to Refusal, which words the error. What
 * --compare and --folders may be combined with is judged after the last option, so their order
 * does not matter. An empty optional means success; after a refusal, parsed may already hold
 * earlier options. getopt_long keeps its state in globals, so calls must not overlap.
 */
#include "cli/CliArgs.h"

#include <getopt.h>

#include <charconv>
#include <system_error>

#include "engine/RunFilters.h"
#include "platform/AbsolutePath.h"
#include "platform/MountTable.h"

namespace quarrow {

// The extern declaration in the header gives this constant external linkage; a const at namespace
// scope would otherwise be local to this file. The limits and the default of -n are written out
// here by hand and must follow TakeOption and TCliArgs.
const char* const kCliHelp =
    "Usage: quarrow-cli [OPTION]... [PATH]\n"
    "List the N largest files below PATH, largest first, on PATH's filesystem only.\n"
    "\n"
    "  PATH              the folder to walk (default: the mount point that holds the\n"
    "                      current folder)\n"
    "  -n, --number=N    how many files to list, 0 to 2147483647 (default 100)\n"
    "  -j, --jobs=N      threads that read folders ahead of the walk, 0 to 1024\n"
    "                      (default: per core)\n"
    "      --csv=FILE    also save the list as CSV in FILE; FILE - puts it on\n"
    "                      standard output in place of the report\n"
    "      --on-disk     rank the space each file takes on disk instead of its size\n"
    "      --null        in place of the report, per file: size TAB mtime (epoch\n"
    "                      seconds) TAB path NUL\n"
    "      --json        in place of the report: one JSON document with the root,\n"
    "                      the count and the files\n"
    "      --include=PATTERN  list only files whose name matches PATTERN (a shell\n"
    "                      pattern, letters of either case: '*.iso'); repeat it\n"
    "                      for several\n"
    "      --exclude=PATTERN  leave out the folders whose name matches PATTERN\n"
    "                      ('node_modules'), or whose whole path does where it\n"
    "                      holds a '/' ('/home/*/.cache'); repeat it for several\n"
    "      --older-than=DATE  list only files last written before DATE\n"
    "      --newer-than=DATE  list only files last written at DATE or later\n"
    "                      (DATE: YYYY-MM-DD or 'YYYY-MM-DD HH:MM', local time)\n"
    "      --compare=FILE  show how each file changed since the list saved in\n"
    "                      FILE (a CSV file of --csv or the window's Save): new,\n"
    "                      grown or shrunk by how much, the same, or replaced, and\n"
    "                      the saved files that are gone\n"
    "      --folders     in place of the files, list the N largest folders by\n"
    "                      their totals (all below each, links counted where they\n"
    "                      are); with --json, besides them\n"
    "  -V, --version     show the version and the licence\n"
    "  -h, --help        show this help\n"
    "      --            end the options, so that PATH may begin with '-'\n"
    "\n"
    "The report goes to standard output: one line per file (size, last-write date\n"
    "and time, path), an empty line, and the number of files examined. The run time\n"
    "goes to standard error. Ctrl-C stops the walk and reports what it found so far.\n"
    "\n"
    "Exit status: 0 complete; 1 standard output or the CSV file not written (a CSV\n"
    "file that cannot be written is refused before the walk), PATH unreadable, or\n"
    "out of memory; 2 a wrong call; 130 stopped by Ctrl-C.\n";

namespace {

// The long options without a short form, numbered apart from every character.
enum : int {
  // OptionName takes an id below 256 for a short option's character, so the numbering must not
  // start lower.
  kCsv = 256,
  kOnDisk,
  kNull,
  kJson,
  kCompare,
  kInclude,
  kExclude,
  kOlderThan,
  kNewerThan,
  kFolders
};

// With a null flag, getopt_long returns the last column. An option with a short form has its
// letter there, so both spellings reach the same case in TakeOption.
const option kLongOptions[] = {
    {"number", required_argument, nullptr, 'n'},
    {"jobs", required_argument, nullptr, 'j'},
    {"csv", required_argument, nullptr, kCsv},
    {"on-disk", no_argument, nullptr, kOnDisk},
    {"null", no_argument, nullptr, kNull},
    {"json", no_argument, nullptr, kJson},
    {"compare", required_argument, nullptr, kCompare},
    {"include", required_argument, nullptr, kInclude},
    {"exclude", required_argument, nullptr, kExclude},
    {"older-than", required_argument, nullptr, kOlderThan},
    {"newer-than", required_argument, nullptr, kNewerThan},
    {"folders", no_argument, nullptr, kFolders},
    {"version", no_argument, nullptr, 'V'},
    {"help", no_argument, nullptr, 'h'},
    {nullptr, 0, nullptr, 0},
};

// Digits only, as GNU tools read a count: no sign, no blanks, no other base.
template <typename TValue>
std::optional<TValue> ParseCount(const std::string& text, TValue most) {
  TValue value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // from_chars accepts a minus sign for a signed type, hence the test for '-', which also turns
  // down "-0". It stops at the first character that is no digit, so "12x" leaves end short of the
  // text, and 2147483648 read as an int32_t comes back as an error. The test for an empty text
  // must come before front().
  if (text.empty() || text.front() == '-' || error != std::errc() ||
      end != text.data() + text.size() || value > most) {
    return std::nullopt;
  }
  return value;
}

// An option by both its names, for a message.
std::string OptionName(int id) {
  for (const option& entry : kLongOptions) {
    // The closing row has a null name, which must not be made into a string.
    if (entry.val == id && entry.name != nullptr) {
      const std::string name = std::string("--") + entry.name;
      // 'n' gives "-n (--number)", kCsv gives "--csv".
      return id < 256 ? std::string("-") + static_cast<char>(id) + " (" + name + ")" : name;
    }
  }
  return std::string("-") + static_cast<char>(id);
}

// The reason for what getopt_long refused.
std::string Refusal(int result, const std::string& word) {
  // A missing value comes back as ':' because the option string begins with a colon; the other
  // refusals share '?', and optopt has to tell them apart.
  if (result == ':') {
    return "option " + OptionName(optopt) + " needs a value";
  }
  // An unknown or ambiguous long option leaves optopt at 0, so only the word itself can name it:
  // "--colour=red" is shown as "--colour".
  if (optopt == 0) {
    return "unknown or ambiguous option " + word.substr(0, word.find('='));
  }
  // A known id means that a value was attached to an option that takes none, as in "--json=x". An
  // unknown letter matches no row, so its name holds no "--" and it gets the last message.
  if (OptionName(optopt).find("--") != std::string::npos) {
    return "option " + OptionName(optopt) + " takes no value";
  }
  return "unknown option " + OptionName(optopt);
}

// Report stands for no choice made yet, so the first format is taken and repeating it is accepted,
// but a second, different one is refused: "--json --json" passes, "--json --null" does not.
std::optional<std::string> SetFormat(TCliArgs& parsed, TOutputFormat format) {
  if (parsed.Format != TOutputFormat::Report && parsed.Format != format) {
    return "--null, --json and --csv - each take standard output: give one of them";
  }
  parsed.Format = format;
  return std::nullopt;
}

std::optional<std::string> TakeOption(int option, const std::string& value, TCliArgs& parsed) {
  switch (option) {
    case 'n':
      if (const auto number = ParseCount<int32_t>(value, INT32_MAX)) {
        parsed.Number = *number;
        return std::nullopt;
      }
      return "-n takes a whole number from 0 to 2147483647";
    case 'j':
      // The test is whether the optional holds a value, not what the number is, so -j 0 is
      // accepted and stays distinct from no -j at all.
      if (!(parsed.Workers = ParseCount<unsigned>(value, 1024))) {
        return "-j takes a number of threads from 0 to 1024";
      }
      return std::nullopt;
    case kCsv:
      // Only "-" claims standard output; a named file leaves Format alone and so goes together
      // with --json or --null.
      if (value == "-") {
        return SetFormat(parsed, TOutputFormat::Csv);
      }
      parsed.CsvFile = value;
      return std::nullopt;
    case kOnDisk:
      parsed.OnDisk = true;
      return std::nullopt;
    case kNull:
      return SetFormat(parsed, TOutputFormat::Null);
    case kJson:
      return SetFormat(parsed, TOutputFormat::Json);
    case kCompare:
      parsed.CompareFile = value;
      return std::nullopt;
    case kInclude:
      parsed.Filters.Include.push_back(value);
      parsed.FilterWords.push_back("--include=" + value);
      return std::nullopt;
    case kExclude:
      parsed.Filters.Exclude.push_back(value);
      parsed.FilterWords.push_back("--exclude=" + value);
      return std::nullopt;
    case kOlderThan:
    case kNewerThan: {
      const auto time = ParseFilterDate(value);
      if (!time) {
        return OptionName(option) + " takes a date, YYYY-MM-DD or YYYY-MM-DD HH:MM";
      }
      (option == kOlderThan ? parsed.Filters.OlderThan : parsed.Filters.NewerThan) = *time;
      parsed.FilterWords.push_back(OptionName(option) + "=" + value);
      return std::nullopt;
    }
    case kFolders:
      parsed.Folders = true;
      return std::nullopt;
    case 'V':
      parsed.Version = true;
      return std::nullopt;
    default:
      parsed.Help = true;
      return std::nullopt;
  }
}

}  // namespace

std::optional<std::string> ParseCliArgs(const std::vector<std::string>& args, TCliArgs& parsed) {
  // getopt_long skips the first word as the program name and wants an array of non-const pointers
  // that it may reorder, hence the copies. words must not grow once argv points into its strings.
  std::vector<std::string> words{"quarrow-cli"};
  words.insert(words.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& word : words) {
    argv.push_back(word.data());
  }
  argv.push_back(nullptr);
  const int argc = static_cast<int>(words.size());

  optind = 0;  // getopt_long starts afresh
  opterr = 0;
  for (int result;
       (result = getopt_long(argc, argv.data(), ":n:j:Vh", kLongOptions, nullptr)) != -1;) {
    if (result == ':' || result == '?') {
      return Refusal(result, argv[optind - 1]);
    }
    // optarg is null for an option without a value, and a std::string must not be built from null.
    if (const auto error = TakeOption(result, optarg ? optarg : "", parsed)) {
      return error;
    }
  }
  if (parsed.CompareFile && parsed.Format != TOutputFormat::Report &&
      parsed.Format != TOutputFormat::Json) {
    return "--compare shows its changes in the report or with --json";
  }
  if (parsed.Folders &&
      (parsed.Format == TOutputFormat::Null || parsed.Format == TOutputFormat::Csv)) {
    return "--folders lists its folders in the report or with --json";
  }
  if (parsed.Folders && parsed.CompareFile && parsed.Format == TOutputFormat::Report) {
    return "--folders and --compare both take the report's place: give one, or add --json";
  }
  if (argc - optind > 1) {
    return "more than one PATH given";
  }
  if (optind < argc) {
    parsed.Path = argv[optind];
  }
  return std::nullopt;
}

std::string RootPathOf(const std::string& path) {
  const std::string absolute = AbsolutePath(path);
  // Empty is the sign of failure to the caller, so it is passed on without AsRootPath.
  return absolute.empty() ? absolute : AsRootPath(absolute);
}

}  // namespace quarrow
