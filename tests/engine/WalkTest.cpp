#include <gtest/gtest.h>

#include <dirent.h>
#include <fcntl.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <compare>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <mutex>
#include <new>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/EntryFilter.h"
#include "engine/EntryKey.h"
#include "engine/FileList.h"
#include "engine/FolderSource.h"
#include "engine/LargeFolder.h"
#include "engine/ListingRun.h"
#include "engine/ReportText.h"
#include "engine/RunFilters.h"
#include "engine/RunObserver.h"
#include "engine/RunRequest.h"
#include "engine/RunState.h"
#include "engine/UnreadFolder.h"
#include "engine/Walk.h"
#include "engine/WalkTuning.h"
#include "platform/DateText.h"
#include "platform/DirEntry.h"
#include "platform/LocaleSettings.h"
#include "platform/MountTable.h"
#include "tests/support/EnvironmentForTest.h"
#include "tests/support/FakeFolderSource.h"
#include "tests/support/RecordingObserver.h"
#include "tests/support/ScratchMount.h"
#include "tests/support/TempTree.h"
#include "tests/support/ZoneForTest.h"

namespace quarrow {
namespace {

const TLocaleSettings kLocale;

struct TRunResult {
  std::string Report;
  int64_t FileCount = 0;
  int64_t Unread = 0;
  // The unread folders named, each as "path: errno", in order of path.
  std::vector<std::string> UnreadList;
};

// A whole run, as a recorder hears it; `onProgress` may set the stop flag.
TRunResult RunWalk(const std::string& root, const TScanOptions& options, int32_t number = 1000,
                   const std::function<void(TRunState&)>& onProgress = {},
                   const TRunFilters& filters = {}) {
  TRunState state(kLocale);
  test::TRecordingObserver observer;
  if (onProgress) {
    observer.OnEvents = [&](int) { onProgress(state); };
  }
  RunListing({.RootPath = root, .MaxFiles = number, .Options = options, .Filters = filters}, state,
             observer);
  std::vector<std::string> unread;
  for (const TUnreadFolder& folder : state.UnreadList) {
    unread.push_back(folder.Path + ": " + std::to_string(folder.Error));
  }
  std::sort(unread.begin(), unread.end());
  return {observer.Report, state.FileCount, state.UnreadFolders, unread};
}

TScanOptions Workers(unsigned workers, std::shared_ptr<TFolderSource> source = nullptr) {
  TScanOptions options;
  options.Workers = workers;
  options.MostWorkers = workers;
  options.Source = std::move(source);
  return options;
}

// The plain single-thread read, written out on its own: depth first in the directory's order,
// each entry lstat'ed by its full path, offered to the list in that order. Returns the folder's
// total without its own entry, and adds every folder's total to `folders`.
TFolderTotal PlainRead(const std::string& folder, dev_t device, TFileList& list, int64_t& files,
                       const TRunFilters& filters, std::vector<TLargeFolder>* folders = nullptr) {
  TFolderTotal total;
  DIR* dir = opendir(folder.c_str());
  if (dir == nullptr) {
    total.Partial = true;
    return total;
  }
  while (const dirent* entry = readdir(dir)) {
    const std::string name = entry->d_name;
    struct stat info {};
    if (lstat((folder + name).c_str(), &info) != 0) {
      total.Partial = true;
      continue;
    }
    switch (ClassifyEntry(name, S_ISDIR(info.st_mode), info.st_dev, device)) {
      case TEntryKind::PassOver:
        break;
      case TEntryKind::Folder:
        if (!filters.LeavesOutFolder(folder + name + "/", name)) {
          TFolderTotal below =
              PlainRead(folder + name + "/", device, list, files, filters, folders);
          below.Size += info.st_size;
          below.SpaceOnDisk += info.st_blocks * 512;
          if (folders != nullptr) {
            folders->push_back({folder + name + "/", below});
          }
          total.Size += below.Size;
          total.SpaceOnDisk += below.SpaceOnDisk;
          total.Files += below.Files;
          total.Partial |= below.Partial;
        }
        break;
      case TEntryKind::File:
        ++files;
        if (filters.AdmitsFile(name, info.st_mtim.tv_sec)) {
          list.Offer(info.st_size, info.st_mtim.tv_sec, folder, name);
          total.Size += info.st_size;
          total.SpaceOnDisk += info.st_blocks * 512;
          ++total.Files;
        }
        break;
    }
  }
  closedir(dir);
  return total;
}

// The `most` largest folders of the plain read, the root among them, ranked as the walk ranks.
std::vector<TLargeFolder> PlainFolders(const std::string& root, size_t most, bool onDisk,
                                       const TRunFilters& filters = {}) {
  struct stat info {};
  stat(root.c_str(), &info);
  TFileList list(kLocale);
  list.Reset(0);
  int64_t files = 0;
  std::vector<TLargeFolder> folders;
  folders.push_back({root, PlainRead(root, info.st_dev, list, files, filters, &folders)});
  const auto rank = [&](const TLargeFolder& folder) {
    return onDisk ? folder.Total.SpaceOnDisk : folder.Total.Size;
  };
  std::sort(folders.begin(), folders.end(), [&](const TLargeFolder& a, const TLargeFolder& b) {
    return rank(a) != rank(b) ? rank(a) > rank(b) : a.Path < b.Path;
  });
  folders.resize(std::min(folders.size(), most));
  return folders;
}

std::string PlainReport(const std::string& root, int32_t number, const TRunFilters& filters = {}) {
  struct stat info {};
  stat(root.c_str(), &info);
  TFileList list(kLocale);
  list.Reset(number);
  int64_t files = 0;
  PlainRead(root, info.st_dev, list, files, filters);
  return ReportText(list, files, kLocale);
}

// A seeded tree with odd names, many files of the same size (ties at the list's boundary), names
// beginning with "..", links, names passed over, and a folder large enough to be shared.
class WalkOnDisk : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    Tree = new test::TTempTree;
    std::mt19937 random(5);
    const std::vector<std::string> names = {
        "a",       "b c",      "line\nbreak", "quote\"d",     "comma,", "\xc3\xa9t\xc3\xa9",
        ".hidden", "RECYCLED", "$Recycle",    "$RECYCLE.BIN", "..",     "..a",
        "Z"};
    std::vector<std::string> folders = {"", "..d/"};
    for (int i = 0; i < 80; ++i) {
      const std::string parent = folders[random() % folders.size()];
      folders.push_back(parent + names[random() % names.size()] + std::to_string(i % 7) + "/");
      Tree->Folder(folders.back());
    }
    for (int i = 0; i < 600; ++i) {
      const std::string& folder = folders[random() % folders.size()];
      const int64_t size = i % 3 == 0 ? 4096 : static_cast<int64_t>(random() % 100000);
      Tree->File(folder + names[random() % names.size()] + std::to_string(i), size,
                 1000000000 + static_cast<int64_t>(random() % 900000000));
    }
    Tree->File("..a", 99999);
    Tree->File("..d/inside", 88888);
    Tree->File("RECYCLED", 99999999);
    Tree->Symlink("link-to-a-folder", folders[2]);
    Tree->Symlink("broken-link", "nowhere");
    for (int i = 0; i < 5000; ++i) {
      Tree->File("large/" + std::to_string(i), i % 50);
    }
  }
  static void TearDownTestSuite() { delete Tree; }

