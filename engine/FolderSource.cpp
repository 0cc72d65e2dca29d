#include "engine/FolderSource.h"

#include <utility>

#include "platform/FolderRead.h"

namespace quarrow {

namespace {

class TDiskFolder final : public TFolder {
 public:
  explicit TDiskFolder(std::unique_ptr<TOpenFolder> folder) : FFolder(std::move(folder)) {}
  TListed ReadNames(TNameChunk& names) override { return FFolder->ReadNames(names); }
  int Stat(const char* name, TDirEntry& entry) const override { return FFolder->Stat(name, entry); }

 private:
  std::unique_ptr<TOpenFolder> FFolder;
};

class TDiskFolderSource final : public TFolderSource {
 public:
  std::unique_ptr<TFolder> Open(const std::string& folderPath,
                                std::optional<TFileIdentity> expected, int& error) override {
    auto folder = std::make_unique<TOpenFolder>(folderPath, expected, !expected);
    if (!folder->Open()) {
      error = folder->Error();
      return nullptr;
    }
    return std::make_unique<TDiskFolder>(std::move(folder));
  }
  std::optional<TFileIdentity> RootIdentity(const std::string& rootPath) override {
    return FolderIdentity(rootPath);
  }
};

}  // namespace

std::shared_ptr<TFolderSource> DiskFolderSource() {
  static const auto source = std::make_shared<TDiskFolderSource>();
  return source;
}

}  // namespace quarrow
