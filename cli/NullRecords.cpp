/*
 * Writes the listed files as NUL-ended records, from the end of the list to its beginning, and
 * stops at the first write that fails.
 */
#include "cli/NullRecords.h"

#include <string>
#include <vector>

#include "engine/EntryKey.h"

namespace quarrow {

int WriteNullRecords(TTextOutput& output, const TFileList& list) {
  std::string record;
  for (auto key = list.Entries().rbegin(); key != list.Entries().rend(); ++key) {
    record = std::to_string(key->Size());
    record += '\t';
    record += std::to_string(key->Mtime());
    record += '\t';
    // The path comes last and unescaped: a reader that splits at the first two tabs keeps any tabs
    // within it.
    record += key->Path();
    record += '\0';
    if (const int error = output.Write(record); error != 0) {
      return error;
    }
  }
  return 0;
}

}  // namespace quarrow
