#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "engine/EntryKey.h"
#include "engine/FileList.h"
#include "engine/ListingRun.h"
#include "engine/RunRequest.h"
#include "engine/RunState.h"
#include "engine/WalkTuning.h"
#include "platform/LocaleSettings.h"
#include "tests/support/RecordingObserver.h"
#include "tests/support/TempTree.h"

namespace quarrow {
namespace {

const TLocaleSettings kLocale;

// The facts of an entry as lstat gives them for its path.
TEntryFacts FactsAt(const TEntryKey& entry, bool onDisk) {
  struct stat status {};
  EXPECT_EQ(lstat(std::string(entry.Path()).c_str(), &status), 0) << entry.Path();
  const int64_t space = int64_t{status.st_blocks} * 512;
  return {status.st_dev, status.st_ino, onDisk ? int64_t{status.st_size} : space,
          static_cast<uint32_t>(status.st_nlink), onDisk};
}

// Whichever way a key reaches the list (built by the list, or by a worker while the list is
// held), and in the copies a window shows, it carries the device, inode and links the walk met
// and the size it is not ranked by.
TEST(EntryFacts, EachListedFileCarriesWhatTheWalkMet) {
  test::TTempTree tree;
  tree.File("sparse.img", 1 << 20);
  std::ofstream(tree.PathOf("written.bin"), std::ios::binary) << std::string(100000, 'w');
  std::ofstream(tree.PathOf("linked"), std::ios::binary) << std::string(5000, 'l');
  tree.Folder("sub");
  ASSERT_EQ(link(tree.PathOf("linked").c_str(), tree.PathOf("sub/linked-too").c_str()), 0);
  tree.Symlink("sub/a-link", "../linked");
  for (const bool onDisk : {false, true}) {
    for (const size_t holdBackFrom : {size_t{1}, size_t{10'000}}) {
      TRunState state(kLocale);
      test::TRecordingObserver observer;
      TScanOptions options;
      options.OnDisk = onDisk;
      options.Tuning.HoldBackFrom = holdBackFrom;
      RunListing({.RootPath = tree.Root(), .MaxFiles = 100, .Options = options}, state, observer);
      TFileList copy(kLocale);
      copy.CopyFrom(state.FileList);
      TFileList largest(kLocale);
      largest.CopyLargestFrom(state.FileList, 3);
      for (const TFileList* list : {&state.FileList, &copy, &largest}) {
        ASSERT_EQ(list->Count(), list == &largest ? 3u : 5u);
        for (const TEntryKey& entry : list->Entries()) {
          const TEntryFacts facts = FactsAt(entry, onDisk);
          EXPECT_EQ(entry.Facts(), facts) << entry.Path() << (onDisk ? ", on disk" : "");
          EXPECT_EQ(entry.Links(), entry.Path().find("linked") != std::string::npos ? 2u : 1u)
              << entry.Path();
          EXPECT_EQ(onDisk ? entry.FileSize() : entry.SpaceOnDisk(), facts.OtherSize);
          EXPECT_EQ(onDisk ? entry.SpaceOnDisk() : entry.FileSize(), entry.Size());
        }
      }
    }
  }
}

}  // namespace
}  // namespace quarrow
