#pragma once

#include "engine/FileList.h"
#include "platform/TextOutput.h"

namespace quarrow {

// One record per ranked file, largest first: the size in bytes, a tab, the last-write time in
// whole seconds since the epoch, a tab, the exact path bytes, a NUL. Returns 0 or the errno of the
// write that failed.
int WriteNullRecords(TTextOutput& output, const TFileList& list);

}  // namespace quarrow
