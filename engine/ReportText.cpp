#include "engine/ReportText.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "engine/InOrderOnCores.h"
#include "engine/OnCores.h"
#include "engine/ShownPath.h"
#include "platform/Cores.h"
#include "platform/HugePages.h"
#include "platform/NumberFormat.h"

namespace quarrow {

namespace {

constexpr int kSizeWidth = 16;

// The report's lines, largest first, are written in parts of this many lines, each on a core.
constexpr size_t kLinesPerPart = size_t{1} << 15;

// Parts of this many lines are written out while the next are made, on every core; a few parts
// per core are held at once.
constexpr size_t kLinesPerWrittenPart = size_t{1} << 13;
constexpr size_t kPartsAheadPerCore = 2;

// Appends lines [first, last) of the report, counted from the largest file, each ended by '\n'.
void AppendPart(std::string& text, const TFileList::TEntries& entries, size_t first, size_t last,
                const TLocaleSettings& locale) {
  for (size_t at = first; at < last; ++at) {
    // Sorted keys lie anywhere in memory: fetching a few lines ahead keeps the copy from waiting.
    if (at + 8 < entries.size()) {
      __builtin_prefetch(entries[entries.size() - 9 - at].Tail().data());
    }
    AppendReportLine(text, entries[entries.size() - 1 - at], locale);
    text += '\n';
  }
}

std::string PartText(const TFileList::TEntries& entries, size_t first, size_t last,
                     const TLocaleSettings& locale) {
  size_t expected = 0;
  for (size_t at = first; at < last; ++at) {
    expected += kSizeWidth + entries[entries.size() - 1 - at].Tail().size() + 3;
  }
  std::string text;
  text.reserve(expected);
  AdviseHugePages(text.data(), text.capacity());
  AppendPart(text, entries, first, last, locale);
  return text;
}

}  // namespace

void AppendReportLine(std::string& out, const TEntryKey& key, const TLocaleSettings& locale) {
  AppendGrouped(out, key.Size(), kSizeWidth, locale);
  out += ',';
  out += key.DateField();
  out += ',';
  AppendShownPath(out, key.Path());
}

std::string SummaryLine(int64_t fileCount, const TLocaleSettings& locale) {
  return FormatGrouped(fileCount, 0, locale) + " file sizes checked";
}

std::string ReportText(const TFileList& list, int64_t fileCount, const TLocaleSettings& locale) {
  const TFileList::TEntries& entries = list.Entries();
  std::vector<std::string> parts((entries.size() + kLinesPerPart - 1) / kLinesPerPart);
  ForEachOnCores(parts.size(), [&](size_t part) {
    const size_t first = part * kLinesPerPart;
    parts[part] = PartText(entries, first, std::min(first + kLinesPerPart, entries.size()), locale);
  });
  size_t length = 0;
  for (const std::string& part : parts) {
    length += part.size();
  }
  const std::string summary = '\n' + SummaryLine(fileCount, locale) + '\n';
  std::string text;
  text.reserve(length + summary.size());
  AdviseHugePages(text.data(), text.capacity());
  for (std::string& part : parts) {
    text += part;
    std::string().swap(part);
  }
  text += summary;
  return text;
}

void WriteReport(const TFileList& list, int64_t fileCount, const TLocaleSettings& locale,
                 const std::function<void(std::string_view)>& write) {
  const TFileList::TEntries& entries = list.Entries();
  const size_t parts = (entries.size() + kLinesPerWrittenPart - 1) / kLinesPerWrittenPart;
  MakeOnCoresUseInOrder<std::string>(
      parts, kPartsAheadPerCore * AvailableCores(),
      [&](size_t part, std::string& text) {
        const size_t from = part * kLinesPerWrittenPart;
        text.clear();
        AppendPart(text, entries, from, std::min(from + kLinesPerWrittenPart, entries.size()),
                   locale);
      },
      [&](const std::string& text) { write(text); });
  write('\n' + SummaryLine(fileCount, locale) + '\n');
}

std::string RunTimeText(double seconds, const TLocaleSettings& locale) {
  return "Run time: " + FormatFixed(seconds, 6, 1, locale) + " seconds";
}

}  // namespace quarrow
