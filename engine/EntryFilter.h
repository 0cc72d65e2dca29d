#pragma once

#include <cstdint>
#include <string_view>

namespace quarrow {

enum class TEntryKind { PassOver, Folder, File };

// What the walk does with one entry, the tests in their order: the empty name, "." and "..", and
// the whole names RECYCLED and $RECYCLE in any letter case are passed over; so is an entry on
// another filesystem than the walk's root (a folder or a file mounted there); a folder is entered;
// everything else is a file. Other names beginning with a full stop are hidden entries and walked
// like any other.
TEntryKind ClassifyEntry(std::string_view name, bool isFolder, uint64_t device,
                         uint64_t rootDevice);

}  // namespace quarrow
