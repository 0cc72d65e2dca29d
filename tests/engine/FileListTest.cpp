#include <gtest/gtest.h>

#include <algorithm>
#include <compare>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <iterator>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

#include "engine/EntryKey.h"
#include "engine/FileList.h"
#include "platform/DateText.h"
#include "platform/LocaleSettings.h"

namespace quarrow {
namespace {

class FileListTest : public ::testing::Test {
 protected:
  FileListTest() { FLocale.DateFormat = "%Y-%m-%d"; }

  // The ranked list largest first, as "size path".
  std::vector<std::string> Ranked() const {
    std::vector<std::string> ranked;
    for (auto key = FList.Entries().rbegin(); key != FList.Entries().rend(); ++key) {
      ranked.push_back(std::to_string(key->Size()) + " " + std::string(key->Path()));
    }
    return ranked;
  }

  TLocaleSettings FLocale;
  TFileList FList{FLocale};
};

using Ranking = std::vector<std::string>;

TEST_F(FileListTest, KeepsTheLargestAndTracksTheSmallest) {
  FList.Reset(2);
  FList.Offer(5000000, 0, "/d/", "a");
  FList.Offer(6000000, 0, "/d/", "b");
  FList.Offer(100000, 0, "/d/", "c");
  EXPECT_EQ(Ranked(), (Ranking{"6000000 /d/b", "5000000 /d/a"}));
  EXPECT_EQ(FList.MinSize(), 5000000);
}

// Files of one size at the boundary: the greatest keys stay, whichever came first, so a walk
// that reads folders in any order ranks the same files.
TEST_F(FileListTest, AtTheBoundaryTheKeyOrderDecides) {
  const std::vector<std::string> orders[] = {
      {"b", "a", "c", "a"}, {"c", "b", "a"}, {"a", "c", "b"}};
  for (const auto& order : orders) {
    FList.Reset(2);
    for (const std::string& name : order) {
      FList.Offer(10, 0, "/", name);
    }
    FList.Offer(5, 0, "/", "smaller");
    EXPECT_EQ(Ranked(), (Ranking{"10 /c", "10 /b"}));
    EXPECT_EQ(FList.MinSize(), 10);
  }
}

TEST_F(FileListTest, EvictsTheFirstInKeyOrder) {
  FList.Reset(3);
  FList.Offer(10, 1700000000, "/", "b");
  FList.Offer(10, 1600000000, "/", "z");  // earlier date text sorts first
  FList.Offer(10, 1600000000, "/", "y");
  FList.Offer(20, 0, "/", "big");
  EXPECT_EQ(Ranked(), (Ranking{"20 /big", "10 /b", "10 /z"}));
  EXPECT_EQ(FList.MinSize(), 10);
}

TEST_F(FileListTest, ZeroByteFilesEnterWhileThereIsRoom) {
  FList.Reset(2);
  FList.Offer(0, 0, "/", "empty");
  FList.Offer(7, 0, "/", "seven");
  EXPECT_EQ(Ranked(), (Ranking{"7 /seven", "0 /empty"}));
  EXPECT_EQ(FList.MinSize(), 0);
}

TEST_F(FileListTest, ADuplicateKeyChangesNothing) {
  FList.Reset(2);
  FList.Offer(10, 0, "/", "a");
  FList.Offer(20, 0, "/", "b");
  FList.Offer(20, 0, "/", "b");  // would evict "a" for nothing
  EXPECT_EQ(Ranked(), (Ranking{"20 /b", "10 /a"}));
}

TEST_F(FileListTest, NamesDifferingOnlyInCaseAreBothKept) {
  FList.Reset(5);
  FList.Offer(10, 0, "/", "Readme");
  FList.Offer(10, 0, "/", "README");
  FList.Offer(10, 0, "/", "readme");
  EXPECT_EQ(FList.Count(), 3u);
  // Case-insensitive first, byte order among equals: "README" < "Readme" < "readme".
  EXPECT_EQ(Ranked(), (Ranking{"10 /readme", "10 /Readme", "10 /README"}));
}

TEST_F(FileListTest, CaseIsFoldedBeforeBytesDecide) {
  FList.Reset(5);
  FList.Offer(10, 0, "/", "b");
  FList.Offer(10, 0, "/", "A");
  FList.Offer(10, 0, "/", "_");  // '_' lies between 'Z' and 'a'
  EXPECT_EQ(Ranked(), (Ranking{"10 /b", "10 /A", "10 /_"}));
}

TEST_F(FileListTest, ARemovedEntryIsListedNoMore) {
  // While the list fills, and once it ranks with its hash of keys made.
  for (const int32_t maxFiles : {10, 3}) {
    FList.Reset(maxFiles);
    for (const auto& [size, name] : {std::pair{30, "a"}, {10, "b"}, {20, "c"}, {40, "d"}}) {
      FList.Offer(size, 0, "/d/", name);
    }
    FList.Offer(5, 0, "/d/", "e");
    const Ranking before = Ranked();
    EXPECT_FALSE(FList.Remove("/d/a", 31)) << maxFiles << ": another size";
    EXPECT_FALSE(FList.Remove("/d/A", 30)) << maxFiles << ": another path";
    EXPECT_EQ(Ranked(), before) << maxFiles;

    EXPECT_TRUE(FList.Remove("/d/a", 30)) << maxFiles;
    EXPECT_FALSE(FList.Remove("/d/a", 30)) << maxFiles << ": removed already";
    Ranking expected = before;
    std::erase(expected, "30 /d/a");
    EXPECT_EQ(Ranked(), expected) << maxFiles;

    // The list ranks on as before, and the file itself may come back.
    FList.Offer(50, 0, "/d/", "f");
    FList.Offer(30, 0, "/d/", "a");
    FList.Offer(30, 0, "/d/", "a");
    expected.insert(expected.begin(), "50 /d/f");
    expected.insert(expected.begin() + 2, "30 /d/a");
    expected.resize(std::min<size_t>(expected.size(), maxFiles));
    EXPECT_EQ(Ranked(), expected) << maxFiles;
    EXPECT_EQ(FList.MinSize(), std::stoll(expected.back())) << maxFiles;
  }
}

TEST_F(FileListTest, RemovingTheLastEntryLeavesAnEmptyList) {
  FList.Reset(1);
  FList.Offer(7, 0, "/", "only");
  EXPECT_TRUE(FList.Remove("/only", 7));
  EXPECT_EQ(FList.Count(), 0u);
  EXPECT_EQ(FList.MinSize(), 0);
  FList.Offer(3, 0, "/", "next");
  EXPECT_EQ(Ranked(), (Ranking{"3 /next"}));
}

TEST_F(FileListTest, BelowOneRanksNothing) {
  for (const int32_t maxFiles : {0, -1, INT32_MIN}) {
    FList.Reset(maxFiles);
    FList.Offer(10, 0, "/", "a");
    FList.Offer(0, 0, "/", "b");
    EXPECT_EQ(FList.Count(), 0u) << maxFiles;
    EXPECT_EQ(FList.MinSize(), 0);
  }
}

TEST_F(FileListTest, ResetEmptiesTheList) {
  FList.Reset(2);
  FList.Offer(10, 0, "/", "a");
  FList.Reset(2);
  EXPECT_EQ(FList.Count(), 0u);
  EXPECT_EQ(FList.MinSize(), 0);
  FList.Offer(1, 0, "/", "b");
  EXPECT_EQ(Ranked(), (Ranking{"1 /b"}));
}

TEST_F(FileListTest, HoldsAMillionEntries) {
  FList.Reset(1000000);
  for (int64_t i = 0; i < 1200000; ++i) {
    FList.Offer((i * 7919) % 1000003, 0, "/", "f" + std::to_string(i));
  }
  EXPECT_EQ(FList.Count(), 1000000u);
  EXPECT_EQ(FList.MinSize(), FList.Entries().begin()->Size());
  EXPECT_GE(FList.Entries().rbegin()->Size(), 1000000);
  // Sorted in parts on several cores and merged: in order, each key once.
  EXPECT_TRUE(std::adjacent_find(FList.Entries().begin(), FList.Entries().end(),
                                 [](const TEntryKey& left, const TEntryKey& right) {
                                   return !(left < right);
                                 }) == FList.Entries().end());
}

// Long lists are sorted in buckets by ranges of size on several cores; sizes that all fall into
// one range must sort as well as spread ones.
TEST_F(FileListTest, LongListsOfFewSizesAreInOrder) {
  const std::function<int64_t(int64_t)> sizes[] = {
      [](int64_t) { return int64_t{7}; },
      [](int64_t file) { return file % 3 == 0 ? int64_t{0} : file; },
      [](int64_t file) { return (file * 7919) % 13; },
  };
  for (const auto& sizeOf : sizes) {
    FList.Reset(200000);
    for (int64_t file = 0; file < 200000; ++file) {
      FList.Offer(sizeOf(file), file * 61, "/d/", "f" + std::to_string((file * 7919) % 200000));
    }
    EXPECT_EQ(FList.Count(), 200000u);
    EXPECT_TRUE(std::adjacent_find(FList.Entries().begin(), FList.Entries().end(),
                                   [](const TEntryKey& left, const TEntryKey& right) {
                                     return !(left < right);
                                   }) == FList.Entries().end());
  }
}

TEST_F(FileListTest, ADuplicateOfferedWhileFillingTakesNoPlace) {
  FList.Reset(2);
  FList.Offer(10, 0, "/", "a");
  FList.Offer(10, 0, "/", "a");
  EXPECT_EQ(FList.Count(), 1u);
  FList.Offer(5, 0, "/", "small");  // there is still room for it
  EXPECT_EQ(Ranked(), (Ranking{"10 /a", "5 /small"}));
  EXPECT_EQ(FList.MinSize(), 5);
}

// A list large enough to be sorted on several cores keeps one of each key offered twice, wherever
// the key falls among the buckets the sort deals the keys into.
TEST_F(FileListTest, DuplicatesInALargeListAreKeptOnce) {
  for (const int64_t count : {int64_t{70'000}, int64_t{300'000}}) {
    FList.Reset(static_cast<int32_t>(count) + 10);
    for (int64_t size = 0; size < count; ++size) {
      FList.Offer(size, 0, "/d/", "f");
    }
    for (const int64_t again : {int64_t{0}, count / 3, count / 2, count - 1}) {
      FList.Offer(again, 0, "/d/", "f");
    }
    EXPECT_EQ(FList.Count(), static_cast<size_t>(count));
    EXPECT_TRUE(std::adjacent_find(FList.Entries().begin(), FList.Entries().end(),
                                   [](const TEntryKey& left, const TEntryKey& right) {
                                     return !(left < right);
                                   }) == FList.Entries().end())
        << count;
  }
}

TEST_F(FileListTest, ReadWhileFillingAndRankingGoesOn) {
  FList.Reset(3);
  FList.Offer(30, 0, "/", "c");
  FList.Offer(10, 0, "/", "a");
  EXPECT_EQ(Ranked(), (Ranking{"30 /c", "10 /a"}));
  FList.Offer(20, 0, "/", "b");
  FList.Offer(40, 0, "/", "d");
  EXPECT_EQ(Ranked(), (Ranking{"40 /d", "30 /c", "20 /b"}));
  FList.Offer(25, 0, "/", "e");
  EXPECT_EQ(Ranked(), (Ranking{"40 /d", "30 /c", "25 /e"}));
  EXPECT_EQ(FList.MinSize(), 25);
}

// The ranked list as described: a set in key order, compared the plain way, keeping the greatest.
class TReferenceList {
 public:
  TReferenceList(const TLocaleSettings& locale, size_t maxFiles)
      : FLocale(locale), FMaxFiles(maxFiles) {}

