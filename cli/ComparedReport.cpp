/*
 * Writes the report of a run compared with a saved list: the listed files with their changes, the
 * saved files that are gone, then the summary and the total growth. Each line is written on its
 * own, and the first failed write ends the report with its errno.
 */
#include "cli/ComparedReport.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "engine/ListComparison.h"
#include "engine/ReportText.h"
#include "engine/ShownPath.h"
#include "platform/NumberFormat.h"

namespace quarrow {

namespace {

constexpr int kSizeWidth = 16;
constexpr size_t kChangeWidth = 16;

void AppendLine(std::string& out, int64_t size, std::string_view dateField, std::string_view change,
                std::string_view path, const TLocaleSettings& locale) {
  AppendGrouped(out, size, kSizeWidth, locale);
  out += ',';
  out += dateField;
  out += ',';
  // A change longer than the column is written whole, pushing the path to the right, rather than
  // cut.
  if (change.size() < kChangeWidth) {
    out.append(kChangeWidth - change.size(), ' ');
  }
  out += change;
  out += ',';
  AppendShownPath(out, path);
  out += '\n';
}

}  // namespace

int WriteComparedReport(TTextOutput& output, const TFileList& list, int64_t fileCount,
                        const TSavedList& saved, const TComparedRun& compared,
                        const TLocaleSettings& locale) {
  const auto& entries = list.Entries();
  const auto& changes = compared.Comparison.Changes;
  std::string lines;
  // The entries run from the lowest rank to the highest, hence the walk from the back; Changes
  // runs parallel to them, so one index serves both.
  for (size_t at = entries.size(); at-- > 0;) {
    lines.clear();
    AppendLine(lines, entries[at].Size(), entries[at].DateField(), ChangeText(changes[at], locale),
               entries[at].Path(), locale);
    if (const int error = output.Write(lines); error != 0) {
      return error;
    }
  }
  // Gone holds indexes into saved.Files, so saved must be the very list the comparison was made
  // with.
  for (const size_t at : compared.Gone) {
    const TSavedFile& file = saved.Files[at];
    lines.clear();
    AppendLine(lines, file.Size, file.DateField, "gone", file.Path, locale);
    if (const int error = output.Write(lines); error != 0) {
      return error;
    }
  }
  const TEntryChange total{.Change = TChange::Grew, .Growth = compared.Comparison.TotalGrowth};
  lines = "\n" + SummaryLine(fileCount, locale) + "\nGrowth of the listed files: " +
          (total.Growth == 0 ? std::string("0") : ChangeText(total, locale)) + " bytes\n";
  return output.Write(lines);
}

}  // namespace quarrow
