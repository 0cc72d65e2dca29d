#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "actions/Trash.h"
#include "actions/TrashInfo.h"
#include "tests/support/TempTree.h"

namespace quarrow {
namespace {

constexpr uid_t kNobody = 65534;

// A tmpfs mounted for the test's life: a second filesystem, with a top folder of its own.
class TTmpfs {
 public:
  explicit TTmpfs(const std::string& path) : FPath(path) {
    std::filesystem::create_directories(path);
    FMounted = mount("tmpfs", path.c_str(), "tmpfs", 0, "size=4m,mode=0755") == 0;
  }
  ~TTmpfs() {
    if (FMounted) {
      umount2(FPath.c_str(), MNT_DETACH);
    }
  }
  TTmpfs(const TTmpfs&) = delete;
  TTmpfs& operator=(const TTmpfs&) = delete;

  bool Mounted() const { return FMounted; }

 private:
  std::string FPath;
  bool FMounted = false;
};

class TrashTest : public ::testing::Test {
 protected:
  std::string HomeTrash() const { return FTree.PathOf("data/Trash"); }
  std::string RealRoot() const { return std::filesystem::canonical(FTree.Root()).string() + "/"; }

  // The file as a run lists it.
  static TListedFile Listed(const std::string& path, bool onDisk = false) {
    struct stat status {};
    EXPECT_EQ(lstat(path.c_str(), &status), 0) << path;
    return {path, onDisk ? int64_t{status.st_blocks} * 512 : int64_t{status.st_size},
            status.st_mtime, onDisk};
  }
  static void Put(const std::string& path, const std::string& text) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << text;
  }
  static std::string Contents(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
  }
  static bool Exists(const std::string& path) {
    struct stat status {};
    return lstat(path.c_str(), &status) == 0;
  }
  static unsigned Mode(const std::string& path) {
    struct stat status {};
    lstat(path.c_str(), &status);
    return status.st_mode & 07777;
  }
  static std::set<std::string> Names(const std::string& folder) {
    std::set<std::string> names;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
      names.insert(entry.path().filename().string());
    }
    return names;
  }
  // Makes `path` the worker's of AsUnprivilegedUser.
  static void GiveToWorker(const std::string& path) {
    if (geteuid() == 0) {
      ASSERT_EQ(chown(path.c_str(), kNobody, kNobody), 0) << path;
    }
  }

  test::TTempTree FTree;
};

TEST_F(TrashTest, HomeTrashTakesTheExactFileWithItsInformation) {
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
    const std::time_t earliest = std::time(nullptr);
    const TTrashOutcome outcome = MoveToTrash(Listed(path, file.OnDisk), HomeTrash());
    const std::time_t latest = std::time(nullptr);

    ASSERT_EQ(outcome.Failure, "") << file.Name;
    EXPECT_EQ(outcome.TrashedAs, HomeTrash() + "/files/" + file.Name);
    EXPECT_FALSE(Exists(path)) << file.Name;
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
  EXPECT_EQ(outcome.FreedBytes, 0);
  EXPECT_EQ(Contents(FTree.PathOf("other-link")), "held twice");
}

TEST_F(TrashTest, TheHomeTrashIsFoundThroughXdgDataHome) {
  const auto restore = [](const char* name, const char* value) {
    value ? setenv(name, value, 1) : unsetenv(name);
  };
  const char* dataHome = std::getenv("XDG_DATA_HOME");
  const std::string savedDataHome = dataHome ? dataHome : "";
  const char* home = std::getenv("HOME");
  const std::string savedHome = home ? home : "";
  setenv("HOME", "/home/ann", 1);
  setenv("XDG_DATA_HOME", "/srv/ann-data", 1);
  EXPECT_EQ(HomeTrashPath(), "/srv/ann-data/Trash");
  setenv("XDG_DATA_HOME", "relative/data", 1);
  EXPECT_EQ(HomeTrashPath(), "/home/ann/.local/share/Trash");
  unsetenv("XDG_DATA_HOME");
  EXPECT_EQ(HomeTrashPath(), "/home/ann/.local/share/Trash");
  restore("XDG_DATA_HOME", dataHome ? savedDataHome.c_str() : nullptr);
  restore("HOME", home ? savedHome.c_str() : nullptr);
}

