#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "engine/EntryFilter.h"

namespace quarrow {
namespace {

#ifdef _WIN32
constexpr bool kWindows = true;
#else
constexpr bool kWindows = false;
#endif

// Names are passed over whole, in any letter case, files and folders alike; the bins of today's
// Windows only where the system keeps them. A folder of another device is not entered, a file of
// one is counted.
TEST(EntryFilter, ClassifiesEachEntryByNameKindAndDevice) {
  constexpr uint64_t kRoot = 5;
  const struct {
    std::string Name;
    bool IsFolder;
    uint64_t Device;
    TEntryKind Kind;
  } cases[] = {
      {"", false, kRoot, TEntryKind::PassOver},
      {".", true, kRoot, TEntryKind::PassOver},
      {"..", true, kRoot, TEntryKind::PassOver},
      {"RECYCLED", false, kRoot, TEntryKind::PassOver},
      {"rEcYcLeD", true, kRoot, TEntryKind::PassOver},
      {"$Recycle", true, kRoot, TEntryKind::PassOver},
      {"$Recycle.Bin", true, kRoot, kWindows ? TEntryKind::PassOver : TEntryKind::Folder},
      {"$RECYCLE.BIN", false, kRoot, kWindows ? TEntryKind::PassOver : TEntryKind::File},
      {"recycler", true, kRoot, kWindows ? TEntryKind::PassOver : TEntryKind::Folder},
      {"RECYCLER2", true, kRoot, TEntryKind::Folder},
      {"$Recycle.Bin.old", true, kRoot, TEntryKind::Folder},
      {"...", false, kRoot, TEntryKind::File},
      {".hidden", true, kRoot, TEntryKind::Folder},
      {"subvolume", true, kRoot + 1, TEntryKind::PassOver},
      {"layer-file", false, kRoot + 1, TEntryKind::File},
  };
  for (const auto& entry : cases) {
    EXPECT_EQ(ClassifyEntry(entry.Name, entry.IsFolder, entry.Device, kRoot), entry.Kind)
        << '"' << entry.Name << '"';
  }
}

}  // namespace
}  // namespace quarrow