  static test::TTempTree* Tree;
};

test::TTempTree* WalkOnDisk::Tree = nullptr;

TEST_F(WalkOnDisk, ACompleteRunGivesThePlainReadsReport) {
  for (const int32_t number : {1, 7, 150, 100000}) {
    const std::string plain = PlainReport(Tree->Root(), number);
    for (const unsigned workers : {0u, 1u, 2u, 16u}) {
      for (const size_t holdBackFrom : {size_t{1}, size_t{1'000'000}}) {
        TScanOptions options = Workers(workers);
        options.Tuning.SplitFrom = 64;
        options.Tuning.MostPending = 4;
        options.Tuning.HoldBackFrom = holdBackFrom;
        const TRunResult run = RunWalk(Tree->Root(), options, number);
        EXPECT_EQ(run.Report, plain)
            << "-j " << workers << ", N " << number << ", holding back from " << holdBackFrom;
        EXPECT_EQ(run.Unread, 0);
      }
    }
  }
  const std::string all = PlainReport(Tree->Root(), 100000);
  EXPECT_NE(all.find(Tree->PathOf("..a\n")), std::string::npos);
  EXPECT_NE(all.find(Tree->PathOf("..d/inside\n")), std::string::npos);
  EXPECT_EQ(all.find("99,999,999"), std::string::npos);
}

TEST_F(WalkOnDisk, FiltersNarrowTheRunAsThePlainReadDoes) {
  const std::vector<TRunFilters> filters = {
      {.Include = {"*1?", "Z*", "[ab]*"}},
      {.Exclude = {"..d", "large"}},
      {.Exclude = {Tree->Root() + "*/a*"}},
      {.OlderThan = 1400000000, .NewerThan = 1200000000},
      {.Include = {"*0"}, .Exclude = {"b c?"}, .OlderThan = 1600000000},
  };
  for (const TRunFilters& filter : filters) {
    for (const int32_t number : {7, 100000}) {
      const std::string plain = PlainReport(Tree->Root(), number, filter);
      for (const unsigned workers : {0u, 2u, 16u}) {
        TScanOptions options = Workers(workers);
        options.Tuning.SplitFrom = 64;
        const TRunResult run = RunWalk(Tree->Root(), options, number, {}, filter);
        EXPECT_EQ(run.Report, plain) << "-j " << workers << ", N " << number;
      }
    }
  }
  // The filters do narrow: by name, by folder, by age.
  const std::string all = PlainReport(Tree->Root(), 100000);
  EXPECT_LT(PlainReport(Tree->Root(), 100000, filters[0]).size(), all.size() / 2);
  EXPECT_EQ(PlainReport(Tree->Root(), 100000, filters[1]).find("/large/"), std::string::npos);
  EXPECT_LT(PlainReport(Tree->Root(), 100000, filters[3]).size(), all.size() / 2);
}

TEST_F(WalkOnDisk, FolderTotalsAreThePlainReadsForAnyWorkers) {
  const TRunFilters narrowed = {.Include = {"*1?", "Z*"}, .Exclude = {"..d"}};
  for (const TRunFilters& filters : {TRunFilters{}, narrowed}) {
    for (const bool onDisk : {false, true}) {
      for (const int32_t most : {3, 100000}) {
        const std::vector<TLargeFolder> plain = PlainFolders(Tree->Root(), most, onDisk, filters);
        for (const unsigned workers : {0u, 1u, 2u, 16u}) {
          TScanOptions options = Workers(workers);
          options.OnDisk = onDisk;
          options.Tuning.SplitFrom = 64;
          options.Tuning.MostPending = 4;
          TRunState state(kLocale);
          test::TRecordingObserver observer;
          RunListing({.RootPath = Tree->Root(),
                      .MaxFiles = 10,
                      .Options = options,
                      .Filters = filters,
                      .MaxFolders = most},
                     state, observer);
          EXPECT_EQ(state.Folders, plain)
              << "-j " << workers << ", N " << most << (onDisk ? ", on disk" : "");
        }
      }
    }
  }
  // Every folder but those passed over by name is listed, and the files add up.
  const std::vector<TLargeFolder> all = PlainFolders(Tree->Root(), 100000, false);
  EXPECT_GT(all.size(), 40u);
  EXPECT_EQ(all.front().Path, Tree->Root());
  EXPECT_EQ(all.front().Total.Files, RunWalk(Tree->Root(), Workers(1)).FileCount);
}

// Another thread holding the ranked list makes workers hold their keys back; once offered, they
// rank as the plain read does, ties and evictions included.
TEST_F(WalkOnDisk, KeysHeldBackWhileTheListIsTakenRankAsThePlainRead) {
  for (const int32_t number : {7, 150, 100000}) {
    TRunState state(kLocale);
    std::atomic<bool> running = true;
    std::thread holder([&] {
      while (running) {
        state.OfferUnderLock(
            [](TFileList&) { std::this_thread::sleep_for(std::chrono::microseconds(300)); });
        std::this_thread::sleep_for(std::chrono::microseconds(50));
      }
    });
    test::TRecordingObserver observer;
    TScanOptions options = Workers(16);
    options.Tuning.SplitFrom = 64;
    options.Tuning.HoldBackFrom = 1;
    RunListing({.RootPath = Tree->Root(), .MaxFiles = number, .Options = options}, state, observer);
    running = false;
    holder.join();
    EXPECT_EQ(observer.Report, PlainReport(Tree->Root(), number)) << "N " << number;
  }
}

