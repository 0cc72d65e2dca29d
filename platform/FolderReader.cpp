#include "platform/FolderReader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cstddef>
#include <cstring>

#include "platform/FolderOpen.h"

namespace quarrow {

namespace {

constexpr size_t kBufferSize = 32 * 1024;

struct TLinuxDirent64 {
  uint64_t Ino;
  int64_t Off;
  unsigned short Reclen;
  unsigned char Type;
  char Name[];
};

bool IsDotOrDotDot(const char* name) {
  return name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'));
}

}  // namespace

TFolderReader::TFolderReader(const std::string& folderPath, std::optional<TFileIdentity> expected,
                             TLinkPolicy links) {
  FFd = OpenFolder(folderPath, expected, links);
  FOpened = FFd >= 0;
}

TFolderReader::~TFolderReader() {
  if (FFd >= 0) {
    close(FFd);
  }
}

bool TFolderReader::Refill() {
  if (!FBuffer) {
    FBuffer = std::make_unique<char[]>(kBufferSize);
  }
  const long read = syscall(SYS_getdents64, FFd, FBuffer.get(), kBufferSize);
  if (read <= 0) {
    close(FFd);
    FFd = -1;
    return false;
  }
  FUsed = static_cast<size_t>(read);
  FPos = 0;
  return true;
}

bool TFolderReader::Next(TDirEntry& entry) {
  while (FFd >= 0) {
    if (FPos >= FUsed && !Refill()) {
      return false;
    }
    const auto* dirent = reinterpret_cast<const TLinuxDirent64*>(FBuffer.get() + FPos);
    FPos += dirent->Reclen;
    if (IsDotOrDotDot(dirent->Name)) {
      continue;
    }
    struct stat info {};
    if (fstatat(FFd, dirent->Name, &info, AT_SYMLINK_NOFOLLOW) != 0) {
      continue;
    }
    entry.Name = std::string_view(dirent->Name);
    entry.IsFolder = S_ISDIR(info.st_mode);
    entry.Device = info.st_dev;
    entry.Inode = info.st_ino;
    entry.Size = info.st_size;
    entry.MTime = info.st_mtim.tv_sec;
    return true;
  }
  return false;
}

std::optional<TFileIdentity> FolderIdentity(const std::string& folderPath) {
  struct stat info {};
  if (stat(folderPath.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) {
    return std::nullopt;
  }
  return TFileIdentity{info.st_dev, info.st_ino};
}

}  // namespace quarrow
