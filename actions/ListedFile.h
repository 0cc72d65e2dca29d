#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/EntryKey.h"
#include "platform/DirEntry.h"

namespace quarrow {

// Where a file on an overlay lies (see OverlayLayerOf).
enum class TOverlayLayer { None, Upper, Lower, Unknown };

// A file as the ranked list holds it, on either platform: what an action on it expects to find at
// its path.
struct TListedFile {
  TListedFile() = default;
  TListedFile(std::string path, int64_t size, int64_t mtime, bool onDisk = false,
              std::optional<TFileIdentity> identity = std::nullopt)
      : Path(std::move(path)), Size(size), Mtime(mtime), OnDisk(onDisk), Identity(identity) {}

  std::string Path;   // the exact path bytes
  int64_t Size = 0;   // as ranked: the file size, or the space on disk where OnDisk
  int64_t Mtime = 0;  // the last write, in seconds since the epoch
  bool OnDisk = false;
  // Which file the walk met, where the front end knows it: a file of another identity at the path
  // is another file, however alike.
  std::optional<TFileIdentity> Identity;
  int64_t SpaceOnDisk = -1;                   // -1 where not known
  uint32_t Links = 1;                         // as the walk met it
  TOverlayLayer Layer = TOverlayLayer::None;  // as last looked at
};

// The file of a ranked entry, with the identity, space on disk and links the walk met.
TListedFile ListedFileOf(const TEntryKey& entry);

// The space removing the file's last name would give back: its space on disk (its size where that
// is not known), none while it has other links or lies in an overlay's lower layer; at most that
// where its layer is unknown.
int64_t ReleasableBytes(const TListedFile& file);

// What removing all of the files added would give back: a file whose names are all among them
// counts once, as the last one removed frees it; `HeldElsewhere` counts the files with a name left.
struct TReleasable {
  int64_t Bytes = 0;
  size_t HeldElsewhere = 0;
  size_t InLowerLayer = 0;  // of an overlay: they free nothing
  bool AtMost = false;      // some lie on an overlay in a layer not known
};
class TReleasableTally {
 public:
  // `identity` may be unknown only where `links` is 1.
  void Add(std::optional<TFileIdentity> identity, uint32_t links, int64_t spaceOnDisk,
           TOverlayLayer layer = TOverlayLayer::None);
  TReleasable Result() const;

 private:
  struct TLinked {
    uint32_t Names = 0;  // among those added
    uint32_t Links = 0;
    int64_t SpaceOnDisk = 0;
  };
  int64_t FBytes = 0;
  size_t FHeldElsewhere = 0;
  size_t FInLowerLayer = 0;
  bool FAtMost = false;
  std::map<std::pair<uint64_t, uint64_t>, TLinked> FLinked;
};
TReleasable ReleasableBytes(const std::vector<TListedFile>& files);

}  // namespace quarrow
