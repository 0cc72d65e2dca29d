#include "engine/ReadAheadSource.h"

#include <algorithm>
#include <chrono>

#include "engine/EntryFilter.h"
#include "platform/Cores.h"
#include "platform/CpuTime.h"
#include "platform/Descriptors.h"
#include "platform/FolderListing.h"
#include "platform/FolderSeparator.h"
#include "platform/FolderStatJob.h"

namespace quarrow {

namespace {

constexpr auto kWaitHookInterval = std::chrono::milliseconds(20);
// The window: folders and entries read ahead of the walk. When it is full, folders close to the
// walk may still be read, up to a hard limit, so that folders read far ahead early cannot starve
// those the walk needs soon.
constexpr size_t kFoldersAheadPerWorker = 256;
constexpr size_t kMostFoldersAhead = 16 * 1024;
constexpr size_t kEntriesAhead = 64 * 1024;
constexpr size_t kHardLimitFactor = 4;
constexpr size_t kNearPerWorker = 4;
// Beyond this many folders ahead of the walk per worker, a worker takes several folders at a time.
constexpr size_t kFarAheadPerWorker = 16;
constexpr size_t kTakenAtOnce = 8;
// Threads are woken in groups rather than once per folder: idle workers when this many folders of
// room have been made, the walk when this many folders are ready for it.
constexpr size_t kRefill = 16;
constexpr size_t kReadyForWalk = 16;
constexpr size_t kSplitFrom = 10000;
constexpr size_t kSplitChunk = 1024;
// Workers are added when, over a sample, the process used less than this share of the cores its
// threads could use.
constexpr auto kGrowthSample = std::chrono::milliseconds(25);
constexpr double kBusyShare = 0.75;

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
  // Set to Read, with what was read, under the lock; the walk may then take the rest unlocked.
  std::atomic<TState> State = TState::Waiting;
  bool Dropped = false;  // the walk went elsewhere: whatever is read for it is thrown away
  bool Opened = false;
  TFolderBatch Batch;
  std::vector<std::shared_ptr<TNode>> Subfolders;
};

struct TReadAheadFolderSource::TSplit {
  TSplit(std::shared_ptr<TNode> node, std::unique_ptr<TFolderListing> listing)
      : Node(std::move(node)), Job(std::move(listing), kSplitChunk) {}

