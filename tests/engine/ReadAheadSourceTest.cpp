#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <random>
#include <thread>

#include "engine/FolderScan.h"
#include "engine/ReadAheadSource.h"
#include "engine/ReportText.h"
#include "tests/support/RecordingWindow.h"
#include "tests/support/TempTree.h"

namespace quarrow {
namespace {

const unsigned kWorkerCounts[] = {1, 2, 16};

// Every folder the walk asked for, with what it was given, in order.
class TLoggingSource final : public TFolderSource {
 public:
  explicit TLoggingSource(TFolderSource& inner) : FInner(inner) {}
  std::string Log;
  std::atomic<size_t> Reads = 0;

  bool Read(const std::string& path, std::optional<TFileIdentity> expected,
            TFolderBatch& batch) override {
    const bool opened = FInner.Read(path, expected, batch);
    Log += path + (opened ? "\n" : " (unread)\n");
    for (size_t i = 0; i < batch.Size(); ++i) {
      const TDirEntry entry = batch.At(i);
      Log += "  " + std::string(entry.Name) + (entry.IsFolder ? "/ " : " ") +
             std::to_string(entry.Size) + " " + std::to_string(entry.MTime) + " " +
             std::to_string(entry.Device) + ":" + std::to_string(entry.Inode) + "\n";
    }
    ++Reads;
    return opened;
  }

 private:
  TFolderSource& FInner;
};

// A walk from `root` through `source`, stopped on entering folder `stopAt` (0: never): the folders
// given with their entries, the folders entered, and the report.
std::string Walk(const std::string& root, TFolderSource& source, int stopAt = 0) {
  static const TLocaleSettings locale;
  TRunState state(locale);
  state.FileList.Reset(50);
  test::TRecordingWindow window;
  window.OnEvents = [&](int folder) {
    if (folder == stopAt) {
      state.Tag = 1;
    }
  };
  TLoggingSource logged(source);
  TFolderScan scan(state, window, logged);
  scan.ScanFolder(root);
  std::string text = logged.Log + "entered:\n";
  for (const std::string& folder : window.FoldersEntered) {
    text += folder + "\n";
  }
  return text + ReportText(state.FileList, state.FileCount, locale);
}

std::string PlainWalk(const std::string& root, int stopAt = 0) {
  TPlainFolderSource source;
  return Walk(root, source, stopAt);
}

std::string ReadAheadWalk(const std::string& root, unsigned workers, int stopAt = 0,
                          TReadAheadFolderSource::TFolderRead read = {}) {
  TReadAheadFolderSource source(workers, std::move(read));
  return Walk(root, source, stopAt);
}

// A seeded tree on disk: nested folders with odd names, files of many sizes and times, links,
// names the walk passes over, a folder nobody may open, one that may be listed but not searched,
// and one large enough to be split among workers.
class ReadAheadOnDisk : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    Tree = new test::TTempTree;
    std::mt19937 random(5);
    const std::vector<std::string> names = {
        "a",       "b c",      "line\nbreak", "quote\"d",     "comma,", "\xc3\xa9t\xc3\xa9",
        ".hidden", "RECYCLED", "$Recycle",    "$RECYCLE.BIN", "Z",      "0"};
    std::vector<std::string> folders = {""};
    for (int i = 0; i < 60; ++i) {
      const std::string parent = folders[random() % folders.size()];
      folders.push_back(parent + names[random() % names.size()] + std::to_string(i % 7) + "/");
      Tree->Folder(folders.back());
    }
    for (int i = 0; i < 400; ++i) {
      const std::string& folder = folders[random() % folders.size()];
      Tree->File(folder + names[random() % names.size()] + std::to_string(i),
                 static_cast<int64_t>(random() % 100000) << (random() % 20),
                 1000000000 + static_cast<int64_t>(random() % 900000000));
    }
    Tree->File("RECYCLED", 99999999);
    Tree->Symlink("link-to-a-folder", folders[1]);
    Tree->Symlink("broken-link", "nowhere");
    Tree->File("closed/inside", 77777777);
    Tree->Chmod("closed", 0);
    Tree->File("listable/inside", 66666666);
    Tree->Chmod("listable", 0444);
    for (int i = 0; i < 12345; ++i) {
      Tree->File("large/" + std::to_string(i), i);
    }
  }
  static void TearDownTestSuite() { delete Tree; }

  static test::TTempTree* Tree;
};

test::TTempTree* ReadAheadOnDisk::Tree = nullptr;

TEST_F(ReadAheadOnDisk, GivesWhatThePlainReadGivesInTheSameOrder) {
  const std::string root = Tree->Root();
  const std::string results = test::AsUnprivilegedUser([&] {
    const std::string plain = PlainWalk(root);
    std::string mismatches;
    for (const unsigned workers : kWorkerCounts) {
      if (ReadAheadWalk(root, workers) != plain) {
        mismatches += std::to_string(workers) + " workers differ\n";
      }
    }
    return mismatches + plain;
  });
  EXPECT_EQ(results.substr(0, results.find(root)), "");
  // The fixture holds what it should: unreadable folders and the large one were met.
  EXPECT_NE(results.find(root + "closed/ (unread)\n"), std::string::npos);
  EXPECT_NE(results.find(root + "listable/\n"), std::string::npos);
  EXPECT_EQ(results.find("66666666"), std::string::npos);
  EXPECT_NE(results.find("  12344 12344 "), std::string::npos);
}

