#include <gtest/gtest.h>

#include <fcntl.h>
#include <grp.h>
#include <seccomp.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <type_traits>
#include <utility>
#include <vector>

#include "actions/CsvExport.h"
#include "actions/CsvSave.h"
#include "engine/FileList.h"
#include "platform/LocaleSettings.h"
#include "platform/TextOutput.h"
#include "tests/support/TempTree.h"

namespace quarrow {
namespace {

std::string Contents(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

void Put(const std::string& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

std::set<std::string> Names(const std::string& folder) {
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    names.insert(entry.path().filename().string());
  }
  return names;
}

class CsvExportTest : public ::testing::Test {
 protected:
  CsvExportTest() {
    setenv("TZ", "UTC", 1);
    tzset();
    FList.Reset(10);
  }

  TLocaleSettings FLocale;  // the C locale's short date, %Y-%m-%d: 16 characters, one blank before
  TFileList FList{FLocale};
  test::TTempTree FTree;
};

constexpr int64_t kTime = 1700000000;  // 2023-11-14 22:13 UTC

TEST_F(CsvExportTest, WritesTheRankedListLargestFirstWithExactBytes) {
  FList.Offer(1024, kTime, "/d/", "plain.bin");
  FList.Offer(5000000000, kTime, "/d/", "say \"hi\", twice.iso");
  FList.Offer(0, kTime, "/odd/", "\xff\xfe line\nbreak");
  const std::string file = FTree.PathOf("list.csv");
  ASSERT_EQ(SaveCsvFile(FList, file), 0);
  EXPECT_EQ(Contents(file),
            "\xEF\xBB\xBFSize,\"Modified Date\",Name\r\n"
            "0000005000000000,\" 2023-11-14 22:13\",\"/d/say \"\"hi\"\", twice.iso\"\r\n"
            "0000000000001024,\" 2023-11-14 22:13\",\"/d/plain.bin\"\r\n"
            "0000000000000000,\" 2023-11-14 22:13\",\"/odd/\xff\xfe line\nbreak\"\r\n");
}

TEST_F(CsvExportTest, AQuoteInTheLocalesDateIsDoubledToo) {
  TLocaleSettings locale;
  locale.DateFormat = "%d \"%b\" %y";
  TFileList list(locale);
  list.Reset(1);
  list.Offer(7, kTime, "/d/", "f");
  EXPECT_EQ(CsvLine(list.Entries().back()),
            "0000000000000007,\"14 \"\"Nov\"\" 23 22:13\",\"/d/f\"");
}

TEST_F(CsvExportTest, AnEmptyListGivesTheHeaderAlone) {
  const std::string file = FTree.PathOf("empty.csv");
  ASSERT_EQ(SaveCsvFile(FList, file), 0);
  EXPECT_EQ(Contents(file), "\xEF\xBB\xBFSize,\"Modified Date\",Name\r\n");
}

// Writes at most 1000 bytes per call, so that every buffer goes out in several pieces.
ssize_t WriteInPieces(int fd, const void* data, size_t size) {
  return ::write(fd, data, std::min<size_t>(size, 1000));
}

TEST_F(CsvExportTest, AListLargerThanTheBufferArrivesWholeAndInOrder) {
  FList.Reset(5000);
  std::string expected = "\xEF\xBB\xBFSize,\"Modified Date\",Name\r\n";
  for (int i = 0; i < 5000; ++i) {
    FList.Offer(100000 + i, kTime, "/many/", "file-" + std::to_string(i));
  }
  for (auto key = FList.Entries().rbegin(); key != FList.Entries().rend(); ++key) {
    expected += CsvLine(*key) + "\r\n";
  }
  const std::string file = FTree.PathOf("many.csv");
  ASSERT_EQ(SaveCsvFileThrough(FList, file, &WriteInPieces), 0);
  EXPECT_GT(expected.size(), 200000u);
  EXPECT_EQ(Contents(file), expected);
}

TEST_F(CsvExportTest, SavingTwiceReplacesTheFileAndKeepsItsPermissions) {
  const mode_t oldMask = umask(022);
  const std::string file = FTree.PathOf("list.csv");
  FList.Offer(1, kTime, "/", "first");
  ASSERT_EQ(SaveCsvFile(FList, file), 0);
  struct stat info {};
  ASSERT_EQ(stat(file.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0644u);  // as any new file

  FTree.Chmod("list.csv", 0600);
  FList.Reset(10);
  FList.Offer(2, kTime, "/", "second");
  ASSERT_EQ(SaveCsvFile(FList, file), 0);
  umask(oldMask);
  EXPECT_NE(Contents(file).find("/second"), std::string::npos);
  EXPECT_EQ(Contents(file).find("/first"), std::string::npos);
  ASSERT_EQ(stat(file.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u);
  EXPECT_EQ(Names(FTree.Root()), (std::set<std::string>{"list.csv"}));
}

struct TLinkCase {
  const char* Case;
  // Name and target; a target beginning with '/' is the absolute path of that place in the tree.
  std::vector<std::pair<std::string, std::string>> Links;
  std::string Written;  // the file that gets the list
};

// As opening the name for writing would: the file at the end of the links gets the list, made
// when missing; the links stay links, and nothing else appears.
TEST_F(CsvExportTest, ASymbolicLinkIsFollowedToTheFileItNamesEvenAMissingOne) {
  const TLinkCase cases[] = {
      {"to an existing file", {{"link.csv", "real/earlier.csv"}}, "real/earlier.csv"},
      {"to a missing file", {{"link.csv", "real/new.csv"}}, "real/new.csv"},
      {"by an absolute path", {{"link.csv", "/real/abs.csv"}}, "real/abs.csv"},
      {"through a link in another folder",
       {{"link.csv", "real/hop.csv"}, {"real/hop.csv", "../other/end.csv"}},
       "other/end.csv"},
  };
  FList.Offer(1, kTime, "/", "new");
  for (const auto& c : cases) {
    test::TTempTree tree;
    tree.Folder("real");
    tree.Folder("other");
    Put(tree.PathOf("real/earlier.csv"), "earlier");
    for (const auto& [name, target] : c.Links) {
      tree.Symlink(name, target.starts_with("/") ? tree.PathOf(target.substr(1)) : target);
    }
    ASSERT_EQ(SaveCsvFile(FList, tree.PathOf("link.csv")), 0) << c.Case;
    for (const auto& [name, target] : c.Links) {
      EXPECT_TRUE(std::filesystem::is_symlink(tree.PathOf(name))) << c.Case << " " << name;
    }
    EXPECT_NE(Contents(tree.PathOf(c.Written)).find("\"/new\""), std::string::npos) << c.Case;
    EXPECT_EQ(Names(tree.Root()), (std::set<std::string>{"link.csv", "real", "other"})) << c.Case;
  }
}

TEST_F(CsvExportTest, ALinkThatLeadsNowhereIsLeftAsItWas) {
  FTree.Symlink("loop.csv", "loop.csv");
  FTree.Symlink("lost.csv", "no/such/folder.csv");
  FList.Offer(1, kTime, "/", "new");
  EXPECT_EQ(SaveCsvFile(FList, FTree.PathOf("loop.csv")), ELOOP);
  EXPECT_EQ(SaveErrorText(SaveCsvFile(FList, FTree.PathOf("lost.csv"))), "Invalid filename");
  EXPECT_TRUE(std::filesystem::is_symlink(FTree.PathOf("loop.csv")));
  EXPECT_TRUE(std::filesystem::is_symlink(FTree.PathOf("lost.csv")));
  EXPECT_EQ(Names(FTree.Root()), (std::set<std::string>{"loop.csv", "lost.csv"}));
}

TEST_F(CsvExportTest, ADeviceOrPipeIsWrittenToNotReplaced) {
  const std::string fifo = FTree.PathOf("pipe");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  // The reading end is open first, so that the save neither blocks nor fills the pipe.
  const int reader = open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  ASSERT_GE(reader, 0);
  FList.Offer(1, kTime, "/", "piped");
  EXPECT_EQ(SaveCsvFile(FList, fifo), 0);
  char buffer[4096];
  const ssize_t n = read(reader, buffer, sizeof buffer);
  close(reader);
  EXPECT_EQ(std::string(buffer, n > 0 ? static_cast<size_t>(n) : 0),
            "\xEF\xBB\xBFSize,\"Modified Date\",Name\r\n0000000000000001,\" 2023-11-14 "
            "22:13\",\"/piped\"\r\n");
  struct stat info {};
  ASSERT_EQ(lstat(fifo.c_str(), &info), 0);
  EXPECT_TRUE(S_ISFIFO(info.st_mode));
  EXPECT_EQ(Names(FTree.Root()), (std::set<std::string>{"pipe"}));
}

// A window must not hang on a pipe that nobody reads; once there is a reader, a list larger than
// the pipe holds waits for room instead of failing.
TEST_F(CsvExportTest, APipeWithoutAReaderFailsAtOnceAndOneWithAReaderTakesAll) {
  const std::string fifo = FTree.PathOf("pipe");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  FList.Offer(1, kTime, "/", "piped");
  EXPECT_EQ(SaveCsvFile(FList, fifo), ENXIO);

  FList.Reset(5000);
  for (int i = 0; i < 5000; ++i) {
    FList.Offer(100000 + i, kTime, "/many/", "file-" + std::to_string(i));
  }
  // A writer of the test's own keeps the reader from seeing the end before the save has begun.
  const int reader = open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  ASSERT_GE(reader, 0);
  const int keeper = open(fifo.c_str(), O_WRONLY | O_CLOEXEC);
  ASSERT_GE(keeper, 0);
  ASSERT_EQ(fcntl(reader, F_SETFL, fcntl(reader, F_GETFL) & ~O_NONBLOCK), 0);
  std::string received;
  std::thread slowReader([&] {
    char buffer[4096];
    for (ssize_t n; (n = read(reader, buffer, sizeof buffer)) > 0;) {
      received.append(buffer, static_cast<size_t>(n));
      usleep(100);
    }
  });
  const int error = SaveCsvFile(FList, fifo);
  close(keeper);
  slowReader.join();
  close(reader);
  EXPECT_EQ(error, 0);
  EXPECT_GT(received.size(), 200000u);
  EXPECT_TRUE(received.starts_with("\xEF\xBB\xBFSize,")) << received.substr(0, 100);
  EXPECT_EQ(std::count(received.begin(), received.end(), '\n'), 5001);
}

// /dev/stdout and its like are links in /proc whose text names no file.
TEST_F(CsvExportTest, APipeIsReachedThroughItsDescriptorsLink) {
  int pipeEnds[2];
  ASSERT_EQ(pipe2(pipeEnds, O_CLOEXEC | O_NONBLOCK), 0);
  FList.Offer(1, kTime, "/", "piped");
  EXPECT_EQ(SaveCsvFile(FList, "/proc/self/fd/" + std::to_string(pipeEnds[1])), 0);
  char buffer[4096];
  const ssize_t n = read(pipeEnds[0], buffer, sizeof buffer);
  close(pipeEnds[0]);
  close(pipeEnds[1]);
  EXPECT_EQ(std::string(buffer, n > 0 ? static_cast<size_t>(n) : 0),
            "\xEF\xBB\xBFSize,\"Modified Date\",Name\r\n0000000000000001,\" 2023-11-14 "
            "22:13\",\"/piped\"\r\n");
}

// Such a link to a file leads to the file's place, where the file is replaced as any other; to a
// folder, it names a folder.
TEST_F(CsvExportTest, ALinkOfProcLeadsToTheFileOrFolderItsDescriptorHolds) {
  Put(FTree.PathOf("earlier.csv"), "earlier");
  const int file = open(FTree.PathOf("earlier.csv").c_str(), O_RDONLY | O_CLOEXEC);
  const int folder = open(FTree.Root().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  ASSERT_GE(file, 0);
  ASSERT_GE(folder, 0);
  FList.Offer(1, kTime, "/", "new");
  EXPECT_EQ(SaveCsvFile(FList, "/proc/self/fd/" + std::to_string(file)), 0);
  EXPECT_EQ(SaveCsvFile(FList, "/proc/self/fd/" + std::to_string(folder)), EISDIR);
  close(file);
  close(folder);
  EXPECT_NE(Contents(FTree.PathOf("earlier.csv")).find("\"/new\""), std::string::npos);
  EXPECT_EQ(Names(FTree.Root()), (std::set<std::string>{"earlier.csv"}));
}

struct TFailure {
  const char* Case;
  std::string Target;  // relative to the tree
  const char* Text;
};

TEST_F(CsvExportTest, AFailedSaveNamesTheCauseAndLeavesTheFolderAsItWas) {
  FTree.Folder("folder");
  Put(FTree.PathOf("earlier.csv"), "earlier");
  const TFailure failures[] = {
      {"missing folder", "missing/list.csv", "Invalid filename"},
      {"a file where a folder should be", "earlier.csv/list.csv", "Invalid filename"},
      {"name too long", std::string(300, 'n') + ".csv", "Invalid filename"},
      {"a folder in the target's place", "folder", "File access denied"},
  };
  FList.Offer(1, kTime, "/", "new");
  for (const auto& failure : failures) {
    const int error = SaveCsvFile(FList, FTree.PathOf(failure.Target));
    EXPECT_EQ(SaveErrorText(error), failure.Text) << failure.Case;
    EXPECT_EQ(Names(FTree.Root()), (std::set<std::string>{"earlier.csv", "folder"}))
        << failure.Case;
  }
  EXPECT_TRUE(std::filesystem::is_empty(FTree.PathOf("folder")));
  EXPECT_EQ(Contents(FTree.PathOf("earlier.csv")), "earlier");
}

TEST_F(CsvExportTest, WithoutWritePermissionTheEarlierFileStays) {
  // A writable file in a read-only folder, and a read-only file in a writable folder.
  FTree.Folder("ro-folder");
  FTree.Folder("rw-folder");
  Put(FTree.PathOf("ro-folder/list.csv"), "earlier");
  Put(FTree.PathOf("rw-folder/list.csv"), "earlier");
  FTree.Chmod("ro-folder/list.csv", 0666);
  FTree.Chmod("ro-folder", 0555);
  FTree.Chmod("rw-folder/list.csv", 0444);
  FTree.Chmod("rw-folder", 0777);
  FList.Offer(1, kTime, "/", "new");
  const std::string texts = test::AsUnprivilegedUser([&] {
    return SaveErrorText(SaveCsvFile(FList, FTree.PathOf("ro-folder/list.csv"))) + "|" +
           SaveErrorText(SaveCsvFile(FList, FTree.PathOf("rw-folder/list.csv")));
  });
  EXPECT_EQ(texts, "File access denied|File access denied");
  for (const std::string folder : {"ro-folder", "rw-folder"}) {
    EXPECT_EQ(Contents(FTree.PathOf(folder + "/list.csv")), "earlier") << folder;
    EXPECT_EQ(Names(FTree.PathOf(folder)), (std::set<std::string>{"list.csv"})) << folder;
  }
}

// A device that takes the first 3000 bytes, in pieces, and then has no room left.
size_t GWrittenToFullDevice = 0;
ssize_t WriteToFullDevice(int fd, const void* data, size_t size) {
  const size_t room = 3000 - GWrittenToFullDevice;
  if (room == 0) {
    errno = ENOSPC;
    return -1;
  }
  const ssize_t written = ::write(fd, data, std::min<size_t>({size, room, 700}));
  GWrittenToFullDevice += written > 0 ? static_cast<size_t>(written) : 0;
  return written;
}

TEST_F(CsvExportTest, AFullDeviceGivesItsCodeAndLeavesNoPartialFile) {
  Put(FTree.PathOf("list.csv"), "earlier");
  FList.Reset(1000);
  for (int i = 0; i < 1000; ++i) {
    FList.Offer(i, kTime, "/full/", "file-" + std::to_string(i));
  }
  GWrittenToFullDevice = 0;
  const int error = SaveCsvFileThrough(FList, FTree.PathOf("list.csv"), &WriteToFullDevice);
  EXPECT_EQ(error, ENOSPC);
  EXPECT_EQ(SaveErrorText(error, FTree.PathOf("list.csv")),
            FTree.PathOf("list.csv") + ": No space left on device");
  EXPECT_EQ(GWrittenToFullDevice, 3000u);
  EXPECT_EQ(Contents(FTree.PathOf("list.csv")), "earlier");
  EXPECT_EQ(Names(FTree.Root()), (std::set<std::string>{"list.csv"}));
}

// The save's first write reports whether a temporary file has a name in the folder at that point,
// then raises the signal.
int GSignal = 0;
int GReport = -1;
std::string GFolder;
ssize_t ReportAndRaise(int, const void*, size_t) {
  const std::set<std::string> names = Names(GFolder);
  const bool named = std::any_of(names.begin(), names.end(),
                                 [](const std::string& name) { return name.ends_with(".tmp"); });
  if (write(GReport, named ? "named" : "unnamed", named ? 5 : 7) < 0) {
    _exit(2);
  }
  raise(GSignal);
  _exit(3);  // the signal did not end the process
}

// Makes every open of a file without a name fail, as a filesystem without such files does.
void RefuseUnnamedFiles() {
  scmp_filter_ctx filter = seccomp_init(SCMP_ACT_ALLOW);
  const scmp_datum_t flag = O_TMPFILE & ~O_DIRECTORY;
  if (filter == nullptr ||
      seccomp_rule_add(filter, SCMP_ACT_ERRNO(EOPNOTSUPP), SCMP_SYS(openat), 1,
                       SCMP_A2(SCMP_CMP_MASKED_EQ, flag, flag)) != 0 ||
      seccomp_rule_add(filter, SCMP_ACT_ERRNO(EOPNOTSUPP), SCMP_SYS(open), 1,
                       SCMP_A1(SCMP_CMP_MASKED_EQ, flag, flag)) != 0 ||
      seccomp_load(filter) != 0) {
    _exit(4);
  }
  seccomp_release(filter);
}

// A save that a signal ends leaves the earlier file as it was and no temporary file, whether the
// filesystem has files without a name or the save names its temporary file.
TEST_F(CsvExportTest, ASignalDuringASaveLeavesNoTemporaryFile) {
  Put(FTree.PathOf("list.csv"), "earlier");
  FList.Offer(1, kTime, "/", "new");
  for (const bool unnamed : {true, false}) {
    for (const int signal : {SIGTERM, SIGHUP, SIGINT}) {
      int channel[2];
      ASSERT_EQ(pipe(channel), 0);
      const pid_t child = fork();
      ASSERT_GE(child, 0);
      if (child == 0) {
        close(channel[0]);
        GSignal = signal;
        GReport = channel[1];
        GFolder = FTree.Root();
        if (!unnamed) {
          RefuseUnnamedFiles();
        }
        SaveCsvFileThrough(FList, FTree.PathOf("list.csv"), &ReportAndRaise);
        _exit(5);
      }
      close(channel[1]);
      char seen[16] = {};
      EXPECT_GT(read(channel[0], seen, sizeof seen - 1), 0);
      close(channel[0]);
      int status = 0;
      ASSERT_EQ(waitpid(child, &status, 0), child);
      const std::string where =
          std::string(unnamed ? "unnamed" : "named") + " " + strsignal(signal);
      EXPECT_EQ(seen, std::string(unnamed ? "unnamed" : "named")) << where;
      EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal) << where << " " << status;
      EXPECT_EQ(Names(FTree.Root()), (std::set<std::string>{"list.csv"})) << where;
      EXPECT_EQ(Contents(FTree.PathOf("list.csv")), "earlier") << where;
    }
  }
}

// An ignored signal leaves the save to finish.
TEST_F(CsvExportTest, AnIgnoredSignalLetsTheSaveFinish) {
  FList.Offer(1, kTime, "/", "new");
  const auto previous = signal(SIGHUP, SIG_IGN);
  GSignal = SIGHUP;
  GReport = open("/dev/null", O_WRONLY | O_CLOEXEC);
  GFolder = FTree.Root();
  auto raiseThenWrite = [](int fd, const void* data, size_t size) {
    raise(GSignal);
    return ::write(fd, data, size);
  };
  EXPECT_EQ(SaveCsvFileThrough(FList, FTree.PathOf("list.csv"), raiseThenWrite), 0);
  signal(SIGHUP, previous);
  close(GReport);
  EXPECT_NE(Contents(FTree.PathOf("list.csv")).find("\"/new\""), std::string::npos);
}

TEST(SaveErrorText, ChoosesTheTextByTheMeaningOfTheError) {
  const std::pair<int, const char*> cases[] = {
      {ENOENT, "Invalid filename"},
      {ENOTDIR, "Invalid filename"},
      {ENAMETOOLONG, "Invalid filename"},
      {EACCES, "File access denied"},
      {EPERM, "File access denied"},
      {EROFS, "File access denied"},
      {EISDIR, "File access denied"},
      {EMFILE, "Too many open files"},
      {ENFILE, "Too many open files"},
      {ENOSPC, "/d/new?line.csv: No space left on device"},
      {ELOOP, "/d/new?line.csv: Too many levels of symbolic links"},
      {EFBIG, "/d/new?line.csv: File too large"},
      {EIO, "/d/new?line.csv: Input/output error"},
      {EDQUOT, "/d/new?line.csv: Disk quota exceeded"},
  };
  for (const auto& [error, text] : cases) {
    EXPECT_EQ(SaveErrorText(error, "/d/new\nline.csv"), text) << error;
  }
}

// Run as root, a save over another user's file leaves it that user's, as it was.
TEST_F(CsvExportTest, SavingOverAnotherUsersFileKeepsItsOwnerGroupAndMode) {
  if (geteuid() != 0) {
    GTEST_SKIP() << "only root can save over another user's file";
  }
  const std::string file = FTree.PathOf("theirs.csv");
  Put(file, "earlier");
  ASSERT_EQ(chown(file.c_str(), 65534, 65534), 0);
  FTree.Chmod("theirs.csv", 0640);
  FList.Offer(1, kTime, "/", "new");
  ASSERT_EQ(SaveCsvFile(FList, file), 0);
  struct stat info {};
  ASSERT_EQ(stat(file.c_str(), &info), 0);
  EXPECT_EQ(info.st_uid, 65534u);
  EXPECT_EQ(info.st_gid, 65534u);
  EXPECT_EQ(info.st_mode & 07777, 0640u);
  EXPECT_NE(Contents(file).find("\"/new\""), std::string::npos);
}

// The save's first write puts a folder in the target's place, so that the final rename fails.
std::string GTarget;
ssize_t TakeTheTargetsPlace(int fd, const void* data, size_t size) {
  if (std::filesystem::is_regular_file(GTarget)) {
    std::filesystem::remove(GTarget);
    std::filesystem::create_directories(GTarget + "/held");
  }
  return ::write(fd, data, size);
}

// A write past the file size limit (with SIGXFSZ ignored, as the programs have it) or a failed
// final rename leaves no temporary file, whether the filesystem has files without a name or the
// save names its temporary file.
TEST_F(CsvExportTest, AFailedWriteOrRenameLeavesNoTemporaryFile) {
  FList.Reset(1000);
  for (int i = 0; i < 1000; ++i) {
    FList.Offer(i, kTime, "/limited/", "file-" + std::to_string(i));
  }
  const struct {
    const char* Case;
    bool SizeLimit;
    int Error;
    std::set<std::string> Left;
  } failures[] = {
      {"past the size limit", true, EFBIG, {"list.csv"}},
      {"the rename refused", false, EISDIR, {"list.csv"}},
  };
  for (const auto& failure : failures) {
    for (const bool unnamed : {true, false}) {
      test::TTempTree tree;
      Put(tree.PathOf("list.csv"), "earlier");
      GTarget = tree.PathOf("list.csv");
      const pid_t child = fork();
      ASSERT_GE(child, 0);
      if (child == 0) {
        if (!unnamed) {
          RefuseUnnamedFiles();
        }
        signal(SIGXFSZ, SIG_IGN);
        if (failure.SizeLimit) {
          const rlimit limit{4096, 4096};
          setrlimit(RLIMIT_FSIZE, &limit);
        }
        _exit(SaveCsvFileThrough(FList, GTarget,
                                 failure.SizeLimit ? &WriteBytes : &TakeTheTargetsPlace));
      }
      int status = 0;
      ASSERT_EQ(waitpid(child, &status, 0), child);
      const std::string where = std::string(failure.Case) + (unnamed ? ", unnamed" : ", named");
      EXPECT_TRUE(WIFEXITED(status)) << where << ": ended by signal " << WTERMSIG(status);
      EXPECT_EQ(WEXITSTATUS(status), failure.Error) << where;
      EXPECT_EQ(Names(tree.Root()), failure.Left) << where;
      if (failure.SizeLimit) {
        EXPECT_EQ(Contents(tree.PathOf("list.csv")), "earlier") << where;
      }
    }
  }
}

constexpr uid_t kNobody = 65534;

struct TFileFacts {
  std::string Text;
  uid_t Owner;
  mode_t Mode;
  bool operator==(const TFileFacts&) const = default;
};

TFileFacts FactsOf(const std::string& path) {
  struct stat info {};
  lstat(path.c_str(), &info);
  return {Contents(path), info.st_uid, static_cast<mode_t>(info.st_mode & 07777)};
}

// Root saves into a folder that other users share. The root-only file is what they aim at.
class SharedFolderSaveTest : public CsvExportTest {
 protected:
  void SetUp() override {
    if (geteuid() != 0) {
      GTEST_SKIP() << "only root can plant another user's links";
    }
    FTree.Chmod("", 0755);
    FTree.Folder("private");
    FTree.Chmod("private", 0700);
    Put(FSecret, "root only");
    FTree.Chmod("private/secret", 0600);
    FList.Offer(1, kTime, "/", "new");
  }

  // A link made by `owner`, as if that user had made it.
  void Plant(const std::string& relative, const std::string& target, uid_t owner) const {
    FTree.Symlink(relative, target);
    ASSERT_EQ(lchown(FTree.PathOf(relative).c_str(), owner, owner), 0);
  }

  const std::string FSecret = FTree.PathOf("private/secret");
  const TFileFacts FSecretFacts{"root only", 0, 0600};
};

struct TSharedCase {
  const char* Case;
  mode_t FolderMode;
  uid_t FolderOwner;
  uid_t LinkOwner;
  bool Followed;
};

// The kernel's link rule, whatever the system has set: in a sticky folder that every user may
// write, root follows only its own links and those of the folder's owner. A link to a missing
// file is refused as well, so that nothing is made where it points.
TEST_F(SharedFolderSaveTest, ALinkAnotherUserPlantedInAStickyFolderIsNeverFollowed) {
  const TSharedCase cases[] = {
      {"another user's link in a sticky shared folder", 01777, 0, kNobody, false},
      {"root's own link there", 01777, 0, 0, true},
      {"the link of the folder's owner", 01777, kNobody, kNobody, true},
      {"another user's link in a folder without the sticky bit", 0777, 0, kNobody, true},
      {"in a sticky folder that not everybody may write", 01775, 0, kNobody, true},
  };
  for (const auto& c : cases) {
    for (const bool missing : {false, true}) {
      const std::string where = std::string(c.Case) + (missing ? ", to a missing file" : "");
      test::TTempTree tree;
      tree.Chmod("", 0755);
      tree.Folder("shared");
      ASSERT_EQ(chown(tree.PathOf("shared").c_str(), c.FolderOwner, c.FolderOwner), 0);
      tree.Chmod("shared", c.FolderMode);
      const std::string aim = missing ? FTree.PathOf("private/made.csv") : FSecret;
      tree.Symlink("shared/list.csv", aim);
      ASSERT_EQ(lchown(tree.PathOf("shared/list.csv").c_str(), c.LinkOwner, c.LinkOwner), 0);
      const int error = SaveCsvFile(FList, tree.PathOf("shared/list.csv"));
      EXPECT_EQ(error, c.Followed ? 0 : EACCES) << where;
      EXPECT_EQ(std::filesystem::exists(FTree.PathOf("private/made.csv")), missing && c.Followed)
          << where;
      EXPECT_EQ(FactsOf(FSecret).Text == "root only", missing || !c.Followed) << where;
      EXPECT_TRUE(std::filesystem::is_symlink(tree.PathOf("shared/list.csv"))) << where;
      std::filesystem::remove(FTree.PathOf("private/made.csv"));
      Put(FSecret, "root only");
    }
  }
}

// The rule holds for every link of the path, a folder's too, and for each link of a chain.
TEST_F(SharedFolderSaveTest, NoLinkOfThePathLeadsPastTheRule) {
  FTree.Folder("shared");
  FTree.Chmod("shared", 01777);
  Plant("shared/folder", FTree.PathOf("private"), kNobody);
  Plant("shared/first.csv", "second.csv", 0);
  Plant("shared/second.csv", FSecret, kNobody);
  for (const std::string name : {"shared/folder/secret", "shared/first.csv"}) {
    EXPECT_EQ(SaveErrorText(SaveCsvFile(FList, FTree.PathOf(name))), "File access denied") << name;
    EXPECT_EQ(FactsOf(FSecret), FSecretFacts) << name;
  }
}

// The save's first write puts another file in the examined one's place, as its owner may; the
// save does not give that file the examined one's owner and mode.
std::string GNewcomer;
ssize_t PutAnotherFileInItsPlace(int fd, const void* data, size_t size) {
  if (!GNewcomer.empty()) {
    std::filesystem::rename(GNewcomer, GTarget);
    GNewcomer.clear();
  }
  return ::write(fd, data, size);
}

TEST_F(SharedFolderSaveTest, OwnerAndModeComeOnlyFromTheFileReplaced) {
  FTree.Folder("shared");
  FTree.Chmod("shared", 01777);
  GTarget = FTree.PathOf("shared/list.csv");
  Put(GTarget, "theirs");
  ASSERT_EQ(chown(GTarget.c_str(), kNobody, kNobody), 0);
  FTree.Chmod("shared/list.csv", 0666);
  Put(FTree.PathOf("shared/root.csv"), "root only");
  FTree.Chmod("shared/root.csv", 0600);
  GNewcomer = FTree.PathOf("shared/root.csv");
  EXPECT_EQ(SaveCsvFileThrough(FList, GTarget, &PutAnotherFileInItsPlace), EAGAIN);
  EXPECT_EQ(FactsOf(GTarget), FSecretFacts);
  EXPECT_EQ(Names(FTree.PathOf("shared")), (std::set<std::string>{"list.csv"}));
}

// Another user swaps the name between a file of theirs and a link to the root-only file as fast
// as they can, while root saves again and again: whatever the timing, the root-only file is
// never written, replaced or given away.
TEST_F(SharedFolderSaveTest, AnotherUserSwappingTheNameNeverReachesTheRootOnlyFile) {
  FTree.Folder("shared");
  FTree.Chmod("shared", 01777);
  const std::string name = FTree.PathOf("shared/list.csv");
  const std::string other = FTree.PathOf("shared/other");
  Put(name, "theirs");
  FTree.Chmod("shared/list.csv", 0666);
  ASSERT_EQ(chown(name.c_str(), kNobody, kNobody), 0);
  Plant("shared/other", FSecret, kNobody);
  const pid_t swapper = fork();
  ASSERT_GE(swapper, 0);
  if (swapper == 0) {
    if (setgroups(0, nullptr) != 0 || setresgid(kNobody, kNobody, kNobody) != 0 ||
        setresuid(kNobody, kNobody, kNobody) != 0) {
      _exit(3);
    }
    for (;;) {
      renameat2(AT_FDCWD, name.c_str(), AT_FDCWD, other.c_str(), RENAME_EXCHANGE);
    }
  }
  int saved = 0;
  for (int save = 0; save < 300; ++save) {
    saved += SaveCsvFile(FList, name) == 0 ? 1 : 0;
    ASSERT_EQ(FactsOf(FSecret), FSecretFacts) << "after save " << save;
  }
  kill(swapper, SIGKILL);
  int status = 0;
  ASSERT_EQ(waitpid(swapper, &status, 0), swapper);
  EXPECT_TRUE(WIFSIGNALED(status)) << "the swapper could not become another user: " << status;
  RecordProperty("saves that went through", saved);
}
}  // namespace
}  // namespace quarrow
