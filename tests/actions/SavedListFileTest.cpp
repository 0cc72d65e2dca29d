/*
 * Saves a list as CSV, reads it back and compares the two, then covers the reader's error texts
 * and the comparison of a saved list with a new run. Data goes from a TFileList through
 * SaveCsvFile to a file in a temporary folder and back through ReadSavedList. The comparison test
 * fills its TSavedList by hand, with paths in a real tree, since the answer depends on what the
 * disk holds.
 */
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "actions/CsvExport.h"
#include "actions/SavedListFile.h"
#include "engine/EntryKey.h"
#include "engine/FileList.h"
#include "engine/SavedList.h"
#include "platform/DateParse.h"
#include "platform/LocaleSettings.h"
#include "tests/support/TempTree.h"
#include "tests/support/ZoneForTest.h"

namespace quarrow {
namespace {

TLocaleSettings DateLocale(std::string dateFormat, std::string timeSep) {
  TLocaleSettings locale;
  locale.ThousandsSep = ",";
  locale.DateFormat = std::move(dateFormat);
  locale.TimeSep = std::move(timeSep);
  return locale;
}

TEST(SavedListFile, ASavedListReadsBackExactlyInEveryLocale) {
  const test::TZoneForTest zone("Europe/Berlin");
  const test::TTempTree folder;
  const std::string fileName = folder.PathOf("list.csv");
  const std::vector<TLocaleSettings> locales = {
      DateLocale("%Y-%m-%d", ":"), DateLocale("%d.%m.%Y", ":"), DateLocale("%m/%d/%Y", ":"),
      DateLocale("%Y/%m/%d", "."), DateLocale("%e %b %Y", ":"), DateLocale("%d-%m-%Y", "h"),
  };
  // 1711846800 is 2024-03-31 01:00 UTC, the second at which Berlin's clocks go from 02:00 to
  // 03:00; -2208988800 is the start of 1900 and 4102444800 that of 2100, in UTC.
  const int64_t times[] = {1700000000, 0, -2208988800, 4102444800, 1711846800};
  for (const TLocaleSettings& locale : locales) {
    TFileList list(locale);
    list.Reset(10);
    list.Offer(int64_t{1} << 40, times[0], "/d/", "quote \" and, comma");
    list.Offer(5, times[1], "/d/", "line\nbreak\r");
    list.Offer(5, times[2], "/d/\xFF\xFE/", "not utf-8");
    list.Offer(0, times[3], "/d/", "empty");
    list.Offer(77, times[4], "/d/", "summer time");
    ASSERT_EQ(SaveCsvFile(list, fileName), 0);

    const TSavedList saved = ReadSavedList(fileName);
    ASSERT_EQ(saved.Error, "") << locale.DateFormat;
    ASSERT_EQ(saved.Files.size(), list.Count());
    for (size_t at = 0; at < saved.Files.size(); ++at) {
      // The saved rows run opposite to Entries(): with five files, row 0 is compared with entry 4.
      const TEntryKey& key = list.Entries()[list.Count() - 1 - at];
      EXPECT_EQ(saved.Files[at].Size, key.Size());
      EXPECT_EQ(saved.Files[at].DateField, key.DateField());
      EXPECT_EQ(saved.Files[at].Path, key.Path());
      // The date text holds no seconds, so the time read back is the listed one cut to the minute:
      // 1700000000 comes back as 1699999980.
      EXPECT_EQ(ParseDateText(saved.Files[at].DateField, locale), key.Mtime() - key.Mtime() % 60)
          << locale.DateFormat << " " << key.DateField();
    }
  }
}

TEST(SavedListFile, AFileThatCannotBeReadOrIsNoSavedListSaysSoByName) {
  const test::TTempTree folder;
  EXPECT_EQ(ReadSavedList(folder.PathOf("missing.csv")).Error,
            folder.PathOf("missing.csv") + ": No such file or directory");
  std::ofstream(folder.PathOf("other.csv")) << "a,b\r\n1,2\r\n";
  // Searching from position 0 with rfind matches at the start alone, so the message may go on
  // after these words.
  EXPECT_EQ(
      ReadSavedList(folder.PathOf("other.csv"))
          .Error.rfind(folder.PathOf("other.csv") + ", line 1: not a list saved by Quarrow", 0),
      0u);
}

TEST(SavedListFile, SavedFilesNotListedAreGoneOnlyWhereNothingHasTheirPath) {
  const test::TTempTree tree;
  tree.File("still/there", 10);
  // A link is present even when its target is not, so this path must not be reported as gone.
  tree.Symlink("dangling", "nowhere");
  const TLocaleSettings locale;
  TFileList list(locale);
  list.Reset(10);
  TSavedList saved;
  saved.Files = {{10, "", tree.PathOf("still/there")},
                 {10, "", tree.PathOf("dangling")},
                 {10, "", tree.PathOf("removed")},
                 {10, "", tree.PathOf("still/there/below")},
                 {10, "", tree.PathOf("nofolder/file")}};
  const TComparedRun run = CompareRunWithSaved(list, saved, locale);
  // Gone holds indexes into saved.Files; the two paths still on disk, 0 and 1, are merely counted.
  EXPECT_EQ(run.Gone, (std::vector<size_t>{2, 3, 4}));
  EXPECT_EQ(run.NoLongerListed, 2u);
}

}  // namespace
}  // namespace quarrow
