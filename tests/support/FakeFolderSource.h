#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "engine/FolderSource.h"
#include "platform/DirEntry.h"

namespace quarrow::test {

// A folder tree in memory for the walk, with the faults a disk will not give on demand: reads
// and stats that block until released, listings that fail part-way, stats that fail, entries
// that vanish, folders that are their own ancestors, mount points, huge generated folders.
// Paths are relative to Root(); a folder path ends in '/'. Folders are opened by the identity
// their parent listed, as the disk's are. Built before a run; safe on many threads during it.
class TFakeFolderSource final : public TFolderSource {
 public:
  static constexpr uint64_t kDevice = 7;

  // `root`: the path the walk starts from, ending in '/'.
  explicit TFakeFolderSource(std::string root = "/fake/");
  ~TFakeFolderSource() override;

  const std::string& Root() const { return FRoot; }

  // Adds the folder (and missing parents), or a file in it, in the order given.
  void Folder(const std::string& path);
  void File(const std::string& path, int64_t size, int64_t mtime = 1700000000, int64_t blocks = 0);
  // A subfolder entry `path` that carries the identity of the folder `ancestor`.
  void Cycle(const std::string& path, const std::string& ancestor);
  // An entry `path` on which a filesystem is mounted (of the same device): a folder, or a file
  // added before.
  void MountPoint(const std::string& path);
  // The entry `path`, added before, lies on another device (as a btrfs subvolume does).
  void OtherDevice(const std::string& path);
  // The folder is one of the user's recycle bins (a trash folder).
  void Bin(const std::string& folder);
  // The entries say nothing of mount roots, as kernels before 5.8 do.
  void MountRootUnknown() { FMountRootKnown = false; }
  // `count` files named "f<i>" of size i, or `count` folders "d<i>/" each holding one file "f"
  // of size i, made up as they are read: nothing is held for them.
  void GeneratedFiles(const std::string& folder, size_t count);
  void GeneratedFolders(const std::string& folder, size_t count);

  // Faults. A stat of the entry fails with `error` (ENOENT: the entry vanished).
  void StatFails(const std::string& path, int error);
  void OpenFails(const std::string& folder, int error);
  // Opening the folder throws std::bad_alloc.
  void OpenRunsOutOfMemory(const std::string& folder);
  // The `nth` stat of the run (from 1) throws std::bad_alloc.
  void StatRunsOutOfMemory(int nth) { FStatOutOfMemory = nth; }
  // `call` runs each time names of the folder are read.
  void OnListing(const std::string& folder, std::function<void()> call);
  // The listing fails with EIO once `names` names were given.
  void ListingFailsAfter(const std::string& folder, size_t names);
  // The listing, once `names` names were given, or a stat of the entry, blocks until Release.
  void ListingBlocksAfter(const std::string& folder, size_t names);
  void StatBlocks(const std::string& path);
  // How many names one read gives (4 unless set).
  void SetNamesPerRead(size_t names) { FNamesPerRead = names; }
  // Every stat sleeps this long first, as one over a network does.
  void SetStatDelay(std::chrono::microseconds delay) { FStatDelay = delay; }
  std::chrono::microseconds StatDelay() const { return FStatDelay; }

  // Lets every blocked call return, and those to come pass.
  void Release();
  // Waits until a call is blocked; false after ten seconds without one (on a busy machine the
  // walk may take a while to get there).
  bool WaitUntilBlocked();
  // Folders open now, and at most at once so far.
  int OpenNow() const { return FOpen; }
  int MostOpen() const { return FMostOpen; }
  // Stats so far.
  int Stats() const { return FStats; }

  std::unique_ptr<TFolder> OpenRoot(const std::string& rootPath, TFileIdentity& identity,
                                    int& error) override;
  std::vector<TFileIdentity> BinFolders(const std::string& rootPath) const override;

  struct TEntry {
    std::string Name;
    bool IsFolder = false;
    uint64_t Inode = 0;
    int64_t Size = 0;
    int64_t MTime = 0;
    int64_t Blocks = 0;
    bool MountRoot = false;
    uint64_t Device = kDevice;
    int StatError = 0;
    bool StatBlocks = false;
  };
  struct TFolderData {
    std::vector<TEntry> Entries;
    size_t GeneratedFiles = 0;
    size_t GeneratedFolders = 0;
    uint64_t GeneratedBase = 0;  // the inode of generated folder 0
    int OpenError = 0;
    bool OutOfMemory = false;
    size_t FailAfter = SIZE_MAX;
    size_t BlockAfter = SIZE_MAX;
    std::function<void()> OnListing;
  };

  // For the fake's folders: blocks while not released.
  void Block();
  void Closed() { --FOpen; }
  size_t NamesPerRead() const { return FNamesPerRead; }
  bool MountRootKnown() const { return FMountRootKnown; }
  // Counts a stat; throws where the test asked for it.
  void Statted();
  // The folder its parent listed with `identity`.
  std::unique_ptr<TFolder> OpenListed(const TFileIdentity& identity, int& error);

 private:
  TEntry& EntryAt(const std::string& path);
  uint64_t FolderInode(const std::string& path);
  std::unique_ptr<TFolder> OpenInode(uint64_t inode, int& error);

  const std::string FRoot;
  std::map<uint64_t, TFolderData> FFolders;      // by inode
  std::map<std::string, uint64_t> FFolderPaths;  // relative path -> inode
  std::map<uint64_t, size_t> FGeneratedRanges;   // first inode -> count
  uint64_t FNextInode = 2;
  size_t FNamesPerRead = 4;
  std::chrono::microseconds FStatDelay{0};
  std::mutex FMutex;
  std::condition_variable FChanged;
  bool FReleased = false;
  int FBlocked = 0;
  std::atomic<int> FOpen = 0;
  std::atomic<int> FMostOpen = 0;
  std::atomic<int> FStats = 0;
  int FStatOutOfMemory = 0;
  bool FMountRootKnown = true;
  std::vector<TFileIdentity> FBins;
};

}  // namespace quarrow::test
