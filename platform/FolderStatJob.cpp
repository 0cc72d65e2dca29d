/*
 * Threads share one listing by claiming chunk numbers from an atomic counter. Each chunk has its
 * own batch, so filling it needs no lock, and Collect joins the batches in chunk order.
 */
#include "platform/FolderStatJob.h"

#include <algorithm>

namespace quarrow {

// The chunk count rounds up: 10 names in chunks of 4 give (10 + 3) / 4 = 3, the last holding 2.
// The chunk size must not be 0.
TFolderStatJob::TFolderStatJob(std::unique_ptr<TFolderListing> listing, size_t chunkSize)
    : FListing(std::move(listing)),
      FChunkSize(chunkSize),
      FChunks((FListing->Size() + chunkSize - 1) / chunkSize) {}

bool TFolderStatJob::StatChunk(bool& finished) {
  finished = false;
  const size_t chunk = FNextChunk.fetch_add(1, std::memory_order_relaxed);
  if (chunk >= FChunks.size()) {
    return false;
  }
  const size_t begin = chunk * FChunkSize;
  FListing->StatInto(begin, std::min(begin + FChunkSize, FListing->Size()), FChunks[chunk]);
  // Release and acquire: the thread that completes the last chunk sees every other chunk's work.
  finished = FChunksDone.fetch_add(1, std::memory_order_acq_rel) + 1 == FChunks.size();
  return true;
}

void TFolderStatJob::Collect(TFolderBatch& batch) const {
  batch.Clear();
  for (const TFolderBatch& chunk : FChunks) {
    for (size_t i = 0; i < chunk.Size(); ++i) {
      batch.Add(chunk.At(i));
    }
  }
}

}  // namespace quarrow