TEST_F(TrashTest, NamesTakenInTheTrashAreLeftAlone) {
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
  const struct {
    const char* Case;
    void (*Change)(const std::string& path);
    const char* Reason;
  } cases[] = {
      {"grown", [](const std::string& path) { std::ofstream(path, std::ios::app) << "more"; },
       "its size is not the listed one"},
      {"written to, same size",
       [](const std::string& path) {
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
    const bool existed = Exists(path);
    EXPECT_EQ(MoveToTrash(listed, HomeTrash()).Failure,
              std::string("The file has changed since the list was made: ") + c.Reason)
        << c.Case;
    EXPECT_EQ(Exists(path), existed) << c.Case;
  }
  // Listed by its space on disk, a sparse file is not the one of its file size.
  FTree.File("sparse", 1 << 20);
  TListedFile sparse = Listed(FTree.PathOf("sparse"));
  sparse.OnDisk = true;
  EXPECT_EQ(MoveToTrash(sparse, HomeTrash()).Failure,
            "The file has changed since the list was made: its size is not the listed one");
  EXPECT_FALSE(Exists(HomeTrash())) << "nothing was made for a file not moved";
}

TEST_F(TrashTest, AnotherFilesystemHasATrashOfItsOwn) {
  const std::string uid = std::to_string(geteuid());
  const struct {
    const char* Case;
    void (*Prepare)(const std::string& top);
    std::string Trash;
  } cases[] = {
      {"no shared trash", [](const std::string&) {}, ".Trash-" + uid},
      {"a shared trash with the sticky bit",
       [](const std::string& top) {
         mkdir((top + "/.Trash").c_str(), 0777);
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
    const TTmpfs tmpfs(top);
    if (!tmpfs.Mounted()) {
      GTEST_SKIP() << "no tmpfs can be mounted here";
    }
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
    EXPECT_EQ(Names(top + "/elsewhere"), std::set<std::string>()) << c.Case;
    EXPECT_FALSE(Exists(HomeTrash())) << c.Case;
  }
}

TEST_F(TrashTest, WithNoTrashOnItsFilesystemAFileIsNeitherCopiedNorDeleted) {
  const std::string top = FTree.PathOf("mounted");
  const TTmpfs tmpfs(top);
  if (!tmpfs.Mounted()) {
    GTEST_SKIP() << "no tmpfs can be mounted here";
  }
  // The worker may write in a folder of its own there, not in the top folder.
  Put(top + "/mine/big", "not to be lost");
  GiveToWorker(top + "/mine");
  GiveToWorker(top + "/mine/big");
  FTree.Folder("worker-data");
  GiveToWorker(FTree.PathOf("worker-data"));
  const TListedFile listed = Listed(top + "/mine/big");
  const std::string failure = test::AsUnprivilegedUser([&] {
    return std::to_string(geteuid()) + "|" +
           MoveToTrash(listed, FTree.PathOf("worker-data/Trash")).Failure;
  });
  const std::string uid = failure.substr(0, failure.find('|'));
  EXPECT_EQ(failure, uid + "|No trash on the file's filesystem can take it (" + top + "/.Trash-" +
                         uid + "): Permission denied");
  EXPECT_EQ(Contents(top + "/mine/big"), "not to be lost");
  EXPECT_EQ(Names(FTree.PathOf("worker-data")), std::set<std::string>());
  EXPECT_EQ(Names(top), std::set<std::string>{"mine"});
}

TEST_F(TrashTest, AFullFilesystemLeavesNoHalfWrittenInformation) {
  const std::string top = FTree.PathOf("full");
  const TTmpfs tmpfs(top);
  if (!tmpfs.Mounted()) {
    GTEST_SKIP() << "no tmpfs can be mounted here";
  }
  Put(top + "/victim", "listed");
  const TListedFile listed = Listed(top + "/victim");
  {
    std::ofstream filler(top + "/filler", std::ios::binary);
    const std::string block(1 << 16, 'x');
    while (filler.write(block.data(), block.size())) {
    }
  }
  const std::string trash = top + "/.Trash-" + std::to_string(geteuid());
  EXPECT_EQ(
      MoveToTrash(listed, HomeTrash()).Failure,
      "The trash's information file cannot be written in " + trash + ": No space left on device");
  EXPECT_EQ(Contents(top + "/victim"), "listed");
  EXPECT_EQ(Names(trash + "/info"), std::set<std::string>());
  EXPECT_EQ(Names(trash + "/files"), std::set<std::string>());
}

TEST_F(TrashTest, AFailedMoveTakesItsInformationFileAway) {
  Put(FTree.PathOf("locked/file"), "stays");
  FTree.Chmod("locked", 0555);
  FTree.Folder("worker-data");
  GiveToWorker(FTree.PathOf("worker-data"));
  const TListedFile listed = Listed(FTree.PathOf("locked/file"));
  const std::string failure = test::AsUnprivilegedUser(
      [&] { return MoveToTrash(listed, FTree.PathOf("worker-data/Trash")).Failure; });
  EXPECT_EQ(failure, "The file cannot be moved to the trash: Permission denied");
  EXPECT_EQ(Contents(FTree.PathOf("locked/file")), "stays");
  EXPECT_EQ(Names(FTree.PathOf("worker-data/Trash/info")), std::set<std::string>());
  EXPECT_EQ(Names(FTree.PathOf("worker-data/Trash/files")), std::set<std::string>());
}

}  // namespace
}  // namespace quarrow
