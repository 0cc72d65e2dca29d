/*
 * Reads a whole folder through TFolderStream while a TFolderListing is built, then serves the
 * entries from memory by index. The names lie one after another in FNames, each ended by a null,
 * and FStarts holds where each begins. TFolderReader walks such a listing one entry at a time.
 */
#include "platform/FolderListing.h"

#include "platform/FolderReader.h"
#include "platform/windows/FolderStream.h"

namespace quarrow {

TFolderListing::TFolderListing(const std::string& folderPath, std::optional<TFileIdentity> expected,
                               TLinkPolicy links) {
  TFolderStream stream(folderPath, expected, links);
  FOpened = stream.Opened();
  TDirEntry entry;
  while (stream.Next(entry)) {
    FStarts.push_back(FNames.size());
    FNames.append(entry.Name);
    FNames += '\0';
    // The Name kept here is valid only until the stream's next call; Stat replaces it with the
    // copy in FNames.
    FEntries.push_back(entry);
  }
}

TFolderListing::~TFolderListing() = default;

std::string_view TFolderListing::Name(size_t index) const {
  // "a" and "bc" fill 5 bytes with starts 0 and 2: the first name has 2 - 0 - 1 = 1 character, the
  // last 5 - 2 - 1 = 2.
  const size_t end = index + 1 < FStarts.size() ? FStarts[index + 1] : FNames.size();
  return std::string_view(FNames).substr(FStarts[index], end - FStarts[index] - 1);
}

bool TFolderListing::Stat(size_t index, TDirEntry& entry) const {
  entry = FEntries[index];
  entry.Name = Name(index);
  return true;
}

void TFolderListing::StatInto(size_t begin, size_t end, TFolderBatch& batch) const {
  TDirEntry entry;
  for (size_t index = begin; index < end; ++index) {
    Stat(index, entry);
    batch.Add(entry);
  }
}

TFolderReader::TFolderReader(const std::string& folderPath, std::optional<TFileIdentity> expected,
                             TLinkPolicy links)
    : FListing(folderPath, expected, links) {}

bool TFolderReader::Next(TDirEntry& entry) {
  while (FNext < FListing.Size()) {
    if (FListing.Stat(FNext++, entry)) {
      return true;
    }
  }
  return false;
}

std::optional<TFileIdentity> FolderIdentity(const std::string& folderPath) {
  return WindowsFolderIdentity(folderPath);
}

}  // namespace quarrow
