#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "platform/AbsolutePath.h"
#include "tests/support/TempTree.h"

namespace quarrow {
namespace {

// Runs in `folder` as the current folder, and returns to the one before.
class TInFolder {
 public:
  explicit TInFolder(const std::string& folder) : FBefore(std::filesystem::current_path()) {
    std::filesystem::current_path(folder);
  }
  ~TInFolder() { std::filesystem::current_path(FBefore); }

 private:
  std::filesystem::path FBefore;
};

TEST(AbsolutePath, ARelativePathIsJoinedToTheCurrentFolder) {
  test::TTempTree tree;
  tree.Folder("a/b");
  const std::string a = std::filesystem::canonical(tree.PathOf("a")).string();
  const std::string parent = a.substr(0, a.rfind('/'));
  const TInFolder inA(a);
  const std::pair<const char*, std::string> cases[] = {
      {"=1+1", a + "/=1+1"},
      {"b", a + "/b"},
      {"b/", a + "/b"},
      {".", a},
      {"./b/./c//d", a + "/b/c/d"},
      {"..", parent},
      {"../a/b", parent + "/a/b"},
      {"./../..//x", parent.substr(0, parent.rfind('/')) + "/x"},
      // After a name, ".." stays: the name may be a link to a folder elsewhere.
      {"b/../c", a + "/b/../c"},
      // An absolute path is kept as it was given.
      {"/", "/"},
      {"/x/./y//", "/x/./y//"},
  };
  for (const auto& [path, absolute] : cases) {
    EXPECT_EQ(AbsolutePath(path), absolute) << path;
  }
  const TInFolder inRoot("/");
  EXPECT_EQ(AbsolutePath("../.."), "/");
  EXPECT_EQ(AbsolutePath("../x"), "/x");
  EXPECT_EQ(AbsolutePath("x"), "/x");
}

TEST(AbsolutePath, NoneWhenTheCurrentFolderIsGone) {
  test::TTempTree tree;
  tree.Folder("gone");
  const TInFolder inGone(tree.PathOf("gone"));
  ASSERT_EQ(rmdir(tree.PathOf("gone").c_str()), 0);
  EXPECT_EQ(AbsolutePath("x"), "");
  EXPECT_EQ(AbsolutePath("/x"), "/x");
}

}  // namespace
}  // namespace quarrow
