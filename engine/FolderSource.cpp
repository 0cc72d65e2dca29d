/*
 * Serves folders from the disk behind the abstract folder interfaces by wrapping TOpenFolder. The
 * root and the folders below it are opened the same way: a TOpenFolder is built first, then Opened
 * tries to open it and gives either the wrapped folder or null with its errno value. Listing and
 * stat calls then pass straight through to the wrapped object.
 */
#include "engine/FolderSource.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/FolderRead.h"
#include "platform/TrashFolders.h"

namespace quarrow {

namespace {

class TDiskFolder final : public TFolder {
 public:
  explicit TDiskFolder(std::unique_ptr<TOpenFolder> folder) : FFolder(std::move(folder)) {}
  TListed ReadNames(TNameChunk& names) override { return FFolder->ReadNames(names); }
  int ListingError() const override { return FFolder->Error(); }
  int Stat(const char* name, TDirEntry& entry) const override { return FFolder->Stat(name, entry); }
  std::unique_ptr<TFolder> OpenBelow(const std::string& relativePath, const TFileIdentity& expected,
                                     int& error) const override {
    return Opened(std::make_unique<TOpenFolder>(*FFolder, relativePath, expected), error);
  }

  static std::unique_ptr<TFolder> Opened(std::unique_ptr<TOpenFolder> folder, int& error) {
    if (!folder->Open()) {
      error = folder->Error();
      return nullptr;
    }
    return std::make_unique<TDiskFolder>(std::move(folder));
  }

 private:
  std::unique_ptr<TOpenFolder> FFolder;
};

class TDiskFolderSource final : public TFolderSource {
 public:
  std::unique_ptr<TFolder> OpenRoot(const std::string& rootPath, TFileIdentity& identity,
                                    int& error) override {
    auto folder = std::make_unique<TOpenFolder>(rootPath, std::nullopt, true);
    // Taken before the next line moves the folder away and leaves this pointer null. It is
    // therefore set even when the root then fails to open.
    identity = folder->Identity();
    return TDiskFolder::Opened(std::move(folder), error);
  }
  std::vector<TFileIdentity> BinFolders(const std::string& rootPath) const override {
    std::vector<TFileIdentity> bins;
    for (const TTrashPlace& place : OwnTrashFolders(rootPath)) {
      bins.push_back(place.Identity);
    }
    return bins;
  }
};

}  // namespace

std::shared_ptr<TFolderSource> DiskFolderSource() {
  // Made on the first call, which the language guards against races between threads. The class has
  // no fields, so callers can share the one instance.
  static const auto source = std::make_shared<TDiskFolderSource>();
  return source;
}

}  // namespace quarrow
