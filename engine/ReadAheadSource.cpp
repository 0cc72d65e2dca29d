#include "engine/ReadAheadSource.h"

#include <algorithm>
#include <chrono>

#include "engine/EntryFilter.h"
#include "platform/Descriptors.h"
#include "platform/FolderListing.h"
#include "platform/FolderStatJob.h"

namespace quarrow {

namespace {

constexpr auto kWaitHookInterval = std::chrono::milliseconds(20);
// The window: folders and entries read ahead of the walk. When it is full, folders close to the
// walk may still be read, up to a hard limit, so that folders read far ahead early cannot starve
// those the walk needs soon.
constexpr size_t kFoldersAheadPerWorker = 16;
constexpr size_t kMinFoldersAhead = 64;
constexpr size_t kEntriesAhead = 64 * 1024;
constexpr size_t kHardLimitFactor = 4;
constexpr size_t kNearPerWorker = 4;
// Threads are woken in groups rather than once per folder: idle workers when this many folders of
// room have been made, the walk when this many folders are ready for it.
constexpr size_t kRefill = 16;
constexpr size_t kReadyForWalk = 16;
constexpr size_t kSplitFrom = 10000;
constexpr size_t kSplitChunk = 1024;

TLinkPolicy LinksFor(std::optional<TFileIdentity> expected) {
  return expected ? TLinkPolicy::NoFollow : TLinkPolicy::Follow;
}

}  // namespace

struct TReadAheadFolderSource::TNode {
  enum class TState { Waiting, Reading, Read };

  TWalkKey Key;
  std::string Path;
  std::optional<TFileIdentity> Expected;
  uint64_t RootDevice = 0;
  TState State = TState::Waiting;
  bool Dropped = false;  // the walk went past it: whatever is read for it is thrown away
  bool Opened = false;
  TFolderBatch Batch;
};

struct TReadAheadFolderSource::TSplit {
  TSplit(std::shared_ptr<TNode> node, std::unique_ptr<TFolderListing> listing)
      : Node(std::move(node)), Job(std::move(listing), kSplitChunk) {}