// Files whose times straddle the changes of summer time in a zone that has them: the workers,
// dating them on many threads through one cache, give each the date the C library gives it.
TEST(Walk, DatesAcrossAClockChangeAreTheZonesOwn) {
  const test::TZoneForTest zone("Europe/Berlin");
  test::TTempTree tree;
  std::map<std::string, int64_t> times;
  for (const int64_t change : {int64_t{1711846800}, int64_t{1729990800}}) {
    for (int64_t t = change - 3 * 3600; t <= change + 3 * 3600; t += 577) {
      const std::string name = std::to_string(t);
      tree.File(name, 10, t);
      times[tree.PathOf(name)] = t;
    }
  }
  TScanOptions options = Workers(8);
  options.Tuning.HoldBackFrom = 1;
  const TRunResult run = RunWalk(tree.Root(), options);
  for (const auto& [path, t] : times) {
    std::string date = FormatDateText(t, kLocale);
    date.insert(0, TEntryKey::kDateWidth - date.size(), ' ');
    EXPECT_NE(run.Report.find("," + date + "," + path + "\n"), std::string::npos) << path;
  }
}

TEST(Walk, PassesOverOnlyTheNamedEntries) {
  test::TTempTree tree;
  const std::vector<std::pair<std::string, bool>> entries = {
      {"plain", true},
      {".hidden-file", true},
      {".hidden-folder/inside", true},
      {"RECYCLED", false},
      {"ReCyClEd/inside", false},
      {"$recycle/inside", false},
      {"$RECYCLE.BIN/inside", true},  // only whole names are passed over
      {"recycled2", true},
      {"deep/er/RECYCLED", false},
      {"..a", true},
      {"..d/inside", true},
      {"...", true}};
  for (const auto& [path, counted] : entries) {
    tree.File(path, 1);
  }
  tree.Symlink("link-to-folder", "deep");  // a file of its own, not followed
  const TRunResult run = RunWalk(tree.Root(), Workers(2));
  int64_t expected = 1;
  for (const auto& [path, counted] : entries) {
    EXPECT_EQ(run.Report.find(tree.PathOf(path) + "\n") != std::string::npos, counted) << path;
    expected += counted ? 1 : 0;
  }
  EXPECT_EQ(run.FileCount, expected);
}

TEST(Walk, ARootThatCannotBeReadCountsNothing) {
  test::TTempTree tree;
  tree.File("file", 1);
  for (const std::string& root : {tree.PathOf("missing/"), tree.PathOf("file/")}) {
    const TRunResult run = RunWalk(root, Workers(2));
    EXPECT_EQ(run.FileCount, 0) << root;
  }
}

TEST(Walk, ARootGivenAsALinkIsFollowed) {
  test::TTempTree tree;
  tree.File("real/file", 1);
  tree.Symlink("alias", "real");
  const TRunResult run = RunWalk(tree.PathOf("alias/"), Workers(2));
  EXPECT_EQ(run.FileCount, 1);
  EXPECT_NE(run.Report.find(tree.PathOf("alias/file")), std::string::npos);
}

TEST(Walk, DeepTreesAreWalkedBeyondPathMax) {
  test::TTempTree tree;
  constexpr int kLevels = 3000;  // 6,000 bytes of path, deeper than the kernel takes at once
  int fd = open(tree.Root().c_str(), O_RDONLY | O_DIRECTORY);
  for (int level = 0; level < kLevels; ++level) {
    close(openat(fd, "f", O_WRONLY | O_CREAT, 0644));
    ASSERT_EQ(mkdirat(fd, "d", 0755), 0);
    const int next = openat(fd, "d", O_RDONLY | O_DIRECTORY);
    close(fd);
    fd = next;
  }
  close(fd);
  for (const unsigned workers : {0u, 4u}) {
    EXPECT_EQ(RunWalk(tree.Root(), Workers(workers)).FileCount, kLevels);
    // With folder totals, the whole chain of ancestries is let go at the end, level by level.
    TRunState state(kLocale);
    test::TRecordingObserver observer;
    RunListing({.RootPath = tree.Root(), .Options = Workers(workers), .MaxFolders = 2}, state,
               observer);
    ASSERT_EQ(state.Folders.size(), 2u);
    EXPECT_EQ(state.Folders[0].Total.Files, kLevels);
    EXPECT_EQ(state.Folders[1].Total.Files, kLevels - 1);
    EXPECT_EQ(state.Folders[1].Path, tree.PathOf("d/"));
  }
}

TEST(Walk, UnreadableFoldersAreCounted) {
  test::TTempTree tree;
  tree.File("open/file", 1);
  tree.File("closed/file", 2);
  tree.File("listable-only/file", 3);
  tree.File("zz-after/file", 4);
  tree.Chmod("closed", 0);
  tree.Chmod("listable-only", 0444);  // may be listed, not searched: no entry's metadata
  const std::string counted = test::AsUnprivilegedUser([&] {
    const TRunResult run = RunWalk(tree.Root(), Workers(0));
    std::string told = std::to_string(run.FileCount) + " " + std::to_string(run.Unread);
    for (const std::string& folder : run.UnreadList) {
      told += "|" + folder;
    }
    return told;
  });
  EXPECT_EQ(counted, "2 2|" + tree.PathOf("closed/: ") + std::to_string(EACCES) + "|" +
                         tree.PathOf("listable-only/: ") + std::to_string(EACCES));
}

