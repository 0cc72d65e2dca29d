#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "engine/EntryKey.h"
#include "engine/FileList.h"
#include "engine/ShownPath.h"
#include "platform/LocaleSettings.h"

namespace quarrow {

// A report line, "%16.0n,%17s,%s": the size grouped and right-aligned in 16 characters (wider, not
// cut, from 1,000,000,000,000 bytes on), the date field as stored, the path as AppendShownPath
// shows it, so that no name can split, forge or reorder a line. Appended to `out` with no line
// end.
void AppendReportLine(std::string& out, const TEntryKey& key, const TLocaleSettings& locale);

// "%.0n file sizes checked".
std::string SummaryLine(int64_t fileCount, const TLocaleSettings& locale);

// The whole report: a line per ranked file, largest first, an empty line, the summary line; every
// line ended by '\n'.
std::string ReportText(const TFileList& list, int64_t fileCount, const TLocaleSettings& locale);

// The same report handed to `write` in order, in parts of whole lines, as they are made on
// several cores: only a few parts are held at once.
void WriteReport(const TFileList& list, int64_t fileCount, const TLocaleSettings& locale,
                 const std::function<void(std::string_view)>& write);

// "Run time: %6.1f seconds".
std::string RunTimeText(double seconds, const TLocaleSettings& locale);

}  // namespace quarrow