TEST_F(ReadAheadOnDisk, StopsWhereThePlainReadStops) {
  const std::string root = Tree->Root();
  for (const int stopAt : {1, 2, 5, 17, 40}) {
    const std::string plain = PlainWalk(root, stopAt);
    for (const unsigned workers : kWorkerCounts) {
      EXPECT_EQ(ReadAheadWalk(root, workers, stopAt), plain)
          << workers << " workers, stop at folder " << stopAt;
    }
  }
}

TEST_F(ReadAheadOnDisk, AnswersRequestsItDidNotForesee) {
  const std::string root = Tree->Root();
  const auto large = FolderIdentity(Tree->PathOf("large/"));
  ASSERT_TRUE(large);
  TPlainFolderSource plain;
  TReadAheadFolderSource readAhead(3);
  TLoggingSource expected(plain);
  TLoggingSource given(readAhead);
  const std::pair<std::string, std::optional<TFileIdentity>> requests[] = {
      {root, std::nullopt},                       // the root, as a walk begins
      {Tree->PathOf("large/"), large},            // not the first subfolder
      {Tree->PathOf("large/"), TFileIdentity{}},  // not that folder any more
      {Tree->PathOf("closed/"), std::nullopt},    // another root
      {root, std::nullopt}};
  TFolderBatch batch;
  for (const auto& [path, identity] : requests) {
    expected.Read(path, identity, batch);
    given.Read(path, identity, batch);
  }
  EXPECT_EQ(given.Log, expected.Log);
}

// A tree in memory, for what a disk will not give on demand: folders that vanish between being
// listed and being read, folders of another filesystem, and trees far wider than the window.
struct TFakeEntry {
  std::string Name;
  bool IsFolder;
  uint64_t Device;
  int64_t Size;
};

class TFakeTree {
 public:
  // Entries are added `fillings` times, each time to a folder picked at random.
  TFakeTree(const std::string& root, uint64_t device, unsigned seed, size_t fillings) {
    std::mt19937 random(seed);
    std::vector<std::string> open = {root};
    uint64_t inode = 1;
    for (size_t filled = 0; filled < fillings; ++filled) {
      const std::string path = open[random() % open.size()];
      auto& entries = FFolders[path];
      for (unsigned i = random() % 40; i > 0; --i) {
        const unsigned kind = random() % 100;
        const std::string name = kind < 3 ? "RECYCLED" : std::to_string(inode);
        const bool isFolder = kind < 25;
        const uint64_t entryDevice = kind < 5 ? device + 1 : device;
        entries.push_back({name, isFolder, entryDevice, static_cast<int64_t>(random() % 5000)});
        FInodes[path + name] = inode++;
        // Some folders vanish: listed in their parent, gone when read.
        if (isFolder && kind % 10 != 9) {
          open.push_back(path + name + "/");
          FFolders[open.back()];
        }
      }
    }
  }

  bool Read(const std::string& path, std::optional<TFileIdentity>, TFolderBatch& batch) const {
    batch.Clear();
    const auto folder = FFolders.find(path);
    if (folder == FFolders.end()) {
      return false;
    }
    for (const TFakeEntry& entry : folder->second) {
      batch.Add({entry.Name, entry.IsFolder, entry.Device, FInodes.at(path + entry.Name),
                 entry.Size, 1600000000});
    }
    return true;
  }

 private:
  std::map<std::string, std::vector<TFakeEntry>> FFolders;
  std::map<std::string, uint64_t> FInodes;
};

class TFakeSource final : public TFolderSource {
 public:
  explicit TFakeSource(const TFakeTree& tree) : FTree(tree) {}
  bool Read(const std::string& path, std::optional<TFileIdentity> expected,
            TFolderBatch& batch) override {
    return FTree.Read(path, expected, batch);
  }

 private:
  const TFakeTree& FTree;
};

TEST(ReadAheadInMemory, GivesWhatThePlainReadGivesWhereFoldersVanish) {
  test::TTempTree disk;  // a real root, for its identity
  const std::string root = disk.Root();
  const uint64_t device = FolderIdentity(root)->Device;
  for (const unsigned seed : {1u, 2u, 3u}) {
    const TFakeTree tree(root, device, seed, 3000);
    TFakeSource plain(tree);
    const std::string expected = Walk(root, plain);
    ASSERT_NE(expected.find(" (unread)"), std::string::npos);
    for (const unsigned workers : kWorkerCounts) {
      for (const int stopAt : {0, 1000}) {
        TFakeSource stopped(tree);
        EXPECT_EQ(ReadAheadWalk(root, workers, stopAt,
                                [&](const std::string& path, std::optional<TFileIdentity> id,
                                    TFolderBatch& batch) { return tree.Read(path, id, batch); }),
                  stopAt == 0 ? expected : Walk(root, stopped, stopAt))
            << "seed " << seed << ", " << workers << " workers, stop at " << stopAt;
      }
    }
  }
}

