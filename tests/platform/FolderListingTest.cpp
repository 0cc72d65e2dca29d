/*
 * Reads the same folders in three ways and demands the same result: ReadFolder in one call, a
 * TFolderListing asked for all its entries at once, and a TFolderStatJob whose chunks several
 * threads share. Describe turns each result into text, so one string comparison covers the entries
 * and whether the folder opened. Two further tests check the widening of the descriptor table and
 * the inode counts of mounts.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/statvfs.h>

#include <fstream>
#include <memory>
#include <thread>
#include <vector>

#include "platform/Descriptors.h"
#include "platform/FolderBatch.h"
#include "platform/FolderListing.h"
#include "platform/FolderReader.h"
#include "platform/FolderStatJob.h"
#include "platform/UsedInodes.h"
#include "tests/support/TempTree.h"

namespace quarrow {
namespace {

// Entries are not sorted, so equal texts also mean equal order: a job whose threads finish out of
// turn must still gather its chunks in the listing's order.
std::string Describe(const TFolderBatch& batch, bool opened) {
  std::string text = opened ? "opened\n" : "not opened\n";
  for (size_t i = 0; i < batch.Size(); ++i) {
    const TDirEntry entry = batch.At(i);
    text += std::string(entry.Name) + (entry.IsFolder ? "/ " : " ") + std::to_string(entry.Size) +
            " " + std::to_string(entry.MTime) + " " + std::to_string(entry.Inode) + "\n";
  }
  return text;
}

// The reference that the other two ways are measured against.
std::string PlainRead(const std::string& path, std::optional<TFileIdentity> expected) {
  TFolderBatch batch;
  const bool opened = ReadFolder(path, expected, TLinkPolicy::NoFollow, batch);
  return Describe(batch, opened);
}

std::string Listed(const std::string& path, std::optional<TFileIdentity> expected) {
  const TFolderListing listing(path, expected, TLinkPolicy::NoFollow);
  TFolderBatch batch;
  listing.StatInto(0, listing.Size(), batch);
  return Describe(batch, listing.Opened());
}

// Several threads take the chunks; the one that finishes the last gathers them.
std::pair<int, std::string> StatInChunks(const std::string& path,
                                         std::optional<TFileIdentity> expected, size_t chunkSize,
                                         unsigned threads) {
  TFolderStatJob job(std::make_unique<TFolderListing>(path, expected, TLinkPolicy::NoFollow),
                     chunkSize);
  // Counts how often a thread is told that it finished the job. It is atomic because all the
  // helpers may add to it.
  std::atomic<int> finishers = 0;
  std::vector<std::thread> helpers;
  for (unsigned i = 0; i < threads; ++i) {
    helpers.emplace_back([&] {
      bool finished = false;
      while (job.StatChunk(finished)) {
        finishers += finished ? 1 : 0;
      }
    });
  }
  // Every helper must be done before Collect runs, as until then some chunk may still be in work.
  for (std::thread& helper : helpers) {
    helper.join();
  }
  TFolderBatch batch;
  job.Collect(batch);
  return {finishers, Describe(batch, job.Opened())};
}

// The tree mixes ordinary entries with awkward names, links, a broken link and folders with too
// few permissions, so that failures have to agree as well as successes.
TEST(FolderListing, GivesWhatTheFolderReaderGives) {
  test::TTempTree tree;
  tree.File("big", 5000000, 1600000000);
  tree.File(".hidden", 7);
  tree.File("line\nbreak \"q\",c", 3);
  tree.Folder("sub");
  tree.Symlink("link-to-sub", "sub");
  tree.Symlink("broken", "nowhere");
  for (int i = 0; i < 3000; ++i) {
    tree.File("many/" + std::to_string(i), i);
  }
  tree.File("listable/inside", 1);
  // Read permission without search permission lets the names be listed but not the entries'
  // metadata; mode 0 below refuses even the listing.
  tree.Chmod("listable", 0444);
  tree.File("closed/inside", 1);
  tree.Chmod("closed", 0);
  tree.Symlink("link-to-many", "many");
  const auto many = FolderIdentity(tree.PathOf("many/"));

  const std::pair<std::string, std::optional<TFileIdentity>> folders[] = {
      {tree.Root(), std::nullopt},
      {tree.PathOf("many/"), many},
      {tree.PathOf("many/"), TFileIdentity{}},  // no longer the folder that was listed
      {tree.PathOf("link-to-many/"), std::nullopt},
      {tree.PathOf("listable/"), std::nullopt},  // listed, but no entry's metadata
      {tree.PathOf("closed/"), std::nullopt},
      {tree.PathOf("missing/"), std::nullopt}};
  // Run without privileges because root passes over permission bits, and "listable" and "closed"
  // would then read like any other folder. Differences are gathered as text and asserted once
  // outside.
  const std::string results = test::AsUnprivilegedUser([&] {
    std::string mismatches;
    for (const auto& [path, expected] : folders) {
      const std::string plain = PlainRead(path, expected);
      if (Listed(path, expected) != plain) {
        mismatches += "listed differently: " + path + "\n";
      }
      // With no names there is no chunk to finish, so no thread may report the end; otherwise
      // exactly one must, however many threads took part.
      const bool hasNames = TFolderListing(path, expected, TLinkPolicy::NoFollow).Size() > 0;
      // For the 3,000 files of "many", chunks of 7 make 429, the last with 4 entries, and chunks
      // of 1,024 make three, the last with 952, so most of the 8 threads find nothing to do.
      for (const auto& [chunk, threads] : {std::pair{1u, 1u}, {7u, 3u}, {1024u, 8u}}) {
        const auto [finishers, chunked] = StatInChunks(path, expected, chunk, threads);
        if (chunked != plain || finishers != (hasNames ? 1 : 0)) {
          mismatches += "chunks of " + std::to_string(chunk) + " differ: " + path + "\n";
        }
      }
    }
    return mismatches;
  });
  EXPECT_EQ(results, "");
}

// FDSize is the number of descriptor slots the kernel holds for this process. Gives 0 when the
// line is not found, which fails the check that uses it.
int DescriptorTableSize() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.starts_with("FDSize:")) {
      return std::stoi(line.substr(7));
    }
  }
  return 0;
}

// Descriptors count from 0, so a table of 700 slots ends at 699, the number that must be free
// again afterwards.
TEST(Descriptors, TheTableIsWidenedOnce) {
  WidenDescriptorTable(700);
  EXPECT_GE(DescriptorTableSize(), 700);
  // The descriptor used to widen it is closed again.
  struct stat info {};
  EXPECT_NE(fstat(699, &info), 0);
}

TEST(UsedInodes, CountedOnlyForAMountPoint) {
  test::TTempTree tree;
  EXPECT_EQ(UsedInodesOfMount(tree.Root()), 0u);  // a folder inside a filesystem
  EXPECT_EQ(UsedInodesOfMount(tree.PathOf("missing/")), 0u);
  struct statvfs counts {};
  ASSERT_EQ(statvfs("/", &counts), 0);
  // Some filesystems report no inode total; there is then nothing to compare with.
  if (counts.f_files > 0) {
    EXPECT_GT(UsedInodesOfMount("/"), 0u);  // other tests may be making files meanwhile
    EXPECT_LE(UsedInodesOfMount("/"), counts.f_files);
  }
  EXPECT_EQ(UsedInodesOfMount("/proc/"), 0u);  // a filesystem that keeps no inode counts
}

}  // namespace
}  // namespace quarrow
