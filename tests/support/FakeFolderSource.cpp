/*
 * Plays a folder tree from memory, with faults, delays and stops at chosen points. The setup calls
 * fill folder records keyed by inode, and paths serve only to find those records during setup.
 * Opening goes by inode alone and hands out a TFakeFolder that reads its record in place, so the
 * source must outlive its folders. Only the blocking state is guarded by the mutex; the setup
 * calls take no lock. A reader that reaches a blocking point waits there until Release().
 */
#include "tests/support/FakeFolderSource.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <iterator>
#include <new>
#include <stdexcept>
#include <string_view>
#include <thread>
#include <utility>

namespace quarrow::test {

namespace {

// One folder being read: names handed out `namesPerRead` at a time, with the folder's faults.
class TFakeFolder final : public TFolder {
 public:
  TFakeFolder(TFakeFolderSource& source, const TFakeFolderSource::TFolderData& data)
      : FSource(source), FData(data) {}
  ~TFakeFolder() override { FSource.Closed(); }

  // FNext lives on between calls, so each call goes on where the last one stopped. Five names at
  // two per read come as 2, 2 and 1, each with Names, and a fourth call gives End. OnListing runs
  // on every call, the last one included.
  TListed ReadNames(TNameChunk& names) override {
    if (FData.OnListing) {
      FData.OnListing();
    }
    const size_t total = FData.Entries.size() + FData.GeneratedFiles + FData.GeneratedFolders;
    for (size_t given = 0; given < FSource.NamesPerRead(); ++given, ++FNext) {
      if (FNext == FData.BlockAfter) {
        FSource.Block();
      }
      // Names already added in this call are delivered first. FNext stays put, so the next call
      // fails at once: FailAfter 3 at two per read gives 2 names, 1 name, then Failed. Being
      // tested before the end, a FailAfter equal to the total turns End into Failed.
      if (FNext == FData.FailAfter) {
        return given > 0 ? TListed::Names : TListed::Failed;
      }
      if (FNext >= total) {
        return given > 0 ? TListed::Names : TListed::End;
      }
      names.Add(NameAt(FNext));
    }
    return TListed::Names;
  }

  int ListingError() const override { return EIO; }

  // Stored entries are searched first, and the first of two with the same name wins. Other names
  // are taken as generated ones, and one without digits after its first letter makes stoul throw.
  int Stat(const char* name, TDirEntry& entry) const override {
    FSource.Statted();
    if (FSource.StatDelay().count() > 0) {
      std::this_thread::sleep_for(FSource.StatDelay());
    }
    const std::string_view wanted = name;
    for (const auto& stored : FData.Entries) {
      if (stored.Name != wanted) {
        continue;
      }
      // Waiting comes before the error, so an entry given both faults stops first and fails once
      // released.
      if (stored.StatBlocks) {
        FSource.Block();
      }
      if (stored.StatError != 0) {
        return stored.StatError;
      }
      entry.IsFolder = stored.IsFolder;
      entry.MountRootKnown = FSource.MountRootKnown();
      // A mount root is reported only when the source claims to know about mount roots.
      entry.IsMountRoot = stored.MountRoot && entry.MountRootKnown;
      entry.Device = stored.Device;
      entry.Inode = stored.Inode;
      entry.Size = stored.Size;
      entry.Blocks = stored.Blocks;
      entry.MTime = stored.MTime;
      return 0;
    }
    const bool folder = wanted.starts_with('d');
    const size_t index = std::stoul(std::string(wanted.substr(1)));  // generated: "f<i>", "d<i>"
    entry.IsFolder = folder;
    entry.MountRootKnown = FSource.MountRootKnown();
    entry.IsMountRoot = false;
    entry.Device = TFakeFolderSource::kDevice;
    // A generated folder's inode must fall in the range reserved by GeneratedFolders, or OpenInode
    // would not find it: with base 10, "d2" is 12. Generated files all share inode 1.
    entry.Inode = folder ? FData.GeneratedBase + index : 1;
    // The size is the index, so totals are easy to work out: f0 to f3 add up to 6.
    entry.Size = static_cast<int64_t>(index);
    entry.Blocks = 0;
    entry.MTime = 1700000000;
    return 0;
  }

  std::unique_ptr<TFolder> OpenBelow(const std::string&, const TFileIdentity& expected,
                                     int& error) const override {
    return FSource.OpenListed(expected, error);
  }

 private:
  // Stored entries come first, then generated files, then generated folders. With 2 entries and 3
  // files, index 4 is "f2" and index 5 is "d0".
  std::string NameAt(size_t index) const {
    if (index < FData.Entries.size()) {
      return FData.Entries[index].Name;
    }
    index -= FData.Entries.size();
    if (index < FData.GeneratedFiles) {
      return "f" + std::to_string(index);
    }
    return "d" + std::to_string(index - FData.GeneratedFiles);
  }

