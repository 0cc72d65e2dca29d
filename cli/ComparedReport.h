#pragma once

#include <cstdint>

#include "actions/SavedListFile.h"
#include "engine/FileList.h"
#include "engine/SavedList.h"
#include "platform/LocaleSettings.h"
#include "platform/TextOutput.h"

namespace quarrow {

// The report with the change against a saved list between the date and the path, in 16
// characters ("%16.0n,%17s,%16s,%s": "new", "+1,024", "-3", "same", "replaced"); then a line for
// each saved file that is gone (its saved size and date, "gone"), an empty line, the summary line
// and "Growth of the listed files: +1,024 bytes". Returns 0 or the errno of the failed write.
int WriteComparedReport(TTextOutput& output, const TFileList& list, int64_t fileCount,
                        const TSavedList& saved, const TComparedRun& compared,
                        const TLocaleSettings& locale);

}  // namespace quarrow
