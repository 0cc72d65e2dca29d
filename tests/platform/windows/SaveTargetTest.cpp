/*
 * Checks how a save's target is examined, replaced and written on Windows, with real files in a
 * temporary tree. Content to be compared is written through TTextOutput and read back as raw
 * bytes, so a changed line end would show. Paths are UTF-8 text here and are widened only for
 * reading back.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/SaveTarget.h"
#include "platform/TextOutput.h"
#include "platform/windows/WideText.h"
#include "tests/support/TempTree.h"

namespace quarrow {
namespace {

// A file that can't be opened reads as "", just like an empty one.
std::string Slurp(const std::string& path) {
  std::ifstream file(std::filesystem::path(WideFromUtf8(path)), std::ios::binary);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

// The path must be new, as Create gives EEXIST for an existing file. A failed ASSERT leaves only
// this helper; the calling test runs on.
void WriteFile(const std::string& path, const std::string& content) {
  TTextOutput output;
  ASSERT_EQ(output.Create(path), 0) << path;
  ASSERT_EQ(output.Write(content), 0);
  ASSERT_EQ(output.Sync(), 0);
  ASSERT_EQ(output.Close(), 0);
}

TEST(WindowsSaveTarget, KindsOfTargets) {
  test::TTempTree tree;
  tree.File("old.csv", 3);
  tree.Folder("folder");
  TSaveTarget target;
  EXPECT_EQ(ExamineSaveTarget(tree.PathOf("new.csv"), target), 0);
  EXPECT_EQ(target.Kind, TTargetKind::New);
  EXPECT_EQ(ExamineSaveTarget(tree.PathOf("old.csv"), target), 0);
  EXPECT_EQ(target.Kind, TTargetKind::File);
  EXPECT_EQ(target.Path, tree.PathOf("old.csv"));
  EXPECT_EQ(ExamineSaveTarget(tree.PathOf("folder"), target), EISDIR);
  EXPECT_EQ(ExamineSaveTarget(tree.PathOf("missing\\new.csv"), target), ENOENT);
  EXPECT_EQ(ExamineSaveTarget("NUL", target), 0);
  EXPECT_EQ(target.Kind, TTargetKind::Stream);
}

// Under Wine _wrename onto an existing file fails; the save must replace it all the same.
TEST(WindowsSaveTarget, ReplacesAnExistingFileWhole) {
  test::TTempTree tree;
  TSaveTarget place;
  place.Path = tree.PathOf("\u0444\u0430\u0439\u043b.csv");
  const std::string& target = place.Path;
  // Longer than the new content, so a tail left by overwriting in place would show.
  WriteFile(target, "an earlier and longer content\r\n");
  WriteFile(tree.PathOf("new.tmp"), "new\r\n");
  EXPECT_EQ(ReplaceWithFile(tree.PathOf("new.tmp"), place), 0);
  EXPECT_EQ(Slurp(target), "new\r\n");
  TSaveTarget examined;
  // The source must have been moved, not copied: its name is free again.
  EXPECT_EQ(ExamineSaveTarget(tree.PathOf("new.tmp"), examined), 0);
  EXPECT_EQ(examined.Kind, TTargetKind::New);
  EXPECT_EQ(ReplaceWithFile(tree.PathOf("gone.tmp"), place), ENOENT);
  EXPECT_EQ(Slurp(target), "new\r\n");
}

TEST(WindowsSaveTarget, TextOutputNamesAndErrors) {
  test::TTempTree tree;
  // The second part lies outside the BMP and takes a surrogate pair in UTF-16.
  const std::string path = tree.PathOf("\u6587\u4ef6 \U0001F600.csv");
  WriteFile(path, "a\r\nb\n");
  EXPECT_EQ(Slurp(path), "a\r\nb\n");  // written as bytes: no line end is changed
  TTextOutput again;
  EXPECT_EQ(again.Create(path), EEXIST);
  TTextOutput missing;
  EXPECT_EQ(missing.Open(tree.PathOf("missing")), ENOENT);
  EXPECT_TRUE(RemoveFile(path));
  EXPECT_FALSE(RemoveFile(path));
}

// The separator stays as it was written. "c:" gets none added, since "c:\" would mean the drive's
// root instead of its current folder.
TEST(WindowsSaveTarget, FolderParts) {
  const struct {
    const char* Path;
    const char* Folder;
  } cases[] = {
      {"c:\\data\\list.csv", "c:\\data\\"},
      {"c:/data/list.csv", "c:/data/"},
      {"c:list.csv", "c:"},
      {"list.csv", ""},
      {"\\\\server\\share\\x.csv", "\\\\server\\share\\"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FolderPartOf(c.Path), c.Folder) << c.Path;
  }
}

}  // namespace
}  // namespace quarrow