  TFakeFolderSource& FSource;
  const TFakeFolderSource::TFolderData& FData;
  size_t FNext = 0;
};

// The parent keeps its final slash, the form in which FFolderPaths holds its keys: "a/b/" gives
// "a/" and "b", while "b" gives "" and "b".
std::pair<std::string, std::string> SplitLast(const std::string& path) {
  const std::string trimmed = path.ends_with('/') ? path.substr(0, path.size() - 1) : path;
  const size_t slash = trimmed.rfind('/');
  if (slash == std::string::npos) {
    return {"", trimmed};
  }
  return {trimmed.substr(0, slash + 1), trimmed.substr(slash + 1)};
}

}  // namespace

TFakeFolderSource::TFakeFolderSource(std::string root) : FRoot(std::move(root)) {
  // The root is the empty path with inode 1. FolderInode's recursion ends on this key.
  FFolderPaths[""] = 1;
  FFolders[1];
}

TFakeFolderSource::~TFakeFolderSource() {
  Release();
}

// Finds a folder's inode, making the folder and any missing ancestors on the way. For "a/b" the
// recursion makes "a/" under the root first, so a new parent has a lower inode than its child.
uint64_t TFakeFolderSource::FolderInode(const std::string& path) {
  const std::string folder = path.empty() || path.ends_with('/') ? path : path + "/";
  if (const auto found = FFolderPaths.find(folder); found != FFolderPaths.end()) {
    return found->second;
  }
  const auto [parent, name] = SplitLast(folder);
  const uint64_t parentInode = FolderInode(parent);
  const uint64_t inode = FNextInode++;
  FFolders[parentInode].Entries.push_back({.Name = name, .IsFolder = true, .Inode = inode});
  FFolders[inode];
  FFolderPaths[folder] = inode;
  return inode;
}

// The reference points into the parent's vector and holds only until another entry is added there.
// Missing parents are made, but a missing entry throws.
TFakeFolderSource::TEntry& TFakeFolderSource::EntryAt(const std::string& path) {
  const auto [parent, name] = SplitLast(path);
  for (TEntry& entry : FFolders[FolderInode(parent)].Entries) {
    if (entry.Name == name) {
      return entry;
    }
  }
  throw std::logic_error("no fake entry " + path);
}

void TFakeFolderSource::Folder(const std::string& path) {
  FolderInode(path);
}

void TFakeFolderSource::File(const std::string& path, int64_t size, int64_t mtime, int64_t blocks) {
  const auto [parent, name] = SplitLast(path);
  FFolders[FolderInode(parent)].Entries.push_back(
      {.Name = name, .Inode = FNextInode++, .Size = size, .MTime = mtime, .Blocks = blocks});
}

// The entry carries the ancestor's own inode, so opening it lists the ancestor again. It is not
// entered in FFolderPaths.
void TFakeFolderSource::Cycle(const std::string& path, const std::string& ancestor) {
  const auto [parent, name] = SplitLast(path);
  FFolders[FolderInode(parent)].Entries.push_back(
      {.Name = name, .IsFolder = true, .Inode = FolderInode(ancestor)});
}

void TFakeFolderSource::MountPoint(const std::string& path) {
  const auto [parent, name] = SplitLast(path);
  const auto& entries = FFolders[FolderInode(parent)].Entries;
  // The entry may already be there as a file or a cycle, which FFolderPaths doesn't know; calling
  // FolderInode then would add a second entry of the same name.
  if (std::none_of(entries.begin(), entries.end(),
                   [&name = name](const TEntry& entry) { return entry.Name == name; })) {
    FolderInode(path);
  }
  EntryAt(path).MountRoot = true;
}

void TFakeFolderSource::OtherDevice(const std::string& path) {
  // Only this entry changes: those below keep their device, and it still opens, since opening
  // looks at the inode alone.
  EntryAt(path).Device = kDevice + 1;
}

void TFakeFolderSource::Bin(const std::string& folder) {
  FBins.push_back({kDevice, FolderInode(folder)});
}

std::vector<TFileIdentity> TFakeFolderSource::BinFolders(const std::string&) const {
  return FBins;
}

void TFakeFolderSource::OnListing(const std::string& folder, std::function<void()> call) {
  FFolders[FolderInode(folder)].OnListing = std::move(call);
}

void TFakeFolderSource::Statted() {
  // Equality makes just one call throw; the calls counted before and after it go on.
  if (++FStats == FStatOutOfMemory) {
    throw std::bad_alloc();
  }
}

void TFakeFolderSource::GeneratedFiles(const std::string& folder, size_t count) {
  FFolders[FolderInode(folder)].GeneratedFiles = count;
}

void TFakeFolderSource::GeneratedFolders(const std::string& folder, size_t count) {
  TFolderData& data = FFolders[FolderInode(folder)];
  data.GeneratedFolders = count;
  // Reserves a run of inodes instead of storing entries: with FNextInode at 10 and a count of 3,
  // folders d0 to d2 get 10 to 12 and the next new entry gets 13.
  data.GeneratedBase = FNextInode;
  FGeneratedRanges[FNextInode] = count;
  FNextInode += count;
}

void TFakeFolderSource::StatFails(const std::string& path, int error) {
  EntryAt(path).StatError = error;
}

void TFakeFolderSource::OpenFails(const std::string& folder, int error) {
  FFolders[FolderInode(folder)].OpenError = error;
}

void TFakeFolderSource::OpenRunsOutOfMemory(const std::string& folder) {
  FFolders[FolderInode(folder)].OutOfMemory = true;
}

void TFakeFolderSource::ListingFailsAfter(const std::string& folder, size_t names) {
  FFolders[FolderInode(folder)].FailAfter = names;
}

void TFakeFolderSource::ListingBlocksAfter(const std::string& folder, size_t names) {
  FFolders[FolderInode(folder)].BlockAfter = names;
}

void TFakeFolderSource::StatBlocks(const std::string& path) {
  EntryAt(path).StatBlocks = true;
}

// Release is for good: FReleased is not reset here, so later calls of Block() return at once.
// Setting it under the lock keeps a thread about to wait from missing the notification.
void TFakeFolderSource::Release() {
  {
    const std::lock_guard lock(FMutex);
    FReleased = true;
  }
  FChanged.notify_all();
}

void TFakeFolderSource::Block() {
  std::unique_lock lock(FMutex);
  ++FBlocked;
  // Wakes WaitUntilBlocked, which waits on the same condition variable as the blocked readers;
  // hence notify_all and a predicate on each wait.
  FChanged.notify_all();
  FChanged.wait(lock, [&] { return FReleased; });
  --FBlocked;
}

// Gives false if no reader has blocked within ten seconds, so a test can fail instead of hanging.
bool TFakeFolderSource::WaitUntilBlocked() {
  std::unique_lock lock(FMutex);
  return FChanged.wait_for(lock, std::chrono::seconds(10), [&] { return FBlocked > 0; });
}

std::unique_ptr<TFolder> TFakeFolderSource::OpenListed(const TFileIdentity& identity, int& error) {
  return OpenInode(identity.Inode, error);
}

std::unique_ptr<TFolder> TFakeFolderSource::OpenRoot(const std::string& rootPath,
                                                     TFileIdentity& identity, int& error) {
  if (rootPath != Root()) {
    error = ENOENT;
    return nullptr;
  }
  identity = {kDevice, 1};
  return OpenInode(1, error);
}

std::unique_ptr<TFolder> TFakeFolderSource::OpenInode(uint64_t inode, int& error) {
  const TFolderData* data = nullptr;
  // upper_bound finds the first range starting beyond the inode, so the one before it is the only
  // candidate. For a range of 3 from 10, inode 12 is 2 past the start and fits, 13 is not, and 5
  // has no range before it.
  if (const auto found = FFolders.find(inode); found != FFolders.end()) {
    data = &found->second;
  } else if (const auto range = FGeneratedRanges.upper_bound(inode);
             range != FGeneratedRanges.begin() &&
             inode - std::prev(range)->first < std::prev(range)->second) {
    // A generated folder: one file "f0" of no bytes.
    static const TFolderData kGenerated = [] {
      // One record can serve all generated folders, as the reading position is kept in each
      // TFakeFolder.
      TFolderData data;
      data.GeneratedFiles = 1;
      return data;
    }();
    data = &kGenerated;
  }
  if (data == nullptr) {
    error = ENOENT;
    return nullptr;
  }
  if (data->OutOfMemory) {
    throw std::bad_alloc();
  }
  if (data->OpenError != 0) {
    error = data->OpenError;
    return nullptr;
  }
  // Counted only past the fault checks, so failed opens don't raise the number.
  const int open = ++FOpen;
  // Raises the maximum without a lock. A failed exchange reloads `most`, and the loop ends if
  // another thread has already recorded as many.
  for (int most = FMostOpen; open > most && !FMostOpen.compare_exchange_weak(most, open);) {
  }
  return std::make_unique<TFakeFolder>(*this, *data);
}

}  // namespace quarrow::test
