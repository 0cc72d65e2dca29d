#pragma once

#include <optional>
#include <string>

#include "platform/FolderBatch.h"
#include "platform/FolderReader.h"

namespace quarrow {

// Where the walk gets each folder's entries from. Every implementation gives exactly what a plain
// read of the folder gives, in the same order; faster ones only read ahead.
class TFolderSource {
 public:
  virtual ~TFolderSource() = default;
  // Fills `batch` with the folder's entries; false when the folder cannot be read. `expected` is
  // the folder's identity as its parent listed it, nullopt for the walk's root (a root given as a
  // symbolic link is followed; no other link is).
  virtual bool Read(const std::string& folderPath, std::optional<TFileIdentity> expected,
                    TFolderBatch& batch) = 0;
};

// Reads each folder when the walk asks for it, on the walk's thread.
class TPlainFolderSource final : public TFolderSource {
 public:
  bool Read(const std::string& folderPath, std::optional<TFileIdentity> expected,
            TFolderBatch& batch) override {
    return ReadFolder(folderPath, expected, expected ? TLinkPolicy::NoFollow : TLinkPolicy::Follow,
                      batch);
  }
};

}  // namespace quarrow
