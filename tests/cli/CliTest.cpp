#include <gtest/gtest.h>

#include <dirent.h>
#include <fcntl.h>
#include <grp.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/MountTable.h"
#include "tests/cli/PercentEscapes.h"
#include "tests/support/ProcessProbe.h"
#include "tests/support/TempTree.h"

namespace quarrow {
namespace {

using test::CatchesInterrupt;
using test::Slurp;

struct TOutcome {
  int Status = -1;  // the exit status, 128 + the signal that ended it, -2 after the timeout
  std::string Out;
  std::string Err;
};

// How a test runs the program, besides its arguments.
struct TRunOptions {
  std::string Program = QUARROW_CLI;
  std::string Folder = "/tmp";
  // Runs in the child just before the program starts: async-signal-safe calls only.
  std::function<void()> InChild = nullptr;
  // Runs in the test while the program runs, with its process id.
  std::function<void(pid_t)> WhileRunning = nullptr;
};

constexpr int kTimeoutSeconds = 60;

// Waits for the program to end; one that outlives the timeout is killed.
int WaitFor(pid_t child) {
  for (int waited = 0; waited < kTimeoutSeconds * 100; ++waited) {
    int status = 0;
    if (waitpid(child, &status, WNOHANG) == child) {
      return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    usleep(10000);
  }
  kill(child, SIGKILL);
  waitpid(child, nullptr, 0);
  return -2;
}

// Runs quarrow-cli in the C locale and UTC.
TOutcome RunCli(const std::vector<std::string>& args, const TRunOptions& options = {}) {
  test::TTempTree capture;
  const std::string outPath = capture.PathOf("out"), errPath = capture.PathOf("err");
  const int out = open(outPath.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
  const int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
  std::vector<std::string> words{options.Program};
  words.insert(words.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (auto& word : words) {
    argv.push_back(word.data());
  }
  argv.push_back(nullptr);
  std::vector<std::string> env{"LC_ALL=C", "TZ=UTC", "PATH=/usr/bin:/bin"};
  std::vector<char*> envp;
  for (auto& var : env) {
    envp.push_back(var.data());
  }
  envp.push_back(nullptr);

  const pid_t child = fork();
  if (child == 0) {
    if (dup2(out, STDOUT_FILENO) < 0 || dup2(err, STDERR_FILENO) < 0 ||
        chdir(options.Folder.c_str()) != 0) {
      _exit(126);
    }
    if (options.InChild) {
      options.InChild();
    }
    execve(options.Program.c_str(), argv.data(), envp.data());
    _exit(127);
  }
  close(out);
  close(err);
  TOutcome outcome;
  if (child < 0) {
    return outcome;
  }
  if (options.WhileRunning) {
    options.WhileRunning(child);
  }
  outcome.Status = WaitFor(child);
  outcome.Out = Slurp(outPath);
  outcome.Err = Slurp(errPath);
  return outcome;
}

bool AnyThread(pid_t process, const std::function<bool(const std::string&)>& holds) {
  const std::string tasks = "/proc/" + std::to_string(process) + "/task";
  DIR* folder = opendir(tasks.c_str());
  if (folder == nullptr) {
    return false;
  }
  bool found = false;
  while (dirent* entry = readdir(folder)) {
    found = found || (entry->d_name[0] != '.' && holds(tasks + "/" + entry->d_name));
  }
  closedir(folder);
  return found;
}

// Whether one of the process's threads sleeps in the kernel function `name`.
bool SleepsIn(pid_t process, const std::string& name) {
  return AnyThread(process, [&](const std::string& task) {
    std::ifstream file(task + "/wchan");
    std::string function;
    return file >> function && function == name;
  });
}

// Polls `condition` every 0.1 ms for up to the timeout.
bool Eventually(const std::function<bool()>& condition) {
  for (int wait = 0; wait < kTimeoutSeconds * 10000; ++wait) {
    if (condition()) {
      return true;
    }
    usleep(100);
  }
  return false;
}

std::string Bytes(std::initializer_list<int> bytes) {
  std::string text;
  for (const int byte : bytes) {
    text += static_cast<char>(byte);
  }
  return text;
}

class CliTest : public ::testing::Test {
 protected:
  CliTest() {
    FTree.File("a/big", 3000000, 1700000000);
    FTree.File("a/b/mid", 20000, 1700000000);
    FTree.File("small", 1, 0);
  }
  test::TTempTree FTree;
};

TEST_F(CliTest, PrintsTheReportOnStdoutAndTheRunTimeOnStderr) {
  const std::string root = FTree.Root();
  const std::string expected = "         3000000, 2023-11-14 22:13," + root + "a/big\n" +
                               "           20000, 2023-11-14 22:13," + root + "a/b/mid\n" +
                               "               1, 1970-01-01 00:00," + root + "small\n" +
                               "\n3 file sizes checked\n";
  // The path with and without its trailing slash gives the same root.
  for (const std::string& path : {root, root.substr(0, root.size() - 1)}) {
    const TOutcome outcome = RunCli({path});
    EXPECT_EQ(outcome.Status, 0);
    EXPECT_EQ(outcome.Out, expected);
    EXPECT_TRUE(outcome.Err.starts_with("Run time: ")) << outcome.Err;
    EXPECT_TRUE(outcome.Err.ends_with(" seconds\n")) << outcome.Err;
    EXPECT_EQ(std::count(outcome.Err.begin(), outcome.Err.end(), '\n'), 1);
  }
}

TEST_F(CliTest, NumberOptionListsThatManyFiles) {
  const std::pair<std::string, int> cases[] = {{"1", 1}, {"2", 2}, {"0", 0}, {"2147483647", 3}};
  for (const auto& [number, lines] : cases) {
    const TOutcome outcome = RunCli({"-n", number, FTree.Root()});
    EXPECT_EQ(outcome.Status, 0) << number;
    EXPECT_EQ(std::count(outcome.Out.begin(), outcome.Out.end(), '\n'), lines + 2) << number;
    EXPECT_TRUE(outcome.Out.ends_with("\n3 file sizes checked\n")) << number;
  }
}

TEST_F(CliTest, EveryFormOfTheOptionsGivesTheSameReport) {
  const std::string root = FTree.Root();
  const std::string expected = RunCli({"-n", "1", root}).Out;
  ASSERT_TRUE(expected.ends_with("a/big\n\n3 file sizes checked\n")) << expected;
  const std::vector<std::vector<std::string>> calls = {
      {"-n1", root},           {"--number=1", root},
      {"--number", "1", root}, {root, "-n", "1"},
      {"-n", "1", "--", root}, {"-j", "0", "-n1", root},
      {"-j1024", "-n1", root}, {"--jobs=1024", "--number=1", root},
  };
  for (const auto& call : calls) {
    const TOutcome outcome = RunCli(call);
    EXPECT_EQ(outcome.Status, 0) << call[0] << " " << call[1];
    EXPECT_EQ(outcome.Out, expected) << call[0] << " " << call[1];
  }
}

// Each call names the test's tree, so that a call wrongly accepted walks only that; the reason
// comes before any walk, which would print a report and the run time.
TEST_F(CliTest, BadUsageExitsWithTwoAndOneLineReason) {
  FTree.File("plain-file", 1);
  const std::string root = FTree.Root();
  const std::vector<std::vector<std::string>> calls = {
      {FTree.PathOf("missing")},
      {FTree.PathOf("plain-file")},
      {"--bogus", root},
      {root, "-n"},
      {root, root},
      {"-j", "0x", root},
      {"-j", "1025", root},
      {"--json=1", root},
      {"--null", "--json", root},
      {"--csv", "-", "--json", root},
      {"--folders", "--null", root},
      {"-n", "5x", root},
      {"-n", "-5", root},
      {"-n", "0x10", root},
      {"-n", "", root},
      {"-n", "1e2", root},
      {"--number=2147483648", root},
  };
  for (const auto& call : calls) {
    const TOutcome outcome = RunCli(call);
    EXPECT_EQ(outcome.Status, 2) << ::testing::PrintToString(call);
    EXPECT_EQ(outcome.Out, "");
    EXPECT_EQ(std::count(outcome.Err.begin(), outcome.Err.end(), '\n'), 1) << outcome.Err;
    EXPECT_TRUE(outcome.Err.starts_with("quarrow-cli: ")) << outcome.Err;
  }
}

TEST_F(CliTest, HelpNamesEveryOptionAndVersionTheProjectVersion) {
  const TOutcome help = RunCli({"--help"});
  EXPECT_EQ(help.Status, 0);
  EXPECT_TRUE(help.Out.starts_with("Usage: quarrow-cli")) << help.Out;
  for (const std::string option :
       {"\n  -n, --number=N ", "\n  -j, --jobs=N ", "\n      --csv=FILE ", "\n      --on-disk ",
        "\n      --null ", "\n      --json ", "\n      --folders ", "\n  -V, --version ",
        "\n  -h, --help ", "\n      -- "}) {
    EXPECT_NE(help.Out.find(option), std::string::npos) << option;
  }
  // Within 80 columns, the cursor's own included.
  std::istringstream lines(help.Out);
  for (std::string line; std::getline(lines, line);) {
    EXPECT_LT(line.size(), 80u) << line;
  }
  for (const std::string option : {"-V", "--version"}) {
    const TOutcome version = RunCli({option});
    EXPECT_EQ(version.Status, 0);
    EXPECT_TRUE(version.Out.starts_with("quarrow-cli " QUARROW_VERSION
                                        "\nCopyright (C) 2026 The Quarrow developers\n"
                                        "License MIT: "))
        << version.Out;
    EXPECT_TRUE(version.Out.ends_with("\nThere is NO WARRANTY, to the extent permitted by law.\n"))
        << version.Out;
  }
}

TEST_F(CliTest, ADoubleDashLetsAPathBeginWithAMinus) {
  FTree.File("-d/f", 7);
  const TOutcome listed = RunCli({"--", "-d"}, {.Folder = FTree.Root()});
  EXPECT_EQ(listed.Status, 0);
  EXPECT_TRUE(listed.Out.ends_with("," + FTree.PathOf("-d/f") + "\n\n1 file sizes checked\n"))
      << listed.Out;
  EXPECT_EQ(RunCli({"-d"}, {.Folder = FTree.Root()}).Status, 2);
}

// A relative PATH is made absolute before the walk: every listed path names its file wherever
// the list is read, and no CSV cell can begin with '=', '+', '-', '@', a tab or a CR, which a
// spreadsheet would take for a formula.
TEST_F(CliTest, ARelativePathIsListedAbsolutelySoNoCsvCellIsAFormula) {
  const std::string root = std::filesystem::canonical(FTree.Root()).string() + "/";
  FTree.Folder("sub");
  const struct {
    std::string Folder;  // the current folder, from the tree's root
    std::vector<std::string> Path;
    std::string Listed;  // the folder the list names, from the root
  } cases[] = {
      {"", {"=1+1"}, "=1+1/"},   {"", {"./=1+1/"}, "=1+1/"}, {"sub", {"../=1+1"}, "=1+1/"},
      {"", {"--", "-1"}, "-1/"}, {"", {"+1"}, "+1/"},        {"", {"@SUM(1)"}, "@SUM(1)/"},
      {"", {"\t=1"}, "\t=1/"},   {"", {"\r=1"}, "\r=1/"},
  };
  for (const auto& c : cases) {
    FTree.File(c.Listed + "f", 7, 0);
    std::vector<std::string> args = {"--csv", "-"};
    args.insert(args.end(), c.Path.begin(), c.Path.end());
    const TOutcome csv = RunCli(args, {.Folder = root + c.Folder});
    EXPECT_EQ(csv.Status, 0) << c.Listed;
    EXPECT_EQ(csv.Out,
              "\xEF\xBB\xBFSize,\"Modified Date\",Name\r\n"
              "0000000000000007,\" 1970-01-01 00:00\",\"" +
                  root + c.Listed + "f\"\r\n");
  }
  const TOutcome report = RunCli({"=1+1"}, {.Folder = root});
  EXPECT_EQ(report.Out,
            "               7, 1970-01-01 00:00," + root + "=1+1/f\n\n1 file sizes checked\n");
  const TOutcome json = RunCli({"--json", "=1+1"}, {.Folder = root});
  EXPECT_EQ(nlohmann::json::parse(json.Out)["root"], root + "=1+1/");
}

struct TFile {
  int64_t Size;
  int64_t Mtime;
  bool operator==(const TFile&) const = default;
};

TEST(Cli, NullRecordsAndJsonKeepEveryByteOfEveryName) {
  test::TTempTree tree;
  // Every byte but '/' in a name, and sequences that are and are not valid UTF-8.
  std::vector<std::string> names;
  for (int byte = 1; byte < 256; ++byte) {
    if (byte != '/') {
      names.push_back("n" + Bytes({byte}) + "n");
    }
  }
  const std::pair<std::string, std::string> escapes[] = {
      {"\xC3\xA9", "\xC3\xA9"},                  // e acute
      {"\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80"},  // beyond the basic plane
      {"\xC3", "%C3"},                           // cut short
      {"\xC0\xAF", "%C0%AF"},                    // overlong
      {"\xED\xA0\x80", "%ED%A0%80"},             // a surrogate
      {"\xF4\x90\x80\x80", "%F4%90%80%80"},      // beyond U+10FFFF
      {"%41", "%2541"},
      // Shown as '?' in the report, kept here.
      {"\xE2\x80\xAE", "\xE2\x80\xAE"},  // right-to-left override
      {"\xE2\x80\xA8", "\xE2\x80\xA8"},  // line separator
  };
  for (const auto& [name, escaped] : escapes) {
    names.push_back("u" + name);
  }
  std::map<std::string, TFile> expected;
  for (size_t i = 0; i < names.size(); ++i) {
    tree.File("bytes/" + names[i], static_cast<int64_t>(i) + 1,
              1700000000 + static_cast<int64_t>(i));
    expected[tree.PathOf("bytes/" + names[i])] = {static_cast<int64_t>(i) + 1,
                                                  1700000000 + static_cast<int64_t>(i)};
  }

  const TOutcome null = RunCli({"--null", "-n", "1000", tree.Root()});
  EXPECT_EQ(null.Status, 0);
  std::map<std::string, TFile> records;
  int64_t lastSize = INT64_MAX;
  std::istringstream stream(null.Out);
  for (std::string record; std::getline(stream, record, '\0');) {
    const size_t tab1 = record.find('\t'), tab2 = record.find('\t', tab1 + 1);
    ASSERT_NE(tab2, std::string::npos) << record;
    const TFile file{std::stoll(record.substr(0, tab1)),
                     std::stoll(record.substr(tab1 + 1, tab2 - tab1 - 1))};
    EXPECT_LT(file.Size, lastSize);  // largest first
    lastSize = file.Size;
    records[record.substr(tab2 + 1)] = file;
  }
  EXPECT_EQ(records, expected);
  EXPECT_TRUE(null.Out.ends_with(std::string(1, '\0')));

  const TOutcome json = RunCli({"--json", "-n", "1000", tree.Root()});
  EXPECT_EQ(json.Status, 0);
  const nlohmann::json document = nlohmann::json::parse(json.Out);  // refuses text that is no UTF-8
  EXPECT_EQ(document["root"], tree.Root());
  EXPECT_EQ(document["file_count"], names.size());
  std::map<std::string, TFile> files;
  std::map<std::string, std::string> asWritten;
  for (const auto& file : document["files"]) {
    const std::string path = file["path"];
    files[test::Unescaped(path)] = {file["size"], file["mtime"]};
    asWritten[test::Unescaped(path)] = path;
  }
  EXPECT_EQ(files, expected);
  for (const auto& [name, escaped] : escapes) {
    EXPECT_EQ(asWritten[tree.PathOf("bytes/u" + name)], tree.PathOf("bytes/u" + escaped));
  }

  const TOutcome report = RunCli({"-n", "1000", tree.Root()});
  EXPECT_NE(report.Out.find("," + tree.PathOf("bytes/u?") + "\n"), std::string::npos);
  EXPECT_EQ(report.Out.find("\xE2\x80\xAE"), std::string::npos);
  EXPECT_EQ(report.Out.find("\xE2\x80\xA8"), std::string::npos);
}

TEST(Cli, JsonTellsTheRunAndTheTimesInUtc) {
  test::TTempTree tree;
  tree.File("new", 3, 1700000000);
  tree.File("epoch", 2, 0);
  tree.File("old", 1, -1);
  const TOutcome outcome = RunCli({"--json", tree.Root()});
  EXPECT_EQ(outcome.Status, 0);
  const auto document = nlohmann::json::parse(outcome.Out);
  EXPECT_EQ(document["on_disk"], false);
  EXPECT_EQ(document["stopped"], false);
  EXPECT_EQ(document["unread_folders"], 0);
  ASSERT_EQ(document["files"].size(), 3u);
  EXPECT_EQ(document["files"][0]["mtime_utc"], "2023-11-14T22:13:20Z");
  EXPECT_EQ(document["files"][1]["mtime_utc"], "1970-01-01T00:00:00Z");
  EXPECT_EQ(document["files"][2]["mtime_utc"], "1969-12-31T23:59:59Z");
  EXPECT_EQ(document["files"][2]["mtime"], -1);

  const auto empty = nlohmann::json::parse(RunCli({"--json", "-n", "0", tree.Root()}).Out);
  EXPECT_EQ(empty["file_count"], 3);
  EXPECT_TRUE(empty["files"].empty());
}

TEST_F(CliTest, CsvOnStandardOutputIsTheFileItWouldSave) {
  const std::string csv = FTree.PathOf("list.csv");
  ASSERT_EQ(RunCli({"--csv", csv, FTree.PathOf("a")}).Status, 0);
  const TOutcome outcome = RunCli({"--csv", "-", FTree.PathOf("a")});
  EXPECT_EQ(outcome.Status, 0);
  EXPECT_EQ(outcome.Out, Slurp(csv));
  EXPECT_TRUE(
      outcome.Out.starts_with("\xEF\xBB\xBFSize,\"Modified Date\",Name\r\n0000000003000000,"));
}

TEST(Cli, OnDiskRanksTheSpaceFilesTake) {
  test::TTempTree tree;
  tree.File("sparse", 10000000);
  std::ofstream(tree.PathOf("dense"), std::ios::binary) << std::string(65536, 'x');
  struct stat dense {};
  ASSERT_EQ(stat(tree.PathOf("dense").c_str(), &dense), 0);
  const std::string bySize = RunCli({"--null", tree.Root()}).Out;
  EXPECT_TRUE(bySize.starts_with("10000000\t")) << bySize;
  const std::string onDisk = RunCli({"--null", "--on-disk", tree.Root()}).Out;
  EXPECT_TRUE(onDisk.starts_with(std::to_string(dense.st_blocks * 512) + "\t")) << onDisk;
  EXPECT_NE(onDisk.find(std::string(1, '\0') + "0\t"), std::string::npos) << onDisk;
}

TEST_F(CliTest, AnOutputThatCannotBeWrittenExitsWithOne) {
  const std::pair<const char*, std::function<void()>> outputs[] = {
      {"a full device",
       [] {
         const int full = open("/dev/full", O_WRONLY);
         dup2(full, STDOUT_FILENO);
       }},
      {"a closed descriptor", [] { close(STDOUT_FILENO); }},
  };
  for (const auto& [output, inChild] : outputs) {
    for (const std::string format : {"--number=100", "--null", "--json", "--csv=-"}) {
      const TOutcome outcome = RunCli({format, FTree.Root()}, {.InChild = inChild});
      EXPECT_EQ(outcome.Status, 1) << output << " " << format;
      EXPECT_NE(outcome.Err.find("\nquarrow-cli: cannot write standard output: "),
                std::string::npos)
          << outcome.Err;
    }
  }
}

// Past the file size limit (ulimit -f) a write fails as any other: no SIGXFSZ ends the program, the
// earlier file stays, and the message names the file.
TEST_F(CliTest, AFileSizeLimitFailsTheWriteAndSaysSo) {
  for (int i = 0; i < 150; ++i) {
    FTree.File("many/file-" + std::to_string(i), 1000 + i);
  }
  std::ofstream(FTree.PathOf("list.csv")) << "earlier";
  const auto limited = [] {
    const rlimit limit{4096, 4096};
    setrlimit(RLIMIT_FSIZE, &limit);
  };
  const std::string csv = FTree.PathOf("list.csv");
  const TOutcome saved = RunCli({"--csv", csv, FTree.Root()}, {.InChild = limited});
  EXPECT_EQ(saved.Status, 1);
  EXPECT_TRUE(saved.Err.ends_with("\n" + csv + ": File too large.\n")) << saved.Err;
  EXPECT_EQ(Slurp(csv), "earlier");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(FTree.Root()), {}), 4)
      << "no temporary file beside a, many, small and list.csv";

  const TOutcome report = RunCli({FTree.Root()}, {.InChild = limited});
  EXPECT_EQ(report.Status, 1);
  EXPECT_NE(report.Err.find("quarrow-cli: cannot write standard output: File too large\n"),
            std::string::npos)
      << report.Err;
}

TEST_F(CliTest, WithoutAPathInADeletedFolderExitsWithTwo) {
  const std::string gone = FTree.PathOf("gone");
  FTree.Folder("gone");
  const TOutcome outcome = RunCli({"-n", "1"}, {.InChild = [&] {
                                    if (chdir(gone.c_str()) != 0 || rmdir(gone.c_str()) != 0) {
                                      _exit(125);
                                    }
                                  }});
  EXPECT_EQ(outcome.Status, 2);
  EXPECT_EQ(outcome.Out, "");
  EXPECT_NE(outcome.Err.find("the current folder no longer exists"), std::string::npos)
      << outcome.Err;
}

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool kSanitized = true;  // the sanitizers' shadow memory needs more room than the limit
#else
constexpr bool kSanitized = false;
#endif

TEST_F(CliTest, RunningOutOfMemorySaysSo) {
  if (kSanitized) {
    GTEST_SKIP() << "built with a sanitizer";
  }
  const TOutcome outcome = RunCli({"-j", "0", "-n", "2147483647", FTree.Root()}, {.InChild = [] {
                                    const rlimit limit{150 << 20, 150 << 20};
                                    setrlimit(RLIMIT_AS, &limit);
                                  }});
  EXPECT_EQ(outcome.Status, 1);
  EXPECT_EQ(outcome.Err, "Out of memory.\n");
}

// Whether the process holds a folder below `prefix` open: a walk that is still under way.
bool ReadsFolderBelow(pid_t process, const std::string& prefix) {
  const std::string fds = "/proc/" + std::to_string(process) + "/fd";
  DIR* folder = opendir(fds.c_str());
  if (folder == nullptr) {
    return false;
  }
  bool reads = false;
  while (dirent* entry = readdir(folder)) {
    char target[4096];
    const ssize_t length = readlinkat(dirfd(folder), entry->d_name, target, sizeof target - 1);
    reads = reads || (length > 0 && std::string_view(target, length).starts_with(prefix));
  }
  closedir(folder);
  return reads;
}

constexpr std::string_view kStopped = "\nThe run was stopped";

// The program is frozen (SIGSTOP) while it reads a folder of the tree, and Ctrl-C comes before it
// goes on, so the walk is known to be under way when the signal arrives, whatever the machine's
// speed. The rest of the walk may still end before the stop takes hold: then the run is complete
// and must not claim a stop. Such a run, and a freeze that came too late, are tried again. Returns
// the outcome of a run that was cut short.
std::optional<TOutcome> WalkCutShortByCtrlC(const std::function<void()>& inChild) {
  test::TTempTree tree;
  constexpr int kFiles = 4000;
  for (int i = 0; i < kFiles; ++i) {
    tree.File("many/d" + std::to_string(i % 4000) + "/f" + std::to_string(i), i);
  }
  const std::string walked = tree.PathOf("many/d");
  for (int attempt = 0; attempt < 50; ++attempt) {
    bool underWay = false;
    const TOutcome outcome = RunCli(
        {"-j", "0", tree.Root()},
        {.InChild = inChild, .WhileRunning = [&](pid_t child) {
           Eventually([&] { return CatchesInterrupt(child) && ReadsFolderBelow(child, walked); });
           kill(child, SIGSTOP);
           siginfo_t state{};
           waitid(P_PID, child, &state, WSTOPPED | WEXITED | WNOWAIT);
           underWay = state.si_code == CLD_STOPPED && ReadsFolderBelow(child, walked);
           kill(child, SIGINT);
           kill(child, SIGCONT);
         }});
    if (outcome.Err.find(kStopped) != std::string::npos) {
      return outcome;
    }
    if (underWay && !inChild) {
      EXPECT_EQ(outcome.Status, 0) << outcome.Err;
      EXPECT_TRUE(outcome.Out.ends_with("\n" + std::to_string(kFiles) + " file sizes checked\n"));
    }
  }
  return std::nullopt;
}

TEST(Cli, CtrlCStopsTheWalkAndStillReports) {
  const std::optional<TOutcome> outcome = WalkCutShortByCtrlC(nullptr);
  ASSERT_TRUE(outcome) << "the walk never was cut short";
  EXPECT_EQ(outcome->Status, 130);
  EXPECT_TRUE(outcome->Out.ends_with(" file sizes checked\n")) << outcome->Out;
  EXPECT_TRUE(outcome->Err.starts_with("Run time: ")) << outcome->Err;
}

// Output not written outweighs the stop: a script must not take the list for one that was written.
TEST(Cli, CtrlCWithAnOutputThatCannotBeWrittenExitsWithOne) {
  const std::optional<TOutcome> outcome = WalkCutShortByCtrlC([] {
    const int full = open("/dev/full", O_WRONLY);
    dup2(full, STDOUT_FILENO);
  });
  ASSERT_TRUE(outcome) << "the walk never was cut short";
  EXPECT_EQ(outcome->Status, 1);
  EXPECT_NE(outcome->Err.find("\nquarrow-cli: cannot write standard output: "), std::string::npos)
      << outcome->Err;
}

// A reader that takes nothing holds up the report after a complete walk: Ctrl-C ends the program
// at once, and claims no stop of a walk that was not cut short.
TEST_F(CliTest, CtrlCEndsAReportThatWaitsForAReader) {
  for (int i = 0; i < 3000; ++i) {
    FTree.File("many/f" + std::to_string(i), i);
  }
  int channel[2];
  ASSERT_EQ(pipe2(channel, O_CLOEXEC), 0);
  const TOutcome outcome =
      RunCli({"-n", "100000", FTree.Root()}, {.InChild = [&] { dup2(channel[1], STDOUT_FILENO); },
                                              .WhileRunning =
                                                  [](pid_t child) {
                                                    // The name differs between kernel versions.
                                                    EXPECT_TRUE(Eventually([&] {
                                                      return SleepsIn(child, "anon_pipe_write") ||
                                                             SleepsIn(child, "pipe_write");
                                                    }));
                                                    kill(child, SIGINT);
                                                  }});
  close(channel[0]);
  close(channel[1]);
  EXPECT_EQ(outcome.Status, 130);
  EXPECT_EQ(outcome.Err.find("stopped"), std::string::npos) << outcome.Err;
}

// A pipe that nobody reads holds the save's open; Ctrl-C ends it after the report.
TEST_F(CliTest, CtrlCEndsASaveThatWaitsForAReader) {
  const std::string fifo = FTree.PathOf("pipe");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const TOutcome outcome =
      RunCli({"--csv", fifo, FTree.PathOf("a")}, {.WhileRunning = [](pid_t child) {
               EXPECT_TRUE(Eventually([&] { return SleepsIn(child, "wait_for_partner"); }));
               kill(child, SIGINT);
             }});
  EXPECT_EQ(outcome.Status, 130);
  EXPECT_TRUE(outcome.Out.ends_with("\n2 file sizes checked\n")) << outcome.Out;
}

// The report and the JSON document compared with a list saved before; without --compare the
// report stays as it is.
TEST(Cli, CompareTellsHowEachFileChangedSinceASavedList) {
  test::TTempTree tree;
  tree.File("d/grew", 3000, 1700000000);
  tree.File("d/same", 2000, 1700000000);
  tree.File("d/goes", 1000, 1700000000);
  tree.File("d/shrinks", 500, 1700000000);
  const std::string csv = tree.PathOf("saved.csv");
  ASSERT_EQ(RunCli({"--csv", csv, tree.PathOf("d")}).Status, 0);
  tree.File("d/grew", 4500, 1700003600);
  tree.File("d/shrinks", 100, 1700003600);
  tree.File("d/new", 50, 1700003600);
  ASSERT_EQ(unlink(tree.PathOf("d/goes").c_str()), 0);
  const std::string root = tree.PathOf("d/");

  const TOutcome report = RunCli({"--compare", csv, root});
  EXPECT_EQ(report.Status, 0) << report.Err;
  EXPECT_EQ(report.Out,
            "            4500, 2023-11-14 23:13,           +1500," + root + "grew\n" +
                "            2000, 2023-11-14 22:13,            same," + root + "same\n" +
                "             100, 2023-11-14 23:13,            -400," + root + "shrinks\n" +
                "              50, 2023-11-14 23:13,             new," + root + "new\n" +
                "            1000, 2023-11-14 22:13,            gone," + root + "goes\n" +
                "\n4 file sizes checked\n" + "Growth of the listed files: +1150 bytes\n");

  const auto document = nlohmann::json::parse(RunCli({"--json", "--compare", csv, root}).Out);
  ASSERT_EQ(document["files"].size(), 4u);
  EXPECT_EQ(document["files"][0]["change"], "grew");
  EXPECT_EQ(document["files"][0]["growth"], 1500);
  EXPECT_EQ(document["files"][3]["change"], "new");
  EXPECT_EQ(document["growth"], 1150);
  ASSERT_EQ(document["gone"].size(), 1u);
  EXPECT_EQ(document["gone"][0]["path"], root + "goes");
  EXPECT_EQ(document["gone"][0]["modified"], "2023-11-14 22:13");
  EXPECT_FALSE(nlohmann::json::parse(RunCli({"--json", root}).Out).contains("gone"));
}

TEST(Cli, CompareRefusesAFileItCannotUseBeforeTheWalk) {
  test::TTempTree tree;
  tree.File("d/file", 10);
  std::ofstream(tree.PathOf("other.csv")) << "Name;Size\r\n";
  const struct {
    std::vector<std::string> Args;
    std::string Err;
  } cases[] = {
      {{"--compare", tree.PathOf("none.csv"), tree.PathOf("d")},
       "quarrow-cli: cannot compare with " + tree.PathOf("none.csv") +
           ": No such file or directory\n"},
      {{"--compare", tree.PathOf("other.csv"), tree.PathOf("d")},
       "quarrow-cli: cannot compare with " + tree.PathOf("other.csv") +
           ", line 1: not a list saved by Quarrow (its first line is Size,\"Modified "
           "Date\",Name)\n"},
      {{"--null", "--compare", tree.PathOf("other.csv"), tree.PathOf("d")},
       "quarrow-cli: --compare shows its changes in the report or with --json (see quarrow-cli "
       "--help)\n"},
  };
  for (const auto& each : cases) {
    const TOutcome outcome = RunCli(each.Args);
    EXPECT_EQ(outcome.Status, 2);
    EXPECT_EQ(outcome.Err, each.Err);
    EXPECT_EQ(outcome.Out, "");
  }
}

// The own size of a folder entry, which its total counts.
int64_t OwnSize(const std::string& path) {
  struct stat info {};
  lstat(path.c_str(), &info);
  return info.st_size;
}

std::string FolderLine(int64_t size, int64_t files, bool partial, const std::string& path) {
  char head[64];
  std::snprintf(head, sizeof head, "%16lld,%17lld,%s,", static_cast<long long>(size),
                static_cast<long long>(files), partial ? "partial" : "       ");
  return head + path + "\n";
}

// As a user who may not open one folder: the largest folders in place of the files, that one and
// the root marked, a name that holds a line break shown as '?'; and the same in JSON, besides
// the files.
TEST(Cli, FoldersListTheLargestFoldersByTheirTotals) {
  test::TTempTree tree;
  tree.File("big/a", 500000);
  tree.File("big/inner/b", 300000);
  tree.File("line\nbreak/c", 10000);
  tree.File("closed/d", 50);
  tree.Chmod("closed", 0);
  const std::string root = tree.Root();
  const int64_t inner = OwnSize(root + "big/inner") + 300000;
  const int64_t big = OwnSize(root + "big") + 500000 + inner;
  const int64_t broken = OwnSize(root + "line\nbreak") + 10000;
  const int64_t closed = OwnSize(root + "closed");
  const auto nobody = [] {
    if (geteuid() == 0 && (setgroups(0, nullptr) != 0 || setresgid(65534, 65534, 65534) != 0 ||
                           setresuid(65534, 65534, 65534) != 0)) {
      _exit(125);
    }
  };
  const TOutcome report = RunCli({"--folders", root}, {.InChild = nobody});
  EXPECT_EQ(report.Status, 0) << report.Err;
  EXPECT_EQ(report.Out, FolderLine(big + broken + closed, 3, true, root) +
                            FolderLine(big, 2, false, root + "big/") +
                            FolderLine(inner, 1, false, root + "big/inner/") +
                            FolderLine(broken, 1, false, root + "line?break/") +
                            FolderLine(closed, 0, true, root + "closed/") +
                            "\n3 file sizes checked\n"
                            "partial: a part of the folder could not be read; its total counts "
                            "the rest\n");
  EXPECT_EQ(RunCli({"--folders", "-n", "2", root}, {.InChild = nobody}).Out,
            FolderLine(big + broken + closed, 3, true, root) +
                FolderLine(big, 2, false, root + "big/") + "\n3 file sizes checked\n" +
                "partial: a part of the folder could not be read; its total counts the rest\n");

  const auto document = nlohmann::json::parse(
      RunCli({"--json", "--folders", "-n", "3", root}, {.InChild = nobody}).Out);
  ASSERT_EQ(document["files"].size(), 3u);
  ASSERT_EQ(document["folders"].size(), 3u);
  EXPECT_EQ(
      document["folders"][1],
      nlohmann::json({{"size", big}, {"files", 2}, {"partial", false}, {"path", root + "big/"}}));
  EXPECT_EQ(document["folders"][0]["partial"], true);
  EXPECT_EQ(document["folders"][2]["path"], root + "big/inner/");
  EXPECT_FALSE(nlohmann::json::parse(RunCli({"--json", root}).Out).contains("folders"));
  // On disk, the totals are of the blocks taken: the sparse files take next to none.
  const auto onDisk = nlohmann::json::parse(RunCli({"--json", "--folders", "--on-disk", root}).Out);
  EXPECT_LT(onDisk["folders"][0]["size"], 100000);
}

TEST(Cli, FiltersNarrowTheListAndTheReportSaysSo) {
  test::TTempTree tree;
  tree.File("d/film.MKV", 5000, 1500000000);
  tree.File("d/new.mkv", 4000, 1700000000);
  tree.File("d/node_modules/big.mkv", 9000, 1500000000);
  tree.File("d/notes.txt", 8000, 1500000000);
  const std::string root = tree.PathOf("d/");
  const TOutcome outcome =
      RunCli({"--include=*.mkv", "--exclude", "node_modules", "--older-than", "2020-01-01", root});
  EXPECT_EQ(outcome.Status, 0) << outcome.Err;
  EXPECT_EQ(outcome.Out, "            5000, 2017-07-14 02:40," + root + "film.MKV\n" +
                             "\n3 file sizes checked\n" +
                             "Filters in force: --include=*.mkv --exclude=node_modules "
                             "--older-than=2020-01-01\n");
  const auto document =
      nlohmann::json::parse(RunCli({"--json", "--newer-than=2020-01-01 00:00", root}).Out);
  ASSERT_EQ(document["files"].size(), 1u);
  EXPECT_EQ(document["files"][0]["path"], root + "new.mkv");
  EXPECT_EQ(document["filters"], nlohmann::json::array({"--newer-than=2020-01-01 00:00"}));

  for (const std::string date : {"2020-1-1", "2020-02-30", "2020-01-01 24:00", "yesterday", ""}) {
    const TOutcome refused = RunCli({"--older-than", date, root});
    EXPECT_EQ(refused.Status, 2) << date;
    EXPECT_EQ(refused.Out, "") << date;
  }
}

TEST_F(CliTest, SavesTheCsvFileOrSaysWhyNot) {
  const std::string csv = FTree.PathOf("list.csv");
  const TOutcome saved = RunCli({"-n", "1", "--csv", csv, FTree.PathOf("a")});
  EXPECT_EQ(saved.Status, 0);
  EXPECT_EQ(Slurp(csv),
            "\xEF\xBB\xBFSize,\"Modified Date\",Name\r\n0000000003000000,\" 2023-11-14 22:13\",\"" +
                FTree.PathOf("a/big") + "\"\r\n");

  // A device that takes no bytes can only be found out by writing, after the walk.
  const TOutcome failed = RunCli({"--csv", "/dev/full", FTree.Root()});
  EXPECT_EQ(failed.Status, 1);
  EXPECT_TRUE(failed.Err.starts_with("Run time: ")) << failed.Err;
  EXPECT_EQ(std::count(failed.Err.begin(), failed.Err.end(), '\n'), 2) << failed.Err;
  EXPECT_TRUE(failed.Out.ends_with(" file sizes checked\n"));
}

// What can be known of the target is refused with one line before the walk, which would print a
// report and the run time. In a folder the user may not write, a file that the user may write
// cannot be replaced either: the new content is made beside it.
TEST_F(CliTest, ACsvTargetThatCannotBeWrittenIsRefusedBeforeTheWalk) {
  FTree.File("plain-file", 1);
  FTree.File("locked/old.csv", 4);
  FTree.Chmod("locked/old.csv", 0666);
  FTree.Chmod("locked", 0555);
  const std::string targets[] = {
      "",
      FTree.PathOf("a"),
      FTree.PathOf("no/such/folder/x.csv"),
      FTree.PathOf("plain-file/x.csv"),
      FTree.PathOf("locked/new.csv"),
      FTree.PathOf("locked/old.csv"),
  };
  FTree.Folder("bin");
  std::filesystem::copy_file(QUARROW_CLI, FTree.PathOf("bin/quarrow-cli"));
  const TRunOptions options{.Program = FTree.PathOf("bin/quarrow-cli")};
  for (const std::string& target : targets) {
    const std::string result = test::AsUnprivilegedUser([&] {
      const TOutcome outcome = RunCli({"--csv", target, FTree.Root()}, options);
      return std::to_string(outcome.Status) + "|" + outcome.Out + "|" +
             std::to_string(std::count(outcome.Err.begin(), outcome.Err.end(), '\n')) + "|" +
             std::to_string(outcome.Err.find("Run time"));
    });
    EXPECT_EQ(result, "1||1|" + std::to_string(std::string::npos)) << '"' << target << '"';
  }
  EXPECT_EQ(Slurp(FTree.PathOf("locked/old.csv")).size(), 4u);
}

// Run by a user whom file permissions bind, from a copy of the program that user may start
// wherever the build folder lies.
TEST_F(CliTest, FoldersThatCannotBeReadAreCountedAndTold) {
  FTree.Chmod("a", 0);
  FTree.Folder("bin");
  std::filesystem::copy_file(QUARROW_CLI, FTree.PathOf("bin/quarrow-cli"));
  const TRunOptions options{.Program = FTree.PathOf("bin/quarrow-cli")};
  const std::string result = test::AsUnprivilegedUser([&] {
    const TOutcome root = RunCli({FTree.PathOf("a")}, options);
    const TOutcome tree = RunCli({FTree.Root()}, options);
    const auto document = nlohmann::json::parse(RunCli({"--json", FTree.Root()}, options).Out);
    return std::to_string(root.Status) + "|" + root.Out + "|" +
           root.Err.substr(root.Err.find('\n') + 1) + "|" + std::to_string(tree.Status) + "|" +
           tree.Out.substr(tree.Out.rfind("\n\n") + 2) + "|" +
           tree.Err.substr(tree.Err.find('\n') + 1) + "|" + document["unread_folders"].dump();
  });
  // A root that cannot be read is a failure; folders below it only count. The tree holds "small"
  // and the copy of the program besides what "a" holds.
  EXPECT_EQ(result,
            "1|\n0 file sizes checked\n|quarrow-cli: cannot read '" + FTree.PathOf("a") +
                "/': Permission denied\n1 folder could not be read\n|0|2 file sizes checked\n|" +
                "quarrow-cli: cannot read '" + FTree.PathOf("a") +
                "/': Permission denied\n1 folder could not be read\n|1");
}

// A root that cannot be read fails the run, and a failed run leaves an earlier CSV file as it was.
// A PATH behind a folder that may not be searched is a folder all the same: the system's words and
// exit 1, where a PATH that names no folder is a wrong call.
TEST_F(CliTest, AFailedRunKeepsTheCsvFileAndAClosedWayIsNoWrongCall) {
  FTree.Chmod("a", 0);
  FTree.Folder("closed/inner");
  FTree.Chmod("closed", 0);
  FTree.Folder("out");
  FTree.Chmod("out", 0777);
  FTree.File("out/list.csv", 7);
  FTree.Chmod("out/list.csv", 0666);
  FTree.Folder("bin");
  std::filesystem::copy_file(QUARROW_CLI, FTree.PathOf("bin/quarrow-cli"));
  const TRunOptions options{.Program = FTree.PathOf("bin/quarrow-cli")};
  const struct {
    std::vector<std::string> Args;
    int Status;
    std::string LastLine;
  } cases[] = {
      {{"--csv", FTree.PathOf("out/list.csv"), FTree.PathOf("a")}, 1, "1 folder could not be read"},
      {{FTree.PathOf("closed/inner")},
       1,
       "quarrow-cli: cannot read '" + FTree.PathOf("closed/inner") + "': Permission denied"},
      {{FTree.PathOf("no-such")},
       2,
       "quarrow-cli: not a folder: " + FTree.PathOf("no-such") + " (see quarrow-cli --help)"},
  };
  for (const auto& c : cases) {
    const std::string result = test::AsUnprivilegedUser([&] {
      const TOutcome outcome = RunCli(c.Args, options);
      const std::string err = outcome.Err.substr(0, outcome.Err.size() - 1);
      return std::to_string(outcome.Status) + "|" + err.substr(err.rfind('\n') + 1);
    });
    EXPECT_EQ(result, std::to_string(c.Status) + "|" + c.LastLine) << c.Args.back();
  }
  EXPECT_EQ(Slurp(FTree.PathOf("out/list.csv")).size(), 7u);
}

// A user at the process limit gets the whole report all the same: what a thread that cannot start
// would have done is done by the one the program has.
TEST_F(CliTest, AtTheProcessLimitTheReportIsWhole) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the leak check at the program's exit needs a thread of its own";
#endif
  FTree.Folder("bin");
  std::filesystem::copy_file(QUARROW_CLI, FTree.PathOf("bin/quarrow-cli"));
  const TRunOptions free{.Program = FTree.PathOf("bin/quarrow-cli")};
  TRunOptions limited = free;
  limited.InChild = [] {
    const rlimit none{0, 0};
    setrlimit(RLIMIT_NPROC, &none);
  };
  for (const std::string jobs : {"0", "4"}) {
    const std::vector<std::string> args = {"-j", jobs, "-n", "3", FTree.Root()};
    const std::string result = test::AsUnprivilegedUser([&] {
      const TOutcome expected = RunCli(args, free);
      const TOutcome outcome = RunCli(args, limited);
      return std::to_string(outcome.Status) + "|" +
             (outcome.Out == expected.Out ? "same report" : outcome.Out + "\n" + outcome.Err);
    });
    EXPECT_EQ(result, "0|same report") << jobs;
  }
}

TEST(Cli, WithoutAPathWalksTheDriveOfTheCurrentFolder) {
  // A small filesystem of its own, so the walk stays short.
  const std::string drive = "/dev/shm";
  if (MountPointOf(drive, ReadMountTable()) != drive) {
    GTEST_SKIP() << drive << " is no mount point here";
  }
  test::TTempTree tree(drive);
  tree.File("sub/file", 5);
  const TOutcome outcome = RunCli({"-n", "1"}, {.Folder = tree.PathOf("sub")});
  EXPECT_EQ(outcome.Status, 0);
  EXPECT_TRUE(outcome.Out.ends_with(" file sizes checked\n"));
  EXPECT_EQ(outcome.Out.substr(35, drive.size() + 1), drive + "/") << outcome.Out;
}

}  // namespace
}  // namespace quarrow
