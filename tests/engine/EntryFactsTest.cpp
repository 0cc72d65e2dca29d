#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <memory_resource>
#include <string>
#include <vector>

#include "engine/EntryKey.h"
#include "engine/FileList.h"
#include "platform/LocaleSettings.h"

namespace quarrow {
namespace {

// Which file an entry is travels with it wherever the list takes or copies it.
TEST(EntryFacts, TravelWithTheEntryThroughEveryWayIntoAndOutOfTheList) {
  const TLocaleSettings locale;
  const auto factsOf = [](int64_t size) {
    return TEntryFacts{.Device = 7, .Inode = static_cast<uint64_t>(size) * 3};
  };
  TFileList list(locale);
  // Two places: past the first, the list ranks (evicts) rather than fills.
  list.Reset(2);
  list.Offer(100, 0, "/d/", "a", factsOf(100));
  const std::shared_ptr<std::pmr::memory_resource> filling = list.NewFillingMemory();
  list.OfferKey(TEntryKey::Build(200, 0, "x", "/d/", "b", filling.get(), factsOf(200)), true);
  list.Offer(300, 0, "/d/", "c", factsOf(300));
  list.OfferKey(
      TEntryKey::Build(400, 0, "x", "/d/", "d", std::pmr::new_delete_resource(), factsOf(400)),
      false);
  TFileList whole(locale);
  whole.CopyFrom(list);
  TFileList largest(locale);
  largest.CopyLargestFrom(list, 1);
  for (const TFileList* copy : {&list, &whole, &largest}) {
    ASSERT_FALSE(copy->Entries().empty());
    for (const TEntryKey& entry : copy->Entries()) {
      EXPECT_EQ(entry.Facts(), factsOf(entry.Size())) << entry.Path();
      EXPECT_EQ(entry.Device(), 7u);
      EXPECT_EQ(entry.Inode(), static_cast<uint64_t>(entry.Size()) * 3);
    }
  }
  EXPECT_EQ(list.Count(), 2u);
  EXPECT_EQ(largest.Entries().back().Size(), 400);
}

}  // namespace
}  // namespace quarrow
