/*
 * Plans a tree in memory, touching no disk. PlanTree passes one generator through PlanFolders,
 * PlanBigFolders and SpreadFiles, and that order is part of what a seed means. A folder is known
 * by its index in plan.Folders throughout, and isBig marks the indices whose file counts
 * SpreadFiles must leave alone.
 */
#include "bench/TreePlan.h"

#include <algorithm>
#include <cstddef>

#include "bench/Random.h"

namespace quarrow::bench {

namespace {

constexpr uint64_t kBigFolderFiles = 10'000;

void PlanFolders(TTreePlan& plan, size_t folderCount, TRandom& random) {
  plan.Folders.assign(1, TFolderPlan{});
  std::vector<uint32_t> subfolderCounts(folderCount, 0);
  // Preferential attachment: each folder holds one ticket, plus one per subfolder it has.
  std::vector<uint32_t> tickets{0};
  tickets.reserve(2 * folderCount);
  while (plan.Folders.size() < folderCount) {
    // With a root and three childless subfolders there are seven tickets, four of them the root's,
    // so it is the next parent with chance 4/7.
    const uint32_t parent = tickets[random.Below(tickets.size())];
    // Draws again. The root is never too deep and always holds a ticket, so a usable parent can
    // always come up.
    if (plan.Folders[parent].Depth >= kMaxDepth) {
      continue;
    }
    const auto folder = static_cast<uint32_t>(plan.Folders.size());
    plan.Folders.push_back({parent, plan.Folders[parent].Depth + 1, subfolderCounts[parent]++, 0});
    tickets.push_back(parent);
    tickets.push_back(folder);
  }
}

uint64_t PlanBigFolders(TTreePlan& plan, std::vector<bool>& isBig, TRandom& random) {
  // None below 40,000 files, 2 from there, 4 at 1,000,000.
  const uint64_t bigCount = plan.FileCount < 4 * kBigFolderFiles ? 0 : 2 + plan.FileCount / 500'000;
  uint64_t files = 0;
  // Having more folders than bigCount leaves enough besides the root; otherwise the redrawing
  // below could go on for ever.
  for (uint64_t made = 0; made < bigCount && plan.Folders.size() > bigCount;) {
    // Skips folder 0, so SpreadFiles always has at least the root to give files to and its total
    // is above zero.
    const uint64_t folder = 1 + random.Below(plan.Folders.size() - 1);
    if (isBig[folder]) {
      continue;
    }
    isBig[folder] = true;
    plan.Folders[folder].Files = static_cast<uint32_t>(kBigFolderFiles + random.Below(5'001));
    files += plan.Folders[folder].Files;
    ++made;
  }
  return files;
}

void SpreadFiles(TTreePlan& plan, uint64_t files, const std::vector<bool>& isBig, TRandom& random) {
  std::vector<double> weights(plan.Folders.size(), 0.0);
  double total = 0;
  for (size_t folder = 0; folder < weights.size(); ++folder) {
    if (!isBig[folder]) {
      weights[folder] = random.LogNormal(1.0, 1.3);
      total += weights[folder];
    }
  }
  uint64_t spread = 0;
  for (size_t folder = 0; folder < weights.size(); ++folder) {
    const auto share = static_cast<uint32_t>(static_cast<double>(files) * weights[folder] / total);
    plan.Folders[folder].Files += share;
    spread += share;
  }
  // Rounding down leaves files over, handed out singly: 10 files over three equal weights give 3
  // each and one more here.
  while (spread < files) {
    const uint64_t folder = random.Below(plan.Folders.size());
    if (!isBig[folder]) {
      ++plan.Folders[folder].Files;
      ++spread;
    }
  }
}

}  // namespace

TTreePlan PlanTree(uint64_t fileCount, uint64_t seed) {
  TRandom random(seed);
  TTreePlan plan;
  plan.FileCount = fileCount;
  // 100,000 files give 6,000 folders; below 17 files the division gives 0, raised to the root
  // alone.
  PlanFolders(plan, std::max<uint64_t>(1, fileCount * 3 / 50), random);
  std::vector<bool> isBig(plan.Folders.size(), false);
  const uint64_t bigFiles = PlanBigFolders(plan, isBig, random);
  SpreadFiles(plan, fileCount - std::min(fileCount, bigFiles), isBig, random);
  return plan;
}

TTreePlan PlanOneFolder(uint64_t fileCount) {
  TTreePlan plan;
  plan.Folders.push_back({0, 0, 0, static_cast<uint32_t>(fileCount)});
  plan.FileCount = fileCount;
  return plan;
}

}  // namespace quarrow::bench
