#pragma once

#include <QAbstractTableModel>
#include <QObject>
#include <QString>
#include <QVariant>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/EntryKey.h"
#include "engine/FileList.h"
#include "engine/ListComparison.h"
#include "platform/LocaleSettings.h"

namespace quarrow::qtwindow {

// The ranked list as rows of a table: Size, Space on disk (with a mark for a file of several
// links), Modified, Name, Folder, and Change while the list is compared with a saved one. A row's
// texts are made only when a view asks for them, so a million rows cost the list and one index each
// at most. Largest first at the start; sorted by any column, ties always in the list's own order
// (largest first).
class TResultModel final : public QAbstractTableModel {
  Q_OBJECT

 public:
  enum TColumn { kSizeColumn, kSpaceColumn, kModifiedColumn, kNameColumn, kFolderColumn, kColumns };
  // Only while compared; sorted by the growth in bytes.
  static constexpr int kChangeColumn = kColumns;

  TResultModel(const TLocaleSettings& locale, QObject* parent);

  // Shows `list`, which must not change while shown, except through RemoveRanks. `onDisk` says
  // that it is ranked by the space its files take on disk. The current sort stays, but for a sort
  // by the size it was ranked by, which goes to the size it is now ranked by.
  void SetList(std::shared_ptr<const TFileList> list, bool onDisk);
  // Shows the run state's own list, which the model does not own: cleared before it changes.
  void SetListOf(const TFileList& list, bool onDisk);
  // The list shown against a saved one: one change for each of its entries, in the order of
  // Entries(). A new list, or an empty `changes`, ends the comparison and its column.
  void SetChanges(std::vector<TEntryChange> changes);
  bool Compared() const { return FCompared; }
  // The growth of the files listed, as rows leave too.
  int64_t TotalGrowth() const;
  void Clear();
  // Sizes as exact byte counts instead of "10.7 GB".
  void SetExactBytes(bool exact);
  bool ExactBytes() const { return FExactBytes; }
  bool OnDisk() const { return FOnDisk; }
  // The column of the size the list is ranked by, whose order is the list's own.
  int RankedColumn() const { return FOnDisk ? kSpaceColumn : kSizeColumn; }
  int SortColumn() const { return FSortColumn; }
  Qt::SortOrder SortOrder() const { return FSortOrder; }
  // The list shown; null when none is.
  const TFileList* List() const { return FList.get(); }

  // The entry shown in `row`, and its place in the list counted from the largest.
  const TEntryKey& Entry(int row) const;
  size_t Rank(int row) const;
  // The rows of the entries at these ranks (sorted, from the largest) have left the list, which
  // now holds the entries after them one rank higher: their rows go.
  void RemoveRanks(const std::vector<size_t>& ranks);
  // The first row from `from` on (going round past the last) whose text in `column` starts with
  // `prefix`, letter case aside; -1 when none does.
  int FindRow(int column, const QString& prefix, int from) const;

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
  void sort(int column, Qt::SortOrder order) override;

 private:
  QString Text(int row, int column) const;
  QString ToolTip(int row, int column) const;
  // FOrder made for the current sort: empty for largest first, where a row is its rank.
  void Order();

  const TEntryChange& ChangeOf(int row) const;
  void EndComparison();

  const TLocaleSettings& FLocale;
  std::shared_ptr<const TFileList> FList;
  const TFileList::TEntries* FEntries = nullptr;
  std::vector<uint32_t> FOrder;       // the rank shown in each row, unless largest first
  std::vector<uint32_t> FNameStarts;  // by rank, where a path's name begins; made for sorting
  int FSortColumn = kSizeColumn;
  Qt::SortOrder FSortOrder = Qt::DescendingOrder;
  bool FOnDisk = false;
  bool FExactBytes = false;
  bool FCompared = false;
  std::vector<TEntryChange> FChanges;  // by entry, as Entries() holds them
};

}  // namespace quarrow::qtwindow
