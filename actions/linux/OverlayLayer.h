#pragma once

#include <string>
#include <vector>

#include "actions/ListedFile.h"
#include "actions/linux/FoundFile.h"
#include "platform/MountTable.h"

namespace quarrow {

// Where the file `found` (as FindAsListed found it) lies when its folder is on an overlay: in the
// upper layer, or only in a read-only lower one, where removing it only hides it behind a whiteout
// and frees nothing; Unknown where the upper layer cannot be seen from here (a container's lies
// outside it). None off an overlay. A file whose data stays below after a metadata-only copy-up
// reads as Upper.
TOverlayLayer OverlayLayerOf(const TFoundFile& found, const std::vector<TMount>& mounts);

// Sets the Layer of each of `files` still at its path as listed.
void NoteOverlayLayers(std::vector<TListedFile>& files);

}  // namespace quarrow
