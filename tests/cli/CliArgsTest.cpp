/*
 * Passes argument lists, without a program name, to ParseCliArgs and checks both results: the
 * returned optional message and the TCliArgs it fills. Accepted calls go through ExpectParsed,
 * which compares the parsed fields with a TParsed that names only what differs from the defaults.
 * Refused calls compare the message word for word, so a changed wording must be changed here too.
 * Each parse gets a TCliArgs of its own, so no result carries over to the next call.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "cli/CliArgs.h"

namespace quarrow {
namespace {

// The defaults are what an empty call must give. Designated initializers must follow the order of
// declaration, so moving a member breaks calls such as {.Path = ..., .Number = ...}. A new member
// is checked only once ExpectParsed compares it as well.
struct TParsed {
  std::optional<std::string> Path = std::nullopt;
  int32_t Number = 100;
  std::optional<std::string> CsvFile = std::nullopt;
  // Empty means no -j was given, which differs from "-j 0", where it holds 0.
  std::optional<unsigned> Workers = std::nullopt;
  bool OnDisk = false;
  TOutputFormat Format = TOutputFormat::Report;
  bool Folders = false;
  bool Help = false;
  bool Version = false;
};

void ExpectParsed(const std::vector<std::string>& args, const TParsed& expected) {
  // The brackets keep blank and empty arguments visible: {"-n", ""} is shown as " [-n] []".
  std::string call;
  for (const auto& arg : args) {
    call += " [" + arg + "]";
  }
  TCliArgs parsed;
  const auto error = ParseCliArgs(args, parsed);
  // A failure leaves only this helper, so the caller's loop goes on to its next call. The message
  // is read only on failure, when the optional holds one.
  ASSERT_FALSE(error) << call << ": " << *error;
  EXPECT_EQ(parsed.Path, expected.Path) << call;
  EXPECT_EQ(parsed.Number, expected.Number) << call;
  EXPECT_EQ(parsed.CsvFile, expected.CsvFile) << call;
  EXPECT_EQ(parsed.Workers, expected.Workers) << call;
  EXPECT_EQ(parsed.OnDisk, expected.OnDisk) << call;
  EXPECT_EQ(parsed.Format, expected.Format) << call;
  EXPECT_EQ(parsed.Folders, expected.Folders) << call;
  EXPECT_EQ(parsed.Help, expected.Help) << call;
  EXPECT_EQ(parsed.Version, expected.Version) << call;
}

TEST(CliArgs, EveryFormOfAnOptionReadsTheSame) {
  // Options may follow the path, and the last -n wins: "-n 1 -n5" gives 5. "--num" is enough to
  // name --number, while "--nu" would also fit --null.
  const std::vector<std::vector<std::string>> fiveFromHome = {
      {"-n5", "/home"},           {"-n", "5", "/home"},        {"--number=5", "/home"},
      {"--number", "5", "/home"}, {"/home", "-n", "5"},        {"--num=5", "/home"},
      {"-n", "5", "--", "/home"}, {"-n", "1", "-n5", "/home"},
  };
  for (const auto& args : fiveFromHome) {
    ExpectParsed(args, {.Path = "/home", .Number = 5});
  }
  for (const auto& args : std::vector<std::vector<std::string>>{
           {"--csv=out.csv"}, {"--csv", "out.csv"}, {"--cs", "out.csv"}}) {
    ExpectParsed(args, {.CsvFile = "out.csv"});
  }
  for (const auto& args :
       std::vector<std::vector<std::string>>{{"-j3"}, {"-j", "3"}, {"--jobs=3"}, {"--jobs", "3"}}) {
    ExpectParsed(args, {.Workers = 3u});
  }
}

TEST(CliArgs, EachOptionSetsItsField) {
  ExpectParsed({}, {});
  ExpectParsed({"--on-disk"}, {.OnDisk = true});
  ExpectParsed({"--null"}, {.Format = TOutputFormat::Null});
  ExpectParsed({"--json"}, {.Format = TOutputFormat::Json});
  ExpectParsed({"--folders"}, {.Folders = true});
  ExpectParsed({"--folders", "--json"}, {.Format = TOutputFormat::Json, .Folders = true});
  ExpectParsed({"--csv", "-"}, {.Format = TOutputFormat::Csv});
  // The two uses of --csv fill different fields, so the later file name does not undo the '-'
  // before it.
  ExpectParsed({"--csv=-", "--csv", "x.csv"}, {.CsvFile = "x.csv", .Format = TOutputFormat::Csv});
  ExpectParsed({"-V"}, {.Version = true});
  ExpectParsed({"--version"}, {.Version = true});
  ExpectParsed({"-h"}, {.Help = true});
  ExpectParsed({"--help"}, {.Help = true});
  ExpectParsed({"-hV"}, {.Help = true, .Version = true});
  // In a cluster, the letter that takes a value uses up the rest of the word: V is set, then n
  // reads "7". With nothing left, as in "-Vj", the next argument is the value.
  ExpectParsed({"-Vn7"}, {.Number = 7, .Version = true});
  ExpectParsed({"-Vj", "0"}, {.Workers = 0u, .Version = true});
}

TEST(CliArgs, ANumberIsAWholeNumberFromZeroTo2147483647) {
  for (const auto& [text, number] : std::vector<std::pair<std::string, int32_t>>{
           {"0", 0}, {"7", 7}, {"007", 7}, {"2147483647", 2147483647}}) {
    ExpectParsed({"-n", text}, {.Number = number});
    ExpectParsed({"--number=" + text}, {.Number = number});
  }
  for (const std::string refused :
       {"5x", "-5", "0x10", "", "1e2", "1.5", " 7", "7 ", "+7", "-0", "2147483648", "abc"}) {
    TCliArgs parsed;
    // An accepted number returns an empty optional, which equals no string, so that fails here
    // too.
    EXPECT_EQ(ParseCliArgs({"-n", refused}, parsed), "-n takes a whole number from 0 to 2147483647")
        << refused;
  }
}

TEST(CliArgs, AfterTheDoubleDashEverythingIsThePath) {
  ExpectParsed({"--", "-d"}, {.Path = "-d"});
  ExpectParsed({"--", "--help"}, {.Path = "--help"});
  ExpectParsed({"-n", "2", "--", "-"}, {.Path = "-", .Number = 2});
  ExpectParsed({"-"}, {.Path = "-"});  // a lone '-' is no option
}

TEST(CliArgs, JobsRangeFromZeroTo1024) {
  ExpectParsed({"-j", "0"}, {.Workers = 0u});
  ExpectParsed({"-j", "1024"}, {.Workers = 1024u});
  // "-1" and "99999999999" must be refused, not wrapped into an unsigned value that might fall
  // within the range.
  for (const std::string refused : {"1025", "-1", "", "4x", " 4", "+4", "99999999999"}) {
    TCliArgs parsed;
    EXPECT_EQ(ParseCliArgs({"-j", refused}, parsed), "-j takes a number of threads from 0 to 1024")
        << refused;
  }
}

TEST(CliArgs, AWrongCallSaysWhatIsWrong) {
  const std::pair<std::vector<std::string>, std::string> cases[] = {
      {{"--bogus"}, "unknown or ambiguous option --bogus"},
      {{"--bogus=1"}, "unknown or ambiguous option --bogus"},
      {{"--nu", "5"}, "unknown or ambiguous option --nu"},  // --number or --null
      {{"-x"}, "unknown option -x"},
      {{"-hx"}, "unknown option -x"},
      {{"-d"}, "unknown option -d"},
      {{"-n"}, "option -n (--number) needs a value"},
      {{"--number"}, "option -n (--number) needs a value"},
      {{"--csv"}, "option --csv needs a value"},
      {{"--json=1"}, "option --json takes no value"},
      {{"--help=1"}, "option -h (--help) takes no value"},
      {{"/a", "/b"}, "more than one PATH given"},
      {{"--null", "--json"},
       "--null, --json and --csv - each take standard output: give one of them"},
      {{"--csv", "-", "--null"},
       "--null, --json and --csv - each take standard output: give one of them"},
      {{"--folders", "--null"}, "--folders lists its folders in the report or with --json"},
      {{"--csv=-", "--folders"}, "--folders lists its folders in the report or with --json"},
      {{"--folders", "--compare", "x.csv"},
       "--folders and --compare both take the report's place: give one, or add --json"},
  };
  for (const auto& [args, reason] : cases) {
    TCliArgs parsed;
    // Printing args[0] requires at least one argument in every case.
    EXPECT_EQ(ParseCliArgs(args, parsed), reason) << args[0];
  }
}

TEST(CliArgs, ParsingTwiceStartsAfresh) {
  // The first call fails inside the cluster "-hx". A parser that kept its place between calls, as
  // getopt does, could resume there and misread the second list.
  TCliArgs first;
  ASSERT_EQ(ParseCliArgs({"-hx"}, first), "unknown option -x");
  TCliArgs second;
  EXPECT_EQ(ParseCliArgs({"-n", "3", "/p"}, second), std::nullopt);
  EXPECT_EQ(second.Number, 3);
  EXPECT_EQ(second.Path, "/p");
}

}  // namespace
}  // namespace quarrow
