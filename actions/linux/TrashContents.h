#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace quarrow {

// What the user's trash holds on one drive, for a question that offers to empty it.
struct TTrashContents {
  // The trash folders measured, each holding files/ and info/: those the walk passes over.
  std::vector<std::string> Folders;
  int64_t Items = 0;  // entries of their files/ folders: a folder moved to the trash is one
  int64_t Bytes = 0;  // the sizes of all the files below those entries
  // The blocks those entries take (st_blocks x 512, folders included): what emptying gives back,
  // less what other links to the same files keep.
  int64_t SpaceOnDisk = 0;
};

// The contents of the user's trash folders on the mount that holds `rootPath` (OwnTrashFolders):
// each folder is found again only while it is the one the walk knows, files/ is read without
// following a link, and nothing on another filesystem is counted. Reads every entry below: call
// it off the window's thread.
TTrashContents MeasureTrash(const std::string& rootPath);

}  // namespace quarrow