  void Offer(int64_t size, int64_t mtime, const std::string& path) {
    if (FMaxFiles == 0 || (size < MinSize() && FKeys.size() >= FMaxFiles)) {
      return;
    }
    std::string date = FormatDateText(mtime, FLocale);
    date.insert(0, date.size() < 17 ? 17 - date.size() : 0, ' ');
    if (FKeys.insert(TKey(size, date + path)).second && FKeys.size() > FMaxFiles) {
      FKeys.erase(FKeys.begin());
    }
  }
  int64_t MinSize() const { return FKeys.empty() ? 0 : FKeys.begin()->Size; }
  std::vector<std::string> Ranked() const {
    std::vector<std::string> ranked;
    for (auto key = FKeys.rbegin(); key != FKeys.rend(); ++key) {
      ranked.push_back(std::to_string(key->Size) + " " + key->Tail);
    }
    return ranked;
  }

 private:
  struct TKey {
    TKey(int64_t size, std::string tail) : Size(size), Tail(std::move(tail)), Folded(Tail) {
      for (char& c : Folded) {
        c = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
      }
    }
    bool operator<(const TKey& other) const {
      if (Size != other.Size) {
        return Size < other.Size;
      }
      return Folded != other.Folded ? Folded < other.Folded : Tail < other.Tail;
    }

