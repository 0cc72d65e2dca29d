/*
 * Turns random draws into the folder names and file shapes of a generated tree. FolderName and
 * MakeFileShape choose a plain or an odd form, BuildName puts the caller's number into it, and for
 * a file FileSize and FileTime then draw from the same generator. The sequence of draws is part of
 * the result: adding, dropping or moving one changes what the same seed gives from there on.
 */
#include "bench/TreeEntries.h"

#include <algorithm>
#include <cstddef>
#include <string_view>

namespace quarrow::bench {

namespace {

struct TNameTemplate {
  std::string_view Prefix;
  std::string_view Suffix;
};

// No fixed part holds a digit or a suffix begins with one, so the number keeps every name unique;
// the longest name stays well below 255 bytes.
constexpr TNameTemplate kFolderNames[] = {
    {"src", ""},     {"Documents ", ""}, {"node_modules.", ""}, {"cache-", ""}, {"build_", ""},
    {"photos ", ""}, {"share.", ""},     {"pkg", ""},           {"v", ".x"},    {"Projects-", ""},
};
constexpr TNameTemplate kOddFolderNames[] = {
    {"Program Files ", ""}, {"My Music, Vol. ", ""}, {"\"quoted\" ", ""}, {"Ünïcødé ", ""},
    {"папка ", ""},         {".config-", ""},        {"it's ", " (old)"},
};
constexpr std::string_view kFileStems[] = {"file",  "IMG_", "report-", "lib",     "data_",
                                           "track", "part", "core.",   "backup-", "notes"};
constexpr std::string_view kFileExtensions[] = {".txt", ".jpg",    ".so",  ".log",  ".mp4",
                                                ".iso", ".tar.gz", ".o",   ".json", ".pdf",
                                                "",     ".h",      ".cpp", ".png",  ".sqlite"};
constexpr TNameTemplate kOddFileNames[] = {
    {"my file ", ".txt"},
    {"Budget, ", ".csv"},
    {"say \"hi\" ", ".txt"},
    {"it's ", ".md"},
    {"Überweisung ", ".pdf"},
    {"фото ", ".jpg"},
    {"写真", ".png"},
    {"🎵 song ", ".mp3"},
    {".hidden-", ""},
    {" leading blank ", ""},
    {"trailing blank ", " "},
    {"-dash ", ".txt"},
    {"MiXeD CaSe ", ".TXT"},
    {"semi;colon & amp ", ".html"},
    {"tab\tin name ", ".txt"},
    {"long name "
     "xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx"
     "xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx ",
     ".bin"},
};

constexpr double kOddNameChance = 0.03;
constexpr int64_t kMiB = int64_t{1} << 20;
constexpr int64_t kGiB = int64_t{1} << 30;
constexpr int64_t kTiB = int64_t{1} << 40;
constexpr int64_t kFirstTime = 1'199'145'600;  // 2008-01-01
constexpr int64_t kLastTime = 1'735'689'600;   // 2025-01-01
constexpr int64_t kAfter2107 = 4'354'819'200;  // 2108-01-01

template <typename T, size_t Count>
const T& Pick(const T (&choices)[Count], TRandom& random) {
  return choices[random.Below(Count)];
}

// Overwrites `name`, so one string can serve file after file: {"v", ".x"} with 12 gives "v12.x".
void BuildName(std::string& name, const TNameTemplate& form, uint32_t number) {
  name.assign(form.Prefix);
  name += std::to_string(number);
  name += form.Suffix;
}

// One draw is tested against rising bounds, so their order matters. In a tree of 100,000 files the
// first bound is 0.00003, about three files; the next bands are empty files up to 0.02 and the
// Pareto tail up to 0.03. In a tree of 10 files the first bound is 0.3 and hides both bands.
// Raising treeFiles to at least 3 keeps the bound at 1 or less and avoids dividing by zero.
int64_t FileSize(uint64_t treeFiles, TRandom& random) {
  const double draw = random.Unit();
  if (draw < 3.0 / static_cast<double>(std::max<uint64_t>(treeFiles, 3))) {
    return kTiB + static_cast<int64_t>(random.Below(2 * kTiB));
  }
  if (draw < 0.02) {
    return 0;
  }
  if (draw < 0.03) {
    // The cap comes before the cast: the tail can reach about 2^68, which int64_t cannot hold.
    return static_cast<int64_t>(std::min(random.Pareto(kMiB, 1.1), 512.0 * kGiB));
  }
  return static_cast<int64_t>(std::min(random.LogNormal(6000, 2.2), 2.0 * kGiB));
}

int64_t FileTime(TRandom& random) {
  if (random.Chance(0.0005)) {
    const auto offset = static_cast<int64_t>(random.Below(1'000'000'000));
    return random.Chance(0.5) ? -1 - offset : kAfter2107 + offset;
  }
  // Squaring the age crowds files towards the end: an age of 0.5 goes back only a quarter of the
  // 17 years, so half of the ordinary times lie in the last four years or so.
  const double age = random.Unit();
  return kLastTime - static_cast<int64_t>(static_cast<double>(kLastTime - kFirstTime) * age * age);
}

}  // namespace

std::string FolderName(uint32_t ordinal, TRandom& random) {
  std::string name;
  BuildName(
      name,
      random.Chance(kOddNameChance) ? Pick(kOddFolderNames, random) : Pick(kFolderNames, random),
      ordinal);
  return name;
}

// Sets every field of `shape`, so the caller may reuse one object. An odd name takes one draw
// fewer than a plain one, so a file's shape depends on the files drawn before it.
void MakeFileShape(uint32_t index, uint64_t treeFiles, TRandom& random, TFileShape& shape) {
  if (random.Chance(kOddNameChance)) {
    BuildName(shape.Name, Pick(kOddFileNames, random), index);
  } else {
    BuildName(shape.Name, {Pick(kFileStems, random), Pick(kFileExtensions, random)}, index);
  }
  shape.Size = FileSize(treeFiles, random);
  shape.MTime = FileTime(random);
}

}  // namespace quarrow::bench