TEST(Walk, BindMountsAreNotEntered) {
  test::TTempTree tree;
  tree.File("a/file", 1);
  tree.Folder("a/inner");
  tree.Folder("b");
  tree.File("c/bound-file", 1);
  test::TTempTree elsewhere;
  elsewhere.File("large", 7000);
  // The folder bound inside itself, and next to itself: the same device, other mounts; and a file
  // of another tree bound over one of this tree.
  const std::pair<std::string, std::string> binds[] = {
      {tree.PathOf("a"), tree.PathOf("b")},
      {tree.PathOf("a"), tree.PathOf("a/inner")},
      {elsewhere.PathOf("large"), tree.PathOf("c/bound-file")}};
  std::vector<std::string> bound;
  for (const auto& [from, to] : binds) {
    if (mount(from.c_str(), to.c_str(), nullptr, MS_BIND, nullptr) == 0) {
      bound.push_back(to);
    }
  }
  const auto unmount = [&] {
    for (auto place = bound.rbegin(); place != bound.rend(); ++place) {
      umount2(place->c_str(), MNT_DETACH);
    }
  };
  if (bound.size() != std::size(binds)) {
    unmount();
    GTEST_SKIP() << "no bind mount here (needs root and a mount namespace that allows it)";
  }
  const TRunResult run = RunWalk(tree.Root(), Workers(2));
  unmount();
  EXPECT_EQ(run.FileCount, 1);
  EXPECT_EQ(run.Unread, 0);
}

// The walk below a fake root, and what the recorder saw.
TRunResult FakeRun(const std::shared_ptr<test::TFakeFolderSource>& source, unsigned workers,
                   int32_t number = 1000) {
  return RunWalk(source->Root(), Workers(workers, source), number);
}

// Ends the test program with a message when it is not destroyed within `limit`: a walk that goes
// round a cycle fails its test at once instead of hanging until ctest gives up on it.
class TDeadline {
 public:
  explicit TDeadline(std::chrono::seconds limit)
      : FWatch([this, limit] {
          std::unique_lock lock(FMutex);
          if (!FWake.wait_for(lock, limit, [this] { return FEnded; })) {
            std::fprintf(stderr, "the walk did not end within %lld s\n",
                         static_cast<long long>(limit.count()));
            std::abort();
          }
        }) {}
  ~TDeadline() {
    {
      const std::lock_guard lock(FMutex);
      FEnded = true;
    }
    FWake.notify_one();
    FWatch.join();
  }
  TDeadline(const TDeadline&) = delete;
  TDeadline& operator=(const TDeadline&) = delete;

 private:
  std::mutex FMutex;
  std::condition_variable FWake;
  bool FEnded = false;
  std::thread FWatch;
};

TEST(Walk, FaultsOfAFilesystemAreCountedAndWalkedAround) {
  auto source = std::make_shared<test::TFakeFolderSource>();
  source->File("top", 1);
  source->File("a/b/one", 10);
  source->Cycle("a/b/back-to-a", "a");  // a folder with its ancestor's identity
  source->Cycle("a/self", "a");
  source->MountPoint("mounted");  // same device, a filesystem mounted on it
  source->File("mounted/hidden", 99);
  for (int i = 0; i < 10; ++i) {
    source->File("eio/f" + std::to_string(i), 100 + i);
  }
  source->ListingFailsAfter("eio", 6);  // counted once, the six listed kept
  source->File("stats/ok", 5);
  source->File("stats/failing", 6);
  source->File("stats/also-failing", 7);
  source->StatFails("stats/failing", EIO);
  source->StatFails("stats/also-failing", EACCES);  // one folder, counted once
  source->File("vanishing/gone", 8);
  source->File("vanishing/kept", 9);
  source->StatFails("vanishing/gone", ENOENT);  // removed meanwhile: nothing to tell
  source->File("denied/inside", 1);
  source->OpenFails("denied", EACCES);
  source->Folder("replaced");
  source->OpenFails("replaced", ENOENT);  // another folder took its name: gone, not unnoticed
  source->Folder("now-a-link");
  source->OpenFails("now-a-link", ELOOP);
  for (const unsigned workers : {0u, 3u}) {
    const TDeadline deadline(std::chrono::seconds(30));
    const TRunResult run = FakeRun(source, workers);
    EXPECT_EQ(run.FileCount, 1 + 1 + 6 + 1 + 1) << workers;
    EXPECT_EQ(run.Unread, 5) << workers;
    // Each named once, with the first reason met in it.
    const std::vector<std::string> named = {
        "/fake/denied/: " + std::to_string(EACCES), "/fake/eio/: " + std::to_string(EIO),
        "/fake/now-a-link/: " + std::to_string(ENOENT),
        "/fake/replaced/: " + std::to_string(ENOENT), "/fake/stats/: " + std::to_string(EIO)};
    EXPECT_EQ(run.UnreadList, named) << workers;
    EXPECT_EQ(run.Report.find("hidden"), std::string::npos);
    EXPECT_NE(run.Report.find("/fake/eio/f5\n"), std::string::npos);
  }
}

// A drive of many unreadable folders: the count is exact, the names stop at the bound.
TEST(Walk, UnreadFoldersAreNamedUpToABound) {
  auto source = std::make_shared<test::TFakeFolderSource>();
  constexpr size_t kFolders = kMostUnreadNamed + 200;
  for (size_t i = 0; i < kFolders; ++i) {
    source->Folder("d" + std::to_string(i));
    source->OpenFails("d" + std::to_string(i), EACCES);
  }
  for (const unsigned workers : {0u, 3u}) {
    const TRunResult run = FakeRun(source, workers);
    EXPECT_EQ(run.Unread, static_cast<int64_t>(kFolders));
    EXPECT_EQ(run.UnreadList.size(), kMostUnreadNamed);
  }
}

TEST(Walk, AStopReturnsWhileAReadNeverDoes) {
  for (const bool inStat : {false, true}) {
    for (const unsigned workers : {0u, 4u}) {
      auto source = std::make_shared<test::TFakeFolderSource>();
      for (int i = 0; i < 12; ++i) {
        source->File("hangs/f" + std::to_string(i), 1000 + i);
      }
      if (inStat) {
        source->StatBlocks("hangs/f9");
      } else {
        source->ListingBlocksAfter("hangs", 8);
      }
      std::atomic<bool> blocked = false;
      std::thread stopper([&] { blocked = source->WaitUntilBlocked(); });
      const TRunResult run =
          RunWalk(source->Root(), Workers(workers, source), 100, [&](TRunState& state) {
            if (blocked) {
              state.Tag = 1;
            }
          });
      stopper.join();
      EXPECT_TRUE(blocked);
      // The run returned while the read still does not: nothing has released it yet.
      EXPECT_TRUE(source->WaitUntilBlocked());
      // Files met in the hung folder before it hung are kept.
      EXPECT_NE(run.Report.find("/fake/hangs/f7\n"), std::string::npos) << workers << inStat;
      source->Release();  // the worker left behind ends; its run is long gone
    }
  }
}

