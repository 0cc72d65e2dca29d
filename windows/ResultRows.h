#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/EntryKey.h"
#include "engine/FileList.h"
#include "platform/LocaleSettings.h"

namespace quarrow::winwindow {

// The ranked list as the rows of the result list: Size, Modified, Name, Folder. A row's texts are
// made only when asked for, so a million rows cost the list and one index each at most. Largest
// first at the start; sorted by any column, ties always in the list's own order (largest first).
class TResultRows {
 public:
  enum TColumn { kSizeColumn, kModifiedColumn, kNameColumn, kFolderColumn, kColumns };

  // `locale` must outlive the rows.
  explicit TResultRows(const TLocaleSettings& locale) : FLocale(locale) {}

  // Shows `list`, which must not change while shown, except through RemoveRank. The sort stays.
  void SetList(std::shared_ptr<const TFileList> list);
  // Shows a list the rows do not own (the run state's): cleared before it changes.
  void SetListOf(const TFileList& list);
  void Clear() { SetList(nullptr); }
  // The list shown; null when none is.
  const TFileList* List() const { return FList.get(); }

  size_t Count() const;
  // The entry shown in `row`, and its place in the list counted from the largest.
  const TEntryKey& Entry(size_t row) const;
  size_t Rank(size_t row) const { return FOrder.empty() ? row : FOrder[row]; }
  // The row that shows the entry of `rank`.
  size_t RowOf(size_t rank) const;
  // The text of a cell, UTF-8, every name as the report shows it.
  std::string Text(size_t row, int column) const;

  // The order a column's header gives first: largest and newest first, names and folders from A.
  static bool DescendingFirst(int column) {
    return column == kSizeColumn || column == kModifiedColumn;
  }
  void Sort(int column, bool descending);
  int SortColumn() const { return FSortColumn; }
  bool Descending() const { return FDescending; }

  // The entry of `rank` has left the list, which now holds the entries after it one rank higher:
  // its row goes.
  void RemoveRank(size_t rank);

 private:
  bool LargestFirst() const { return FSortColumn == kSizeColumn && FDescending; }
  // FOrder made for the current sort: empty for largest first, where a row is its rank.
  void Order();

  const TLocaleSettings& FLocale;
  std::shared_ptr<const TFileList> FList;
  const TFileList::TEntries* FEntries = nullptr;
  std::vector<uint32_t> FOrder;  // the rank shown in each row, unless largest first
  int FSortColumn = kSizeColumn;
  bool FDescending = true;
};

}  // namespace quarrow::winwindow
