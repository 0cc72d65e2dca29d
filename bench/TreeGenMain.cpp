// tree-gen [--one-folder] ROOT [FILES [SEED]]: makes a seeded, realistic tree of FILES files below
// ROOT for benchmarks, or with --one-folder all of them in ROOT itself; the same FILES and SEED
// always give the same tree.
#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <thread>
#include <vector>

#include "bench/TreePlan.h"
#include "bench/TreeWriter.h"

namespace {

// Also keeps a count within the 32 bits of TFolderPlan::Files, which PlanOneFolder casts to.
constexpr uint64_t kMostFiles = 100'000'000;

// The whole text must be digits: "12k" stops at the k and is refused, as are a sign, an empty text
// and a value too large for 64 bits.
std::optional<uint64_t> ParseCount(std::string_view text) {
  uint64_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || error != std::errc() || end != text.data() + text.size()) {
    return std::nullopt;
  }
  return value;
}

// Returns the exit status for main to pass on: 2 for a wrong call, where a failure to make the
// tree gives 1.
int Usage(const char* reason) {
  std::fprintf(stderr,
               "tree-gen: %s\n"
               "usage: tree-gen [--one-folder] ROOT [FILES [SEED]]  (FILES default 100000, at "
               "most %llu; SEED default 1)\n",
               reason, static_cast<unsigned long long>(kMostFiles));
  return 2;
}

// An empty or new folder; a tree is never made over other files.
bool PrepareRoot(const std::filesystem::path& root, std::string& reason) {
  std::error_code error;
  std::filesystem::create_directories(root, error);
  if (error) {
    reason = "cannot make " + root.string() + ": " + error.message();
    return false;
  }
  // A folder that cannot be read is refused here too, with the same message.
  if (!std::filesystem::is_empty(root, error) || error) {
    reason = root.string() + " is not an empty folder";
    return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  using namespace quarrow::bench;
  const bool oneFolder = argc > 1 && std::string_view(argv[1]) == "--one-folder";
  // Drops the option so that ROOT, FILES and SEED have the same positions in both forms of the
  // call.
  if (oneFolder) {
    --argc;
    ++argv;
  }
  // The count is tested first, so argv[1] exists when it is read. A leading '-' is taken as a
  // misplaced or unknown option, not as a folder to make.
  if (argc < 2 || argc > 4 || std::string_view(argv[1]).starts_with('-')) {
    return Usage("expects a root folder, and optionally a file count and a seed");
  }
  const std::optional<uint64_t> files = argc > 2 ? ParseCount(argv[2]) : 100'000;
  const std::optional<uint64_t> seed = argc > 3 ? ParseCount(argv[3]) : 1;
  if (!files || *files > kMostFiles) {
    return Usage("FILES is not a whole number within range");
  }
  if (!seed) {
    return Usage("SEED is not a whole number");
  }
  const std::string root = argv[1];
  // Comes after all argument checks, so a wrong call leaves no new folder behind.
  if (std::string reason; !PrepareRoot(root, reason)) {
    std::fprintf(stderr, "tree-gen: %s\n", reason.c_str());
    return 1;
  }

  const auto start = std::chrono::steady_clock::now();
  // The plan of one folder needs no seed, but WriteTree still draws the names, sizes and times
  // from it.
  const TTreePlan plan = oneFolder ? PlanOneFolder(*files) : PlanTree(*files, *seed);
  // hardware_concurrency may return 0 when the number is unknown; WriteTree then uses one thread.
  const std::string failure = WriteTree(plan, root, *seed, std::thread::hardware_concurrency());
  if (!failure.empty()) {
    std::fprintf(stderr, "tree-gen: %s\n", failure.c_str());
    return 1;
  }
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

  // The figures are read from the plan, not from the disk; they hold because WriteTree has
  // reported no failure by now.
  uint32_t depth = 0;
  uint32_t largest = 0;
  for (const TFolderPlan& folder : plan.Folders) {
    depth = std::max(depth, folder.Depth);
    largest = std::max(largest, folder.Files);
  }
  std::printf(
      "%llu files in %zu folders below %s (depth up to %u, largest folder %u files), %.1f s\n",
      static_cast<unsigned long long>(plan.FileCount), plan.Folders.size(), root.c_str(), depth,
      largest, seconds);
  return 0;
}
