/*
 * Presents a list of found files as a sortable table without copying the entries. The entries lie
 * with the largest last, and a row reaches its entry through its rank, counted from the largest:
 * FOrder maps row to rank, and while it is empty the two are equal. Changes against a saved list,
 * when set, run parallel to the entries and add a column. Replacing the list, the changes or the
 * sort column must be followed by Order before views are told, as lookups are not range-checked.
 * When files go, the list is trimmed first and RemoveRanks then brings the model in line.
 */
#include "ui/ResultModel.h"

#include <QList>
#include <QtGlobal>
#include <algorithm>
#include <cstddef>
#include <numeric>
#include <string>
#include <string_view>
#include <utility>

#include "engine/ListComparison.h"
#include "engine/ShownPath.h"
#include "engine/SizeText.h"
#include "platform/NumberFormat.h"

namespace quarrow::qtwindow {

namespace {

QString FromBytes(std::string_view bytes) {
  return QString::fromLocal8Bit(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

QString Shown(std::string_view bytes) {
  return FromBytes(ShownPath(bytes));
}

// Without a slash rfind gives npos, and adding one wraps to 0, so the whole text is the name. For
// "/a/b.txt" the result is 3.
size_t NameStart(std::string_view path) {
  return path.rfind('/') + 1;
}

// The folder without its closing separator, which only the root keeps.
std::string_view FolderOf(std::string_view path) {
  // "/a/b.txt" gives "/a", "/b" gives "/" and a path without a slash gives an empty folder.
  const size_t start = NameStart(path);
  return path.substr(0, start > 1 ? start - 1 : start);
}

// Touches ASCII letters only and ignores the locale, so the bytes of multi-byte characters stay as
// they are.
char Folded(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// The list's own order for texts: bytes with A-Z folded to a-z, then plain bytes.
int FoldedCompare(std::string_view left, std::string_view right) {
  const size_t common = std::min(left.size(), right.size());
  for (size_t at = 0; at < common; ++at) {
    // Compared as unsigned, so bytes from 0x80 up sort after ASCII even where char is signed.
    const auto a = static_cast<unsigned char>(Folded(left[at]));
    const auto b = static_cast<unsigned char>(Folded(right[at]));
    if (a != b) {
      return a < b ? -1 : 1;
    }
  }
  if (left.size() != right.size()) {
    return left.size() < right.size() ? -1 : 1;
  }
  // Reached only when the texts differ in case at most. "Apple" and "apple" tie above, and the
  // plain bytes then put "Apple" first, so 0 means identical texts.
  const int plain = left.compare(right);
  return plain < 0 ? -1 : plain > 0 ? 1 : 0;
}

bool IsSizeColumn(int column) {
  return column == TResultModel::kSizeColumn || column == TResultModel::kSpaceColumn ||
         column == TResultModel::kChangeColumn;
}

QString ChangeToolTip(const TEntryChange& change, const TLocaleSettings& locale) {
  switch (change.Change) {
    case TChange::New:
      return "Not in the saved list";
    case TChange::Replaced:
      return "Another file than the saved one now has this path";
    case TChange::Same:
      return "The same size as in the saved list";
    default:
      // The sign goes into the wording and the number is shown positive: a growth of -1500 reads
      // as shrunk by 1500, grouped as the locale asks.
      return (change.Growth > 0 ? "Grew by " : "Shrank by ") +
             FromBytes(
                 FormatGrouped(change.Growth > 0 ? change.Growth : -change.Growth, 0, locale)) +
             " bytes since the list was saved";
  }
}

}  // namespace

TResultModel::TResultModel(const TLocaleSettings& locale, QObject* parent)
    : QAbstractTableModel(parent), FLocale(locale) {}

void TResultModel::SetList(std::shared_ptr<const TFileList> list, bool onDisk) {
  beginResetModel();
  FList = std::move(list);
  FEntries = FList == nullptr ? nullptr : &FList->Entries();
  // Asked while FOnDisk still has its old value: a view sorted by the old list's ranked column
  // moves to the new list's one, while a sort by another column stays. The direction is kept
  // either way.
  if (FSortColumn == RankedColumn()) {
    FSortColumn = onDisk ? kSpaceColumn : kSizeColumn;
  }
  FOnDisk = onDisk;
  // The changes belong to the list just replaced. They go before Order, which would otherwise read
  // them by the new list's indexes if the Change column was sorted.
  EndComparison();
  Order();
  endResetModel();
}

// Done as a full reset because the number of columns can change with it.
void TResultModel::SetChanges(std::vector<TEntryChange> changes) {
  beginResetModel();
  FChanges = std::move(changes);
  // ChangeOf uses an entry's index in FChanges, so a vector of another length is refused as a
  // whole and the comparison ends.
  FCompared = FEntries != nullptr && !FChanges.empty() && FChanges.size() == FEntries->size();
  if (!FCompared) {
    EndComparison();
  }
  Order();
  endResetModel();
}

void TResultModel::EndComparison() {
  FCompared = false;
  // Swapping with an empty vector gives the memory back, which clear() need not do.
  std::vector<TEntryChange>().swap(FChanges);
  // The Change column is about to vanish, so a sort on it falls back to the ranked column, largest
  // first. The callers run Order afterwards.
  if (FSortColumn == kChangeColumn) {
    FSortColumn = RankedColumn();
    FSortOrder = Qt::DescendingOrder;
  }
}

int64_t TResultModel::TotalGrowth() const {
  int64_t total = 0;
  for (const TEntryChange& change : FChanges) {
    total += change.Growth;
  }
  return total;
}

// Valid only while FCompared is set; otherwise FChanges is empty.
const TEntryChange& TResultModel::ChangeOf(int row) const {
  return FChanges[FEntries->size() - 1 - Rank(row)];
}

// The caller must keep `list` alive until another list is set or Clear is called, and must follow
// any removal from it with RemoveRanks.
void TResultModel::SetListOf(const TFileList& list, bool onDisk) {
  // Shared without being owned: the run state keeps the list.
  SetList(std::shared_ptr<const TFileList>(std::shared_ptr<const TFileList>(), &list), onDisk);
}

void TResultModel::Clear() {
  SetList(nullptr, FOnDisk);
}

void TResultModel::SetExactBytes(bool exact) {
  FExactBytes = exact;
  // The guard avoids an invalid last index of row -1. Tooltips give exact sizes in either mode, so
  // only these cells change.
  if (rowCount() > 0) {
    emit dataChanged(index(0, kSizeColumn), index(rowCount() - 1, kSpaceColumn));
  }
}

// Rank 0 is the last entry: with five entries, rank 0 reads index 4 and rank 4 reads index 0. The
// row must be below rowCount().
const TEntryKey& TResultModel::Entry(int row) const {
  return (*FEntries)[FEntries->size() - 1 - Rank(row)];
}

size_t TResultModel::Rank(int row) const {
  return FOrder.empty() ? static_cast<size_t>(row) : FOrder[static_cast<size_t>(row)];
}

int TResultModel::rowCount(const QModelIndex& parent) const {
  if (parent.isValid() || FEntries == nullptr) {
    return 0;
  }
  // FOrder's size counts first because RemoveRanks works on a list that is already shorter, and
  // the row count has to fall step by step with the rows it announces.
  return static_cast<int>(FOrder.empty() ? FEntries->size() : FOrder.size());
}

int TResultModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : kColumns + (FCompared ? 1 : 0);
}

QString TResultModel::Text(int row, int column) const {
  const TEntryKey& entry = Entry(row);
  const auto sizeText = [&](int64_t size) {
    return FExactBytes ? FormatGrouped(size, 0, FLocale) : SizeText(size, FLocale);
  };
  switch (column) {
    case kSizeColumn:
      return FromBytes(sizeText(entry.FileSize()));
    case kSpaceColumn: {
      const uint32_t links = entry.Links();
      return FromBytes(sizeText(entry.SpaceOnDisk()) +
                       (links > 1 ? " (" + std::to_string(links) + " links)" : ""));
    }
    case kModifiedColumn: {
      const std::string_view date = entry.DateField();
      // Strips the padding in front. For a blank date the search gives npos, which min turns into
      // the size, so substr returns an empty text instead of throwing.
      return FromBytes(date.substr(std::min(date.find_first_not_of(' '), date.size())));
    }
    case kNameColumn:
      return Shown(entry.Path().substr(NameStart(entry.Path())));
    case kChangeColumn:
      return FromBytes(ChangeText(ChangeOf(row), FLocale));
    default:
      return Shown(FolderOf(entry.Path()));
  }
}

QString TResultModel::ToolTip(int row, int column) const {
  const TEntryKey& entry = Entry(row);
  if (column == kSizeColumn) {
    return FromBytes(ExactSizeText(entry.FileSize(), FLocale));
  }
  if (column == kSpaceColumn) {
    const uint32_t links = entry.Links();
    return FromBytes(ExactSizeText(entry.SpaceOnDisk(), FLocale) + " on disk" +
                     (links > 1
                          ? "; the file has " + std::to_string(links) +
                                " links: removing this one frees no space while the others remain"
                          : ""));
  }
  if (column == kChangeColumn) {
    return ChangeToolTip(ChangeOf(row), FLocale);
  }
  return Shown(entry.Path());
}

QVariant TResultModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= rowCount()) {
    return {};
  }
  switch (role) {
    case Qt::DisplayRole:
      return Text(index.row(), index.column());
    case Qt::ToolTipRole:
      return ToolTip(index.row(), index.column());
    case Qt::TextAlignmentRole:
      return QVariant::fromValue(Qt::AlignVCenter |
                                 (IsSizeColumn(index.column()) ? Qt::AlignRight : Qt::AlignLeft));
    default:
      return {};
  }
}

QVariant TResultModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal) {
    return {};
  }
  if (role == Qt::TextAlignmentRole) {
    return QVariant::fromValue(Qt::AlignVCenter |
                               (IsSizeColumn(section) ? Qt::AlignRight : Qt::AlignLeft));
  }
  if (role == Qt::InitialSortOrderRole) {
    // Largest and newest first, names and folders from A.
    return IsSizeColumn(section) || section == kModifiedColumn ? Qt::DescendingOrder
                                                               : Qt::AscendingOrder;
  }
  if (role != Qt::DisplayRole) {
    return {};
  }
  switch (section) {
    case kSizeColumn:
      return "Size";
    case kSpaceColumn:
      return "Space on disk";
    case kModifiedColumn:
      return "Modified";
    case kNameColumn:
      return "Name";
    case kChangeColumn:
      return "Change";
    default:
      return "Folder";
  }
}

