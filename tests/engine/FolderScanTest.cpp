/*
 * Builds small trees in a temporary folder, walks them with TFolderScan, and checks which folders
 * were entered and which files were counted and ranked. The walks go through Scan, which joins a
 * run state, a recording window and a folder source, then copies out what the checks need. The
 * source is the plain disk reader unless a test passes its own. A stop is made by setting the
 * state's Tag from the window's event callback.
 */
#include <gtest/gtest.h>

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <map>
#include <vector>

#include "engine/FolderScan.h"
#include "engine/ReadAheadSource.h"
#include "engine/ReportText.h"
#include "tests/support/RecordingWindow.h"
#include "tests/support/TempTree.h"

namespace quarrow {
namespace {

// FileCount takes in all files met, while Ranked holds only what the list has room for, so the two
// differ once a tree has more than 1,000 files.
struct TScanResult {
  int64_t FileCount = 0;
  std::vector<std::string> Ranked;  // largest first
  std::vector<std::string> FoldersEntered;
};

TScanResult Scan(const std::string& root, TFolderSource& source, int stopAtFolder = 0) {
  static const TLocaleSettings locale;
  TRunState state(locale);
  state.FileList.Reset(1000);
  test::TRecordingWindow window;
  window.OnEvents = [&](int folder) {
    // Folders are numbered from 1 as they are entered, so the default of 0 matches none and the
    // walk runs to its end.
    if (folder == stopAtFolder) {
      state.Tag = 1;
    }
  };
  TFolderScan scan(state, window, source);
  scan.ScanFolder(root);
  TScanResult result{state.FileCount, {}, window.FoldersEntered};
  for (auto key = state.FileList.Entries().rbegin(); key != state.FileList.Entries().rend();
       ++key) {
    result.Ranked.emplace_back(key->Path());
  }
  return result;
}

TScanResult Scan(const std::string& root, int stopAtFolder = 0) {
  TPlainFolderSource source;
  return Scan(root, source, stopAtFolder);
}

// The walk's order worked out independently: folders depth first in readdir order, with the
// files met before each folder is entered.
void ReferenceWalk(const std::string& folder, std::vector<std::string>& folders,
                   std::vector<int64_t>& filesBefore, int64_t& files) {
  // Both lists grow together on entry, before the folder's own files are counted, so
  // filesBefore[i] belongs to folders[i]. If the root lists one file and then folder a, they begin
  // {root, a} and {0, 1}.
  folders.push_back(folder);
  filesBefore.push_back(files);
  DIR* dir = opendir(folder.c_str());
  std::vector<std::pair<std::string, bool>> entries;
  while (dirent* entry = readdir(dir)) {
    const std::string name = entry->d_name;
    if (name != "." && name != "..") {
      entries.emplace_back(name, entry->d_type == DT_DIR);
    }
  }
  // Closed before going deeper, so that only one directory is open at a time, whatever the depth.
  closedir(dir);
  for (const auto& [name, isFolder] : entries) {
    if (isFolder) {
      ReferenceWalk(folder + name + "/", folders, filesBefore, files);
    } else {
      ++files;
    }
  }
}

TEST(FolderScan, PassesOverOnlyTheNamedEntries) {
  test::TTempTree tree;
  tree.File("plain", 1);
  tree.File(".hidden-file", 2);
  tree.File(".hidden-folder/inside", 3);
  tree.File("RECYCLED", 4);
  tree.File("ReCyClEd/inside", 5);
  tree.File("$recycle/inside", 6);
  tree.File("$RECYCLE.BIN/inside", 7);  // only whole names are passed over
  tree.File("recycled2", 8);
  tree.File("deep/er/RECYCLED", 9);
  tree.Symlink("link-to-folder", "deep");
  const auto result = Scan(tree.Root());
  // Ten entries were made and four are passed over: RECYCLED as a file, as a folder in mixed case
  // and two levels down, and the folder $recycle.
  EXPECT_EQ(result.FileCount, 6);  // the link is a file of its own
  std::map<std::string, bool> ranked;
  for (const auto& path : result.Ranked) {
    ranked[path.substr(tree.Root().size())] = true;
  }
  EXPECT_EQ(ranked, (std::map<std::string, bool>{{"plain", true},
                                                 {".hidden-file", true},
                                                 {".hidden-folder/inside", true},
                                                 {"$RECYCLE.BIN/inside", true},
                                                 {"recycled2", true},
                                                 {"link-to-folder", true}}));
}

TEST(FolderScan, WalksDepthFirstInDirectoryOrder) {
  test::TTempTree tree;
  for (const char* path : {"a/1", "a/b/2", "a/b/c/3", "a/b/c/4", "d/5", "d/e/6", "f/g/h/7", "8",
                           "9", "a/10", "f/11"}) {
    tree.File(path, 1);
  }
  std::vector<std::string> folders;
  std::vector<int64_t> filesBefore;
  int64_t files = 0;
  ReferenceWalk(tree.Root(), folders, filesBefore, files);

  const auto whole = Scan(tree.Root());
  EXPECT_EQ(whole.FoldersEntered, folders);
  EXPECT_EQ(whole.FileCount, files);
  // A stop on entering folder k leaves exactly the files met before it, and enters no other.
  for (size_t k = 1; k <= folders.size(); ++k) {
    const auto stopped = Scan(tree.Root(), static_cast<int>(k));
    EXPECT_EQ(stopped.FileCount, filesBefore[k - 1]) << folders[k - 1];
    EXPECT_EQ(stopped.FoldersEntered.size(), k);
    EXPECT_EQ(stopped.Ranked.size(), static_cast<size_t>(filesBefore[k - 1]));
  }
}

TEST(FolderScan, UnreadableFoldersContributeNothing) {
  test::TTempTree tree;
  tree.File("open/file", 1);
  tree.File("closed/file", 2);
  tree.File("listable-only/file", 3);
  tree.File("zz-after/file", 4);
  tree.Chmod("closed", 0);
  tree.Chmod("listable-only", 0444);  // may be listed, not searched: no entry's metadata
  // Permission bits do not hold back the superuser, who would read both closed folders and count
  // four files instead of two.
  const std::string counted = test::AsUnprivilegedUser([&] {
    const auto result = Scan(tree.Root());
    std::string text = std::to_string(result.FileCount);
    for (const auto& path : result.Ranked) {
      text += " " + path.substr(tree.Root().size());
    }
    return text;
  });
  // Size 4 ranks before size 1, so the text does not depend on directory order.
  EXPECT_EQ(counted, "2 zz-after/file open/file");
}

TEST(FolderScan, ARootThatCannotBeReadCountsNothing) {
  test::TTempTree tree;
  EXPECT_EQ(Scan(tree.PathOf("missing/")).FileCount, 0);
  EXPECT_EQ(Scan("").FileCount, 0);
  tree.File("file", 1);
  EXPECT_EQ(Scan(tree.PathOf("file/")).FileCount, 0);
}

TEST(FolderScan, ARootGivenAsALinkIsFollowed) {
  test::TTempTree tree;
  tree.File("real/file", 1);
  tree.Symlink("alias", "real");
  const auto result = Scan(tree.PathOf("alias/"));
  ASSERT_EQ(result.Ranked.size(), 1u);
  // The path keeps the name the root was given by, not the one the link leads to.
  EXPECT_EQ(result.Ranked[0], tree.PathOf("alias/file"));
}

TEST(FolderScan, DeepTreesAreWalkedBeyondPathMax) {
  test::TTempTree tree;
  constexpr int kLevels = 3000;  // 6,000 bytes of path, deeper than the kernel takes at once
  // The tree is built relative to an open descriptor, because a full path to the lower levels
  // would be longer than a single call accepts.
  int fd = open(tree.Root().c_str(), O_RDONLY | O_DIRECTORY);
  for (int level = 0; level < kLevels; ++level) {
    close(openat(fd, "f", O_WRONLY | O_CREAT, 0644));
    ASSERT_EQ(mkdirat(fd, "d", 0755), 0);
    const int next = openat(fd, "d", O_RDONLY | O_DIRECTORY);
    close(fd);
    fd = next;
  }
  close(fd);
  const auto result = Scan(tree.Root());
  EXPECT_EQ(result.FileCount, kLevels);
  // The innermost folder has no file in it, so there is one more folder than there are files.
  EXPECT_EQ(result.FoldersEntered.size(), static_cast<size_t>(kLevels + 1));
  // Read ahead, a folder's place in the walk's order is as deep as the folder.
  TReadAheadFolderSource readAhead(4);
  const auto readAheadResult = Scan(tree.Root(), readAhead);
  EXPECT_EQ(readAheadResult.FileCount, kLevels);
  EXPECT_EQ(readAheadResult.FoldersEntered, result.FoldersEntered);
}

// Entries a disk will not give on demand: a folder on another filesystem, one that vanishes
// between being listed and being read.
class TFakeSource final : public TFolderSource {
 public:
  std::map<std::string, std::vector<TDirEntry>> Folders;
  // The expected identity is ignored. Clearing the batch first leaves it empty when the folder is
  // not found.
  bool Read(const std::string& path, std::optional<TFileIdentity>, TFolderBatch& batch) override {
    batch.Clear();
    const auto folder = Folders.find(path);
    if (folder == Folders.end()) {
      return false;
    }
    for (const TDirEntry& entry : folder->second) {
      batch.Add(entry);
    }
    return true;
  }
};

TEST(FolderScan, StaysOnTheRootsFilesystemAndPassesOverVanishedFolders) {
  test::TTempTree tree;  // a real root, for its identity
  const auto root = FolderIdentity(tree.Root());
  ASSERT_TRUE(root);
  TFakeSource source;
  // The values after the folder flag are device, inode, size and time. Adding 1 to the root's own
  // device makes one that surely differs from it.
  source.Folders[tree.Root()] = {{"mounted", true, root->Device + 1, 2, 0, 0},
                                 {"gone", true, root->Device, 3, 0, 0},
                                 {"kept", true, root->Device, 4, 0, 0}};
  source.Folders[tree.Root() + "mounted/"] = {{"other-fs-file", false, root->Device + 1, 5, 9, 0}};
  source.Folders[tree.Root() + "kept/"] = {{"file", false, root->Device, 6, 1, 0}};
  const auto result = Scan(tree.Root(), source);
  EXPECT_EQ(result.FileCount, 1);
  // The mounted folder is not entered, though the source could read it. The vanished one is
  // entered but adds nothing, and the walk goes on to its sibling, whose file is the one counted.
  EXPECT_EQ(result.FoldersEntered,
            (std::vector<std::string>{tree.Root(), tree.Root() + "gone/", tree.Root() + "kept/"}));
}

}  // namespace
}  // namespace quarrow
