#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/FileList.h"
#include "engine/LargeFolder.h"
#include "engine/UnreadFolder.h"
#include "platform/LocaleSettings.h"

namespace quarrow {

// How far a walk has come, handed to the front end about twenty times a second; it decides what to
// show and how often.
struct TScanProgress {
  int64_t FileCount = 0;
  uint64_t EntriesSeen = 0;      // files and folders met so far
  uint64_t ExpectedEntries = 0;  // the filesystem's count of used inodes; 0 when unknown
  std::string Folder;            // a folder being read
};

// What a run leaves when its walk has ended. The list is the run state's own, in order.
struct TRunOutcome {
  const TFileList& FileList;
  const TLocaleSettings& Locale;  // what the list's dates were formatted with
  int64_t FileCount = 0;
  // Folders passed over because they, or part of them, could not be read.
  int64_t UnreadFolders = 0;
  // The first kMostUnreadNamed of those, with the reason for each (the root among them when it
  // could not be read).
  std::vector<TUnreadFolder> UnreadList;
  // The stop flag cut the walk short: the list holds what was ranked before the stop.
  bool Stopped = false;
  // The root itself could not be opened: the errno of the failure; 0 once it was (unread folders
  // below it only count among UnreadFolders).
  int RootError = 0;
  // The largest folders, largest first, when the request asked for them: after a stop, only
  // those done before it.
  const std::vector<TLargeFolder>& Folders;
};

// What a front end hears of a run: the engine tells, and never asks. Both are called on the
// thread that calls RunListing, and neither once it has returned.
class TRunObserver {
 public:
  virtual ~TRunObserver() = default;

  // How far the walk has come: called while it goes on, about twenty times a second (where the
  // calling thread walks itself, between its buffers of names); draw at most that often.
  virtual void ShowProgress(const TScanProgress& progress) = 0;
  // Once, when the walk has ended, complete or stopped; not when memory ran out.
  virtual void RunEnded(const TRunOutcome& outcome) = 0;
};

}  // namespace quarrow
