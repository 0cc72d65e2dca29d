#pragma once

#include <string>

#include "engine/EntryKey.h"
#include "engine/FileList.h"
#include "platform/TextOutput.h"

namespace quarrow {

// One data line of the CSV file, without its line end: the 16-digit size field, the date field in
// double quotes (leading blanks kept) and the path in double quotes, any '"' in either doubled.
std::string CsvLine(const TEntryKey& key);

// Writes the UTF-8 byte order mark, then the ranked list, largest first, under the header
// Size,"Modified Date",Name, every line ended by CR LF. Returns 0 or the errno of the write that
// failed.
int WriteCsvTo(TTextOutput& output, const TFileList& list);

// How a save meets a pipe that no process reads yet: it fails at once with ENXIO, so that a
// window never hangs, or it waits for a reader (on a terminal, where Ctrl-C ends the wait).
enum class TPipeReader { Require, Await };

// Saves the CSV as WriteCsvTo writes it. The content goes to a temporary file beside the target,
// which replaces it only once complete: a failed save leaves an earlier file as it was and no
// partial file behind, nor does a signal that ends the program during the save. A symbolic link
// is followed to the file it names, which is created when missing, unless the kernel's link
// protection would refuse it (EACCES: another user's link in a sticky folder that all may write);
// a file keeps the owner and mode it had, read from the file itself, and only when the name still
// holds that file at the end (else EAGAIN). A device or pipe is written to. Returns 0, or the
// errno of the step that failed.
int SaveCsvFile(const TFileList& list, const std::string& fileName,
                TPipeReader pipeReader = TPipeReader::Require);

// The message for a failed save, chosen by the meaning of the errno: "Invalid filename", "File
// access denied" or "Too many open files"; else the system's words for it after the file's name
// (its control characters shown as '?'), "list.csv: No space left on device".
std::string SaveErrorText(int error, const std::string& fileName = "");

}  // namespace quarrow
