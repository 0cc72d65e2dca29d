/*
 * Maps rows to entries through ranks, a rank being an entry's place counted from the largest.
 * Setting a list or a sort rebuilds the row order, and the lookups by row go through that order to
 * the list's own entries, which are never copied or moved. An empty order means that row and rank
 * are the same number, so the default sort needs no index at all.
 */
#include "windows/ResultRows.h"

#include <algorithm>
#include <numeric>
#include <string_view>
#include <utility>

#include "engine/ShownPath.h"
#include "engine/SizeText.h"
#include "platform/FolderSeparator.h"

namespace quarrow::winwindow {

namespace {

// With no separator, rfind gives npos, and adding 1 wraps it to 0: the whole path is the name.
size_t NameStart(std::string_view path) {
  return path.rfind(kFolderSeparator) + 1;
}

// The folder without its closing separator, which only a drive's root ("c:\") keeps.
std::string_view FolderOf(std::string_view path) {
  std::string_view folder = path.substr(0, NameStart(path));
  // "c:\dir\a.txt" gives "c:\dir", while "c:\a.txt" keeps "c:\" because a colon stands before the
  // separator. A lone separator stays too.
  if (folder.size() > 1 && folder[folder.size() - 2] != ':') {
    folder.remove_suffix(1);
  }
  return folder;
}

char Folded(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// The list's own order for texts: bytes with A-Z folded to a-z, then plain bytes.
int FoldedCompare(std::string_view left, std::string_view right) {
  const size_t common = std::min(left.size(), right.size());
  for (size_t at = 0; at < common; ++at) {
    // Compared unsigned, so that the bytes of non-ASCII UTF-8 characters sort after ASCII where
    // char is signed.
    const auto a = static_cast<unsigned char>(Folded(left[at]));
    const auto b = static_cast<unsigned char>(Folded(right[at]));
    if (a != b) {
      return a < b ? -1 : 1;
    }
  }
  if (left.size() != right.size()) {
    return left.size() < right.size() ? -1 : 1;
  }
  // Reached only when the texts differ in case at most: "Readme" then comes before "readme".
  const int plain = left.compare(right);
  return plain < 0 ? -1 : plain > 0 ? 1 : 0;
}

}  // namespace

void TResultRows::SetList(std::shared_ptr<const TFileList> list) {
  FList = std::move(list);
  FEntries = FList == nullptr ? nullptr : &FList->Entries();
  Order();
}

void TResultRows::SetListOf(const TFileList& list) {
  // The aliasing constructor with an empty owner gives a pointer that is not null but owns
  // nothing, so dropping it never deletes the caller's list.
  SetList(std::shared_ptr<const TFileList>(std::shared_ptr<const TFileList>(), &list));
}

size_t TResultRows::Count() const {
  if (FEntries == nullptr) {
    return 0;
  }
  return FOrder.empty() ? FEntries->size() : FOrder.size();
}

const TEntryKey& TResultRows::Entry(size_t row) const {
  // The entries are stored with the largest last: of 5, rank 0 is index 4 and rank 4 is index 0.
  // `row` must be below Count(), or the unsigned subtraction wraps.
  return (*FEntries)[FEntries->size() - 1 - Rank(row)];
}

size_t TResultRows::RowOf(size_t rank) const {
  if (FOrder.empty()) {
    return rank;
  }
  // A linear search; a rank that is not found gives Count(), which is no row.
  return static_cast<size_t>(std::find(FOrder.begin(), FOrder.end(), rank) - FOrder.begin());
}

std::string TResultRows::Text(size_t row, int column) const {
  const TEntryKey& entry = Entry(row);
  switch (column) {
    case kSizeColumn:
      return SizeText(entry.Size(), FLocale);
    case kModifiedColumn: {
      const std::string_view date = entry.DateField();
      // An all-blank field finds npos, which min turns into the size, so substr gives an empty
      // text instead of throwing.
      return std::string(date.substr(std::min(date.find_first_not_of(' '), date.size())));
    }
    case kNameColumn:
      return ShownPath(entry.Path().substr(NameStart(entry.Path())));
    default:
      return ShownPath(FolderOf(entry.Path()));
  }
}

void TResultRows::Sort(int column, bool descending) {
  if (column < 0 || column >= kColumns) {
    return;
  }
  FSortColumn = column;
  FDescending = descending;
  Order();
}

void TResultRows::Order() {
  FOrder.clear();
  const size_t count = FEntries == nullptr ? 0 : FEntries->size();
  if (count == 0 || LargestFirst()) {
    return;
  }
  FOrder.resize(count);
  std::iota(FOrder.begin(), FOrder.end(), 0u);
  if (FSortColumn == kSizeColumn) {
    // The ranks already follow size, so smallest first needs no comparing: 0, 1, 2 becomes 2, 1,
    // 0.
    std::reverse(FOrder.begin(), FOrder.end());
    return;
  }
  const TFileList::TEntries& entries = *FEntries;
  const auto entry = [&](uint32_t rank) -> const TEntryKey& { return entries[count - 1 - rank]; };
  // Found once per rank, so that the sort does not search both paths again at each comparison.
  std::vector<uint32_t> nameStarts;
  if (FSortColumn == kNameColumn) {
    nameStarts.resize(count);
    for (uint32_t rank = 0; rank < count; ++rank) {
      nameStarts[rank] = static_cast<uint32_t>(NameStart(entry(rank).Path()));
    }
  }
  const auto compare = [&](uint32_t left, uint32_t right) {
    switch (FSortColumn) {
      case kModifiedColumn: {
        const int64_t a = entry(left).Mtime();
        const int64_t b = entry(right).Mtime();
        return a < b ? -1 : a > b ? 1 : 0;
      }
      case kNameColumn:
        return FoldedCompare(entry(left).Path().substr(nameStarts[left]),
                             entry(right).Path().substr(nameStarts[right]));
      default:
        return FoldedCompare(FolderOf(entry(left).Path()), FolderOf(entry(right).Path()));
    }
  };
  std::sort(FOrder.begin(), FOrder.end(), [&](uint32_t left, uint32_t right) {
    const int order = compare(left, right);
    if (order != 0) {
      return FDescending ? order > 0 : order < 0;
    }
    // std::sort is not stable, so equal keys are settled by rank. Descending turns only the key's
    // order: ranks 4 and 9 with the same name stay 4, 9 both ways.
    return left < right;
  });
}

void TResultRows::RemoveRank(size_t rank) {
  if (FEntries == nullptr) {
    return;
  }
  if (FOrder.empty()) {
    // Largest first the rows are the ranks: the list itself has lost the row.
    return;
  }
  const auto gone = std::find(FOrder.begin(), FOrder.end(), rank);
  if (gone != FOrder.end()) {
    FOrder.erase(gone);
  }
  // Closes the gap in the ranks, as Entry counts from the list's new size: removing rank 0 from 2,
  // 0, 1 leaves 2, 1, which becomes 1, 0.
  for (uint32_t& later : FOrder) {
    later -= later > rank ? 1 : 0;
  }
}

}  // namespace quarrow::winwindow
