#pragma once

#include <atomic>
#include <memory>
#include <vector>

#include "platform/FolderBatch.h"
#include "platform/FolderListing.h"

namespace quarrow {

// The metadata of a listed folder's entries read in chunks by as many threads as take part, and
// gathered in the listing's order: the same entries a single TFolderListing::StatInto gives.
// For a listing of at least one name.
class TFolderStatJob {
 public:
  TFolderStatJob(std::unique_ptr<TFolderListing> listing, size_t chunkSize);

  bool Opened() const { return FListing->Opened(); }
  // Reads one chunk that no thread has taken yet. Returns false when none was left to take; true
  // with `finished` set on the call that completed the job's last chunk: exactly one call does.
  bool StatChunk(bool& finished);
  // Every entry in the listing's order; only once the job is finished.
  void Collect(TFolderBatch& batch) const;

 private:
  const std::unique_ptr<TFolderListing> FListing;
  const size_t FChunkSize;
  std::vector<TFolderBatch> FChunks;
  std::atomic<size_t> FNextChunk = 0;
  std::atomic<size_t> FChunksDone = 0;
};

}  // namespace quarrow