  const std::shared_ptr<TNode> Node;
  TFolderStatJob Job;
};

TReadAheadFolderSource::TReadAheadFolderSource(unsigned workers, TFolderRead read)
    : FRead(std::move(read)),
      FWorkerCount(std::max(workers, 1u)),
      FMaxAhead(std::max(kMinFoldersAhead, kFoldersAheadPerWorker * FWorkerCount)) {
  // Each worker holds at most one folder open: room for all of them, made while there is one
  // thread, so that the table never grows while the workers run.
  WidenDescriptorTable(64 + 2 * workers);
  for (unsigned i = 0; i < FWorkerCount; ++i) {
    FWorkers.emplace_back([this] { Work(); });
  }
}

size_t TReadAheadFolderSource::FoldersAhead(unsigned workers) {
  return kHardLimitFactor * std::max(kMinFoldersAhead, kFoldersAheadPerWorker * workers);
}

TReadAheadFolderSource::~TReadAheadFolderSource() {
  {
    std::lock_guard lock(FMutex);
    FStopping = true;
  }
  FWorkToDo.notify_all();
  for (std::thread& worker : FWorkers) {
    worker.join();
  }
}

bool TReadAheadFolderSource::Read(const std::string& folderPath,
                                  std::optional<TFileIdentity> expected, TFolderBatch& batch) {
  std::shared_ptr<TNode> node;
  bool opened = false;
  bool wakeWorker = false;
  {
    std::unique_lock lock(FMutex);
    node = Foreseen(folderPath, expected);
    if (node->State == TNode::TState::Waiting && FIdle > 0) {
      FWorkToDo.notify_one();  // the window may be full: it is let in all the same
    }
    // Polled as well as woken: the walk is woken only once several folders are ready for it.
    auto nextPoll = std::chrono::steady_clock::now() + kWaitHookInterval;
    FAwaited = node.get();
    while (node->State != TNode::TState::Read) {
      if (FFolderRead.wait_until(lock, nextPoll) == std::cv_status::no_timeout ||
          node->State == TNode::TState::Read) {
        continue;
      }
      if (FWaitHook) {
        lock.unlock();
        const bool goOn = FWaitHook();
        lock.lock();
        if (!goOn) {
          FAwaited = nullptr;
          batch.Clear();
          return false;
        }
      }
      nextPoll = std::chrono::steady_clock::now() + kWaitHookInterval;
    }
    FAwaited = nullptr;
    std::swap(batch, node->Batch);
    opened = node->Opened;
    FEntriesAhead -= batch.Size();
    --FAhead;
    --FReadCount;
    // What the walk is done with is freed by a worker, off the walk's thread.
    FGarbage.push_back(FNodes.extract(FNodes.begin()));
    if (FIdle > 0 && !FWaiting.empty()) {
      const bool refill =
          FRefillDue && FAhead + kRefill <= FMaxAhead && FEntriesAhead < kEntriesAhead;
      FRefillDue = FRefillDue && !refill;
      wakeWorker = refill || FWaiting.begin()->first == FNodes.begin()->first;
    }
  }
  if (wakeWorker) {
    FWorkToDo.notify_one();
  }
  return opened;
}

// The walk asks in the order foreseen, so the request is normally the first node; nodes before a
// later match were foreseen wrongly and are dropped.
std::shared_ptr<TReadAheadFolderSource::TNode> TReadAheadFolderSource::Foreseen(
    const std::string& folderPath, std::optional<TFileIdentity> expected) {
  if (expected) {
    for (auto it = FNodes.begin(); it != FNodes.end(); ++it) {
      if (it->second->Path == folderPath && it->second->Expected == expected) {
        Drop(FNodes.begin(), it);
        return it->second;
      }
    }
  } else {
    const auto root = FolderIdentity(folderPath);
    FRootDevice = root ? root->Device : 0;
  }
  Drop(FNodes.begin(), FNodes.end());
  auto node = std::make_shared<TNode>();
  node->Path = folderPath;
  node->Expected = expected;
  node->RootDevice = FRootDevice;
  FWaiting.emplace(node->Key, node);
  FNodes.emplace(node->Key, node);
  return node;
}

void TReadAheadFolderSource::Drop(TNodes::iterator begin, TNodes::iterator end) {
  for (auto it = begin; it != end; ++it) {
    TNode& node = *it->second;
    node.Dropped = true;
    if (node.State == TNode::TState::Waiting) {
      FWaiting.erase(node.Key);
      continue;
    }
    --FAhead;
    FEntriesAhead -= node.Batch.Size();
    FReadCount -= node.State == TNode::TState::Read ? 1 : 0;
  }
  FNodes.erase(begin, end);
}

void TReadAheadFolderSource::Work() {
  TResult result;
  std::shared_ptr<TNode> node;
  std::shared_ptr<TSplit> split;
  std::vector<TNodes::node_type> garbage;
  while (true) {
    TWakeups wakeups;
    {
      std::unique_lock lock(FMutex);
      Publish(result, wakeups);
      garbage.swap(FGarbage);
      if (!NextTask(lock, wakeups, node, split)) {
        return;
      }
    }
    Notify(wakeups);
    garbage.clear();
    result = {};  // what a dropped folder left, freed outside the lock
    if (split) {
      HelpSplit(split, result);
    } else {
      ReadNode(node, result);
    }
  }
}

void TReadAheadFolderSource::Publish(TResult& result, TWakeups& wakeups) {
  if (result.Exhausted) {
    std::erase(FSplits, result.Exhausted);
  }
  if (!result.Node || result.Node->Dropped) {
    return;
  }
  TNode& node = *result.Node;
  node.State = TNode::TState::Read;
  node.Opened = result.Opened;
  node.Batch = std::move(result.Batch);
  FEntriesAhead += node.Batch.Size();
  ++FReadCount;
  FNodes.merge(result.Children);
  FWaiting.merge(result.ChildrenWaiting);
  wakeups.Walk = FAwaited && FAwaited->State == TNode::TState::Read &&
                 (FReadCount >= kReadyForWalk || !WindowOpen() || FWaiting.empty());
}

bool TReadAheadFolderSource::WindowOpen() const {
  return FAhead < FMaxAhead && FEntriesAhead < kEntriesAhead;
}

bool TReadAheadFolderSource::NearTheWalk(const TWalkKey& key) const {
  if (key == FNodes.begin()->first) {
    return true;  // the walk needs it next
  }
  if (FAhead >= kHardLimitFactor * FMaxAhead || FEntriesAhead >= kHardLimitFactor * kEntriesAhead) {
    return false;
  }
  size_t before = 0;
  for (auto it = FNodes.begin(); it->first != key; ++it) {
    if (++before >= kNearPerWorker * FWorkerCount) {
      return false;
    }
  }
  return true;
}

// A large folder's chunks come first: they are needed as soon as any, and hold memory. Then the
// first waiting folder in walk order, if the window has room or the walk needs it next. Idle
// workers are woken for what is left.
bool TReadAheadFolderSource::NextTask(std::unique_lock<std::mutex>& lock, TWakeups& wakeups,
                                      std::shared_ptr<TNode>& node,
                                      std::shared_ptr<TSplit>& split) {
  node.reset();
  split.reset();
  while (!FStopping) {
    if (!FSplits.empty()) {
      split = FSplits.front();
    } else if (!FWaiting.empty() && (WindowOpen() || NearTheWalk(FWaiting.begin()->first))) {
      auto first = FWaiting.extract(FWaiting.begin());
      node = std::move(first.mapped());
      node->State = TNode::TState::Reading;
      ++FAhead;
    }
    if (node || split) {
      // Each worker woken wakes the next while there is work: the walk's thread wakes one only.
      wakeups.Workers =
          FIdle > 0 && !FWaiting.empty() && (WindowOpen() || NearTheWalk(FWaiting.begin()->first))
              ? 1
              : 0;
      return true;
    }
    Notify(wakeups);
    wakeups = {};
    FRefillDue = FRefillDue || !FWaiting.empty();
    ++FIdle;
    FWorkToDo.wait(lock);
    --FIdle;
  }
  return false;
}

void TReadAheadFolderSource::Notify(const TWakeups& wakeups) {
  if (wakeups.Walk) {
    FFolderRead.notify_one();
  }
  for (size_t i = 0; i < wakeups.Workers; ++i) {
    FWorkToDo.notify_one();
  }
}

void TReadAheadFolderSource::ReadNode(const std::shared_ptr<TNode>& node, TResult& result) {
  result.Node = node;
  if (FRead) {
    result.Opened = FRead(node->Path, node->Expected, result.Batch);
    Foresee(result);
    return;
  }
  auto listing =
      std::make_unique<TFolderListing>(node->Path, node->Expected, LinksFor(node->Expected));
  if (listing->Size() < kSplitFrom) {
    listing->StatInto(0, listing->Size(), result.Batch);
    result.Opened = listing->Opened();
    listing.reset();
    Foresee(result);
    return;
  }
  result.Node.reset();
  auto split = std::make_shared<TSplit>(node, std::move(listing));
  {
    std::lock_guard lock(FMutex);
    FSplits.push_back(split);
  }
  FWorkToDo.notify_all();
  HelpSplit(split, result);
}

void TReadAheadFolderSource::HelpSplit(const std::shared_ptr<TSplit>& split, TResult& result) {
  bool finished = false;
  while (!FStopping.load(std::memory_order_relaxed) && split->Job.StatChunk(finished)) {
    if (finished) {
      result.Node = split->Node;
      result.Opened = split->Job.Opened();
      split->Job.Collect(result.Batch);
      Foresee(result);
    }
  }
  result.Exhausted = split;
}

void TReadAheadFolderSource::Foresee(TResult& result) {
  const TNode& node = *result.Node;
  for (size_t i = 0; i < result.Batch.Size(); ++i) {
    const TDirEntry entry = result.Batch.At(i);
    if (ClassifyEntry(entry.Name, entry.IsFolder, entry.Device, node.RootDevice) !=
        TEntryKind::Folder) {
      continue;
    }
    auto child = std::make_shared<TNode>();
    child->Key.reserve(node.Key.size() + 1);
    child->Key = node.Key;
    child->Key.push_back(static_cast<uint32_t>(i));
    child->Path.reserve(node.Path.size() + entry.Name.size() + 1);
    child->Path.append(node.Path).append(entry.Name) += '/';
    child->Expected = TFileIdentity{entry.Device, entry.Inode};
    child->RootDevice = node.RootDevice;
    result.ChildrenWaiting.emplace(child->Key, child);
    result.Children.emplace(child->Key, std::move(child));
  }
}

}  // namespace quarrow
