#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace quarrow {

// How far a walk has come, handed to the front end as often as once per folder; it decides what to
// show and how often (drawing per folder would cost more than the walk).
struct TScanProgress {
  int64_t FileCount = 0;
  uint64_t EntriesSeen = 0;      // files and folders met so far
  uint64_t ExpectedEntries = 0;  // the filesystem's count of used inodes; 0 when unknown
  std::string Folder;            // a folder being read
};

// The window operations: everything a run needs of the front end that drives it. The window
// implements them with its controls, the terminal front end over stdout and stderr, tests with a
// recorder. All are called on the thread that calls RunListing; none is called once it returned.
// The stop flag is not among them: it is the run state's Tag, which any thread may set.
class TListingWindow {
 public:
  virtual ~TListingWindow() = default;

  // The root path of the selected drive: a folder path ending in the folder separator; empty when
  // none is selected.
  virtual std::string RootPath() = 0;
  // The number field's value: how many files to rank.
  virtual int32_t NumberValue() = 0;
  virtual void ClearResult() = 0;
  // Appends the whole report at once: lines, each ended by '\n'; in parts of whole lines, one
  // call each, where TakesReportInParts.
  virtual void AppendLines(std::string_view lines) = 0;
  // A front end that writes the report out as it comes need not hold all of it.
  virtual bool TakesReportInParts() const { return false; }
  // Caret to the very start with nothing selected, so the first line shows.
  virtual void CaretToStart() = 0;
  virtual void ShowStop(bool visible) = 0;
  virtual void SetBusyCursor(bool busy) = 0;
  virtual void SetRunTimeText(const std::string& text) = 0;
  // How far the walk has come: called while it goes on, as often as once per folder and at least
  // about ten times a second; draw at most that often.
  virtual void ShowProgress(const TScanProgress& progress) = 0;
  // After the report, also when 0: the folders passed over because they, or part of them, could
  // not be read.
  virtual void ShowUnreadFolders(int64_t count) = 0;
};

}  // namespace quarrow
