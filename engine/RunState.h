#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string_view>
#include <vector>

#include "engine/FileList.h"
#include "engine/LargeFolder.h"
#include "engine/UnreadFolder.h"
#include "platform/LocaleSettings.h"

namespace quarrow {

// The state of a listing run, owned by the front end for its whole life: the ranked list keeps the
// last run's files for the CSV export until the next run empties it. The walk changes it on threads
// of its own while the front end may read it: the counts and the stop flag are atomic, the list is
// changed under a lock and read during a run only through Snapshot.
struct TRunState {
  explicit TRunState(const TLocaleSettings& locale) : FileList(locale), FLocale(locale) {}

  // The last run's list. Read it directly only while no run is going on.
  TFileList FileList;  // holds MaxFiles and MinSize
  std::atomic<int64_t> FileCount = 0;
  // Folders passed over because they, or part of them, could not be read.
  std::atomic<int64_t> UnreadFolders = 0;
  // The first kMostUnreadNamed of them, in the order met, with the reasons. Changed by the run
  // only; read it once the run has returned.
  std::vector<TUnreadFolder> UnreadList;
  // The stop flag: 0 while the walk may go on, 1 once Stop was pressed; any thread may set it.
  // After a stop, FileCount counts the files examined before it and FileList holds what was
  // ranked until then.
  std::atomic<int32_t> Tag = 0;
  // The last run's largest folders, when it asked for them; set when its walk has ended.
  std::vector<TLargeFolder> Folders;

  // The walk's admission: the rejection of a file too small for a full list takes no lock.
  // Called by one thread at a time.
  void Offer(int64_t size, int64_t mtime, std::string_view folderPath, std::string_view name) {
    if (!FileList.WouldAdmit(size)) {
      return;
    }
    const std::lock_guard lock(FListLock);
    FileList.Offer(size, mtime, folderPath, name);
  }
  // The walk's batched admission: `offer` offers to the list, held under the lock for the whole
  // batch. Returns the smallest size the list may admit afterwards (see AdmissionFloor).
  template <typename TOffer>
  int64_t OfferUnderLock(const TOffer& offer) {
    const std::lock_guard lock(FListLock);
    offer(FileList);
    return FileList.AdmissionFloor();
  }
  // What the list's dates are formatted with; a walk's workers format theirs alike.
  const TLocaleSettings& Locale() const { return FLocale; }
  // Puts the list in order under the lock, as the run does at its end: a copy taken meanwhile
  // from another thread then never meets the sort.
  void PutListInOrder() {
    const std::lock_guard lock(FListLock);
    FileList.Entries();
  }
  // Empties the list for a run that ranks `maxFiles`.
  void ResetList(int32_t maxFiles) {
    const std::lock_guard lock(FListLock);
    FileList.Reset(maxFiles);
  }
  // A copy of the list as it stands, whole and in order: safe from any thread at any time, also
  // while a run fills the list, which it does not hold up for longer than the copy takes.
  std::shared_ptr<const TFileList> Snapshot() const {
    auto copy = std::make_shared<TFileList>(FLocale);
    const std::lock_guard lock(FListLock);
    copy->CopyFrom(FileList);
    return copy;
  }
  // The `most` greatest entries as they stand, as Snapshot but without putting the whole list in
  // order first: at large N the walk is held up for a pass over the sizes, not for a sort.
  std::shared_ptr<const TFileList> Largest(size_t most) const {
    auto copy = std::make_shared<TFileList>(FLocale);
    const std::lock_guard lock(FListLock);
    copy->CopyLargestFrom(FileList, most);
    return copy;
  }

 private:
  const TLocaleSettings& FLocale;
  mutable std::mutex FListLock;
};

}  // namespace quarrow
