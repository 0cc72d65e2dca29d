/*
 * Checks how a listed path is turned into something the Windows shell can open without reaching
 * another file. ExactPlainPath decides whether the ordinary path will do, ShellTargetOf supplies a
 * short enough name in either case, and ShellItemOf builds an item list instead of a name. The
 * last two run on real files, and a result counts only if it leads back to the file it came from.
 */
#include <gtest/gtest.h>

#include <shlobj.h>

#include <string>

#include "actions/windows/RecycleBin.h"
#include "actions/windows/ShellName.h"
#include "platform/MountTable.h"
#include "platform/windows/LongPath.h"
#include "platform/windows/WideText.h"
#include "tests/support/TempTree.h"

namespace quarrow {
namespace {

constexpr int64_t kMtime = 1700000000;

std::string WindowsPath(const test::TTempTree& tree, const std::string& relative) {
  const std::string root = AsRootPath(tree.PathOf(relative));
  return root.substr(0, root.size() - 1);
}

TEST(ShellName, ThePlainPathOnlyWhereTheSystemReadsItAsItIs) {
  // 3 + 260 characters, so the length alone rules this path out.
  const std::wstring longName = L"c:\\" + std::wstring(MAX_PATH, L'x');
  // Windows strips dots and spaces from the end of a name and takes "con" as a device, so such a
  // path would lead elsewhere. This holds for folders on the way as well, as in "data.".
  const struct {
    std::wstring Path;
    bool Plain;
  } cases[] = {
      {L"c:\\data\\big file.iso", true},
      {L"\\\\?\\c:\\data\\big.iso", true},
      {L"c:\\data\\report.", false},
      {L"c:\\data\\report ", false},
      {L"c:\\data.\\big.iso", false},
      {L"c:\\data\\con", false},
      {longName, false},
  };
  for (const auto& c : cases) {
    // An empty result means that no plain path exists.
    const std::wstring plain = ExactPlainPath(c.Path);
    EXPECT_EQ(!plain.empty(), c.Plain) << Utf8FromWide(c.Path);
  }
}

// The shell is given a name that leads to the very file listed, also where the plain path
// leads elsewhere (a name ending in a dot) or nowhere (a path past MAX_PATH).
TEST(ShellName, TheShellsNameLeadsToTheListedFile) {
  const test::TTempTree tree;
  std::string deep = "deep";
  // Each round adds 22 characters, from 4 up to 268, so the relative part alone passes the limit
  // of 260 wherever the tree lies.
  while (deep.size() < MAX_PATH) {
    deep += "/folder-of-a-deep-tree";
  }
  // Both names must exist, with different sizes: the plain path of "report." opens "report", and
  // the 4000 bytes found there would give the mistake away.
  tree.File("report.", 5000, kMtime);
  tree.File("report", 4000, kMtime);
  tree.File("plain.bin", 3000, kMtime);
  tree.File(deep + "/photo.jpg", 2000, kMtime);
  const struct {
    std::string Relative;
    int64_t Size;
    bool PlainPath;
  } cases[] = {
      {"plain.bin", 3000, true},
      {"report.", 5000, false},
      {"report", 4000, true},
      {deep + "/photo.jpg", 2000, false},
  };
  for (const auto& c : cases) {
    const TListedFile file{WindowsPath(tree, c.Relative), c.Size, kMtime};
    const auto listed = ListedFileIdentity(file);
    ASSERT_TRUE(listed) << file.Path;
    const TShellTarget target = ShellTargetOf(file.Path);
    ASSERT_FALSE(target.Path.empty()) << file.Path;
    // Strictly less, because MAX_PATH includes the closing null.
    EXPECT_LT(target.Path.size(), size_t{MAX_PATH}) << file.Path;
    // The path is passed on unchanged where it works and replaced by another name where it does
    // not.
    EXPECT_EQ(target.Path == WideFromUtf8(file.Path), c.PlainPath) << file.Path;
    EXPECT_EQ(target.Checked, target.Path);
    // Looks the file up through the shell's name. An equal identity shows it is the very same
    // file, not one alike in size and time.
    EXPECT_EQ(ListedFileIdentity(file, target.Checked), listed) << file.Path;
  }
}

// Parsed a name at a time, the item is the file's whatever the path's length. Wine's shell
// folders stop at MAX_PATH, so the path here is shorter.
TEST(ShellName, TheShellsItemParsedANameAtATime) {
  const test::TTempTree tree;
  tree.File("deep/folder-of-a-deep-tree/folder-of-a-deep-tree/photo.jpg", 2000, kMtime);
  const std::wstring path =
      LongPathOf(WindowsPath(tree, "deep/folder-of-a-deep-tree/folder-of-a-deep-tree/photo.jpg"));
  const TItemList item = ShellItemOf(Utf8FromWide(path));
  ASSERT_NE(item, nullptr);
  // Room for the longest path Windows allows, 32,767 characters and the null.
  std::wstring itemPath(32768, L'\0');
  ASSERT_TRUE(SHGetPathFromIDListEx(item.get(), itemPath.data(),
                                    static_cast<DWORD>(itemPath.size()), GPFIDL_DEFAULT));
  // c_str() ends the text at the first null; the whole buffer would bring its unused tail along.
  // LongPathOf puts both sides into the same form.
  const std::wstring back = LongPathOf(Utf8FromWide(itemPath.c_str()));
  // Ignores case, since the shell may spell the path with other capitals.
  EXPECT_EQ(CompareStringOrdinal(back.data(), static_cast<int>(back.size()), path.data(),
                                 static_cast<int>(path.size()), TRUE),
            CSTR_EQUAL)
      << Utf8FromWide(back);
}

}  // namespace
}  // namespace quarrow
