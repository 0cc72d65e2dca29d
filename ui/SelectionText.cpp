/*
 * Builds the status row's text and tooltip in one pass over the selected rows, summing their sizes
 * and feeding each file to a tally that works out what deletion would free. Both texts come from
 * the same two totals, short in one and exact in the other.
 */
#include "ui/SelectionText.h"

#include <cstdint>
#include <optional>

#include "actions/ListedFile.h"
#include "engine/EntryKey.h"
#include "engine/SizeText.h"
#include "platform/DirEntry.h"
#include "platform/NumberFormat.h"

namespace quarrow::qtwindow {

TSelectionText SelectionText(const TResultModel& model, const std::vector<int>& rows,
                             const TLocaleSettings& locale) {
  if (rows.empty()) {
    return {};
  }
  int64_t total = 0;
  TReleasableTally tally;
  for (const int row : rows) {
    const TEntryKey& entry = model.Entry(row);
    total += entry.Size();
    const TEntryFacts facts = entry.Facts();
    // Inode 0 is passed as no identity: two such files on one device would otherwise look like
    // links of the same file.
    tally.Add(
        facts.Inode != 0 ? std::optional(TFileIdentity{facts.Device, facts.Inode}) : std::nullopt,
        facts.Links, entry.SpaceOnDisk());
  }
  const TReleasable freed = tally.Result();
  const auto count = static_cast<int64_t>(rows.size());
  TSelectionText text;
  text.Text = FormatGrouped(count, 0, locale) +
              (count == 1 ? " file selected: " : " files selected: ") + SizeText(total, locale) +
              "; deleting frees " + SizeText(freed.Bytes, locale);
  // The total is on disk only when the list is ranked that way, while the freed bytes are counted
  // from disk space either way.
  text.ToolTip = ExactSizeText(total, locale) + (model.OnDisk() ? " on disk" : "") +
                 "; deleting frees " + ExactSizeText(freed.Bytes, locale) +
                 " on disk (moved to the trash, once it is emptied)";
  if (freed.HeldElsewhere > 0) {
    text.ToolTip += "; " + FormatGrouped(static_cast<int64_t>(freed.HeldElsewhere), 0, locale) +
                    (freed.HeldElsewhere == 1 ? " has other links and frees nothing"
                                              : " have other links and free nothing");
  }
  return text;
}

}  // namespace quarrow::qtwindow
