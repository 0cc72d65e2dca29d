/*
 * Matches a ranked list against a saved one by path. The saved paths are indexed first, then each
 * listed entry is looked up and classed by ChangeOf, and the saved files that no entry matched are
 * gathered last. ChangeText turns one such change into text.
 */
#include "engine/ListComparison.h"

#include <string>
#include <unordered_map>
#include <utility>

#include "engine/EntryKey.h"
#include "platform/NumberFormat.h"

namespace quarrow {

namespace {

constexpr int64_t kSecondsPerMinute = 60;

TChange ChangeOf(const TEntryKey& key, const TSavedFile& saved, const TSavedTime& savedTime) {
  if (key.DateField() != saved.DateField) {
    // Tested before the sizes, so it wins over growth. A saved time of 125 is cut to 120: a last
    // write at 119 means Replaced, one at 120 does not. Where the field cannot be read back, the
    // sizes alone decide.
    if (const auto time = savedTime(saved.DateField);
        time && key.Mtime() < *time - *time % kSecondsPerMinute) {
      return TChange::Replaced;
    }
  }
  if (key.Size() > saved.Size) {
    return TChange::Grew;
  }
  return key.Size() < saved.Size ? TChange::Shrank : TChange::Same;
}

}  // namespace

TListComparison CompareWithSaved(const TFileList& list, const TSavedList& saved,
                                 const TSavedTime& savedTime) {
  std::unordered_map<std::string_view, size_t> savedByPath;
  savedByPath.reserve(saved.Files.size());
  for (size_t at = 0; at < saved.Files.size(); ++at) {
    // The keys are views of the saved paths, so the saved list must stay unchanged while the map
    // is used. Where a path occurs twice, emplace keeps the first.
    savedByPath.emplace(saved.Files[at].Path, at);
  }
  TListComparison comparison;
  std::vector<bool> listed(saved.Files.size(), false);
  comparison.Changes.reserve(list.Entries().size());
  for (const TEntryKey& key : list.Entries()) {
    TEntryChange change{.Change = TChange::New, .Growth = key.Size()};
    if (const auto found = savedByPath.find(key.Path()); found != savedByPath.end()) {
      const TSavedFile& file = saved.Files[found->second];
      listed[found->second] = true;
      change = {.Change = ChangeOf(key, file, savedTime), .Growth = key.Size() - file.Size};
    }
    // Unlisted files take nothing off this sum. A new file of 300 and one grown from 1000 to 1500
    // give 800.
    comparison.TotalGrowth += change.Growth;
    comparison.Changes.push_back(change);
  }
  for (size_t at = 0; at < saved.Files.size(); ++at) {
    if (!listed[at]) {
      comparison.Unlisted.push_back(at);
    }
  }
  return comparison;
}

std::string ChangeText(const TEntryChange& change, const TLocaleSettings& locale) {
  switch (change.Change) {
    case TChange::New:
      return "new";
    case TChange::Same:
      return "same";
    case TChange::Replaced:
      return "replaced";
    case TChange::Grew:
    case TChange::Shrank:
      break;
  }
  // Only Grew and Shrank get here, so the growth is not 0 and needs a sign.
  std::string text = change.Growth > 0 ? "+" : "-";
  // Sizes are never negative, so a difference of two has a magnitude.
  AppendGrouped(text, change.Growth > 0 ? change.Growth : -change.Growth, 0, locale);
  return text;
}

}  // namespace quarrow