  const std::shared_ptr<TNode> Node;
  TFolderStatJob Job;
};

TReadAheadFolderSource::TReadAheadFolderSource(unsigned workers, TFolderRead read,
                                               unsigned mostWorkers)
    : FRead(std::move(read)),
      FWorkerCount(std::max(workers, 1u)),
      FMostWorkers(std::max(mostWorkers, FWorkerCount)),
      FCores(AvailableCores()),
      FMaxAhead(std::min(kMostFoldersAhead, kFoldersAheadPerWorker * FWorkerCount)),
      FSampledAt(std::chrono::steady_clock::now()),
      FCpuAtSample(ProcessCpuSeconds()) {
  // Each worker holds at most one folder open: room for all there may be, made while there is one
  // thread, so that the table never grows while the workers run.
  WidenDescriptorTable(64 + 2 * FMostWorkers);
  FWorkers.reserve(FMostWorkers);
  while (FWorkers.size() < FWorkerCount) {
    StartWorker();
  }
}

void TReadAheadFolderSource::StartWorker() {
  FWorkers.emplace_back([this] { Work(); });
}

size_t TReadAheadFolderSource::FoldersAhead(unsigned workers) {
  return kHardLimitFactor *
         std::min(kMostFoldersAhead, kFoldersAheadPerWorker * std::max(workers, 1u));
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
  GrowIfWaitingForDisk();
  std::shared_ptr<TNode> node = expected ? NextForeseen() : nullptr;
  if (!node || node->Path != folderPath || node->Expected != expected) {
    node = Restart(folderPath, expected);
  }
  if (node->State.load(std::memory_order_acquire) != TNode::TState::Read && !AwaitRead(*node)) {
    batch.Clear();
    return false;
  }
  std::swap(batch, node->Batch);
  node->Batch = TFolderBatch();
  FEntriesAhead -= batch.Size();
  --FReadCount;
  --FAhead;
  FHandedOver.fetch_add(1, std::memory_order_release);
  if (!node->Subfolders.empty()) {
    FCursor.emplace_back(node, 0);
  }
  RefillIfDue();
  return node->Opened;
}

// The walk asks for the folders in the order foreseen: after a folder, its subfolders, each
// followed by all below it.
std::shared_ptr<TReadAheadFolderSource::TNode> TReadAheadFolderSource::NextForeseen() {
  while (!FCursor.empty()) {
    auto& [parent, next] = FCursor.back();
    if (next < parent->Subfolders.size()) {
      return std::move(parent->Subfolders[next++]);
    }
    FCursor.pop_back();
  }
  return nullptr;
}

// A request that was not foreseen: what was read ahead is dropped, and reading ahead starts
// afresh from the folder asked for.
std::shared_ptr<TReadAheadFolderSource::TNode> TReadAheadFolderSource::Restart(
    const std::string& folderPath, std::optional<TFileIdentity> expected) {
  FCursor.clear();
  auto node = std::make_shared<TNode>();
  node->Path = folderPath;
  node->Expected = expected;
  std::lock_guard lock(FMutex);
  EraseHandedOver();
  for (auto& [key, dropped] : FNodes) {
    dropped->Dropped = true;
    if (dropped->State != TNode::TState::Waiting) {
      --FAhead;
    }
    if (dropped->State == TNode::TState::Read) {
      --FReadCount;
      FEntriesAhead -= dropped->Batch.Size();
    }
  }
  FNodes.clear();
  FWaiting.clear();
  if (!expected) {
    const auto root = FolderIdentity(folderPath);
    FRootDevice = root ? root->Device : 0;
  }
  node->RootDevice = FRootDevice;
  FWaiting.emplace(node->Key, node);
  FNodes.emplace(node->Key, node);
  return node;
}

// Polled as well as woken: a worker wakes the walk only once several folders are ready for it.
bool TReadAheadFolderSource::AwaitRead(TNode& node) {
  std::unique_lock lock(FMutex);
  EraseHandedOver();
  if (FIdle > 0 && !FWaiting.empty() && (node.State == TNode::TState::Waiting || WindowOpen())) {
    FWorkToDo.notify_one();  // the folder the walk needs next is let in even if the window is full
  }
  auto nextPoll = std::chrono::steady_clock::now() + kWaitHookInterval;
  FAwaited = &node;
  while (node.State != TNode::TState::Read) {
    if (FFolderRead.wait_until(lock, nextPoll) == std::cv_status::no_timeout ||
        node.State == TNode::TState::Read) {
      continue;
    }
    lock.unlock();
    GrowIfWaitingForDisk();
    const bool goOn = !FWaitHook || FWaitHook();
    lock.lock();
    if (!goOn) {
      FAwaited = nullptr;
      return false;
    }
    nextPoll = std::chrono::steady_clock::now() + kWaitHookInterval;
  }
  FAwaited = nullptr;
  return true;
}

void TReadAheadFolderSource::RefillIfDue() {
  if (!FRefillDue.load(std::memory_order_relaxed) || FAhead + kRefill > FMaxAhead ||
      FEntriesAhead >= kEntriesAhead || !FRefillDue.exchange(false)) {
    return;
  }
  std::lock_guard lock(FMutex);
  FWorkToDo.notify_one();
}

// Busy workers in a process that leaves cores unused are waiting for the disk, which serves many
// requests at once better than a few: more workers then read more folders at the same time.
void TReadAheadFolderSource::GrowIfWaitingForDisk() {
  if (FWorkers.size() >= FMostWorkers) {
    return;
  }
  const auto now = std::chrono::steady_clock::now();
  if (now - FSampledAt < kGrowthSample) {
    return;
  }
  const double cpu = ProcessCpuSeconds();
  const double coresUsed =
      (cpu - FCpuAtSample) / std::chrono::duration<double>(now - FSampledAt).count();
  FSampledAt = now;
  FCpuAtSample = cpu;
  const size_t usable = std::min<size_t>(FWorkers.size() + 1, FCores);
  if (FIdle.load(std::memory_order_relaxed) > 0 || coresUsed >= kBusyShare * usable) {
    return;
  }
  const size_t grown = std::min<size_t>(FMostWorkers, FWorkers.size() + std::max(1u, FCores / 4));
  while (FWorkers.size() < grown) {
    StartWorker();
  }
}

void TReadAheadFolderSource::EraseHandedOver() {
  for (const size_t handedOver = FHandedOver.load(std::memory_order_acquire); FErased < handedOver;
       ++FErased) {
    FGarbage.push_back(FNodes.extract(FNodes.begin()));
  }
}

void TReadAheadFolderSource::Work() {
  std::vector<TResult> results;
  std::vector<std::shared_ptr<TNode>> nodes;
  std::shared_ptr<TSplit> split;
  std::vector<TNodes::node_type> garbage;
  while (true) {
    TWakeups wakeups;
    {
      std::unique_lock lock(FMutex);
      for (TResult& result : results) {
        Publish(result, wakeups);
      }
      EraseHandedOver();
      garbage.swap(FGarbage);
      if (!NextTask(lock, wakeups, nodes, split)) {
        return;
      }
    }
    Notify(wakeups);
    garbage.clear();
    results.clear();  // what dropped folders left, freed outside the lock
    if (split) {
      HelpSplit(split, results.emplace_back());
    }
    for (const std::shared_ptr<TNode>& node : nodes) {
      if (FStopping.load(std::memory_order_relaxed)) {
        break;
      }
      ReadNode(node, results.emplace_back());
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
  node.Opened = result.Opened;
  node.Batch = std::move(result.Batch);
  node.Subfolders = std::move(result.Subfolders);
  FEntriesAhead += node.Batch.Size();
  ++FReadCount;
  FNodes.merge(result.Foreseen);
  FWaiting.merge(result.Waiting);
  node.State.store(TNode::TState::Read, std::memory_order_release);
  wakeups.Walk |= FAwaited && FAwaited->State == TNode::TState::Read &&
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
// first waiting folder in walk order, if the window has room or it is close to the walk; several
// at once when they are far ahead of it, so that the workers take the lock less often.
bool TReadAheadFolderSource::NextTask(std::unique_lock<TAdaptiveMutex>& lock, TWakeups& wakeups,
                                      std::vector<std::shared_ptr<TNode>>& nodes,
                                      std::shared_ptr<TSplit>& split) {
  nodes.clear();
  split.reset();
  while (!FStopping) {
    if (!FSplits.empty()) {
      split = FSplits.front();
    } else if (!FWaiting.empty() && (WindowOpen() || NearTheWalk(FWaiting.begin()->first))) {
      const size_t take =
          WindowOpen() && FAhead >= kFarAheadPerWorker * FWorkerCount ? kTakenAtOnce : 1;
      while (nodes.size() < take && !FWaiting.empty()) {
        auto first = FWaiting.extract(FWaiting.begin());
        nodes.push_back(std::move(first.mapped()));
        nodes.back()->State = TNode::TState::Reading;
        ++FAhead;
        FGarbage.push_back(std::move(first));
      }
    }
    if (!nodes.empty() || split) {
      // Each worker woken wakes the next while there is work: the walk's thread wakes one only.
      wakeups.Workers =
          FIdle > 0 && !FWaiting.empty() && (WindowOpen() || NearTheWalk(FWaiting.begin()->first))
              ? 1
              : 0;
      return true;
    }
    Notify(wakeups);
    wakeups = {};
    if (!FWaiting.empty()) {
      FRefillDue = true;
    }
    ++FIdle;
    FWorkToDo.wait(lock);
    --FIdle;
    EraseHandedOver();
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
    child->Key = TWalkKey(node.Key, static_cast<uint32_t>(i));
    child->Path.reserve(node.Path.size() + entry.Name.size() + 1);
    child->Path.append(node.Path).append(entry.Name) += kFolderSeparator;
    child->Expected = TFileIdentity{entry.Device, entry.Inode};
    child->RootDevice = node.RootDevice;
    result.Subfolders.push_back(child);
    result.Waiting.emplace(child->Key, child);
    result.Foreseen.emplace(child->Key, std::move(child));
  }
}

}  // namespace quarrow