TEST(Walk, ALargeFolderIsSharedAndBounded) {
  auto source = std::make_shared<test::TFakeFolderSource>();
  source->GeneratedFiles("huge", 20000);
  source->GeneratedFolders("wide", 20000);
  source->SetNamesPerRead(50);
  const TRunResult plainRun = FakeRun(source, 0, 300);
  EXPECT_EQ(plainRun.FileCount, 40000);
  const std::string& plain = plainRun.Report;

  TRunState state(kLocale);
  state.ResetList(300);
  TScanOptions setup = Workers(4, source);
  setup.Tuning.SplitFrom = 100;
  setup.Tuning.MostPending = 64;
  setup.Tuning.MostDepth = 2;
  TWalk walk(state, source->Root(), 300, setup);
  walk.Run(
      state.Tag, [](const TScanProgress&) {}, 0);
  EXPECT_EQ(ReportText(state.FileList, state.FileCount, kLocale), plain);
  EXPECT_GT(walk.ChunksHandedOver(), 0u);
  EXPECT_LE(walk.MostFoldersQueued(), 64u);
  EXPECT_LE(walk.MostChunksQueued(), 4u * setup.Tuning.ChunksPerWorker);
  // Each worker holds a folder and the levels it walks at once, and the chunks handed over theirs.
  EXPECT_LE(source->MostOpen(), 4 * 3 + 8);
}

// A deep chain of folders, each with an empty folder listed before the next link: the empty ones
// wait in the queue while the walk goes down the chain. Each would hold its parent open; past the
// bound, they are opened from the root instead, and the folders open stay few however deep the
// chain.
TEST(Walk, FoldersOpenForTheQueueStayBounded) {
  auto source = std::make_shared<test::TFakeFolderSource>();
  constexpr int kDepth = 300;
  std::string path;
  for (int level = 0; level < kDepth; ++level) {
    source->Folder(path + "leaf");
    path += "s/";
    source->Folder(path);
  }
  source->File(path + "bottom", 1);
  for (const unsigned workers : {0u, 1u, 4u}) {
    TScanOptions options = Workers(workers, source);
    options.Tuning.MostOpenForQueue = 8;
    EXPECT_EQ(RunWalk(source->Root(), options).FileCount, 1);
    // The bound and the root; on each worker the folder in read, the one it opens next, and those
    // it kept for the queue while others took the count past the bound.
    EXPECT_LE(source->MostOpen(), 8 + 1 + 4 * static_cast<int>(std::max(workers, 1u))) << workers;
  }
}

// Workers that spend their time waiting for slow storage grow in number, and the report stays
// what fewer workers give; where nothing waits, none are added.
TEST(Walk, WorkersGrowOnlyWhileTheStorageMakesThemWait) {
  auto source = std::make_shared<test::TFakeFolderSource>();
  for (int folder = 0; folder < 100; ++folder) {
    for (int file = 0; file < 20; ++file) {
      source->File("d" + std::to_string(folder) + "/f" + std::to_string(file), folder * 20 + file);
    }
  }
  const std::string plain = FakeRun(source, 0, 300).Report;
  for (const auto delay : {std::chrono::microseconds(2000), std::chrono::microseconds(0)}) {
    source->SetStatDelay(delay);
    TRunState state(kLocale);
    state.ResetList(300);
    TScanOptions setup = Workers(2, source);
    setup.MostWorkers = 64;
    TWalk walk(state, source->Root(), 300, setup);
    walk.Run(
        state.Tag, [](const TScanProgress&) {}, 0);
    EXPECT_EQ(ReportText(state.FileList, state.FileCount, kLocale), plain);
    if (delay.count() > 0) {
      EXPECT_GT(walk.WorkerCount() - walk.RetiredCount(), 2u);
    } else {
      EXPECT_EQ(walk.WorkerCount(), 2u);
    }
  }
}

TEST(Walk, RunningOutOfMemoryIsReportedToTheCaller) {
  // Opening a folder, after its parent's files were offered; and the third stat of a chunk, once
  // two candidates were recorded that point into the chunk's names.
  const std::vector<std::function<void(test::TFakeFolderSource&)>> faults = {
      [](test::TFakeFolderSource& source) {
        source.File("a/file", 1);
        source.OpenRunsOutOfMemory("a");
      },
      [](test::TFakeFolderSource& source) {
        for (int i = 0; i < 10; ++i) {
          source.File("f" + std::to_string(i), 100 + i);
        }
        source.StatRunsOutOfMemory(3);
      }};
  for (size_t fault = 0; fault < faults.size(); ++fault) {
    for (const unsigned workers : {0u, 1u, 2u, 4u}) {
      auto source = std::make_shared<test::TFakeFolderSource>();
      faults[fault](*source);
      TRunState state(kLocale);
      test::TRecordingObserver observer;
      EXPECT_THROW(
          RunListing(
              {.RootPath = source->Root(), .MaxFiles = 100, .Options = Workers(workers, source)},
              state, observer),
          std::bad_alloc);
      EXPECT_EQ(observer.Ends, 0);
      // Nothing whose name went with the unwound chunk was ranked.
      EXPECT_EQ(state.FileList.Count(), 0u) << fault << " -j " << workers;
    }
  }
}

