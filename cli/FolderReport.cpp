/*
 * Writes the report of the largest folders in the order given, gathering lines into one string to
 * save on writes. AppendFolderLine leaves out the line end, which WriteFolderReport adds.
 */
#include "cli/FolderReport.h"

#include <algorithm>
#include <cstddef>

#include "engine/ReportText.h"
#include "engine/ShownPath.h"
#include "platform/NumberFormat.h"

namespace quarrow {

namespace {

constexpr int kSizeWidth = 16;
constexpr int kFilesWidth = 17;
// The folders are written out this many lines at a time.
constexpr size_t kLinesPerWrite = 4096;

}  // namespace

void AppendFolderLine(std::string& out, const TLargeFolder& folder, bool onDisk,
                      const TLocaleSettings& locale) {
  AppendGrouped(out, onDisk ? folder.Total.SpaceOnDisk : folder.Total.Size, kSizeWidth, locale);
  out += ',';
  AppendGrouped(out, folder.Total.Files, kFilesWidth, locale);
  // Both forms are equally wide, seven characters between the commas, so the paths stay aligned.
  out += folder.Total.Partial ? ",partial," : ",       ,";
  AppendShownPath(out, folder.Path);
}

int WriteFolderReport(TTextOutput& output, const std::vector<TLargeFolder>& folders,
                      int64_t fileCount, bool onDisk, const TLocaleSettings& locale) {
  std::string text;
  for (size_t at = 0; at < folders.size(); ++at) {
    AppendFolderLine(text, folders[at], onDisk, locale);
    text += '\n';
    // Counting from at + 1 makes each batch a full 4,096 lines. Of 5,000 folders, 4,096 are
    // written here and the other 904 go out with the summary below.
    if ((at + 1) % kLinesPerWrite == 0) {
      if (const int error = output.Write(text); error != 0) {
        return error;
      }
      text.clear();
    }
  }
  text += '\n' + SummaryLine(fileCount, locale) + '\n';
  if (std::any_of(folders.begin(), folders.end(),
                  [](const TLargeFolder& folder) { return folder.Total.Partial; })) {
    text += "partial: a part of the folder could not be read; its total counts the rest\n";
  }
  return output.Write(text);
}

}  // namespace quarrow
