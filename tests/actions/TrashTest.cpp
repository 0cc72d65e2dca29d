/*
 * Moves real files to real trash folders and deletes others for good, then checks the outcome, the
 * files left on disk and the wording of each failure. A test puts a file in place, records it with
 * Listed as a run would, may change the disk, and then hands the record to MoveToTrash or
 * DeletePermanently, which must notice the change. ActingSeams() is state shared by the whole
 * process: it lets a test replace system calls or act between two steps, and is put back after
 * every test. Cases with a second filesystem need a scratch mount and are skipped where none can
 * be made; cases about permissions run their action through AsUnprivilegedUser.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <stdio.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "actions/ListedFile.h"
#include "actions/linux/ActingSeams.h"
#include "actions/linux/PermanentDelete.h"
#include "actions/linux/Trash.h"
#include "actions/linux/TrashFolder.h"
#include "actions/linux/TrashInfo.h"
#include "platform/DirEntry.h"
#include "platform/TrashFolders.h"
#include "tests/support/ScratchMount.h"
#include "tests/support/TempTree.h"

namespace quarrow {
namespace {

using test::TScratchMount;

// User and group for folders that must belong to someone other than root.
constexpr uid_t kNobody = 65534;

// Swaps two names of a folder without pause, as a hostile user may: neither name is ever missing.
class TNameSwapper {
 public:
  // The names are copied into the thread, which may outlive the arguments. A failed exchange is
  // ignored: while the test has one of the files in the trash there is nothing to swap, and the
  // loop simply tries again.
  TNameSwapper(const std::string& one, const std::string& other)
      : FThread([this, one, other] {
          while (!FStop.load()) {
            renameat2(AT_FDCWD, one.c_str(), AT_FDCWD, other.c_str(), RENAME_EXCHANGE);
          }
        }) {}
  // The thread has to be joined before its member is destroyed, as destroying a running
  // std::thread ends the program. Once this returns, neither name moves any more.
  ~TNameSwapper() {
    FStop.store(true);
    FThread.join();
  }
  // The thread holds a pointer to this object, so a copy could not take it over.
  TNameSwapper(const TNameSwapper&) = delete;
  TNameSwapper& operator=(const TNameSwapper&) = delete;

 private:
  // Declared before the thread, and so initialised before it: the loop reads this flag as soon as
  // the thread starts.
  std::atomic<bool> FStop{false};
  std::thread FThread;
};

// Gives each test a tree of its own and small helpers that look at the disk without following
// links. The helpers differ in what they say of a missing path: Contents gives an empty text,
// Names an empty set and Mode 0, while Listed records a test failure.
class TrashTest : public ::testing::Test {
 protected:
  // Just the path. The folder is left for the move to make, and several tests check that it was
  // not made.
  std::string HomeTrash() const { return FTree.PathOf("data/Trash"); }
  // The information file names the resolved path, so a temporary folder reached through a link
  // would not match without canonical(). That drops the closing slash, which is added again here.
  std::string RealRoot() const { return std::filesystem::canonical(FTree.Root()).string() + "/"; }

  // The file as a run lists it.
  static TListedFile Listed(const std::string& path, bool onDisk = false) {
    struct stat status {};
    EXPECT_EQ(lstat(path.c_str(), &status), 0) << path;
    // The size follows the way of listing: bytes in the file, or blocks of 512 bytes when listed
    // by space on disk. The two can be far apart for a sparse file. The file's identity is not
    // filled in; tests that need it set it themselves.
    return {path, onDisk ? int64_t{status.st_blocks} * 512 : int64_t{status.st_size},
            status.st_mtime, onDisk};
  }
  // Makes the folders above as needed and replaces what the file held. The stream closes with the
  // statement, so the text is on disk before the next step.
  static void Put(const std::string& path, const std::string& text) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << text;
  }
  // A file that is missing reads as an empty text, so the tests compare with texts that are not
  // empty.
  static std::string Contents(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
  }
  // Looks at the name itself, so a link whose target is gone still exists.
  static bool Exists(const std::string& path) {
    struct stat status {};
    return lstat(path.c_str(), &status) == 0;
  }
  static unsigned Mode(const std::string& path) {
    struct stat status {};
    lstat(path.c_str(), &status);
    // Keeps the sticky, set-user and set-group bits along with the permissions, and drops the file
    // type.
    return status.st_mode & 07777;
  }
  static std::set<std::string> Names(const std::string& folder) {
    std::set<std::string> names;
    // With the error code a folder that does not exist gives an empty set instead of an exception.
    // An expected empty set therefore means "nothing in there", whether or not the folder was
    // made.
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
      names.insert(entry.path().filename().string());
    }
    return names;
  }
  // Trashes a new file at `path` with the desktop's own tool, gio, where it is installed: its exit
  // status, or -1 without it.
  int GioTrash(const std::string& path) const {
    Put(path, "for gio");
    // The tool gets an environment of just two variables, so it works on the test's home trash and
    // not on that of whoever runs the test. Program lookup still uses the PATH of this process.
    const std::string dataHome = "XDG_DATA_HOME=" + FTree.PathOf("data");
    const char* argv[] = {"gio", "trash", path.c_str(), nullptr};
    const std::string home = "HOME=" + FTree.Root();
    const char* env[] = {dataHome.c_str(), home.c_str(), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t child = -1;
    const int spawned = posix_spawnp(&child, "gio", &actions, nullptr, const_cast<char**>(argv),
                                     const_cast<char**>(env));
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    // A program that is not installed can show in two ways: as an error from the spawn, or as a
    // child that ends with status 127. Both give -1. The file made above may still be there
    // afterwards, and clearing it away is left to the caller.
    if (spawned != 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status) ||
        WEXITSTATUS(status) == 127) {
      return -1;
    }
    return WEXITSTATUS(status);
  }
  // Makes `path` the worker's of AsUnprivilegedUser.
  static void GiveToWorker(const std::string& path) {
    // Giving a file away takes root, so without it the owner is left as it is. A failed assertion
    // here ends this helper alone; the calling test goes on.
    if (geteuid() == 0) {
      ASSERT_EQ(chown(path.c_str(), kNobody, kNobody), 0) << path;
    }
  }

  // The seams outlive the test object. Clearing them here also covers a test ended early by an
  // assertion, whose hook would otherwise refer to variables that no longer exist.
  void TearDown() override { ActingSeams() = {}; }

  test::TTempTree FTree;
};

TEST_F(TrashTest, HomeTrashTakesTheExactFileWithItsInformation) {
  // The order matters for the last row: plain.iso has been trashed by then, so link-to-plain
  // points at nothing. The link itself has to be moved, with no look at its target.
  const struct {
    std::string Name;
    bool OnDisk;
  } files[] = {
      {"plain.iso", false},          {"odd \n\t%?#name", false},
      {"not utf-8 \xFF\xFE", false}, {"listed by its space on disk", true},
      {"link-to-plain", false},
  };
  for (const auto& file : files) {
    const std::string path = FTree.PathOf("home/ann/" + file.Name);
    if (file.Name.starts_with("link")) {
      FTree.Symlink("home/ann/" + file.Name, "plain.iso");
    } else {
      Put(path, "contents of " + file.Name);
    }
    struct stat before {};
    lstat(path.c_str(), &before);
    // The second in which the file was trashed is not known, just that it lies between these two
    // readings. The loop below accepts an information file dated with any second from the first to
    // the last.
    const std::time_t earliest = std::time(nullptr);
    const TTrashOutcome outcome = MoveToTrash(Listed(path, file.OnDisk), HomeTrash());
    const std::time_t latest = std::time(nullptr);

    ASSERT_EQ(outcome.Failure, "") << file.Name;
    EXPECT_EQ(outcome.TrashedAs, HomeTrash() + "/files/" + file.Name);
    EXPECT_FALSE(Exists(path)) << file.Name;
    // The space freed is that of the blocks on disk, whichever way the size was listed.
    EXPECT_EQ(outcome.FreedBytes, int64_t{before.st_blocks} * 512) << file.Name;
    struct stat after {};
    lstat(outcome.TrashedAs.c_str(), &after);
    EXPECT_EQ(after.st_ino, before.st_ino) << file.Name << ": moved, not copied";

    const std::string info = Contents(HomeTrash() + "/info/" + file.Name + ".trashinfo");
    const std::string original = RealRoot() + "home/ann/" + file.Name;
    bool dated = false;
    for (std::time_t when = earliest; when <= latest; ++when) {
      dated = dated || info == TrashInfoText(original, when);
    }
    EXPECT_TRUE(dated) << info;
  }
  // The move had to make all four folders, data included, as nothing here existed before. They are
  // closed to other users because trashed files may be private.
  for (const std::string folder : {"data", "data/Trash", "data/Trash/files", "data/Trash/info"}) {
    EXPECT_EQ(Mode(FTree.PathOf(folder)), 0700u) << folder;
  }
}

TEST_F(TrashTest, AFileWithOtherLinksFreesNothing) {
  Put(FTree.PathOf("linked"), "held twice");
  ASSERT_EQ(link(FTree.PathOf("linked").c_str(), FTree.PathOf("other-link").c_str()), 0);
  const TTrashOutcome outcome = MoveToTrash(Listed(FTree.PathOf("linked")), HomeTrash());
  ASSERT_EQ(outcome.Failure, "");
  EXPECT_TRUE(outcome.OtherLinks);
  // The data is still held by the other name, so moving this one to the trash, and emptying it
  // later, gives no space back.
  EXPECT_EQ(outcome.FreedBytes, 0);
  EXPECT_EQ(Contents(FTree.PathOf("other-link")), "held twice");
}

TEST_F(TrashTest, TheHomeTrashIsFoundThroughXdgDataHome) {
  // A null value stands for a variable that was not set and has to be removed again, which differs
  // from one set to an empty text.
  const auto restore = [](const char* name, const char* value) {
    value ? setenv(name, value, 1) : unsetenv(name);
  };
  const char* dataHome = std::getenv("XDG_DATA_HOME");
  // The text is copied because the pointer from getenv need not survive the setenv calls below.
  // Later the old pointer is tested for null and not read.
  const std::string savedDataHome = dataHome ? dataHome : "";
  const char* home = std::getenv("HOME");
  const std::string savedHome = home ? home : "";
  setenv("HOME", "/home/ann", 1);
  setenv("XDG_DATA_HOME", "/srv/ann-data", 1);
  EXPECT_EQ(HomeTrashPath(), "/srv/ann-data/Trash");
  // A relative path in the variable is ignored, and the result is the same as with no variable at
  // all. The checks do not stop the test, so the old environment is put back even when one fails.
  setenv("XDG_DATA_HOME", "relative/data", 1);
  EXPECT_EQ(HomeTrashPath(), "/home/ann/.local/share/Trash");
  unsetenv("XDG_DATA_HOME");
  EXPECT_EQ(HomeTrashPath(), "/home/ann/.local/share/Trash");
  restore("XDG_DATA_HOME", dataHome ? savedDataHome.c_str() : nullptr);
  restore("HOME", home ? savedHome.c_str() : nullptr);
}

TEST_F(TrashTest, NamesTakenInTheTrashAreLeftAlone) {
  // This takes the name same.3 in files/ but not in info/. The third file finds same and same.2
  // used by the first two and same.3 used here, so it becomes same.4, and no information file
  // named same.3 may be left from the attempt.
  Put(HomeTrash() + "/files/same.3", "an earlier file with no information");
  std::vector<std::string> trashedAs;
  for (const std::string folder : {"one", "two", "three"}) {
    Put(FTree.PathOf(folder + "/same"), folder);
    const TTrashOutcome outcome = MoveToTrash(Listed(FTree.PathOf(folder + "/same")), HomeTrash());
    ASSERT_EQ(outcome.Failure, "") << folder;
    trashedAs.push_back(outcome.TrashedAs.substr(HomeTrash().size()));
    EXPECT_EQ(Contents(outcome.TrashedAs), folder);
  }
  EXPECT_EQ(trashedAs, (std::vector<std::string>{"/files/same", "/files/same.2", "/files/same.4"}));
  EXPECT_EQ(Names(HomeTrash() + "/info"),
            (std::set<std::string>{"same.trashinfo", "same.2.trashinfo", "same.4.trashinfo"}));
  EXPECT_EQ(Contents(HomeTrash() + "/files/same.3"), "an earlier file with no information");
  EXPECT_NE(Contents(HomeTrash() + "/info/same.4.trashinfo").find("/three/same\n"),
            std::string::npos);
}

TEST_F(TrashTest, AFileChangedSinceTheListStaysWhereItIs) {
  // Each case changes the file after it was listed and gives the reason that must be named. Change
  // is a plain function pointer that gets the path of the file.
  const struct {
    const char* Case;
    void (*Change)(const std::string& path);
    const char* Reason;
  } cases[] = {
      {"grown", [](const std::string& path) { std::ofstream(path, std::ios::app) << "more"; },
       "its size is not the listed one"},
      {"written to, same size",
       [](const std::string& path) {
         // The time of last access is left alone and the time of writing is set two minutes ahead.
         // Listed times are whole seconds, so a rewrite within the same second might not show.
         const timespec later[2] = {{0, UTIME_OMIT}, {std::time(nullptr) + 120, 0}};
         utimensat(AT_FDCWD, path.c_str(), later, 0);
       },
       "it has been written since"},
      {"now a folder",
       [](const std::string& path) {
         std::filesystem::remove(path);
         std::filesystem::create_directory(path);
       },
       "it is now a folder"},
      {"gone", [](const std::string& path) { std::filesystem::remove(path); },
       "it is no longer there"},
      {"folder gone",
       [](const std::string& path) {
         std::filesystem::remove_all(std::filesystem::path(path).parent_path());
       },
       "it is no longer there"},
  };
  for (const auto& c : cases) {
    const std::string path = FTree.PathOf(std::string(c.Case) + "/file");
    Put(path, "listed");
    const TListedFile listed = Listed(path);
    c.Change(path);
    // In the two cases that remove the file it is already missing before the move, so the check is
    // that the move alters nothing, not that the file exists.
    const bool existed = Exists(path);
    EXPECT_EQ(MoveToTrash(listed, HomeTrash()).Failure,
              std::string("The file has changed since the list was made: ") + c.Reason)
        << c.Case;
    EXPECT_EQ(Exists(path), existed) << c.Case;
  }
  // Listed by its space on disk, a sparse file is not the one of its file size.
  FTree.File("sparse", 1 << 20);
  // Listed with its size of 1048576 bytes, then marked as listed by space on disk. The check must
  // now compare with the blocks the file takes, and so finds another size.
  TListedFile sparse = Listed(FTree.PathOf("sparse"));
  sparse.OnDisk = true;
  EXPECT_EQ(MoveToTrash(sparse, HomeTrash()).Failure,
            "The file has changed since the list was made: its size is not the listed one");
  // The check of the file comes before any trash folder is made, so after all these refusals not
  // even an empty trash exists.
  EXPECT_FALSE(Exists(HomeTrash())) << "nothing was made for a file not moved";
}

TEST_F(TrashTest, AnotherFilesystemHasATrashOfItsOwn) {
  const std::string uid = std::to_string(geteuid());
  // The shared folder .Trash is used when it is a real folder with the sticky bit. In the other
  // cases the file goes to a folder of the user's own, .Trash- and the user number, in the top
  // folder.
  const struct {
    const char* Case;
    void (*Prepare)(const std::string& top);
    std::string Trash;
  } cases[] = {
      {"no shared trash", [](const std::string&) {}, ".Trash-" + uid},
      {"a shared trash with the sticky bit",
       [](const std::string& top) {
         mkdir((top + "/.Trash").c_str(), 0777);
         // mkdir cuts the mode by the umask, so chmod sets the exact bits afterwards.
         chmod((top + "/.Trash").c_str(), 01777);
       },
       ".Trash/" + uid},
      {"a shared trash without the sticky bit",
       [](const std::string& top) {
         mkdir((top + "/.Trash").c_str(), 0777);
         chmod((top + "/.Trash").c_str(), 0777);
       },
       ".Trash-" + uid},
      {"a shared trash that is a link",
       [](const std::string& top) {
         mkdir((top + "/elsewhere").c_str(), 0777);
         chmod((top + "/elsewhere").c_str(), 01777);
         symlink("elsewhere", (top + "/.Trash").c_str());
       },
       ".Trash-" + uid},
  };
  for (const auto& c : cases) {
    const std::string top = FTree.PathOf(std::string("mounts/") + c.Case);
    const TScratchMount scratch(top);
    if (!scratch.Mounted()) {
      GTEST_SKIP() << "no filesystem can be mounted here";
    }
    // Runs after the mount, so that the shared trash is made on the new filesystem and not in the
    // folder beneath it.
    c.Prepare(top);
    Put(top + "/sub/dir/file", "on the second filesystem");
    const TTrashOutcome outcome = MoveToTrash(Listed(top + "/sub/dir/file"), HomeTrash());
    ASSERT_EQ(outcome.Failure, "") << c.Case;
    const std::string trash = top + "/" + c.Trash;
    EXPECT_EQ(outcome.TrashedAs, trash + "/files/file") << c.Case;
    EXPECT_EQ(Contents(outcome.TrashedAs), "on the second filesystem") << c.Case;
    EXPECT_EQ(Mode(trash), 0700u) << c.Case;
    // Relative to the top folder, so that the trash stays right wherever the filesystem is mounted.
    EXPECT_NE(Contents(trash + "/info/file.trashinfo").find("\nPath=sub/dir/file\n"),
              std::string::npos)
        << c.Case;
    // Matters in the case with the link: nothing may be written through it. In the other cases
    // this folder does not exist and reads as empty.
    EXPECT_EQ(Names(top + "/elsewhere"), std::set<std::string>()) << c.Case;
    EXPECT_FALSE(Exists(HomeTrash())) << c.Case;
  }
}

TEST_F(TrashTest, WithNoTrashOnItsFilesystemAFileIsNeitherCopiedNorDeleted) {
  const std::string top = FTree.PathOf("mounted");
  const TScratchMount scratch(top);
  if (!scratch.Mounted()) {
    GTEST_SKIP() << "no filesystem can be mounted here";
  }
  // The worker may write in a folder of its own there, not in the top folder.
  Put(top + "/mine/big", "not to be lost");
  GiveToWorker(top + "/mine");
  GiveToWorker(top + "/mine/big");
  FTree.Folder("worker-data");
  GiveToWorker(FTree.PathOf("worker-data"));
  const TListedFile listed = Listed(top + "/mine/big");
  // The user number is sent back with the failure, because the folder named in the message is the
  // worker's and not that of the test. The two are split at the first bar.
  const std::string failure = test::AsUnprivilegedUser([&] {
    return std::to_string(geteuid()) + "|" +
           MoveToTrash(listed, FTree.PathOf("worker-data/Trash")).Failure;
  });
  const std::string uid = failure.substr(0, failure.find('|'));
  // The trash would have to be made in the top folder, where the worker may not write. Its home
  // trash is on another filesystem, and a file is not copied there to get round this.
  EXPECT_EQ(failure, uid + "|No trash on the file's filesystem can take it (" + top + "/.Trash-" +
                         uid + "): Permission denied");
  EXPECT_EQ(Contents(top + "/mine/big"), "not to be lost");
  // Had the home trash been tried instead, its folders would have been left here.
  EXPECT_EQ(Names(FTree.PathOf("worker-data")), std::set<std::string>());
  EXPECT_EQ(Names(top), std::set<std::string>{"mine"});
}

TEST_F(TrashTest, AFailedWriteLeavesNoHalfWrittenInformation) {
  const std::string top = FTree.PathOf("limited");
  const TScratchMount scratch(top);
  if (!scratch.Mounted()) {
    GTEST_SKIP() << "no filesystem can be mounted here";
  }
  Put(top + "/victim", "listed");
  const TListedFile listed = Listed(top + "/victim");
  // A file size limit below the information file's, with SIGXFSZ ignored as the programs have it.
  const auto previous = signal(SIGXFSZ, SIG_IGN);
  rlimit saved{};
  getrlimit(RLIMIT_FSIZE, &saved);
  rlimit low = saved;
  // The soft limit alone is lowered, so that it can be raised again afterwards. Sixteen bytes let
  // the write begin, as the heading line takes 13, but not finish.
  low.rlim_cur = 16;
  setrlimit(RLIMIT_FSIZE, &low);
  const std::string failure = MoveToTrash(listed, HomeTrash()).Failure;
  // Put back before the first check, because the limit holds for the whole process and could cut
  // short any file written by it, a test log included.
  setrlimit(RLIMIT_FSIZE, &saved);
  signal(SIGXFSZ, previous);
  const std::string trash = top + "/.Trash-" + std::to_string(geteuid());
  EXPECT_EQ(failure,
            "The trash's information file cannot be written in " + trash + ": File too large");
  EXPECT_EQ(Contents(top + "/victim"), "listed");
  // The folders of the trash may stay, but the part of the information file already written must
  // be gone, and the victim must not have been moved without it.
  EXPECT_EQ(Names(trash + "/info"), std::set<std::string>());
  EXPECT_EQ(Names(trash + "/files"), std::set<std::string>());
}

TEST_F(TrashTest, AFailedMoveTakesItsInformationFileAway) {
  Put(FTree.PathOf("locked/file"), "stays");
  // Moving a file out of a folder takes write permission on that folder. The mode is changed after
  // the file is in place, and the worker is someone it binds; root would not be stopped by it.
  FTree.Chmod("locked", 0555);
  FTree.Folder("worker-data");
  GiveToWorker(FTree.PathOf("worker-data"));
  const TListedFile listed = Listed(FTree.PathOf("locked/file"));
  const std::string failure = test::AsUnprivilegedUser(
      [&] { return MoveToTrash(listed, FTree.PathOf("worker-data/Trash")).Failure; });
  EXPECT_EQ(failure, "The file cannot be moved to the trash: Permission denied");
  EXPECT_EQ(Contents(FTree.PathOf("locked/file")), "stays");
  // The trash itself could be made and written to, so the information file existed when the move
  // failed. Left behind, it would describe an entry that is not in the trash.
  EXPECT_EQ(Names(FTree.PathOf("worker-data/Trash/info")), std::set<std::string>());
  EXPECT_EQ(Names(FTree.PathOf("worker-data/Trash/files")), std::set<std::string>());
}

// The name is swapped with another file's between the check and the move: what reaches the trash
// is always the listed file, and the other one ends where it was.
TEST_F(TrashTest, ANameSwappedAtTheMoveNeverTrashesAnotherFile) {
  const struct {
    const char* Case;
    std::string Other;  // the other file's content
    bool IdentityListed;
  } cases[] = {
      {"told apart by its size", "another, larger file", false},
      {"alike but for its identity", "listed", true},
  };
  for (const auto& c : cases) {
    const std::string folder = FTree.PathOf(c.Case);
    Put(folder + "/victim", "listed");
    Put(folder + "/other", c.Other);
    // Both files get the same time of writing, so it cannot tell them apart. The first case leaves
    // the size as the difference, 6 bytes against a longer text; in the second the sizes match as
    // well, and just the device and inode numbers differ.
    const timespec sameTime[2] = {{0, UTIME_OMIT}, {1700000000, 0}};
    utimensat(AT_FDCWD, (folder + "/victim").c_str(), sameTime, 0);
    utimensat(AT_FDCWD, (folder + "/other").c_str(), sameTime, 0);
    struct stat victim {};
    struct stat other {};
    lstat((folder + "/victim").c_str(), &victim);
    lstat((folder + "/other").c_str(), &other);
    TListedFile listed = Listed(folder + "/victim");
    if (c.IdentityListed) {
      listed.Identity = TFileIdentity{victim.st_dev, victim.st_ino};
    }
    int trashed = 0;
    int refused = 0;
    {
      // The block ends the swapping before the names are looked at below.
      const TNameSwapper swapper(folder + "/victim", folder + "/other");
      for (int attempt = 0; attempt < 200; ++attempt) {
        const TTrashOutcome outcome = MoveToTrash(listed, HomeTrash());
        if (!outcome.Failure.empty()) {
          // A refusal is a proper result here, since the other file may hold the name at the
          // moment of the check. It has to be this kind of refusal, though, and not some other
          // error.
          EXPECT_TRUE(outcome.Failure.starts_with("The file has changed since the list was made: "))
              << c.Case << ": " << outcome.Failure;
          ++refused;
          continue;
        }
        ++trashed;
        struct stat moved {};
        lstat(outcome.TrashedAs.c_str(), &moved);
        ASSERT_EQ(moved.st_ino, victim.st_ino) << c.Case << ": another file went to the trash";
        // Back where the swapper finds it, for the next try.
        ASSERT_EQ(rename(outcome.TrashedAs.c_str(), (folder + "/victim").c_str()), 0);
        // Its entry has just been moved back by hand. With the information file gone too, the name
        // victim is free again for the next attempt, and the trash should be empty at the end.
        std::filesystem::remove(HomeTrash() + "/info/victim.trashinfo");
      }
    }
    // The number of swaps is left to chance, so either file may have either name. Comparing sets
    // of inode numbers checks that both are still there, without asking which is where.
    std::set<ino_t> inodes;
    for (const std::string name : {"victim", "other"}) {
      struct stat status {};
      lstat((folder + "/" + name).c_str(), &status);
      inodes.insert(status.st_ino);
    }
    EXPECT_EQ(inodes, (std::set<ino_t>{victim.st_ino, other.st_ino})) << c.Case;
    EXPECT_EQ(Names(HomeTrash() + "/files"), std::set<std::string>()) << c.Case;
    EXPECT_EQ(Names(HomeTrash() + "/info"), std::set<std::string>()) << c.Case;
    // How many attempts succeed depends on timing, so just the sum is fixed.
    EXPECT_EQ(trashed + refused, 200) << c.Case;
  }
}

// Where others may write, a trash folder is used only if this user made it: one made in advance
// by another user would let that user read what is trashed.
TEST_F(TrashTest, ATrashFolderAnotherUserMadeIsNotUsed) {
  if (geteuid() != 0) {
    GTEST_SKIP() << "only root can make a folder another user owns";
  }
  const std::string uid = std::to_string(geteuid());
  // A folder made by another user is refused in both places, but with different results. In the
  // shared trash there is still the user's own folder to fall back on; when that one is taken by
  // someone else, no place is left and the file stays.
  const struct {
    const char* Case;
    std::string Made;  // made in advance by another user
    std::string Failure;
    std::string Trash;  // where the file goes when it goes
  } cases[] = {
      {"the folder of its own", ".Trash-" + uid,
       "No trash on the file's filesystem can take it (TOP/.Trash-" + uid +
           "): Operation not permitted",
       ""},
      {"its folder in the shared trash", ".Trash/" + uid, "", ".Trash-" + uid},
  };
  for (const auto& c : cases) {
    const std::string top = FTree.PathOf(std::string("mounts/") + c.Case);
    const TScratchMount scratch(top);
    if (!scratch.Mounted()) {
      GTEST_SKIP() << "no filesystem can be mounted here";
    }
    if (c.Made.starts_with(".Trash/")) {
      mkdir((top + "/.Trash").c_str(), 01777);
      chmod((top + "/.Trash").c_str(), 01777);
    }
    mkdir((top + "/" + c.Made).c_str(), 0777);
    // Open to everyone, so that permissions cannot be the reason for the refusal; the owner set
    // next is what counts.
    chmod((top + "/" + c.Made).c_str(), 0777);
    ASSERT_EQ(chown((top + "/" + c.Made).c_str(), kNobody, kNobody), 0);
    Put(top + "/file", "private");
    const TTrashOutcome outcome = MoveToTrash(Listed(top + "/file"), HomeTrash());
    std::string failure = outcome.Failure;
    // The message holds the path of the temporary folder, which differs from run to run. It is
    // replaced by TOP so that the table can hold fixed texts.
    if (const size_t at = failure.find(top); at != std::string::npos) {
      failure.replace(at, top.size(), "TOP");
    }
    EXPECT_EQ(failure, c.Failure) << c.Case;
    // The foreign folder must stay empty, without so much as the files/ and info/ folders in it.
    EXPECT_EQ(Names(top + "/" + c.Made), std::set<std::string>()) << c.Case;
    if (c.Trash.empty()) {
      EXPECT_EQ(Contents(top + "/file"), "private") << c.Case;
    } else {
      EXPECT_EQ(outcome.TrashedAs, top + "/" + c.Trash + "/files/file") << c.Case;
    }
  }
}

// A tmpfs is one of the system's mounts, whose trash the desktop neither shows nor empties: the
// file stays, and the front end is told to offer a permanent delete instead.
TEST_F(TrashTest, WhereTheDesktopKeepsNoTrashNothingIsMoved) {
  const struct {
    const char* Type;
    bool Holds;
  } cases[] = {{"tmpfs", false}, {"ramfs", true}};
  for (const auto& c : cases) {
    const std::string top = FTree.PathOf(c.Type);
    const TScratchMount scratch(top, c.Type);
    if (!scratch.Mounted()) {
      GTEST_SKIP() << "no filesystem can be mounted here";
    }
    Put(top + "/sub/file", "kept");
    EXPECT_EQ(DesktopTrashHolds(top + "/sub/file", HomeTrash()), c.Holds) << c.Type;
    // Where gio is installed, its verdict is compared with that of DesktopTrashHolds: exit status
    // 0 must go with true. A result of -1 leaves the comparison out.
    if (const int gio = GioTrash(top + "/sub/for-gio"); gio >= 0) {
      EXPECT_EQ(gio == 0, c.Holds) << c.Type << ": the desktop's own trash tool disagrees";
      // Clears what the tool left, so that the move below starts without a trash and the check of
      // the top folder finds nothing but sub. The second call removes the file if the tool refused
      // it, and does nothing if it was taken.
      std::filesystem::remove_all(top + "/.Trash-" + std::to_string(geteuid()));
      std::filesystem::remove(top + "/sub/for-gio");
    }
    const TTrashOutcome outcome = MoveToTrash(Listed(top + "/sub/file"), HomeTrash());
    if (c.Holds) {
      EXPECT_EQ(outcome.Failure, "") << c.Type;
      continue;
    }
    EXPECT_EQ(outcome.Failure, "The desktop keeps no trash on " + top +
                                   " (tmpfs), a part of the system: a file moved there could be "
                                   "neither restored nor emptied");
    EXPECT_EQ(Contents(top + "/sub/file"), "kept");
    EXPECT_EQ(Names(top), std::set<std::string>{"sub"}) << "no trash made";
  }
  // The home trash is the user's wherever it is.
  const std::string home = FTree.PathOf("home-on-tmpfs");
  // The same type of filesystem as the refused one above, but here the trash path given lies on
  // it. That makes the answer yes: the home trash is judged by being the home trash and not by its
  // mount.
  const TScratchMount homeMount(home, "tmpfs");
  Put(home + "/file", "in the home trash");
  EXPECT_TRUE(DesktopTrashHolds(home + "/file", home + "/Trash"));
  EXPECT_EQ(MoveToTrash(Listed(home + "/file"), home + "/Trash").TrashedAs,
            home + "/Trash/files/file");
}

// The other side's steps, taken at the action's own steps: between the check and the move two
// names are exchanged, and after the move a new file takes the freed name. Whatever they do, only
// the file checked is trashed or deleted, and every other file is where it was put, whole; each
// way of acting (the trash, a delete through its private folder, a delete in place where no room
// is left), with the kernel's rename and with one that refuses its flags as some filesystems do.
TEST_F(TrashTest, DeletingPermanentlyRemovesOnlyTheFileChecked) {
  enum class TAct { Trash, Delete, DeleteInPlace };
  const struct {
    const char* Case;
    bool Exchange;  // before the move, the listed name and the other's
    bool Newcomer;  // after the move, a new file at the listed name
  } cases[] = {
      {"left alone", false, false},
      {"exchanged before the move", true, false},
      {"exchanged, and the name taken again before the put-back", true, true},
  };
  // An empty function leaves the normal rename in use. The other one turns down any call with
  // flags, so the action has to manage with plain renames, which replace an existing target
  // without a word. With three ways to act and three cases this makes 18 runs, less the 2 passed
  // over below.
  const std::function<int(int, const char*, int, const char*, unsigned)> renames[] = {
      nullptr,
      [](int fromFd, const char* from, int toFd, const char* to, unsigned flags) {
        if (flags != 0) {
          errno = EINVAL;
          return -1;
        }
        return renameat(fromFd, from, toFd, to);
      },
  };
  int run = 0;
  for (const TAct act : {TAct::Trash, TAct::Delete, TAct::DeleteInPlace}) {
    for (const auto& rename : renames) {
      for (const auto& c : cases) {
        if (act == TAct::DeleteInPlace && c.Newcomer) {
          continue;  // nothing is moved
        }
        const std::string what = std::string(act == TAct::Trash    ? "trash"
                                             : act == TAct::Delete ? "delete"
                                                                   : "delete in place") +
                                 (rename ? ", flags refused, " : ", ") + c.Case;
        // A folder for each run, so that files left over by one cannot be mistaken for results of
        // the next.
        const std::string folder = FTree.PathOf("run" + std::to_string(++run));
        Put(folder + "/victim", "listed");
        Put(folder + "/other", "another, larger file");
        const std::string victim = folder + "/victim";
        const std::string other = folder + "/other";
        struct stat listedStatus {};
        struct stat otherStatus {};
        lstat(victim.c_str(), &listedStatus);
        lstat(other.c_str(), &otherStatus);
        TListedFile listed = Listed(victim);
        // With the identity listed, the exchanged file can be recognised by its inode, which is
        // what the expected reason, "another file has taken its name", refers to.
        listed.Identity = TFileIdentity{listedStatus.st_dev, listedStatus.st_ino};

        ActingSeams() = {};
        ActingSeams().Rename = rename;
        if (act == TAct::DeleteInPlace) {
          // Without room for its private folder the delete cannot move the file aside first, and
          // has to remove it where it is.
          ActingSeams().MakeFolder = [](int, const char*, unsigned) {
            errno = ENOSPC;
            return -1;
          };
        }
        // The hook stands for the other user. The exchange happens at the last moment before the
        // file is moved, or before it is unlinked when it is deleted in place. The hook refers to
        // variables of this run, so it has to be cleared before they go.
        ActingSeams().BeforeStep = [&](TActingStep step) {
          if ((step == TActingStep::Move || step == TActingStep::Unlink) && c.Exchange) {
            ASSERT_EQ(renameat2(AT_FDCWD, victim.c_str(), AT_FDCWD, other.c_str(), RENAME_EXCHANGE),
                      0);
          }
          if (step == TActingStep::Moved && c.Newcomer) {
            Put(victim, "newcomer");
          }
        };
        const std::string failure = act == TAct::Trash ? MoveToTrash(listed, HomeTrash()).Failure
                                                       : DeletePermanently(listed).Failure;
        // Cleared before anything is inspected; the next run sets its own.
        ActingSeams() = {};

        // Where each file is now, by the name that holds it.
        std::map<ino_t, std::string> places;
        for (const std::string& place : {victim, other}) {
          struct stat status {};
          if (lstat(place.c_str(), &status) == 0) {
            places[status.st_ino] = place.substr(folder.size() + 1) + ": " + Contents(place);
          }
        }
        // Names other than the two files are folders that a delete made for itself. Normally none
        // is left.
        std::set<std::string> holders;
        for (const std::string& name : Names(folder)) {
          if (name != "victim" && name != "other") {
            holders.insert(name);
          }
        }
        const std::set<std::string> trashed = Names(HomeTrash() + "/files");
        // Nothing interfered: the victim is gone and the other file is where it was, with its
        // text.
        if (!c.Exchange) {
          EXPECT_EQ(failure, "") << what;
          EXPECT_EQ(
              places,
              (std::map<ino_t, std::string>{{otherStatus.st_ino, "other: another, larger file"}}))
              << what;
          EXPECT_EQ(holders, std::set<std::string>()) << what;
        } else if (!c.Newcomer) {
          EXPECT_EQ(failure,
                    "The file has changed since the list was made: another file has taken its "
                    "name")
              << what;
          // The names are as the exchange left them: the listed file under the name other, the
          // larger one under victim. A file moved by mistake has been put back, and one about to
          // be deleted in place was left there.
          EXPECT_EQ(places, (std::map<ino_t, std::string>{
                                {listedStatus.st_ino, "other: listed"},
                                {otherStatus.st_ino, "victim: another, larger file"}}))
              << what;
          EXPECT_EQ(holders, std::set<std::string>()) << what;
          EXPECT_EQ(trashed, std::set<std::string>()) << what;
        } else {
          // The other file stays where the move took it, named in the failure; the newcomer
          // keeps the name.
          ASSERT_EQ(places.size(), 2u) << what;
          EXPECT_EQ(places[listedStatus.st_ino], "other: listed") << what;
          // In the trash the file is in files/; after a delete it is in the private folder, whose
          // name is not known beforehand and is taken from the folder's contents. The question
          // mark stands in when there is none, so that the checks fail in words instead of reading
          // from an empty set.
          const std::string keptIn = act == TAct::Trash ? HomeTrash() + "/files"
                                     : holders.empty()  ? std::string("?")
                                                        : folder + "/" + *holders.begin();
          EXPECT_EQ(failure,
                    "The file has changed since the list was made: another file has taken its "
                    "name; that file could not be put back and is now " +
                        std::string(act == TAct::Trash ? "in the trash as " : "in ") + keptIn +
                        "/victim")
              << what;
          EXPECT_EQ(Contents(keptIn + "/victim"), "another, larger file") << what;
          EXPECT_EQ(Contents(victim), "newcomer") << what;
          // The private folder has to remain in this one case, because it holds the only name of a
          // file that must not be lost.
          EXPECT_EQ(holders.size(), act == TAct::Trash ? 0u : 1u) << what;
        }
        if (act != TAct::Trash) {
          EXPECT_FALSE(Exists(HomeTrash())) << what << ": nothing went to a trash";
        }
        // The next run must not find this run's trash: an empty files/ folder is expected after a
        // put-back, and no trash at all after a delete.
        std::filesystem::remove_all(HomeTrash());
      }
    }
  }
}

TEST_F(TrashTest, DeletingPermanentlyTellsWhatItFreesAndWhatStopsIt) {
  Put(FTree.PathOf("plain"), "to be deleted");
  struct stat plain {};
  // Read before the delete, since the blocks cannot be measured once the file is gone.
  lstat(FTree.PathOf("plain").c_str(), &plain);
  const TDeleteOutcome deleted = DeletePermanently(Listed(FTree.PathOf("plain")));
  EXPECT_EQ(deleted.Failure, "");
  EXPECT_EQ(deleted.FreedBytes, int64_t{plain.st_blocks} * 512);
  EXPECT_FALSE(Exists(FTree.PathOf("plain")));

  Put(FTree.PathOf("linked"), "held twice");
  ASSERT_EQ(link(FTree.PathOf("linked").c_str(), FTree.PathOf("other-link").c_str()), 0);
  const TDeleteOutcome linked = DeletePermanently(Listed(FTree.PathOf("linked")));
  EXPECT_EQ(linked.Failure, "");
  EXPECT_TRUE(linked.OtherLinks);
  EXPECT_EQ(linked.FreedBytes, 0);
  EXPECT_EQ(Contents(FTree.PathOf("other-link")), "held twice");

  Put(FTree.PathOf("grown"), "listed");
  const TListedFile grown = Listed(FTree.PathOf("grown"));
  std::ofstream(FTree.PathOf("grown"), std::ios::app) << "more";
  EXPECT_EQ(DeletePermanently(grown).Failure,
            "The file has changed since the list was made: its size is not the listed one");
  // The refusal leaves the file whole, with the text added after it was listed.
  EXPECT_EQ(Contents(FTree.PathOf("grown")), "listedmore");

  Put(FTree.PathOf("locked/file"), "stays");
  FTree.Chmod("locked", 0555);
  const TListedFile locked = Listed(FTree.PathOf("locked/file"));
  EXPECT_EQ(test::AsUnprivilegedUser([&] { return DeletePermanently(locked).Failure; }),
            "The file cannot be deleted: Permission denied");
  // Neither the file nor its folder was changed, and no private folder was left beside it.
  EXPECT_EQ(Names(FTree.PathOf("locked")), std::set<std::string>{"file"});
  // After all four parts just the files that had to survive are left in the root: plain and linked
  // are deleted, and the folders the deletes made for themselves are gone.
  EXPECT_EQ(Names(FTree.Root()), (std::set<std::string>{"grown", "locked", "other-link"}));
}

}  // namespace
}  // namespace quarrow
