#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/FolderSource.h"
#include "engine/WalkKey.h"
#include "platform/AdaptiveMutex.h"

namespace quarrow {

// Reads folders on worker threads ahead of the walk, in the order the walk will ask for them (after
// a folder, the subfolders the walk enters from it, depth first), and hands each one over complete:
// the entries a plain read gives, in the same order. A request that was not foreseen (a new root,
// or a tree that changed under the walk) starts the read-ahead afresh from that folder.
// Read-ahead is bounded by a window of folders and of entries read but not yet handed over, so
// memory depends on the largest folder and not on the size of the tree; the entries of a large
// folder are read by several workers at once. While every worker is busy and the process leaves
// cores unused, the workers are waiting for the disk (a cold cache, a network filesystem), and
// more are started, up to a most. One walk at a time, on one thread, asks. The destructor tells
// the workers to stop and joins them: none outlives the source.
class TReadAheadFolderSource final : public TFolderSource {
 public:
  // Called on the walk's thread, about every 20 ms, while it waits for a folder still being read;
  // returns false to stop waiting (the walk is being stopped), and Read then gives no entries.
  using TWaitHook = std::function<bool()>;
  // How a worker reads one whole folder, on several threads at once. Without one, a folder is
  // listed and its entries' metadata read as TFolderReader does, split among workers when large.
  using TFolderRead = std::function<bool(const std::string& folderPath,
                                         std::optional<TFileIdentity> expected, TFolderBatch&)>;

  // Starts `workers` workers, and lets their number grow to `mostWorkers` (when greater).
  explicit TReadAheadFolderSource(unsigned workers, TFolderRead read = {},
                                  unsigned mostWorkers = 0);
  ~TReadAheadFolderSource() override;
  TReadAheadFolderSource(const TReadAheadFolderSource&) = delete;
  TReadAheadFolderSource& operator=(const TReadAheadFolderSource&) = delete;

  void SetWaitHook(TWaitHook hook) { FWaitHook = std::move(hook); }
  // The workers started so far; asked on the walk's thread.
  size_t WorkerCount() const { return FWorkers.size(); }
  // How many folders at most are read, or being read, ahead of the walk.
  static size_t FoldersAhead(unsigned workers);

  bool Read(const std::string& folderPath, std::optional<TFileIdentity> expected,
            TFolderBatch& batch) override;

 private:
  struct TNode;
  struct TSplit;
  using TNodes = std::map<TWalkKey, std::shared_ptr<TNode>>;

  // What a worker's turn produced, published under the lock at the start of its next turn.
  struct TResult {
    std::shared_ptr<TNode> Node;  // the folder read, if one was finished
    bool Opened = false;
    TFolderBatch Batch;
    // The subfolders the walk will enter from it, in its order, and as map nodes ready to join
    // the maps below.
    std::vector<std::shared_ptr<TNode>> Subfolders;
    TNodes Foreseen;
    TNodes Waiting;
    std::shared_ptr<TSplit> Exhausted;  // a large folder whose chunks are all taken
  };
  struct TWakeups {
    size_t Workers = 0;
    bool Walk = false;
  };

  // The walk's side. A request for the folder foreseen, once it is read, takes no lock.
  std::shared_ptr<TNode> NextForeseen();
  std::shared_ptr<TNode> Restart(const std::string& folderPath,
                                 std::optional<TFileIdentity> expected);
  bool AwaitRead(TNode& node);
  void RefillIfDue();
  void GrowIfWaitingForDisk();
  void StartWorker();

  // These hold the lock.
  void EraseHandedOver();
  void Publish(TResult& result, TWakeups& wakeups);
  bool NextTask(std::unique_lock<TAdaptiveMutex>& lock, TWakeups& wakeups,
                std::vector<std::shared_ptr<TNode>>& nodes, std::shared_ptr<TSplit>& split);
  bool NearTheWalk(const TWalkKey& key) const;

  // These do not.
  bool WindowOpen() const;
  void Work();
  void Notify(const TWakeups& wakeups);
  void ReadNode(const std::shared_ptr<TNode>& node, TResult& result);
  void HelpSplit(const std::shared_ptr<TSplit>& split, TResult& result);
  static void Foresee(TResult& result);

  const TFolderRead FRead;
  const unsigned FWorkerCount;  // as started; more may join
  const unsigned FMostWorkers;
  const unsigned FCores;
  const size_t FMaxAhead;  // folders taken by a worker and not yet handed over
  TWaitHook FWaitHook;

  // The walk's own: folders handed over whose foreseen subfolders are not all handed over yet,
  // each with the index of the next one.
  std::vector<std::pair<std::shared_ptr<TNode>, size_t>> FCursor;
  // When the processor time used was last sampled, and how much it was.
  std::chrono::steady_clock::time_point FSampledAt;
  double FCpuAtSample = 0;

  TAdaptiveMutex FMutex;
  std::condition_variable_any FWorkToDo;
  std::condition_variable_any FFolderRead;
  // Foreseen and not yet erased, in walk order: the first FHandedOver - FErased of them are the
  // folders handed over since a worker last erased them.
  TNodes FNodes;
  TNodes FWaiting;                               // those no worker has taken yet
  std::vector<TNodes::node_type> FGarbage;       // erased, to be freed outside the lock
  std::vector<std::shared_ptr<TSplit>> FSplits;  // large folders with chunks left to take
  size_t FErased = 0;
  const TNode* FAwaited = nullptr;  // the folder the walk waits for
  uint64_t FRootDevice = 0;

  // Changed by the walk without the lock.
  std::atomic<size_t> FHandedOver = 0;
  std::atomic<size_t> FAhead = 0;         // taken by a worker, not yet handed over
  std::atomic<size_t> FEntriesAhead = 0;  // entries read, not yet handed over
  std::atomic<size_t> FReadCount = 0;     // folders read, not yet handed over
  std::atomic<bool> FRefillDue = false;   // workers went idle for want of room in the window
  std::atomic<bool> FStopping = false;
  std::atomic<size_t> FIdle = 0;  // changed under the lock, read by the walk without it
  std::vector<std::thread> FWorkers;
};

}  // namespace quarrow
