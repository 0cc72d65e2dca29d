/*
 * Checks reading a saved list back and comparing it with a current one. The SavedList tests hand
 * CSV text to ParseSavedList and look at the files or at the error, which names a line. The
 * ListComparison tests fill a TSavedList directly, so they don't depend on the parser, and pass
 * CompareWithSaved a callback that turns a saved date into a time or into nothing.
 */
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/FileList.h"
#include "engine/ListComparison.h"
#include "engine/SavedList.h"
#include "platform/LocaleSettings.h"

namespace quarrow {
namespace {

constexpr int64_t kSaved = 1700000000;  // 2023-11-14 22:13 UTC
constexpr std::string_view kHeader = "\xEF\xBB\xBFSize,\"Modified Date\",Name\r\n";

TEST(SavedList, ReadsWhatASaveWritesWithOrWithoutTheMarkAndWithEitherLineEnd) {
  // Inside quotes a doubled quote stands for one, so the first name, which ends in three quotes,
  // ends in a quote itself. Bytes that are not UTF-8 must come through unchanged, and an empty
  // date is accepted.
  const std::string lines =
      "0000000000001000,\" 2023-11-14 22:13\",\"/d/say \"\"hi\"\", ok,\"\"\"\r\n"
      "0000000000000010,\"14.11.2023 22.13\",\"/d/\xFF\x01\"\r\n"
      "0000000000000000,\"\",\"c:\\folder\\file.txt\"\r\n";
  std::string lf = lines;
  for (size_t at; (at = lf.find('\r')) != std::string::npos;) {
    lf.erase(at, 1);
  }
  // The mark takes the first 3 bytes of the header and the line end its last 2, hence size() - 5
  // for the bare header that gets a plain "\n".
  for (const std::string& content :
       {std::string(kHeader) + lines, std::string(kHeader.substr(3)) + lines,
        std::string(kHeader.substr(3, kHeader.size() - 5)) + "\n" + lf}) {
    const TSavedList list = ParseSavedList(content);
    ASSERT_EQ(list.Error, "");
    ASSERT_EQ(list.Files.size(), 3u);
    EXPECT_EQ(list.Files[0].Size, 1000);
    EXPECT_EQ(list.Files[0].DateField, " 2023-11-14 22:13");
    EXPECT_EQ(list.Files[0].Path, "/d/say \"hi\", ok,\"");
    EXPECT_EQ(list.Files[1].Path, "/d/\xFF\x01");
    EXPECT_EQ(list.Files[2].Path, "c:\\folder\\file.txt");
  }
  // A header with no lines after it is a valid, empty list, unlike an empty file.
  EXPECT_EQ(ParseSavedList(kHeader).Files.size(), 0u);
  EXPECT_EQ(ParseSavedList(kHeader).Error, "");
}

TEST(SavedList, RefusesWhatNoSaveWritesNamingTheLine) {
  const std::string head(kHeader);
  const struct {
    std::string Content;
    std::string Error;
  } cases[] = {
      {"", "line 1: the file is empty"},
      {"Name,Size\r\n/a,1\r\n", "line 1: not a list saved by Quarrow"},
      {head + "0000000000000001,\" 2023-11-14 22:13\",\"/a\"\r\n0000000000000001,\" 2023",
       "line 3: the file is cut short"},
      {head + "0000000000000001,\"x\",\"=HYPERLINK(\"\"http://e\"\")\"\r\n",
       "line 2: the name is not an absolute path"},
      {head + "1e3,\"x\",\"/a\"\r\n", "line 2: the size is not a number of bytes"},
      {head + "-1,\"x\",\"/a\"\r\n", "line 2: the size is not a number of bytes"},
      {head + "99999999999999999999,\"x\",\"/a\"\r\n", "line 2: the size is not a number"},
      {head + "1,x,\"/a\"\r\n", "line 2: the date is not a quoted field"},
      {head + "1,\"x\",\"/a\",more\r\n", "line 2: the name is not a quoted field"},
      {head + "1,\"x\",\"/a\r\n", "line 2: the name is not a quoted field"},
      {head + "\r\n", "line 2: the size is not a number"},
  };
  for (const auto& each : cases) {
    const TSavedList list = ParseSavedList(each.Content);
    // Only the beginning is compared, so an expected text may leave off the end of the message.
    EXPECT_EQ(list.Error.substr(0, each.Error.size()), each.Error) << each.Content;
    EXPECT_TRUE(list.Files.empty());
  }
}

TEST(ListComparison, TellsEachListedFileHowItChangedAndWhichSavedOnesItNoLongerHolds) {
  const TLocaleSettings locale;
  TFileList list(locale);
  list.Reset(10);
  // Both size and time differ here, and the size decides: the result is "+100", not "replaced".
  list.Offer(500, kSaved + 3600, "/d/", "grew");
  list.Offer(100, kSaved, "/d/", "shrank");
  list.Offer(300, kSaved, "/d/", "same");
  // Equal in size to the saved file but a day earlier, so only the date tells that it was
  // replaced.
  list.Offer(300, kSaved - 86400, "/d/", "older");
  list.Offer(7, kSaved, "/d/", "new");
  TSavedList saved;
  saved.Files = {{400, "saved-time", "/d/grew"},
                 {300, "saved-time", "/d/older"},
                 {300, "saved-time", "/d/same"},
                 {200, "saved-time", "/d/shrank"},
                 {90, "saved-time", "/d/unlisted"}};
  // Every saved date reads as the saved time; a date equal to the listed one is never read.
  const auto savedTime = [](std::string_view) -> std::optional<int64_t> { return kSaved; };
  const TListComparison comparison = CompareWithSaved(list, saved, savedTime);

  // Changes runs parallel to Entries(), smallest file first.
  ASSERT_EQ(comparison.Changes.size(), list.Entries().size());
  std::vector<std::string> seen;
  for (size_t at = 0; at < list.Entries().size(); ++at) {
    seen.push_back(std::string(list.Entries()[at].Path()) + " " +
                   ChangeText(comparison.Changes[at], locale));
  }
  EXPECT_EQ(seen, (std::vector<std::string>{"/d/new new", "/d/shrank -100", "/d/older replaced",
                                            "/d/same same", "/d/grew +100"}));
  // Unlisted holds indexes into saved.Files; 4 is "/d/unlisted".
  EXPECT_EQ(comparison.Unlisted, std::vector<size_t>{4});
  // A new file adds its whole size, 7, while the 90 bytes of the unlisted one are not subtracted.
  EXPECT_EQ(comparison.TotalGrowth, 100 - 100 + 0 + 0 + 7);
}

TEST(ListComparison, ADateThatCannotBeReadBackComparesBySizeAlone) {
  const TLocaleSettings locale;
  TFileList list(locale);
  list.Reset(10);
  list.Offer(10, 0, "/d/", "a");
  TSavedList saved;
  saved.Files = {{10, "unreadable", "/d/a"}};
  // The callback yields no time, so the equal size of 10 is enough for Same.
  const auto comparison =
      CompareWithSaved(list, saved, [](std::string_view) { return std::optional<int64_t>(); });
  EXPECT_EQ(comparison.Changes[0].Change, TChange::Same);
}

}  // namespace
}  // namespace quarrow
