#pragma once

#include <string>

#include "engine/EntryKey.h"
#include "engine/FileList.h"

namespace quarrow {

// One data line of the CSV file, without its line end: the 16-digit size field, the date field in
// double quotes (leading blanks kept) and the path in double quotes, any '"' in either doubled.
std::string CsvLine(const TEntryKey& key);

// Writes the ranked list, largest first, under the header Size,"Modified Date",Name, every line
// ended by CR LF. The content goes to a temporary file beside `fileName`, which replaces the target
// only once complete: a failed save leaves an earlier file as it was and no partial file behind.
// Returns 0, or the errno of the step that failed.
int SaveCsvFile(const TFileList& list, const std::string& fileName);

// The message for a failed save: "Invalid filename", "File access denied", "Too many open files"
// or "I/O error N", chosen by the meaning of the errno.
std::string SaveErrorText(int error);

}  // namespace quarrow
