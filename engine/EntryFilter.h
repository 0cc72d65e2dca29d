#pragma once

#include <cstdint>
#include <string_view>

namespace quarrow {

enum class TEntryKind { PassOver, Folder, File };

// What the walk does with one entry, the tests in their order: the empty name, "." and "..", and
// the whole names RECYCLED and $RECYCLE in any letter case (and the system's own recycle bins,
// RecycleBinNames) are passed over; so is a folder of another device than the walk's root (a
// btrfs subvolume or snapshot, which no mount shows; see the walk's page); a folder is entered;
// everything else is a file, whatever device number it carries (an overlay's files carry their
// layer's). Entries on which a filesystem is mounted are the caller's to pass over: it knows the
// mounts. Other names beginning with a full stop are hidden entries and walked like any other.
TEntryKind ClassifyEntry(std::string_view name, bool isFolder, uint64_t device,
                         uint64_t rootDevice);

}  // namespace quarrow