// What `run` gives in a child process, after `limit` has limited it.
int64_t InChild(const std::function<bool()>& limit, const std::function<int64_t()>& run) {
  int channel[2];
  EXPECT_EQ(pipe(channel), 0);
  const pid_t child = fork();
  if (child == 0) {
    close(channel[0]);
    if (!limit()) {
      _exit(3);
    }
    const int64_t value = run();
    _exit(write(channel[1], &value, sizeof value) == sizeof value ? 0 : 4);
  }
  close(channel[1]);
  int64_t value = -1;
  if (read(channel[0], &value, sizeof value) != sizeof value) {
    value = -1;
  }
  close(channel[0]);
  int status = 0;
  waitpid(child, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  return value;
}

// The files a run counts in a child process, after `limit` has limited it.
int64_t CountInChild(const std::string& root, unsigned workers,
                     const std::function<bool()>& limit) {
  return InChild(limit, [&] { return RunWalk(root, Workers(workers)).FileCount; });
}

TEST(Walk, RunningOutOfDescriptorsDropsNoFolder) {
  test::TTempTree tree;
  int64_t files = 0;
  for (int i = 0; i < 40; ++i) {
    for (int j = 0; j < 5; ++j) {
      tree.File("a" + std::to_string(i) + "/b" + std::to_string(j) + "/c/file", 1);
      ++files;
    }
  }
  // The lowest descriptor free to the child: the limit leaves it a handful to open folders with.
  const int first = open("/", O_PATH | O_CLOEXEC);
  close(first);
  const rlimit low{static_cast<rlim_t>(first + 6), static_cast<rlim_t>(first + 6)};
  for (const unsigned workers : {1u, 8u}) {
    EXPECT_EQ(
        CountInChild(tree.Root(), workers, [&] { return setrlimit(RLIMIT_NOFILE, &low) == 0; }),
        files)
        << workers;
  }
}

TEST(Walk, WhereNoThreadCanBeStartedTheCallerWalks) {
  test::TTempTree tree;
  for (int i = 0; i < 30; ++i) {
    tree.File("a" + std::to_string(i % 4) + "/f" + std::to_string(i), i);
  }
  const auto noThreads = [] {
    // Root is not bound by the limit on processes; another user is.
    constexpr uid_t kNobody = 65534;
    const rlimit none{0, 0};
    return (geteuid() != 0 || setresuid(kNobody, kNobody, kNobody) == 0) &&
           setrlimit(RLIMIT_NPROC, &none) == 0;
  };
  EXPECT_EQ(CountInChild(tree.Root(), 4, noThreads), 30);

  // Alone, the caller hands a large folder's buffers over to itself: the walk is done only once it
  // has stat'ed them too, not when it gives back the folder's task with buffers still queued.
  auto large = std::make_shared<test::TFakeFolderSource>();
  large->GeneratedFiles("large", 200);
  TScanOptions handingOver = Workers(4, large);
  handingOver.Tuning.SplitFrom = 8;
  EXPECT_EQ(InChild(noThreads, [&] { return RunWalk(large->Root(), handingOver).FileCount; }), 200);

  // The stop flag, set while the calling thread walks, stops it before the next folder.
  auto source = std::make_shared<test::TFakeFolderSource>();
  for (int i = 0; i < 10; ++i) {
    source->File("a" + std::to_string(i) + "/f", i);
  }
  TRunState state(kLocale);
  source->OnListing("a5", [&] { state.Tag = 1; });
  const int64_t stoppedAfter = InChild(noThreads, [&] {
    state.ResetList(100);
    TWalk walk(state, source->Root(), 100, Workers(4, source));
    const bool stopped = walk.Run(
        state.Tag, [](const TScanProgress&) {}, 0);
    return stopped && walk.WorkerCount() == 0 ? state.FileCount.load() : int64_t{-1};
  });
  EXPECT_GE(stoppedAfter, 0);
  EXPECT_LT(stoppedAfter, 10);
}

// The root is opened when the walk is made: a path swapped for a link to another folder (of this
// filesystem or another) before the walk reads it changes nothing.
TEST(Walk, TheFolderReadIsTheRootOpenedWhenTheWalkWasMade) {
  for (const unsigned workers : {1u, 4u}) {
    test::TTempTree tree;
    tree.File("root/mine", 1);
    tree.File("other/theirs", 2);
    TRunState state(kLocale);
    state.ResetList(100);
    TWalk walk(state, tree.PathOf("root/"), 100, Workers(workers));
    ASSERT_EQ(rename(tree.PathOf("root").c_str(), tree.PathOf("root-was").c_str()), 0);
    tree.Symlink("root", "other");
    walk.Run(
        state.Tag, [](const TScanProgress&) {}, 0);
    const std::string report = ReportText(state.FileList, state.FileCount, kLocale);
    EXPECT_NE(report.find(tree.PathOf("root/mine\n")), std::string::npos) << report;
    EXPECT_EQ(report.find("theirs"), std::string::npos) << report;
  }
}

// A folder on disk whose names, once all read, make `onListed` run: by then its subfolders are
// queued and not yet opened.
class THookedFolder final : public TFolder {
 public:
  THookedFolder(std::unique_ptr<TFolder> folder, std::function<void()> onListed)
      : FFolder(std::move(folder)), FOnListed(std::move(onListed)) {}
  TListed ReadNames(TNameChunk& names) override {
    const TListed listed = FFolder->ReadNames(names);
    if (listed != TListed::Names && FOnListed) {
      std::exchange(FOnListed, nullptr)();
    }
    return listed;
  }
  int ListingError() const override { return FFolder->ListingError(); }
  int Stat(const char* name, TDirEntry& entry) const override { return FFolder->Stat(name, entry); }
  std::unique_ptr<TFolder> OpenBelow(const std::string& relativePath, const TFileIdentity& expected,
                                     int& error) const override {
    return FFolder->OpenBelow(relativePath, expected, error);
  }

 private:
  std::unique_ptr<TFolder> FFolder;
  std::function<void()> FOnListed;
};

// The disk, with a call once the root's names are all read.
class TDiskWithHook final : public TFolderSource {
 public:
  explicit TDiskWithHook(std::function<void()> onRootListed)
      : FOnRootListed(std::move(onRootListed)) {}
  std::unique_ptr<TFolder> OpenRoot(const std::string& rootPath, TFileIdentity& identity,
                                    int& error) override {
    std::unique_ptr<TFolder> root = DiskFolderSource()->OpenRoot(rootPath, identity, error);
    return root ? std::make_unique<THookedFolder>(std::move(root), FOnRootListed) : nullptr;
  }

 private:
  std::function<void()> FOnRootListed;
};

// Backup folders rotated while the walk goes on (backup.2 to backup.3, backup.1 to backup.2,
// backup.0 to backup.1, a new backup.0), after the root was listed and before its subfolders were
// opened: no name leads to the folder listed under it any more. None is read under a name that is
// not its own, and none is dropped without a word: each counts as unread, gone.
TEST(Walk, FoldersRotatedDuringTheRunAreToldAsGone) {
  for (const unsigned workers : {0u, 1u}) {
    test::TTempTree tree;
    tree.File("plain", 1);
    for (int i = 0; i < 3; ++i) {
      tree.File("backup." + std::to_string(i) + "/big" + std::to_string(i), 1000 + i);
    }
    const auto rotate = [&] {
      for (int i = 2; i >= 0; --i) {
        ASSERT_EQ(rename(tree.PathOf("backup." + std::to_string(i)).c_str(),
                         tree.PathOf("backup." + std::to_string(i + 1)).c_str()),
                  0);
      }
      tree.Folder("backup.0");
    };
    const TRunResult run =
        RunWalk(tree.Root(), Workers(workers, std::make_shared<TDiskWithHook>(rotate)));
    EXPECT_EQ(run.FileCount, 1) << run.Report;
    EXPECT_EQ(run.Unread, 3);
    std::vector<std::string> gone;
    for (int i = 0; i < 3; ++i) {
      gone.push_back(tree.PathOf("backup." + std::to_string(i) + "/: ") + std::to_string(ENOENT));
    }
    EXPECT_EQ(run.UnreadList, gone) << "-j " << workers;
  }
}

// A folder on another device that no filesystem is mounted on (a btrfs subvolume or snapshot) is
// not entered; a file on another device (an overlay's, from its layer) is counted; a file or a
// folder that a filesystem is mounted on, and a folder the source names a bin, are passed over.
TEST(Walk, EntriesOfAnotherFilesystemAndBinsArePassedOver) {
  auto source = std::make_shared<test::TFakeFolderSource>();
  source->File("plain", 1);
  source->File("subvolume/inside", 2);
  source->OtherDevice("subvolume");
  source->File("layer-file", 3);
  source->OtherDevice("layer-file");
  source->File("bound", 4);
  source->MountPoint("bound");
  source->File("mounted/inside", 5);
  source->MountPoint("mounted");
  source->File("trash/files/big", 6);
  source->Bin("trash");
  source->File("d/trash/kept", 7);  // the same name elsewhere is another folder
  for (const unsigned workers : {0u, 3u}) {
    const TRunResult run = FakeRun(source, workers);
    EXPECT_EQ(run.FileCount, 3) << run.Report;
    for (const char* counted : {"/fake/plain\n", "/fake/layer-file\n", "/fake/d/trash/kept\n"}) {
      EXPECT_NE(run.Report.find(counted), std::string::npos) << counted << run.Report;
    }
  }
}

// The files `find ROOT -xdev ! -type d` lists, one per line, each ending in a line break.
std::vector<std::string> FindXdevFiles(const std::string& root) {
  std::vector<std::string> files;
  const std::string command = "find '" + root + "' -xdev ! -type d -print0";
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) {
    return files;
  }
  std::string name;
  for (int c; (c = std::fgetc(pipe)) != EOF;) {
    if (c == '\0') {
      files.push_back(name + "\n");
      name.clear();
    } else {
      name += static_cast<char>(c);
    }
  }
  pclose(pipe);
  return files;
}

