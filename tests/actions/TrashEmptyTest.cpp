/*
 * Builds trash folders by hand in temporary trees, then measures them with TrashContentsOf and
 * empties them with EmptyTrash, comparing the results with what is left on disk. The fixture
 * stands for one drive, one home trash and a place outside both, and hands the first two to the
 * tested code as a TTrashPlaces. Files outside, reached by links from the trash, show whether a
 * link was followed. Counting and emptying are checked against each other: what is not counted
 * must not be removed either. The last test needs no disk and fixes the texts made from such
 * results.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "actions/linux/EmptyTrashTexts.h"
#include "actions/linux/TrashContents.h"
#include "actions/linux/TrashEmpty.h"
#include "platform/LocaleSettings.h"
#include "tests/support/ScratchMount.h"
#include "tests/support/TempTree.h"

namespace quarrow {
namespace {

namespace fs = std::filesystem;

const std::string kUid = std::to_string(geteuid());
// Another user's trash, by name; owned by that user where the test may give it away.
const std::string kOtherUid = std::to_string(geteuid() + 1);

// Measures the entry itself, not the target of a link, in the 512-byte units of st_blocks. A path
// that is missing gives -1, which shows in a sum as a total that is no multiple of 512.
int64_t SpaceOf(const std::string& path) {
  struct stat status {};
  return lstat(path.c_str(), &status) == 0 ? int64_t{status.st_blocks} * 512 : -1;
}

// The temporary stream closes at the end of the statement, so the bytes are in the file, and its
// blocks can be measured, when this returns.
void Write(const std::string& path, size_t bytes) {
  fs::create_directories(fs::path(path).parent_path());
  std::ofstream(path, std::ios::binary) << std::string(bytes, 'x');
}

// A trash entry as a move to the trash leaves it: the entry in files/, its information file.
void Trashed(const std::string& trash, const std::string& name, size_t bytes = 50'000) {
  Write(trash + "/files/" + name, bytes);
  Write(trash + "/info/" + name + ".trashinfo", 60);
}

// Each test gets new trees, and none of the trash folders exists until the test makes it. The
// paths below are therefore names to build at, not promises that something is there.
class TrashEmptyTest : public ::testing::Test {
 protected:
  // The top folder is passed without the slash that ends the root: the last character is cut off.
  // TrashContentsOf gives this same text back as the MountPoint.
  TTrashPlaces Places() const { return {Drive.Root().substr(0, Drive.Root().size() - 1), Home()}; }
  std::string Home() const { return HomeTree.PathOf("Trash"); }
  std::string Own() const { return Drive.PathOf(".Trash-" + kUid); }
  std::string Shared() const { return Drive.PathOf(".Trash/" + kUid); }
  // The files of every trash of this user's, as measured by hand.
  int64_t Space(const std::vector<std::string>& paths) const {
    // Paths are added as given, with no check for two names of one file, so a caller has to name a
    // hard-linked file once.
    int64_t space = 0;
    for (const std::string& path : paths) {
      space += SpaceOf(path);
    }
    return space;
  }

  test::TTempTree Drive;
  test::TTempTree HomeTree;
  test::TTempTree Outside;
  const TLocaleSettings Locale = ReadLocaleSettings();
};

TEST_F(TrashEmptyTest, CountsTheUsersTrashesOnTheDriveFollowingNoLinkAndNoOtherUsers) {
  Trashed(Own(), "a.bin");
  Write(Own() + "/files/folder/x", 20'000);
  Write(Own() + "/files/folder/sub/y", 30'000);
  Write(Own() + "/info/folder.trashinfo", 60);
  Write(Outside.PathOf("big.iso"), 900'000);
  fs::create_symlink(Outside.PathOf("big.iso"), Own() + "/files/link");
  fs::create_directory_symlink(Outside.Root(), Own() + "/files/folder/outside");
  // A file with a link outside the trash frees nothing; two links both inside it free it once.
  Write(Outside.PathOf("kept"), 70'000);
  // The file keeps its name outside, so removing this one would give back no space. It still
  // counts as an item.
  fs::create_hard_link(Outside.PathOf("kept"), Own() + "/files/kept");
  Trashed(Own(), "pair1", 80'000);
  fs::create_hard_link(Own() + "/files/pair1", Own() + "/files/pair2");
  fs::create_directories(Drive.PathOf(".Trash"));
  // The sticky bit has to be set by chmod, as create_directories makes folders with plain
  // permissions cut by the umask. Without it the shared trash would not be counted.
  chmod(Drive.PathOf(".Trash").c_str(), 01777);
  Trashed(Shared(), "b.bin");
  Trashed(Home(), "d.bin");
  Trashed(Drive.PathOf(".Trash-" + kOtherUid), "c.bin");
  // The sum is what the trash must report: folders and links count with their own blocks, pair1
  // stands for both of its names, and the information files are left out. The space of kept is
  // added in the list and taken off again at the end, so it comes to nothing.
  const int64_t space =
      Space({Own() + "/files/a.bin", Own() + "/files/folder", Own() + "/files/folder/x",
             Own() + "/files/folder/sub", Own() + "/files/folder/sub/y",
             Own() + "/files/folder/outside", Own() + "/files/link", Own() + "/files/kept",
             Own() + "/files/pair1", Shared() + "/files/b.bin", Home() + "/files/d.bin"}) -
      SpaceOf(Own() + "/files/kept");

  const TTrashContents contents = TrashContentsOf(Places());

  // Items are the direct entries of the files/ folders: x, sub, y and the link named outside lie
  // inside folder and add space but no items.
  EXPECT_EQ(contents.Items, 8);  // a.bin, folder, link, kept, pair1, pair2, b.bin, d.bin
  EXPECT_EQ(contents.SpaceOnDisk, space);
  EXPECT_EQ(contents.Unread, 0);
  EXPECT_EQ(contents.MountPoint, Places().TopDir);
}

TEST_F(TrashEmptyTest, ASharedTrashCountsOnlyAsARealStickyFolderOwnTrashesOnlyAsRealFolders) {
  // A case is a way to lay out one trash holding a single file. Make is a plain function pointer,
  // so its lambdas capture nothing; they can use kUid because it is a namespace variable.
  struct TCase {
    const char* Case;
    // Makes the trash; returns the path of its one entry.
    std::string (*Make)(const test::TTempTree& drive, const test::TTempTree& outside);
    int64_t Items;
  };
  const TCase cases[] = {
      {"sticky .Trash",
       [](const test::TTempTree& drive, const test::TTempTree&) {
         Trashed(drive.PathOf(".Trash/" + kUid), "a");
         chmod(drive.PathOf(".Trash").c_str(), 01777);
         return drive.PathOf(".Trash/" + kUid + "/files/a");
       },
       1},
      {".Trash without the sticky bit",
       [](const test::TTempTree& drive, const test::TTempTree&) {
         Trashed(drive.PathOf(".Trash/" + kUid), "a");
         // The same layout as the case before, with the sticky bit as the one difference, so the
         // count of 0 can come from nothing else.
         chmod(drive.PathOf(".Trash").c_str(), 0777);
         return drive.PathOf(".Trash/" + kUid + "/files/a");
       },
       0},
      {".Trash a link to a sticky folder",
       [](const test::TTempTree& drive, const test::TTempTree& outside) {
         Trashed(outside.PathOf("shared/" + kUid), "a");
         chmod(outside.PathOf("shared").c_str(), 01777);
         fs::create_directory_symlink(outside.PathOf("shared"), drive.PathOf(".Trash"));
         return outside.PathOf("shared/" + kUid + "/files/a");
       },
       0},
      {".Trash/$uid a link",
       [](const test::TTempTree& drive, const test::TTempTree& outside) {
         Trashed(outside.PathOf("mine"), "a");
         fs::create_directories(drive.PathOf(".Trash"));
         chmod(drive.PathOf(".Trash").c_str(), 01777);
         fs::create_directory_symlink(outside.PathOf("mine"), drive.PathOf(".Trash/" + kUid));
         return outside.PathOf("mine/files/a");
       },
       0},
      {".Trash-$uid a link",
       [](const test::TTempTree& drive, const test::TTempTree& outside) {
         // The trash is whole and belongs to this user, but lies outside the drive. The returned
         // path is the real one behind the link, so that the check after emptying looks at the
         // file itself.
         Trashed(outside.PathOf("mine"), "a");
         fs::create_directory_symlink(outside.PathOf("mine"), drive.PathOf(".Trash-" + kUid));
         return outside.PathOf("mine/files/a");
       },
       0},
      {".Trash-$uid another user's",
       [](const test::TTempTree& drive, const test::TTempTree&) {
         const std::string trash = drive.PathOf(".Trash-" + kUid);
         // The entry is written before the folder is given away, while this user can certainly
         // still write there. The folder alone changes owner; the files in it stay this user's.
         Trashed(trash, "a");
         // Where the test may not give it away, the case is passed over.
         return chown(trash.c_str(), geteuid() + 1, getegid()) == 0 ? trash + "/files/a"
                                                                    : std::string();
       },
       0},
      {"files/ a link",
       [](const test::TTempTree& drive, const test::TTempTree& outside) {
         // Here the trash folder itself is real, and the link comes one level further down.
         Trashed(outside.PathOf("mine"), "a");
         fs::create_directories(drive.PathOf(".Trash-" + kUid));
         fs::create_directory_symlink(outside.PathOf("mine/files"),
                                      drive.PathOf(".Trash-" + kUid + "/files"));
         return outside.PathOf("mine/files/a");
       },
       0},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Case);
    const test::TTempTree drive;
    const test::TTempTree outside;
    const std::string entry = c.Make(drive, outside);
    if (entry.empty()) {
      continue;
    }
    const TTrashPlaces places{drive.Root().substr(0, drive.Root().size() - 1), ""};

    EXPECT_EQ(TrashContentsOf(places).Items, c.Items);
    EmptyTrash(places);
    // A trash that was not counted must survive the emptying, and one that was must lose its
    // entry: Items 0 goes with a file that still exists, Items 1 with one that is gone.
    EXPECT_EQ(fs::exists(entry), c.Items == 0);
  }
}

TEST_F(TrashEmptyTest, EmptyingRemovesEntriesWithTheirInformationAndNothingElse) {
  Trashed(Own(), "a.bin");
  Write(Own() + "/files/folder/sub/y", 30'000);
  // For a user other than root, y cannot be removed from a folder with mode 0555 until that mode
  // is changed. The test expects no failures, so emptying has to cope with such folders.
  chmod((Own() + "/files/folder/sub").c_str(), 0555);
  Write(Own() + "/info/folder.trashinfo", 60);
  // Information with no entry in files/. It must go as well, since info/ has to end empty, but it
  // does not count in Removed.
  Write(Own() + "/info/orphan.trashinfo", 60);
  Write(Own() + "/directorysizes", 60);
  Write(Outside.PathOf("big.iso"), 900'000);
  Write(Outside.PathOf("tree/inner"), 1'000);
  fs::create_symlink(Outside.PathOf("big.iso"), Own() + "/files/link");
  fs::create_directory_symlink(Outside.PathOf("tree"), Own() + "/files/folder/outside");
  Trashed(Home(), "d.bin");
  const std::string other = Drive.PathOf(".Trash-" + kOtherUid);
  Trashed(other, "c.bin");

  const TTrashEmptied emptied = EmptyTrash(Places());

  EXPECT_EQ(emptied.Removed, 4);  // a.bin, folder, link, d.bin
  EXPECT_TRUE(emptied.Failures.empty()) << NotEmptiedText(emptied, Locale);
  for (const std::string& part :
       {Own() + "/files", Own() + "/info", Home() + "/files", Home() + "/info"}) {
    EXPECT_TRUE(fs::is_empty(part)) << part;
  }
  EXPECT_FALSE(fs::exists(Own() + "/directorysizes"));
  // The links to these were removed with the trash; their targets must be untouched.
  EXPECT_TRUE(fs::exists(Outside.PathOf("big.iso")));
  EXPECT_TRUE(fs::exists(Outside.PathOf("tree/inner")));
  EXPECT_TRUE(fs::exists(other + "/files/c.bin"));
  EXPECT_TRUE(fs::exists(other + "/info/c.bin.trashinfo"));
  EXPECT_EQ(TrashContentsOf(Places()).Items, 0);
}

// A mounted filesystem inside a trashed folder stops the removal part of the way. What can go is
// gone, here x, but the folder remains, and its information file with it, so that the rest can
// still be traced to its origin. The whole entry a.bin goes as usual.
TEST_F(TrashEmptyTest, AnEntryThatCannotGoWhollyKeepsItsInformationAndIsNamedWithWhy) {
  Trashed(Own(), "a.bin");
  Write(Own() + "/files/folder/x", 1'000);
  Write(Own() + "/info/folder.trashinfo", 60);
  const test::TScratchMount mounted(Own() + "/files/folder/mounted", "tmpfs");
  if (!mounted.Mounted()) {
    GTEST_SKIP() << "no filesystem can be mounted here";
  }
  // Written after the mount, so the file lies on the mounted filesystem and not in the folder
  // beneath it.
  Write(Own() + "/files/folder/mounted/theirs", 1'000);

  const TTrashEmptied emptied = EmptyTrash(Places());

  EXPECT_EQ(emptied.Removed, 1);
  ASSERT_EQ(emptied.Failures.size(), 1u);
  // The failure names the innermost path that could not go, not the trash entry that holds it.
  EXPECT_EQ(emptied.Failures[0].first, Own() + "/files/folder/mounted");
  EXPECT_EQ(emptied.Failures[0].second, "Invalid cross-device link");
  EXPECT_TRUE(fs::exists(Own() + "/files/folder/mounted/theirs"));
  EXPECT_TRUE(fs::exists(Own() + "/info/folder.trashinfo"));
  EXPECT_FALSE(fs::exists(Own() + "/files/folder/x"));
  EXPECT_FALSE(fs::exists(Own() + "/info/a.bin.trashinfo"));
  const std::string text = NotEmptiedText(emptied, Locale);
  EXPECT_EQ(text, "The trash could not be emptied wholly: 1 entry was left:\n\n" + Own() +
                      "/files/folder/mounted: Invalid cross-device link\n");
}

TEST_F(TrashEmptyTest, AFolderDeeperThanTheDescriptorLimitIsMeasuredAndEmptied) {
  // Far more levels than the 32 descriptors allowed below, so code that kept one open for every
  // level would fail long before the bottom.
  constexpr int kDepth = 1'500;
  fs::create_directories(Own() + "/info");
  std::string folder = Own() + "/files/deep";
  fs::create_directories(folder);
  // The chain is built one step at a time from the folder last made, closing the old descriptor
  // after the new one is open. At most two are held, and no path grows with the depth.
  int fd = open(folder.c_str(), O_PATH | O_DIRECTORY);
  for (int level = 0; level < kDepth; ++level) {
    ASSERT_EQ(mkdirat(fd, "d", 0700), 0);
    const int next = openat(fd, "d", O_PATH | O_DIRECTORY);
    close(fd);
    fd = next;
  }
  close(openat(fd, "last", O_CREAT | O_WRONLY, 0600));
  close(fd);
  // The limit is lowered in a child process, so that the test program keeps its own. Failures
  // recorded by gtest there would be lost to the parent, hence the single exit status that sums up
  // all the checks.
  const pid_t child = fork();
  if (child == 0) {
    // Both the soft and the hard limit are set, so an unprivileged process cannot raise its limit
    // again.
    const rlimit few{32, 32};
    setrlimit(RLIMIT_NOFILE, &few);
    const TTrashContents contents = TrashContentsOf(Places());
    const TTrashEmptied emptied = EmptyTrash(Places());
    // _exit ends the child without running destructors, so its copies of the fixture's trees are
    // not torn down under the parent. The deep chain is one item and one removal, however many
    // folders it holds.
    _exit(contents.Items == 1 && contents.Unread == 0 && emptied.Removed == 1 &&
                  emptied.Failures.empty()
              ? 0
              : 1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_TRUE(fs::is_empty(Own() + "/files"));
}

TEST_F(TrashEmptyTest, TheTextsNameTheDriveTheCountAndTheSpace) {
  const TLocaleSettings locale{};
  const TTrashContents contents{
      .MountPoint = "/media/usb\n", .Items = 12, .SpaceOnDisk = 1'234'567'890, .Unread = 0};
  EXPECT_EQ(TrashLineText(contents, locale), "Trash on this drive: 12 items, 1.2 GB");
  EXPECT_EQ(EmptyTrashQuestion(contents, locale),
            "Empty the trash on /media/usb??\n\nIts 12 items take 1.2 GB (1234567890 bytes) on "
            "disk.\nThey are deleted permanently: this cannot be undone.");
  // One unread folder turns the size into a lower bound, worded as "at least", and a count of 1
  // takes the singular. 4096 bytes are 4.1 kB when divided by 1000.
  const TTrashContents one{.MountPoint = "/", .Items = 1, .SpaceOnDisk = 4'096, .Unread = 1};
  EXPECT_EQ(TrashLineText(one, locale), "Trash on this drive: 1 item, at least 4.1 kB");
  EXPECT_TRUE(EmptyTrashQuestion(one, locale)
                  .starts_with("Empty the trash on /?\n\nIts 1 item takes at least 4.1 kB"));
  EXPECT_EQ(EmptiedNotice("/", TTrashEmptied{.Removed = 3, .Failures = {}}, 2'000'000, locale),
            "Emptied the trash on /: 3 items deleted, 2.0 MB freed");
}

}  // namespace
}  // namespace quarrow
