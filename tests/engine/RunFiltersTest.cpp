#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>

#include "engine/RunFilters.h"

namespace quarrow {
namespace {

TEST(RunFilters, PatternsMatchAsTheShellsDoWithLettersOfEitherCase) {
  const struct {
    const char* Pattern;
    const char* Text;
    bool Matches;
  } cases[] = {
      {"*.iso", "disk.iso", true},
      {"*.iso", "DISK.ISO", true},
      {"*.iso", "disk.iso.part", false},
      {"*.iso", ".iso", true},
      {"*", "", true},
      {"", "", true},
      {"", "a", false},
      {"a*b*c", "aXbYc", true},
      {"a*b*c", "aXbYcd", false},
      {"*ab", "aab", true},
      {"?", "", false},
      {"??", "ab", true},
      {"[abc]x", "bx", true},
      {"[abc]x", "dx", false},
      {"[a-c]", "B", true},
      {"[!a-c]", "d", true},
      {"[!a-c]", "a", false},
      {"[]]", "]", true},
      {"[ab", "[ab", true},
      {"\\*", "*", true},
      {"\\*", "a", false},
      {"node_modules", "node_modules", true},
      {"node_modules", "node_modules2", false},
      {"caf\xc3\xa9*", "caf\xc3\xa9.txt", true},
  };
  for (const auto& each : cases) {
    EXPECT_EQ(MatchesPattern(each.Pattern, each.Text), each.Matches)
        << each.Pattern << " against " << each.Text;
  }
}

TEST(RunFilters, WithASeparatorNoWildcardCrossesAFolder) {
  EXPECT_TRUE(MatchesPattern("/home/*/.cache", "/home/me/.cache", '/'));
  EXPECT_FALSE(MatchesPattern("/home/*/.cache", "/home/me/deep/.cache", '/'));
  EXPECT_FALSE(MatchesPattern("/home/?", "/home//", '/'));
  EXPECT_FALSE(MatchesPattern("/home[/]x", "/home/x", '/'));
  EXPECT_TRUE(MatchesPattern("/home/*", "/home/me", '/'));
}

TEST(RunFilters, FoldersAreLeftOutByNameAnywhereOrByTheirWholePath) {
  const TRunFilters filters{.Exclude = {"node_modules", "/srv/*/cache/", "/tmp"}};
  EXPECT_TRUE(filters.LeavesOutFolder("/a/b/node_modules/", "node_modules"));
  EXPECT_TRUE(filters.LeavesOutFolder("/srv/web/cache/", "cache"));
  EXPECT_FALSE(filters.LeavesOutFolder("/srv/web/x/cache/", "cache"));
  EXPECT_TRUE(filters.LeavesOutFolder("/tmp/", "tmp"));
  EXPECT_FALSE(filters.LeavesOutFolder("/a/tmp/", "tmp"));
  EXPECT_FALSE(TRunFilters{}.LeavesOutFolder("/a/node_modules/", "node_modules"));
}

TEST(RunFilters, FilesPassByNameAndByAge) {
  const TRunFilters filters{.Include = {"*.mkv", "*.iso"}, .OlderThan = 2000, .NewerThan = 1000};
  EXPECT_TRUE(filters.AdmitsFile("film.MKV", 1000));
  EXPECT_TRUE(filters.AdmitsFile("disk.iso", 1999));
  EXPECT_FALSE(filters.AdmitsFile("disk.iso", 2000));
  EXPECT_FALSE(filters.AdmitsFile("disk.iso", 999));
  EXPECT_FALSE(filters.AdmitsFile("notes.txt", 1500));
  EXPECT_TRUE(TRunFilters{}.AdmitsFile("anything", -5));
  EXPECT_TRUE(TRunFilters{}.Empty());
  EXPECT_FALSE(filters.Empty());
}

}  // namespace
}  // namespace quarrow