// An overlay whose layers lie on two filesystems, as a container's or a live system's root: its
// files carry their layers' device numbers, and all are walked, as find -xdev lists them; a tmpfs
// mounted inside it and a folder bound into it from a layer's filesystem are still passed over.
TEST(Walk, AnOverlayOfLayersOnTwoFilesystemsIsWalkedWhole) {
  test::TTempTree tree;
  const test::TScratchMount lower(tree.PathOf("lower"), "tmpfs");
  const test::TScratchMount upper(tree.PathOf("upper"), "tmpfs");
  if (!lower.Mounted() || !upper.Mounted()) {
    GTEST_SKIP() << "no tmpfs mount here (needs root and a mount namespace that allows it)";
  }
  tree.File("lower/layer/low-file", 100);
  tree.File("lower/layer/shared/low-deep", 200);
  tree.File("lower/layer/replaced", 300);
  tree.File("lower/layer/inner/hidden-below-tmpfs", 400);
  tree.File("lower/elsewhere/bound-in", 500);
  tree.Folder("lower/layer/bound");
  tree.File("upper/layer/up-file", 600);
  tree.File("upper/layer/shared/up-deep", 700);
  tree.File("upper/layer/replaced", 800);
  tree.Folder("upper/work");
  tree.Folder("merged");
  const std::string options = "lowerdir=" + tree.PathOf("lower/layer") +
                              ",upperdir=" + tree.PathOf("upper/layer") +
                              ",workdir=" + tree.PathOf("upper/work");
  if (mount("overlay", tree.PathOf("merged").c_str(), "overlay", 0, options.c_str()) != 0) {
    GTEST_SKIP() << "no overlay mount here";
  }
  const test::TScratchMount inner(tree.PathOf("merged/inner"), "tmpfs");
  tree.File("merged/inner/on-the-tmpfs", 900);
  const bool bound = mount(tree.PathOf("lower/elsewhere").c_str(),
                           tree.PathOf("merged/bound").c_str(), nullptr, MS_BIND, nullptr) == 0;
  const std::vector<std::string> found = FindXdevFiles(tree.PathOf("merged"));
  std::vector<TRunResult> runs;
  for (const unsigned workers : {0u, 3u}) {
    runs.push_back(RunWalk(tree.PathOf("merged/"), Workers(workers)));
  }
  if (bound) {
    umount2(tree.PathOf("merged/bound").c_str(), MNT_DETACH);
  }
  umount2(tree.PathOf("merged/inner").c_str(), MNT_DETACH);
  umount2(tree.PathOf("merged").c_str(), MNT_DETACH);
  ASSERT_TRUE(inner.Mounted() && bound);
  EXPECT_EQ(found.size(), 5u);
  for (const TRunResult& run : runs) {
    EXPECT_EQ(run.FileCount, static_cast<int64_t>(found.size())) << run.Report;
    for (const std::string& file : found) {
      EXPECT_NE(run.Report.find(file), std::string::npos) << file << run.Report;
    }
    EXPECT_EQ(run.Report.find("hidden-below-tmpfs"), std::string::npos);
    EXPECT_EQ(run.Report.find("on-the-tmpfs"), std::string::npos);
    EXPECT_EQ(run.Report.find("bound-in"), std::string::npos);
    EXPECT_EQ(run.Unread, 0);
  }
}

