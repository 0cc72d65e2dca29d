/*
 * Fills one chunk with 2,000 names and reads them back only after the last was added, so early
 * entries have to survive the later growth. Each value is computed from the index, which lets the
 * second loop rebuild what the first one stored.
 */
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/DirEntry.h"

namespace quarrow {
namespace {

// Metadata kept beside each name reads back from the name alone, also once the chunk has grown
// and moved its bytes.
TEST(NameChunk, MetadataKeptBesideNames) {
  TNameChunk names;
  for (int i = 0; i < 2000; ++i) {
    TDirEntry listed;
    listed.IsFolder = i % 3 == 0;
    listed.MountRootKnown = true;
    listed.IsMountRoot = i % 7 == 0;
    listed.Device = 1000 + i;
    // Inodes and most sizes need more than 32 bits, and the times run below zero, so a narrowed or
    // unsigned field would show.
    listed.Inode = 5'000'000'000ull + i;
    listed.Size = int64_t{i} << 33;
    listed.Blocks = i * 8;
    listed.MTime = -1'000'000 * i;
    // The padding runs from 0 to 49 characters, so names of many lengths lie in front of the
    // metadata.
    names.Add(std::string(i % 50, 'x') + std::to_string(i), listed);
  }
  ASSERT_EQ(names.Size(), 2000u);
  for (size_t i = 0; i < names.Size(); ++i) {
    EXPECT_EQ(names.Name(i), std::string(i % 50, 'x') + std::to_string(i));
    const TDirEntry listed = TNameChunk::ListedWith(names.Name(i));
    EXPECT_EQ(listed.IsFolder, i % 3 == 0);
    EXPECT_TRUE(listed.MountRootKnown);
    EXPECT_EQ(listed.IsMountRoot, i % 7 == 0);
    EXPECT_EQ(listed.Device, 1000 + i);
    EXPECT_EQ(listed.Inode, 5'000'000'000ull + i);
    EXPECT_EQ(listed.Size, static_cast<int64_t>(i) << 33);
    EXPECT_EQ(listed.Blocks, static_cast<int64_t>(i) * 8);
    EXPECT_EQ(listed.MTime, -1'000'000 * static_cast<int64_t>(i));
  }
}

}  // namespace
}  // namespace quarrow
