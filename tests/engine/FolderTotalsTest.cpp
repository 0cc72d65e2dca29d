#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "engine/FolderSource.h"
#include "engine/LargeFolder.h"
#include "engine/ListingRun.h"
#include "engine/RunRequest.h"
#include "engine/RunState.h"
#include "engine/WalkTuning.h"
#include "platform/LocaleSettings.h"
#include "tests/support/FakeFolderSource.h"
#include "tests/support/RecordingObserver.h"
#include "tests/support/ScratchMount.h"
#include "tests/support/TempTree.h"

namespace quarrow {
namespace {

const TLocaleSettings kLocale;

std::vector<TLargeFolder> RunTotals(const std::string& root, unsigned workers, bool onDisk) {
  TRunState state(kLocale);
  test::TRecordingObserver observer;
  TScanOptions options;
  options.Workers = workers;
  options.MostWorkers = workers;
  options.OnDisk = onDisk;
  options.Tuning.SplitFrom = 4;
  RunListing({.RootPath = root, .MaxFiles = 5, .Options = options, .MaxFolders = 100000}, state,
             observer);
  return state.Folders;
}

// What du says of each folder below `root` (counting every link where it is, staying on the
// root's filesystem), by path ending in '/'; the root's own entry left out of its line, as the
// walk does not read the folder that holds it.
std::map<std::string, int64_t> DuTotals(const std::string& root, bool onDisk) {
  const std::string command = std::string("du -l -x -B1 ") + (onDisk ? "" : "--apparent-size ") +
                              "'" + root + "' 2>/dev/null";
  std::map<std::string, int64_t> totals;
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) {
    return totals;
  }
  char line[8192];
  while (std::fgets(line, sizeof line, pipe) != nullptr) {
    std::string text = line;
    const size_t tab = text.find('\t');
    std::string path = text.substr(tab + 1, text.size() - tab - 2);
    if (path.back() != '/') {
      path += '/';
    }
    totals[path] = std::stoll(text.substr(0, tab));
  }
  pclose(pipe);
  struct stat info {};
  lstat(root.c_str(), &info);
  totals[root] -= onDisk ? info.st_blocks * 512 : info.st_size;
  return totals;
}

// Whether du --apparent-size counts a folder's own size, as the totals do: Debian 12's does; where
// a du counts none, its apparent totals are no measure of these.
bool DuCountsFoldersOwnSize() {
  const test::TTempTree probe;
  probe.Folder("folder");
  const std::map<std::string, int64_t> totals = DuTotals(probe.PathOf("folder/"), false);
  struct stat info {};
  lstat(probe.PathOf("folder").c_str(), &info);
  const auto found = totals.find(probe.PathOf("folder/"));
  // DuTotals takes the root's own size off its total: what is left of an empty folder is 0 where
  // du counted it.
  return info.st_size == 0 || (found != totals.end() && found->second == 0);
}

// The walk's totals as lines "path size partial", and du's as "path size", each sorted, for a
// comparison that shows what differs.
std::string WalkLines(const std::vector<TLargeFolder>& folders, bool onDisk) {
  std::map<std::string, std::string> lines;
  for (const TLargeFolder& folder : folders) {
    lines[folder.Path] = std::to_string(onDisk ? folder.Total.SpaceOnDisk : folder.Total.Size) +
                         (folder.Total.Partial ? " partial" : "");
  }
  std::string text;
  for (const auto& [path, line] : lines) {
    text += path + " " + line + "\n";
  }
  return text;
}

std::string DuLines(const std::map<std::string, int64_t>& totals,
                    const std::vector<TLargeFolder>& folders) {
  std::map<std::string, bool> partial;
  for (const TLargeFolder& folder : folders) {
    partial[folder.Path] = folder.Total.Partial;
  }
  std::string text;
  for (const auto& [path, size] : totals) {
    text += path + " " + std::to_string(size) + (partial[path] ? " partial" : "") + "\n";
  }
  return text;
}

void WriteBytes(const std::string& path, size_t bytes) {
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  ASSERT_GE(fd, 0);
  const std::string data(bytes, 'x');
  ASSERT_EQ(write(fd, data.data(), data.size()), static_cast<ssize_t>(data.size()));
  close(fd);
}

// Links of both kinds, a sparse file, a fifo, an empty folder, and a filesystem mounted inside,
// which is passed over: every folder's total is what du counts, in bytes and in space on disk.
TEST(FolderTotals, EqualWhatDuCounts) {
  test::TTempTree tree;
  tree.File("a/sparse", 1 << 20);
  tree.Folder("a/b/c");
  WriteBytes(tree.PathOf("a/written"), 10000);
  WriteBytes(tree.PathOf("a/b/c/deep"), 5000);
  ASSERT_EQ(link(tree.PathOf("a/written").c_str(), tree.PathOf("a/b/link").c_str()), 0);
  ASSERT_EQ(link(tree.PathOf("a/written").c_str(), tree.PathOf("a/link-beside").c_str()), 0);
  tree.Symlink("a/b/to-file", "../written");
  tree.Symlink("to-folder", "a");
  ASSERT_EQ(mkfifo(tree.PathOf("a/b/fifo").c_str(), 0644), 0);
  tree.Folder("empty");
  const test::TScratchMount mount(tree.PathOf("mounted"), "tmpfs");
  if (mount.Mounted()) {
    WriteBytes(tree.PathOf("mounted/inside"), 70000);
  }
  const bool apparentComparable = DuCountsFoldersOwnSize();
  for (const bool onDisk : {false, true}) {
    if (!onDisk && !apparentComparable) {
      continue;
    }
    const std::map<std::string, int64_t> du = DuTotals(tree.Root(), onDisk);
    ASSERT_GE(du.size(), 5u);
    for (const unsigned workers : {0u, 4u}) {
      const std::vector<TLargeFolder> folders = RunTotals(tree.Root(), workers, onDisk);
      EXPECT_EQ(WalkLines(folders, onDisk), DuLines(du, folders))
          << "-j " << workers << (onDisk ? ", on disk" : "");
    }
  }
}

// As a user who may not read all of it: a folder that may not be opened, and one that may be
// listed but not searched, count their own entries; they and every folder above them are
// marked partial, and the totals are still du's.
TEST(FolderTotals, UnreadableFoldersCountTheirKnownPartAndAreMarked) {
  if (!DuCountsFoldersOwnSize()) {
    GTEST_SKIP() << "this du counts no folder's own apparent size";
  }
  test::TTempTree tree;
  tree.File("open/file", 100);
  tree.File("top/closed/file", 200);
  tree.File("top/listable-only/file", 300);
  tree.File("top/beside", 400);
  tree.Chmod("top/closed", 0);
  tree.Chmod("top/listable-only", 0444);
  const std::string result = test::AsUnprivilegedUser([&] {
    const std::vector<TLargeFolder> folders = RunTotals(tree.Root(), 2, false);
    return WalkLines(folders, false) + "--\n" + DuLines(DuTotals(tree.Root(), false), folders);
  });
  const size_t split = result.find("--\n");
  ASSERT_NE(split, std::string::npos);
  EXPECT_EQ(result.substr(0, split), result.substr(split + 3));
  std::istringstream lines(result.substr(0, split));
  std::map<std::string, bool> partial;
  for (std::string path, size, rest; lines >> path >> size && std::getline(lines, rest);) {
    partial[path.substr(tree.Root().size())] = rest == " partial";
  }
  const std::map<std::string, bool> expected = {{"", true},
                                                {"open/", false},
                                                {"top/", true},
                                                {"top/closed/", true},
                                                {"top/listable-only/", true}};
  EXPECT_EQ(partial, expected);
}

// A stop while a folder is read: the folders done before it are listed with their whole
// totals; the folder cut short and those above it are not listed at all, also once the worker
// held up in it goes on after the run returned.
TEST(FolderTotals, AStoppedRunListsOnlyFoldersDoneBeforeTheStop) {
  auto source = std::make_shared<test::TFakeFolderSource>();
  source->File("a/f", 10);
  source->File("a/g", 20);
  source->File("b/c/f", 30);
  for (int i = 1; i <= 9; ++i) {
    source->File("b/f" + std::to_string(i), i);
  }
  // The first read of b gives c and three files; c is walked at once, then the next read waits.
  source->ListingBlocksAfter("b", 4);
  TRunState state(kLocale);
  test::TRecordingObserver observer;
  observer.OnEvents = [&](int) {
    source->WaitUntilBlocked();
    state.Tag = 1;
  };
  // One worker, and no folder queued: the folders are walked in the order listed, a before b.
  TScanOptions options;
  options.Workers = 1;
  options.MostWorkers = 1;
  options.Source = source;
  options.Tuning.MostPending = 0;
  RunListing({.RootPath = source->Root(), .Options = options, .MaxFolders = 100}, state, observer);
  source->Release();
  EXPECT_TRUE(observer.Stopped);
  const std::vector<TLargeFolder> expected = {
      {source->Root() + "a/", {.Size = 30, .Files = 2}},
      {source->Root() + "b/c/", {.Size = 30, .Files = 1}},
  };
  EXPECT_EQ(state.Folders, expected);
}

}  // namespace
}  // namespace quarrow
