/*
 * Checks how result rows are sorted, worded and removed, on small lists of made-up files. The
 * fixture fills a file list and hands it to the rows; the tests then sort the rows and read them
 * back as text. Ranks count the list's entries from the largest, while rows count from the top of
 * the current sort, so the two agree only in some orders.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/FileList.h"
#include "platform/LocaleSettings.h"
#include "windows/ResultRows.h"

namespace quarrow {

using namespace winwindow;
namespace {

class ResultRowsTest : public ::testing::Test {
 protected:
  ResultRowsTest() {
    FLocale.DateFormat = "%Y-%m-%d";
    FList.Reset(10);
    // Two of one size, so that their tie shows (the later date first); names and folders out of
    // the size order.
    FList.Offer(5000, 300, "c:\\b\\", "Zeta.bin");
    FList.Offer(4000, 100, "c:\\", "alpha.txt");
    FList.Offer(4000, 200, "c:\\a\\", "beta.txt");
    FList.Offer(3000, 400, "c:\\b\\", "gamma.iso");
    FRows.SetListOf(FList);
  }

  // The rows' names, top to bottom.
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (size_t row = 0; row < FRows.Count(); ++row) {
      names.push_back(FRows.Text(row, TResultRows::kNameColumn));
    }
    return names;
  }

  // The locale comes first because members are built in order of declaration and the two below are
  // built from it.
  TLocaleSettings FLocale;
  TFileList FList{FLocale};
  TResultRows FRows{FLocale};
};

using TNames = std::vector<std::string>;

// Ascending size is the exact reverse of descending, ties included: beta.txt (date 200) is above
// alpha.txt (date 100) in one and below it in the other. By name, "Zeta.bin" comes after
// "gamma.iso", so capitals do not sort ahead of small letters.
TEST_F(ResultRowsTest, SortedByEachColumnEitherWayTiesLargestFirst) {
  const struct {
    int Column;
    bool Descending;
    TNames Order;
  } cases[] = {
      {TResultRows::kSizeColumn, true, {"Zeta.bin", "beta.txt", "alpha.txt", "gamma.iso"}},
      {TResultRows::kSizeColumn, false, {"gamma.iso", "alpha.txt", "beta.txt", "Zeta.bin"}},
      {TResultRows::kModifiedColumn, true, {"gamma.iso", "Zeta.bin", "beta.txt", "alpha.txt"}},
      {TResultRows::kNameColumn, false, {"alpha.txt", "beta.txt", "gamma.iso", "Zeta.bin"}},
      {TResultRows::kNameColumn, true, {"Zeta.bin", "gamma.iso", "beta.txt", "alpha.txt"}},
      // c:\ before c:\a before c:\b; within c:\b the larger first.
      {TResultRows::kFolderColumn, false, {"alpha.txt", "beta.txt", "Zeta.bin", "gamma.iso"}},
  };
  for (const auto& c : cases) {
    FRows.Sort(c.Column, c.Descending);
    EXPECT_EQ(Names(), c.Order) << c.Column << " " << c.Descending;
  }
}

// Largest first puts beta.txt in row 1. Its time of 200 seconds is 3 minutes 20 seconds past
// midnight, shown as 00:03.
TEST_F(ResultRowsTest, CellTextsWithTheRootsSeparatorKept) {
  FRows.Sort(TResultRows::kSizeColumn, true);
  EXPECT_EQ(FRows.Text(0, TResultRows::kSizeColumn), "5.0 kB");
  EXPECT_EQ(FRows.Text(0, TResultRows::kFolderColumn), "c:\\b");
  EXPECT_EQ(FRows.Text(1, TResultRows::kFolderColumn), "c:\\a");
  EXPECT_EQ(FRows.Text(2, TResultRows::kFolderColumn), "c:\\");
  // The date field without the blanks that right-align it in the report.
  EXPECT_EQ(FRows.Text(1, TResultRows::kModifiedColumn), "1970-01-01 00:03");
}

TEST_F(ResultRowsTest, ARemovedEntrysRowGoesInAnySort) {
  for (const int column : {TResultRows::kSizeColumn, TResultRows::kNameColumn}) {
    FList.Reset(10);
    FList.Offer(5000, 300, "c:\\b\\", "Zeta.bin");
    FList.Offer(4000, 100, "c:\\", "alpha.txt");
    FList.Offer(3000, 400, "c:\\b\\", "gamma.iso");
    // The sort is chosen before the list is handed over, so the expected order also shows that
    // SetListOf keeps it.
    FRows.Sort(column, TResultRows::DescendingFirst(column));
    FRows.SetListOf(FList);
    const size_t rank = 1;  // alpha.txt
    // The entry leaves the list first, then the rows are told the rank it had there.
    ASSERT_TRUE(FList.Remove("c:\\alpha.txt", 4000));
    FRows.RemoveRank(rank);
    const TNames expected = column == TResultRows::kSizeColumn ? TNames{"Zeta.bin", "gamma.iso"}
                                                               : TNames{"gamma.iso", "Zeta.bin"};
    EXPECT_EQ(Names(), expected) << column;
    // By name, Zeta.bin (rank 0) is in row 1, so RowOf and Rank must still undo each other after
    // the removal.
    EXPECT_EQ(FRows.Rank(FRows.RowOf(0)), 0u);
  }
}

}  // namespace
}  // namespace quarrow
