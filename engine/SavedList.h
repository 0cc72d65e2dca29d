#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace quarrow {

// A file as a saved list names it.
struct TSavedFile {
  int64_t Size = 0;
  std::string DateField;  // as saved, leading blanks kept
  std::string Path;       // the exact bytes
};

// A CSV file as Quarrow saves it, read back: its files in the file's order (largest first), or,
// where the text is no such list, why, naming the line ("line 7: ...") and with Files empty.
struct TSavedList {
  std::vector<TSavedFile> Files;
  std::string Error;
};

// Reads what a save wrote, in any locale: the byte order mark is optional, lines end in CR LF or
// LF alone, and every line, the last included, must be whole. A path must be absolute, so a cell
// that a spreadsheet would take for a formula is refused rather than read as a file.
TSavedList ParseSavedList(std::string_view content);

}  // namespace quarrow
