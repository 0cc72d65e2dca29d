/*
 * Checks name patterns and the run filters built on them, using fixed strings and numbers, so no
 * folder is read. The first tests call MatchesPattern directly, without a separator and then with
 * one. The later ones ask a TRunFilters value about folders and files, which relies on the same
 * matching rules. No state is shared, so the tests can run in any order.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>

#include "engine/RunFilters.h"
#include "platform/FolderSeparator.h"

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
      {"node_modules", "node_modules", true},
      {"node_modules", "node_modules2", false},
      {"caf\xc3\xa9*", "caf\xc3\xa9.txt", true},
  };
  for (const auto& each : cases) {
    EXPECT_EQ(MatchesPattern(each.Pattern, each.Text), each.Matches)
        << each.Pattern << " against " << each.Text;
  }
}

// Where '\\' separates folders (Windows) it is one, never an escape.
TEST(RunFilters, ABackslashTakesTheNextCharacterAsItIs) {
  // With '\\' as separator the pattern asks for a text that starts with one, so "*" fails;
  // elsewhere it is a literal star. "a" fails under both readings.
  const bool escapes = kFolderSeparator != '\\';
  EXPECT_EQ(MatchesPattern("\\*", "*"), escapes);
  EXPECT_FALSE(MatchesPattern("\\*", "a"));
}

TEST(RunFilters, WithASeparatorNoWildcardCrossesAFolder) {
  EXPECT_TRUE(MatchesPattern("/home/*/.cache", "/home/me/.cache", '/'));
  EXPECT_FALSE(MatchesPattern("/home/*/.cache", "/home/me/deep/.cache", '/'));
  // The '?' would have to take the second '/', and in the next case the set names '/' outright;
  // neither may match a separator.
  EXPECT_FALSE(MatchesPattern("/home/?", "/home//", '/'));
  EXPECT_FALSE(MatchesPattern("/home[/]x", "/home/x", '/'));
  EXPECT_TRUE(MatchesPattern("/home/*", "/home/me", '/'));
}

// Paths are written here with '/', put in the platform's separator.
std::string OnPlatform(std::string path) {
  std::replace(path.begin(), path.end(), '/', kFolderSeparator);
  return path;
}

TEST(RunFilters, FoldersAreLeftOutByNameAnywhereOrByTheirWholePath) {
  // A bare name is compared at any depth, a pattern with separators against the path from its
  // start. A separator at the pattern's end is optional: "/tmp" leaves out "/tmp/" but not
  // "/a/tmp/".
  const TRunFilters filters{
      .Exclude = {"node_modules", OnPlatform("/srv/*/cache/"), OnPlatform("/tmp")}};
  EXPECT_TRUE(filters.LeavesOutFolder(OnPlatform("/a/b/node_modules/"), "node_modules"));
  EXPECT_TRUE(filters.LeavesOutFolder(OnPlatform("/srv/web/cache/"), "cache"));
  EXPECT_FALSE(filters.LeavesOutFolder(OnPlatform("/srv/web/x/cache/"), "cache"));
  EXPECT_TRUE(filters.LeavesOutFolder(OnPlatform("/tmp/"), "tmp"));
  EXPECT_FALSE(filters.LeavesOutFolder(OnPlatform("/a/tmp/"), "tmp"));
  EXPECT_FALSE(TRunFilters{}.LeavesOutFolder(OnPlatform("/a/node_modules/"), "node_modules"));
}

TEST(RunFilters, FilesPassByNameAndByAge) {
  // A file needs one matching name pattern and a time from 1000 up to, but not including, 2000.
  const TRunFilters filters{.Include = {"*.mkv", "*.iso"}, .OlderThan = 2000, .NewerThan = 1000};
  EXPECT_TRUE(filters.AdmitsFile("film.MKV", 1000));
  EXPECT_TRUE(filters.AdmitsFile("disk.iso", 1999));
  EXPECT_FALSE(filters.AdmitsFile("disk.iso", 2000));
  EXPECT_FALSE(filters.AdmitsFile("disk.iso", 999));
  EXPECT_FALSE(filters.AdmitsFile("notes.txt", 1500));
  // Without filters even a negative time passes, so an unset bound must not act as zero.
  EXPECT_TRUE(TRunFilters{}.AdmitsFile("anything", -5));
  EXPECT_TRUE(TRunFilters{}.Empty());
  EXPECT_FALSE(filters.Empty());
}

}  // namespace
}  // namespace quarrow