TEST(ReadAheadInMemory, ReadsOnlyAWindowAheadOfTheWalk) {
  test::TTempTree disk;
  const std::string root = disk.Root();
  const TFakeTree tree(root, FolderIdentity(root)->Device, 7, 5000);
  for (const unsigned workers : kWorkerCounts) {
    static const TLocaleSettings locale;
    TRunState state(locale);
    test::TRecordingWindow window;
    // The walk dawdles on a few folders, so that the workers run as far ahead as they may.
    window.OnEvents = [](int folder) {
      if (folder % 500 == 2) {
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
      }
    };
    std::atomic<size_t> started = 0;
    std::atomic<size_t> mostAhead = 0;
    TLoggingSource* handedOver = nullptr;
    TReadAheadFolderSource source(
        workers,
        [&](const std::string& path, std::optional<TFileIdentity> id, TFolderBatch& batch) {
          const size_t ahead = ++started - handedOver->Reads;
          for (size_t most = mostAhead;
               ahead > most && !mostAhead.compare_exchange_weak(most, ahead);) {
          }
          return tree.Read(path, id, batch);
        });
    TLoggingSource logged(source);
    handedOver = &logged;
    TFolderScan scan(state, window, logged);
    scan.ScanFolder(root);
    EXPECT_GT(logged.Reads, 2000u);
    // The folder the walk needs next is read even when the window is full.
    EXPECT_LE(mostAhead, TReadAheadFolderSource::FoldersAhead(workers) + 1)
        << workers << " workers";
  }
}

TEST(ReadAheadInMemory, WorkersWaitingForTheDiskAreJoinedByMoreUpToTheMost) {
  test::TTempTree disk;
  const std::string root = disk.Root();
  const TFakeTree tree(root, FolderIdentity(root)->Device, 11, 150);
  TFakeSource plain(tree);
  const std::string expected = Walk(root, plain);
  // A read that waits without using the processor, as one waiting for a disk does.
  const auto slowRead = [&](const std::string& path, std::optional<TFileIdentity> id,
                            TFolderBatch& batch) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return tree.Read(path, id, batch);
  };
  for (const unsigned most : {2u, 8u}) {
    TReadAheadFolderSource source(2, slowRead, most);
    EXPECT_EQ(Walk(root, source), expected) << "up to " << most << " workers";
    EXPECT_LE(source.WorkerCount(), most);
    EXPECT_GT(source.WorkerCount(), most > 2 ? 2u : 1u);
  }
}

// A folder read that does not return until the test lets it.
class TGate {
 public:
  void Wait() {
    std::unique_lock lock(FMutex);
    FChanged.wait(lock, [&] { return FOpen; });
  }
  void Open() {
    {
      std::lock_guard lock(FMutex);
      FOpen = true;
    }
    FChanged.notify_all();
  }

 private:
  std::mutex FMutex;
  std::condition_variable FChanged;
  bool FOpen = false;
};

TEST(ReadAheadInMemory, KeepsProcessingEventsWhileAFolderIsBeingRead) {
  test::TTempTree disk;
  const std::string root = disk.Root();
  const uint64_t device = FolderIdentity(root)->Device;
  const std::string slow = root + "slow/";
  for (const bool pressStop : {false, true}) {
    static const TLocaleSettings locale;
    TRunState state(locale);
    test::TRecordingWindow window;
    TGate gate;
    // The root holds a file, the slow folder, and another file after it.
    TReadAheadFolderSource source(
        2, [&](const std::string& path, std::optional<TFileIdentity>, TFolderBatch& batch) {
          batch.Clear();
          if (path == root) {
            batch.Add({"before", false, device, 1, 10, 0});
            batch.Add({"slow", true, device, 2, 0, 0});
            batch.Add({"after", false, device, 3, 30, 0});
          } else if (path == slow) {
            gate.Wait();
            batch.Add({"inside", false, device, 4, 20, 0});
          }
          return true;
        });
    TFolderScan scan(state, window, source);
    source.SetWaitHook([&] {
      window.ShowProgress(scan.Progress());
      return state.Tag == 0;
    });
    window.OnEvents = [&](int call) {
      if (call == 6) {
        pressStop ? void(state.Tag = 1) : gate.Open();
      }
    };
    scan.ScanFolder(root);
    gate.Open();
    // Entering the root and the slow folder, then waiting on the slow one.
    ASSERT_GE(window.FoldersEntered.size(), 6u);
    EXPECT_EQ(window.FoldersEntered[0], root);
    for (size_t i = 1; i < 6; ++i) {
      EXPECT_EQ(window.FoldersEntered[i], slow);
    }
    EXPECT_EQ(state.FileCount, pressStop ? 1 : 3);
  }
}

}  // namespace
}  // namespace quarrow
