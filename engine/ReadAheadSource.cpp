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
constexpr size_t kFoldersAheadPerWorker = 16;
constexpr size_t kMinFoldersAhead = 64;
constexpr size_t kMaxEntriesAhead = 64 * 1024;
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
      FMaxAhead(std::max(kMinFoldersAhead, kFoldersAheadPerWorker * std::max(workers, 1u))) {
  // Each worker holds at most one folder open: room for all of them, made while there is one
  // thread, so that the table never grows while the workers run.
  WidenDescriptorTable(64 + 2 * workers);
  for (unsigned i = 0; i < std::max(workers, 1u); ++i) {
    FWorkers.emplace_back([this] { Work(); });
  }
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
  std::unique_lock lock(FMutex);
  const std::shared_ptr<TNode> node = Foreseen(folderPath, expected);
  if (node->State == TNode::TState::Waiting) {
    WakeWorkers(1);
  }
  auto nextHook = std::chrono::steady_clock::now() + kWaitHookInterval;
  FAwaited = node.get();
  while (node->State != TNode::TState::Read) {
    if (!FWaitHook) {
      FFolderRead.wait(lock);
    } else if (FFolderRead.wait_until(lock, nextHook) == std::cv_status::timeout) {
      lock.unlock();
      const bool goOn = FWaitHook();
      lock.lock();
      if (!goOn) {
        FAwaited = nullptr;
        batch.Clear();
        return false;
      }
      nextHook = std::chrono::steady_clock::now() + kWaitHookInterval;
    }
  }
  FAwaited = nullptr;
  std::swap(batch, node->Batch);
  FEntriesAhead -= batch.Size();
  --FAhead;
  FNodes.erase(FNodes.begin());
  if (!FWaiting.empty()) {
    WakeWorkers(1);  // room in the window
  }
  return node->Opened;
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
  Enqueue(node);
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
  }
  FNodes.erase(begin, end);
}

void TReadAheadFolderSource::Enqueue(std::shared_ptr<TNode> node) {
  FWaiting.emplace(node->Key, node);
  FNodes.emplace(node->Key, std::move(node));
}

void TReadAheadFolderSource::WakeWorkers(size_t tasks) {
  if (tasks == 0 || FIdle == 0) {
    return;
  }
  if (tasks >= FIdle) {
    FWorkToDo.notify_all();
    return;
  }
  for (size_t i = 0; i < tasks; ++i) {
    FWorkToDo.notify_one();
  }
}

void TReadAheadFolderSource::Work() {
  std::shared_ptr<TNode> node;
  std::shared_ptr<TSplit> split;
  while (NextTask(node, split)) {
    if (split) {
      HelpSplit(split);
    } else {
      ReadNode(node);
    }
  }
}

// A large folder's chunks come first: they are needed as soon as any, and hold memory. Then the
// first waiting folder in walk order, if the window has room or the walk needs it next.
bool TReadAheadFolderSource::NextTask(std::shared_ptr<TNode>& node,
                                      std::shared_ptr<TSplit>& split) {
  node.reset();
  split.reset();
  std::unique_lock lock(FMutex);
  while (!FStopping) {
    if (!FSplits.empty()) {
      split = FSplits.front();
      return true;
    }
    if (!FWaiting.empty()) {
      const auto first = FWaiting.begin();
      const bool windowOpen = FAhead < FMaxAhead && FEntriesAhead < kMaxEntriesAhead;
      if (windowOpen || first->first == FNodes.begin()->first) {
        node = first->second;
        node->State = TNode::TState::Reading;
        ++FAhead;
        FWaiting.erase(first);
        return true;
      }
    }
    ++FIdle;
    FWorkToDo.wait(lock);
    --FIdle;
  }
  return false;
}

void TReadAheadFolderSource::ReadNode(const std::shared_ptr<TNode>& node) {
  TFolderBatch batch;
  if (FRead) {
    const bool opened = FRead(node->Path, node->Expected, batch);
    Publish(node, opened, std::move(batch));
    return;
  }
  auto listing =
      std::make_unique<TFolderListing>(node->Path, node->Expected, LinksFor(node->Expected));
  if (listing->Size() < kSplitFrom) {
    listing->StatInto(0, listing->Size(), batch);
    const bool opened = listing->Opened();
    listing.reset();
    Publish(node, opened, std::move(batch));
    return;
  }
  auto split = std::make_shared<TSplit>(node, std::move(listing));
  {
    std::lock_guard lock(FMutex);
    FSplits.push_back(split);
    WakeWorkers(FWorkers.size());
  }
  HelpSplit(split);
}

void TReadAheadFolderSource::HelpSplit(const std::shared_ptr<TSplit>& split) {
  bool finished = false;
  while (!FStopping.load(std::memory_order_relaxed) && split->Job.StatChunk(finished)) {
    if (finished) {
      TFolderBatch batch;
      split->Job.Collect(batch);
      Publish(split->Node, split->Job.Opened(), std::move(batch));
    }
  }
  std::lock_guard lock(FMutex);
  std::erase(FSplits, split);
}

void TReadAheadFolderSource::Publish(const std::shared_ptr<TNode>& node, bool opened,
                                     TFolderBatch batch) {
  std::vector<std::shared_ptr<TNode>> children;
  for (size_t i = 0; i < batch.Size(); ++i) {
    const TDirEntry entry = batch.At(i);
    if (ClassifyEntry(entry.Name, entry.IsFolder, entry.Device, node->RootDevice) !=
        TEntryKind::Folder) {
      continue;
    }
    auto child = std::make_shared<TNode>();
    child->Key.reserve(node->Key.size() + 1);
    child->Key = node->Key;
    child->Key.push_back(static_cast<uint32_t>(i));
    child->Path.reserve(node->Path.size() + entry.Name.size() + 1);
    child->Path.append(node->Path).append(entry.Name) += '/';
    child->Expected = TFileIdentity{entry.Device, entry.Inode};
    child->RootDevice = node->RootDevice;
    children.push_back(std::move(child));
  }

  std::lock_guard lock(FMutex);
  if (node->Dropped) {
    return;
  }
  node->State = TNode::TState::Read;
  node->Opened = opened;
  node->Batch = std::move(batch);
  FEntriesAhead += node->Batch.Size();
  for (auto& child : children) {
    Enqueue(std::move(child));
  }
  WakeWorkers(children.size());
  if (FAwaited == node.get()) {
    FFolderRead.notify_one();
  }
}

}  // namespace quarrow
