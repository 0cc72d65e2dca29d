/*
 * Reads a folder in two steps: the constructor drains getdents64 into one string of names, and
 * Stat later asks for the metadata by name against the descriptor that is still open. After
 * construction the names and their start offsets no longer change, so the const methods can share
 * them between threads without a lock. Name, Stat and StatInto all find a name through its offset
 * in FStarts.
 */
#include "platform/FolderListing.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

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

TFolderListing::TFolderListing(const std::string& folderPath, std::optional<TFileIdentity> expected,
                               TLinkPolicy links)
    : FFd(OpenFolder(folderPath, expected, links)) {
  if (FFd < 0) {
    return;
  }
  alignas(TLinuxDirent64) char buffer[kBufferSize];
  long read;
  while ((read = syscall(SYS_getdents64, FFd, buffer, kBufferSize)) > 0) {
    // Each record holds its name and at least 20 bytes more.
    FNames.reserve(FNames.size() + static_cast<size_t>(read));
    FStarts.reserve(FStarts.size() + static_cast<size_t>(read) / 24);
    for (long pos = 0; pos < read;) {
      const auto* dirent = reinterpret_cast<const TLinuxDirent64*>(buffer + pos);
      pos += dirent->Reclen;
      if (!IsDotOrDotDot(dirent->Name)) {
        FStarts.push_back(FNames.size());
        FNames.append(dirent->Name);
        FNames += '\0';
      }
    }
  }
}

TFolderListing::~TFolderListing() {
  if (FFd >= 0) {
    close(FFd);
  }
}

// The last name has no successor, so the end of FNames closes it. With "a" and "bc" the starts are
// 0 and 2 and FNames has 5 bytes, so index 1 gives 5 - 2 - 1 = 2 characters, without the '\0'. The
// index must be below Size().
std::string_view TFolderListing::Name(size_t index) const {
  const size_t end = index + 1 < FStarts.size() ? FStarts[index + 1] : FNames.size();
  return std::string_view(FNames).substr(FStarts[index], end - FStarts[index] - 1);
}

bool TFolderListing::Stat(size_t index, TDirEntry& entry) const {
  const std::string_view name = Name(index);
  struct stat info {};
  // name.data() works as a C string only because the constructor stores a '\0' after each name.
  if (fstatat(FFd, name.data(), &info, AT_SYMLINK_NOFOLLOW) != 0) {
    return false;
  }
  entry = {name,         S_ISDIR(info.st_mode), info.st_dev,   info.st_ino,
           info.st_size, info.st_mtim.tv_sec,   info.st_blocks};
  return true;
}

void TFolderListing::StatInto(size_t begin, size_t end, TFolderBatch& batch) const {
  const auto offset = [&](size_t index) {
    return index < FStarts.size() ? FStarts[index] : FNames.size();
  };
  batch.Reserve(end - begin, offset(end) - offset(begin));
  TDirEntry entry;
  for (size_t index = begin; index < end; ++index) {
    if (Stat(index, entry)) {
      batch.Add(entry);
    }
  }
}

}  // namespace quarrow