    int64_t Size;
    std::string Tail;
    std::string Folded;
  };

  const TLocaleSettings& FLocale;
  size_t FMaxFiles;
  std::set<TKey> FKeys;
};

std::vector<std::string> RankedTails(const TFileList& list) {
  std::vector<std::string> ranked;
  for (auto key = list.Entries().rbegin(); key != list.Entries().rend(); ++key) {
    ranked.push_back(std::to_string(key->Size()) + " " + std::string(key->Tail()));
  }
  return ranked;
}

// Offers with many equal sizes, dates and names, names differing only in case, and duplicates,
// read now and then along the way; the list must agree with the reference throughout.
TEST_F(FileListTest, AgreesWithTheDescribedListOverRandomOffers) {
  const std::string folders[] = {"/", "/home/user/Projects/quarrow/build/",
                                 "/home/user/Projects/quarrow/Build/", "/home/user/projects/"};
  const std::string names[] = {"a", "A", "b", "_", "Readme.md", "README.md", "\xc3\xa9t\xc3\xa9"};
  struct TCase {
    int32_t MaxFiles;
    int Offers;
    int64_t Sizes;
  };
  // The last case goes past the size from which the list is sorted on several threads.
  for (const TCase c : {TCase{1, 300, 5}, TCase{3, 2000, 8}, TCase{40, 5000, 30},
                        TCase{600, 5000, 100000}, TCase{70000, 150000, 400000}}) {
    std::mt19937 random(static_cast<unsigned>(c.MaxFiles));
    FList.Reset(c.MaxFiles);
    TReferenceList reference(FLocale, static_cast<size_t>(c.MaxFiles));
    for (int offer = 0; offer < c.Offers; ++offer) {
      const int64_t size = static_cast<int64_t>(random() % static_cast<uint64_t>(c.Sizes));
      const int64_t mtime = 1'600'000'000 + static_cast<int64_t>(random() % 4) * 86'400 * 40;
      const std::string& folder = folders[random() % std::size(folders)];
      const std::string name = names[random() % std::size(names)] + std::to_string(random() % 50);
      FList.Offer(size, mtime, folder, name);
      reference.Offer(size, mtime, folder + name);
      ASSERT_EQ(FList.MinSize(), reference.MinSize()) << c.MaxFiles << " offer " << offer;
      if (offer % (c.Offers / 8) == c.Offers / 16) {
        ASSERT_EQ(RankedTails(FList), reference.Ranked()) << c.MaxFiles << " offer " << offer;
      }
    }
    EXPECT_EQ(RankedTails(FList), reference.Ranked()) << c.MaxFiles;
    EXPECT_EQ(FList.Count(), reference.Ranked().size()) << c.MaxFiles;
  }
}

// The largest entries are copied from a list in each of its states (filling, a heap, sorted),
// with many keys of the size at the cut, and come out as the tail of the whole list in order.
TEST_F(FileListTest, TheLargestEntriesAreTheTopOfTheWholeList) {
  std::mt19937 random(7);
  FList.Reset(500);
  for (const int offers : {200, 2000}) {
    for (int offer = 0; offer < offers; ++offer) {
      FList.Offer(static_cast<int64_t>(random() % 6), 0, "/d/", std::to_string(random() % 900));
    }
    for (const bool sortedFirst : {false, true}) {
      if (sortedFirst) {
        FList.Entries();
      }
      // All copies are taken before the list is read, which puts it in order.
      const size_t counts[] = {0, 1, 37, 499, 5000};
      std::vector<std::unique_ptr<TFileList>> copies;
      for (const size_t most : counts) {
        copies.push_back(std::make_unique<TFileList>(FLocale));
        copies.back()->CopyLargestFrom(FList, most);
      }
      for (size_t at = 0; at < std::size(counts); ++at) {
        std::vector<std::string> whole = RankedTails(FList);
        whole.resize(std::min(counts[at], whole.size()));
        const TFileList& copy = *copies[at];
        EXPECT_EQ(RankedTails(copy), whole) << offers << " " << counts[at] << " " << sortedFirst;
        EXPECT_EQ(copy.MinSize(), copy.Count() == 0 ? 0 : copy.Entries().front().Size());
      }
    }
  }
}

TEST(EntryKey, LayoutBuildsAndReadsBack) {
  const TEntryKey key = TEntryKey::Build(1024, 1700000000, "11/14/23 22:13", "/home/u/", "f.txt");
  EXPECT_EQ(key.Text(), "0000000000001024   11/14/23 22:13/home/u/f.txt");
  EXPECT_EQ(key.SizeField(), "0000000000001024");
  EXPECT_EQ(key.Mtime(), 1700000000);
  EXPECT_EQ(key.DateField(), "   11/14/23 22:13");
  EXPECT_EQ(key.Path(), "/home/u/f.txt");

  // The field is counted in characters: digits of several bytes each keep the column.
  const std::pair<const char*, const char*> dates[] = {
      {"\u06F2\u06F3/\u06F1\u06F1/\u06F1\u06F4 22:13",
       "   \u06F2\u06F3/\u06F1\u06F1/\u06F1\u06F4 22:13"},
      {"\u0967\u096A.\u0967\u0967.\u0968\u0966\u0968\u0969 22:13",
       " \u0967\u096A.\u0967\u0967.\u0968\u0966\u0968\u0969 22:13"},
      {"Donnerstag, 14.11.2023 22:13", "Donnerstag, 14.11.2023 22:13"},  // kept whole
  };
  for (const auto& [date, field] : dates) {
    const TEntryKey wide = TEntryKey::Build(1, 0, date, "/", "x");
    EXPECT_EQ(wide.DateField(), field);
    EXPECT_EQ(wide.Path(), "/x");
  }
}

// Every pair of keys that share long stretches and differ in case, in bytes around the letters
// and above 0x7F, before and after the first eight bytes: compared as A-Z folded to a-z, then
// byte by byte.
TEST(EntryKey, OrderIsFoldedThenPlainBytes) {
  const std::string pieces[] = {"a", "A", "z", "Z", "_", "[", "`", "{", " ", "\x80", "\xff", "ab"};
  std::mt19937 random(7);
  auto text = [&](size_t most) {
    std::string result;
    for (size_t count = random() % (most + 1); count > 0; --count) {
      result += pieces[random() % std::size(pieces)];
    }
    return result;
  };
  std::vector<TEntryKey> keys;
  for (int i = 0; i < 300; ++i) {
    const std::string date = random() % 2 ? "11/14/23 22:13" : text(20);
    keys.push_back(TEntryKey::Build(random() % 2, 0, date, "/home/user/" + text(3), text(12)));
  }
  auto folded = [](std::string_view bytes) {
    std::string result(bytes);
    for (char& c : result) {
      c = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    }
    return result;
  };
  for (const TEntryKey& left : keys) {
    for (const TEntryKey& right : keys) {
      const auto a = std::make_tuple(left.Size(), folded(left.Tail()), left.Tail());
      const auto b = std::make_tuple(right.Size(), folded(right.Tail()), right.Tail());
      ASSERT_EQ(left < right, a < b) << left.Text() << " | " << right.Text();
      ASSERT_EQ(left == right, a == b) << left.Text() << " | " << right.Text();
    }
  }
}

}  // namespace
}  // namespace quarrow