void TResultModel::sort(int column, Qt::SortOrder order) {
  if (column < 0 || column >= columnCount()) {
    return;
  }
  // Views must hear of this before anything moves. The persistent indexes, such as those of the
  // selection, are then noted by rank, since a rank names the same entry before and after sorting.
  emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
  const QModelIndexList before = persistentIndexList();
  std::vector<size_t> ranks;
  ranks.reserve(static_cast<size_t>(before.size()));
  for (const QModelIndex& index : before) {
    ranks.push_back(Rank(index.row()));
  }
  FSortColumn = column;
  FSortOrder = order;
  Order();
  if (!before.isEmpty()) {
    // The inverse of FOrder: if FOrder is 2, 0, 1, then rank 2 is at row 0, rank 0 at row 1 and
    // rank 1 at row 2. It saves a search for each index.
    std::vector<uint32_t> rowOfRank(FOrder.size());
    for (size_t row = 0; row < FOrder.size(); ++row) {
      rowOfRank[FOrder[row]] = static_cast<uint32_t>(row);
    }
    QModelIndexList after;
    after.reserve(before.size());
    for (qsizetype at = 0; at < before.size(); ++at) {
      const size_t rank = ranks[static_cast<size_t>(at)];
      const int row = FOrder.empty() ? static_cast<int>(rank) : static_cast<int>(rowOfRank[rank]);
      after << index(row, before[at].column());
    }
    changePersistentIndexList(before, after);
  }
  emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

void TResultModel::Order() {
  FOrder.clear();
  FNameStarts.clear();
  const size_t count = FEntries == nullptr ? 0 : FEntries->size();
  // Ranked column, largest first, is the list's own order, so FOrder stays empty and costs neither
  // memory nor sorting.
  if (count == 0 || (FSortColumn == RankedColumn() && FSortOrder == Qt::DescendingOrder)) {
    return;
  }
  FOrder.resize(count);
  std::iota(FOrder.begin(), FOrder.end(), 0u);
  if (FSortColumn == RankedColumn()) {
    std::reverse(FOrder.begin(), FOrder.end());
    return;
  }
  const TFileList::TEntries& entries = *FEntries;
  const auto path = [&](uint32_t rank) { return entries[count - 1 - rank].Path(); };
  if (FSortColumn == kNameColumn) {
    // Finds each name once, so that the many comparisons of the sort need not search the path
    // again.
    FNameStarts.resize(count);
    for (uint32_t rank = 0; rank < count; ++rank) {
      FNameStarts[rank] = static_cast<uint32_t>(NameStart(path(rank)));
    }
  }
  const auto compare = [&](uint32_t left, uint32_t right) {
    const auto compareNumbers = [](int64_t a, int64_t b) { return a < b ? -1 : a > b ? 1 : 0; };
    switch (FSortColumn) {
      case kModifiedColumn:
        return compareNumbers(entries[count - 1 - left].Mtime(),
                              entries[count - 1 - right].Mtime());
      case kSizeColumn:
        return compareNumbers(entries[count - 1 - left].FileSize(),
                              entries[count - 1 - right].FileSize());
      case kSpaceColumn:
        return compareNumbers(entries[count - 1 - left].SpaceOnDisk(),
                              entries[count - 1 - right].SpaceOnDisk());
      case kNameColumn:
        return FoldedCompare(path(left).substr(FNameStarts[left]),
                             path(right).substr(FNameStarts[right]));
      case kChangeColumn:
        return compareNumbers(FChanges[count - 1 - left].Growth,
                              FChanges[count - 1 - right].Growth);
      default:
        return FoldedCompare(FolderOf(path(left)), FolderOf(path(right)));
    }
  };
  const bool descending = FSortOrder == Qt::DescendingOrder;
  std::sort(FOrder.begin(), FOrder.end(), [&](uint32_t left, uint32_t right) {
    const int order = compare(left, right);
    if (order != 0) {
      return descending ? order > 0 : order < 0;
    }
    // Ties go by rank in both directions, so among equals the larger entry comes first even when
    // ascending. It also leaves no two elements equal, which makes the result of std::sort unique.
    return left < right;
  });
  std::vector<uint32_t>().swap(FNameStarts);
}

// Expects `ranks` ascending, without duplicates, as they were before the entries left the list,
// and the list already trimmed.
void TResultModel::RemoveRanks(const std::vector<size_t>& ranks) {
  if (ranks.empty() || FEntries == nullptr) {
    return;
  }
  if (FCompared) {
    // By entry, the largest last: the ranks from the largest go from the back.
    const size_t before = FEntries->size() + ranks.size();
    // With five entries before and ranks 1 and 3, this erases index 3 and then index 1. Going from
    // the back keeps the indexes still to come valid.
    for (const size_t rank : ranks) {
      FChanges.erase(FChanges.begin() + static_cast<std::ptrdiff_t>(before - 1 - rank));
    }
  }
  // Every row's rank as the list now has it; the rows of the ranks gone are marked, then taken
  // out in runs from the last, the rows left showing the right entries all along.
  constexpr uint32_t kGone = UINT32_MAX;
  if (FOrder.empty()) {
    FOrder.resize(FEntries->size() + ranks.size());
    std::iota(FOrder.begin(), FOrder.end(), 0u);
  }
  // A rank left over drops by the number of removed ranks below it. With 1 and 3 gone, ranks 0 to
  // 4 become 0, gone, 1, gone, 2.
  for (uint32_t& rank : FOrder) {
    const auto before = std::lower_bound(ranks.begin(), ranks.end(), size_t{rank});
    rank = before != ranks.end() && *before == rank
               ? kGone
               : rank - static_cast<uint32_t>(before - ranks.begin());
  }
  for (int last = static_cast<int>(FOrder.size()) - 1; last >= 0; --last) {
    if (FOrder[static_cast<size_t>(last)] != kGone) {
      continue;
    }
    int first = last;
    while (first > 0 && FOrder[static_cast<size_t>(first - 1)] == kGone) {
      --first;
    }
    // Neighbouring rows go in one announcement, and FOrder changes only between begin and end, as
    // Qt requires. Working from the bottom leaves the row numbers above unchanged.
    beginRemoveRows({}, first, last);
    FOrder.erase(FOrder.begin() + first, FOrder.begin() + last + 1);
    endRemoveRows();
    last = first;
  }
  // What is left is again 0, 1, 2 and so on, so the empty form that Order uses can return.
  if (FSortColumn == RankedColumn() && FSortOrder == Qt::DescendingOrder) {
    FOrder.clear();
  }
}

// Looks at each row once, wrapping at the end: with five rows and `from` 3 it tries 3, 4, 0, 1, 2.
// A negative `from` starts at the top. It matches the text as displayed, and in an empty table the
// loop never reaches the division by zero rows.
int TResultModel::FindRow(int column, const QString& prefix, int from) const {
  const int rows = rowCount();
  for (int step = 0; step < rows; ++step) {
    const int row = (std::max(from, 0) + step) % rows;
    if (Text(row, column).startsWith(prefix, Qt::CaseInsensitive)) {
      return row;
    }
  }
  return -1;
}

}  // namespace quarrow::qtwindow
