#include "engine/ReportText.h"

#include <algorithm>

#include "platform/NumberFormat.h"

namespace quarrow {

namespace {

constexpr int kSizeWidth = 16;

// Room for every line of the list: the grouped size is never longer than that of the largest
// magnitude, at one end of the list or the other.
size_t LinesLength(const TFileList::TEntries& entries, const TLocaleSettings& locale) {
  if (entries.empty()) {
    return 0;
  }
  const size_t sizeLength =
      std::max(FormatGrouped(entries.front().Size(), kSizeWidth, locale).size(),
               FormatGrouped(entries.back().Size(), kSizeWidth, locale).size());
  size_t length = 0;
  for (const TEntryKey& key : entries) {
    length += sizeLength + key.Tail().size() + 3;  // two commas and the line end
  }
  return length;
}

}  // namespace

void AppendShownPath(std::string& out, std::string_view path) {
  const size_t start = out.size();
  out += path;
  std::replace_if(
      out.begin() + static_cast<std::ptrdiff_t>(start), out.end(),
      [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return byte < 0x20 || byte == 0x7F;
      },
      '?');
}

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
  const std::string summary = SummaryLine(fileCount, locale);
  std::string text;
  text.reserve(LinesLength(entries, locale) + summary.size() + 2);
  for (auto key = entries.rbegin(); key != entries.rend(); ++key) {
    // Sorted keys lie anywhere in memory: fetching a few lines ahead keeps the copy from waiting.
    if (entries.rend() - key > 8) {
      __builtin_prefetch(key[8].Tail().data());
    }
    AppendReportLine(text, *key, locale);
    text += '\n';
  }
  text += '\n';
  text += summary;
  text += '\n';
  return text;
}

std::string RunTimeText(double seconds, const TLocaleSettings& locale) {
  return "Run time: " + FormatFixed(seconds, 6, 1, locale) + " seconds";
}

}  // namespace quarrow
