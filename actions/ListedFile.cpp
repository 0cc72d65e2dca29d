/*
 * Turns ranked entries into the files an action works on, and works out how many bytes their
 * removal would give back. A single file is judged by itself, while a group goes through
 * TReleasableTally, which gathers the names of each hard-linked file as they are added and settles
 * them only in Result.
 */
#include "actions/ListedFile.h"

#include <optional>
#include <string>
#include <type_traits>
#include <vector>

namespace quarrow {

TListedFile ListedFileOf(const TEntryKey& entry) {
  const TEntryFacts facts = entry.Facts();
  TListedFile file(std::string(entry.Path()), entry.Size(), entry.Mtime(), facts.RankedOnDisk);
  // Without an inode the defaults stay: no identity, one link and a space of -1, which makes
  // ReleasableBytes fall back to Size.
  if (facts.Inode != 0) {
    file.Identity = TFileIdentity{facts.Device, facts.Inode};
    file.SpaceOnDisk = entry.SpaceOnDisk();
    file.Links = facts.Links;
  }
  return file;
}

int64_t ReleasableBytes(const TListedFile& file) {
  if (file.Links > 1 || file.Layer == TOverlayLayer::Lower) {
    return 0;
  }
  return file.SpaceOnDisk >= 0 ? file.SpaceOnDisk : file.Size;
}

void TReleasableTally::Add(std::optional<TFileIdentity> identity, uint32_t links,
                           int64_t spaceOnDisk, TOverlayLayer layer) {
  FAtMost |= layer == TOverlayLayer::Unknown;
  if (layer == TOverlayLayer::Lower) {
    ++FInLowerLayer;
  } else if (links <= 1) {
    FBytes += spaceOnDisk;
  } else if (!identity) {
    ++FHeldElsewhere;
  } else {
    TLinked& linked = FLinked[{identity->Device, identity->Inode}];
    ++linked.Names;
    linked.Links = links;
    linked.SpaceOnDisk = spaceOnDisk;
  }
}

TReleasable TReleasableTally::Result() const {
  TReleasable releasable{FBytes, FHeldElsewhere, FInLowerLayer, FAtMost};
  for (const auto& [identity, linked] : FLinked) {
    // With 3 links and 3 names added, the space counts once; with only 2 names added it counts
    // nothing and HeldElsewhere grows by 2.
    if (linked.Names >= linked.Links) {
      releasable.Bytes += linked.SpaceOnDisk;
    } else {
      releasable.HeldElsewhere += linked.Names;
    }
  }
  return releasable;
}

TReleasable ReleasableBytes(const std::vector<TListedFile>& files) {
  TReleasableTally tally;
  for (const TListedFile& file : files) {
    tally.Add(file.Identity, file.Links, file.SpaceOnDisk >= 0 ? file.SpaceOnDisk : file.Size,
              file.Layer);
  }
  return tally.Result();
}

}  // namespace quarrow