// The desktop's trash folders of the user who runs the walk are passed over as the bins' names
// are: the home trash, and .Trash-$uid and .Trash/$uid (where .Trash is sticky) at the drive's top;
// another user's trash, a trash folder below the top, and .Trash/$uid where .Trash is not sticky
// (the desktop does not use it) are walked.
TEST(Walk, TheUsersTrashFoldersArePassedOver) {
  test::TTempTree tree;
  const test::TScratchMount drive(tree.PathOf("drive"), "tmpfs");
  if (!drive.Mounted()) {
    GTEST_SKIP() << "no tmpfs mount here (needs root and a mount namespace that allows it)";
  }
  const std::string uid = std::to_string(geteuid());
  const std::pair<std::string, bool> files[] = {
      {"drive/plain", true},
      {"drive/.Trash-" + uid + "/files/top-own", false},
      {"drive/.Trash-" + uid + "/info/top-own.trashinfo", false},
      {"drive/.Trash/" + uid + "/files/shared-own", false},
      {"drive/.Trash/4242/files/shared-other", true},
      {"drive/.Trash-4242/files/top-other", true},
      {"drive/sub/.Trash-" + uid + "/files/below-top", true},
      {"drive/data/Trash/files/home", false},
      {"drive/data/Trash-not/files/near-home", true},
  };
  for (const auto& [path, counted] : files) {
    tree.File(path, 10);
  }
  tree.Chmod("drive/.Trash", 01777);
  const test::TEnvironmentForTest dataHome("XDG_DATA_HOME", tree.PathOf("drive/data"));
  for (const unsigned workers : {0u, 3u}) {
    const TRunResult run = RunWalk(tree.PathOf("drive/"), Workers(workers));
    int64_t expected = 0;
    for (const auto& [path, counted] : files) {
      EXPECT_EQ(run.Report.find(tree.PathOf(path) + "\n") != std::string::npos, counted) << path;
      expected += counted ? 1 : 0;
    }
    EXPECT_EQ(run.FileCount, expected);
  }
  tree.Chmod("drive/.Trash", 0777);
  const TRunResult notSticky = RunWalk(tree.PathOf("drive/"), Workers(2));
  EXPECT_NE(notSticky.Report.find("/files/shared-own\n"), std::string::npos) << notSticky.Report;
  // A .Trash that is a link leads to no trash: what it names is walked.
  ASSERT_EQ(rename(tree.PathOf("drive/.Trash").c_str(), tree.PathOf("drive/linked").c_str()), 0);
  tree.Chmod("drive/linked", 01777);
  tree.Symlink("drive/.Trash", tree.PathOf("drive/linked"));
  const TRunResult linked = RunWalk(tree.PathOf("drive/"), Workers(2));
  EXPECT_NE(linked.Report.find(tree.PathOf("drive/linked/" + uid + "/files/shared-own\n")),
            std::string::npos)
      << linked.Report;
}

// Where the kernel does not mark mount roots, the mount table tells which entries are mount
// points: this machine's own, met in a fake tree laid out like its root.
TEST(Walk, WithoutTheKernelsMarkTheMountTableTellsTheMountPoints) {
  std::string place;
  for (const TMount& mount : ReadMountTable()) {
    if (mount.MountPoint != "/" && mount.MountPoint.find('\n') == std::string::npos) {
      place = mount.MountPoint.substr(1);
      break;
    }
  }
  if (place.empty()) {
    GTEST_SKIP() << "no mount point but /";
  }
  auto source = std::make_shared<test::TFakeFolderSource>("/");
  source->File("quarrow-test-outside", 1);
  source->File(place + "/quarrow-test-inside", 2);
  source->MountRootUnknown();
  for (const unsigned workers : {0u, 3u}) {
    const TRunResult run = FakeRun(source, workers);
    EXPECT_EQ(run.FileCount, 1) << place << "\n" << run.Report;
  }
}

// With the list full, a file exactly as large as its smallest entry is still offered: the one
// with the greater key takes the place.
TEST(Walk, AFileAsLargeAsTheSmallestEntryIsOffered) {
  test::TTempTree tree;
  for (int i = 0; i < 30; ++i) {
    tree.File("d" + std::to_string(i) + "/file", 100, 1600000000);
  }
  const std::string plain = PlainReport(tree.Root(), 5);
  for (const unsigned workers : {0u, 1u, 4u}) {
    EXPECT_EQ(RunWalk(tree.Root(), Workers(workers), 5).Report, plain) << "-j " << workers;
  }
}

// A worker whose stat was blocked at the stop stats few more names once the kernel lets it go.
TEST(Walk, AStoppedWorkerStopsWithinAChunk) {
  auto source = std::make_shared<test::TFakeFolderSource>();
  for (int i = 0; i < 1000; ++i) {
    source->File("big/f" + std::to_string(i), i);
  }
  source->StatBlocks("big/f5");
  source->SetNamesPerRead(1000);
  std::atomic<bool> blocked = false;
  std::thread stopper([&] { blocked = source->WaitUntilBlocked(); });
  RunWalk(source->Root(), Workers(1, source), 100, [&](TRunState& state) {
    if (blocked) {
      state.Tag = 1;
    }
  });
  stopper.join();
  ASSERT_TRUE(blocked);
  source->Release();
  for (int waits = 0; source->OpenNow() > 0 && waits < 10'000; ++waits) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  EXPECT_EQ(source->OpenNow(), 0);
  EXPECT_LT(source->Stats(), 100);
}

// After a stop, what no worker holds is let go when the run returns: here the folder that only a
// queued subfolder holds open, while the one worker is left blocked in another.
TEST(Walk, AStoppedRunLetsGoOfWhatNoWorkerHolds) {
  auto source = std::make_shared<test::TFakeFolderSource>();
  source->Folder("zz");
  source->File("p/q/file", 1);
  source->Folder("p/block");
  source->ListingBlocksAfter("p/block", 0);
  std::atomic<bool> blocked = false;
  std::thread stopper([&] { blocked = source->WaitUntilBlocked(); });
  RunWalk(source->Root(), Workers(1, source), 100, [&](TRunState& state) {
    if (blocked) {
      state.Tag = 1;
    }
  });
  stopper.join();
  ASSERT_TRUE(blocked);
  // The root, which every folder in read keeps open, and the blocked folder.
  EXPECT_EQ(source->OpenNow(), 2);
  source->Release();
  for (int waits = 0; source->OpenNow() > 0 && waits < 2000; ++waits) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

}  // namespace
}  // namespace quarrow
