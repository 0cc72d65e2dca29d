#include "engine/ReportText.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "platform/NumberFormat.h"

namespace quarrow {

namespace {

constexpr int kSizeWidth = 16;

bool IsControl(char c) {
  const auto byte = static_cast<unsigned char>(c);
  return byte < 0x20 || byte == 0x7F;
}

// Eight bytes at a time, as nearly every path has none: a byte below 0x20 borrows into its top
// bit when 0x20 is taken from it, and 0x7F becomes zero when flipped by 0x7F.
bool HasControl(std::string_view text) {
  constexpr uint64_t kOnes = 0x0101010101010101;
  constexpr uint64_t kTops = 0x8080808080808080;
  size_t at = 0;
  for (; at + sizeof(uint64_t) <= text.size(); at += sizeof(uint64_t)) {
    uint64_t bytes;
    std::memcpy(&bytes, text.data() + at, sizeof bytes);
    const uint64_t flipped = bytes ^ 0x7F * kOnes;
    if ((((bytes - 0x20 * kOnes) & ~bytes) | ((flipped - kOnes) & ~flipped)) & kTops) {
      return true;
    }
  }
  return std::any_of(text.begin() + static_cast<std::ptrdiff_t>(at), text.end(), IsControl);
}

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
  if (HasControl(path)) {
    std::replace_if(out.begin() + static_cast<std::ptrdiff_t>(start), out.end(), IsControl, '?');
  }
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
