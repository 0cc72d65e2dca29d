#include "engine/ReportText.h"

#include "platform/NumberFormat.h"

namespace quarrow {

void AppendShownPath(std::string& out, std::string_view path) {
  for (const char c : path) {
    const auto byte = static_cast<unsigned char>(c);
    out += byte < 0x20 || byte == 0x7F ? '?' : c;
  }
}

void AppendReportLine(std::string& out, const TEntryKey& key, const TLocaleSettings& locale) {
  out += FormatGrouped(key.Size(), 16, locale);
  out += ',';
  out += key.DateField();
  out += ',';
  AppendShownPath(out, key.Path());
}

std::string SummaryLine(int64_t fileCount, const TLocaleSettings& locale) {
  return FormatGrouped(fileCount, 0, locale) + " file sizes checked";
}

std::string ReportText(const TFileList& list, int64_t fileCount, const TLocaleSettings& locale) {
  std::string text;
  text.reserve(list.Count() * 96 + 64);
  for (auto key = list.Entries().rbegin(); key != list.Entries().rend(); ++key) {
    AppendReportLine(text, *key, locale);
    text += '\n';
  }
  text += '\n';
  text += SummaryLine(fileCount, locale);
  text += '\n';
  return text;
}

std::string RunTimeText(double seconds, const TLocaleSettings& locale) {
  return "Run time: " + FormatFixed(seconds, 6, 1, locale) + " seconds";
}

}  // namespace quarrow
