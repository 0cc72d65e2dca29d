#include "platform/FolderRead.h"

#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cerrno>

#include "platform/windows/ErrorCodes.h"
#include "platform/windows/LongPath.h"
#include "platform/windows/WideText.h"

namespace quarrow {

namespace {

// One listing call's buffer: a few hundred entries with their metadata.
constexpr size_t kListingBuffer = 64 * 1024;
constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
constexpr int64_t kTicksPerSecond = 10000000;
constexpr int64_t kTicksTo1970 = 116444736000000000;

int64_t FloorDiv(int64_t value, int64_t divisor) {
  return value / divisor - (value % divisor < 0);
}

// The root of a drive keeps its '\'; any other folder is opened by its name without one.
std::wstring FolderOpenPath(const std::string& folderPath) {
  std::wstring path = LongPathOf(folderPath);
  while (path.size() > 7 && path.back() == L'\\' && path[path.size() - 2] != L':') {
    path.pop_back();
  }
  return path;
}

HANDLE OpenFolderHandle(const std::string& folderPath, bool followLink) {
  const DWORD flags = FILE_FLAG_BACKUP_SEMANTICS | (followLink ? 0 : FILE_FLAG_OPEN_REPARSE_POINT);
  return CreateFileW(FolderOpenPath(folderPath).c_str(), FILE_LIST_DIRECTORY | FILE_READ_ATTRIBUTES,
                     kShareAll, nullptr, OPEN_EXISTING, flags, nullptr);
}

bool IdentityOf(HANDLE handle, TFileIdentity& identity) {
  BY_HANDLE_FILE_INFORMATION info{};
  if (!GetFileInformationByHandle(handle, &info) ||
      !(info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) {
    return false;
  }
  identity = {info.dwVolumeSerialNumber,
              (uint64_t{info.nFileIndexHigh} << 32) | info.nFileIndexLow};
  return true;
}

// An entry as its folder's listing gives it. A symbolic link is a file of its own size, as on
// Linux; a junction or a volume mounted on a folder leads elsewhere, as a mount point does.
TDirEntry EntryOf(const FILE_ID_BOTH_DIR_INFO& record, uint64_t volume) {
  const DWORD attributes = record.FileAttributes;
  // With the reparse attribute, the record's EaSize holds the reparse tag.
  const DWORD tag = (attributes & FILE_ATTRIBUTE_REPARSE_POINT) ? record.EaSize : 0;
  TDirEntry entry;
  entry.IsFolder = (attributes & FILE_ATTRIBUTE_DIRECTORY) && tag != IO_REPARSE_TAG_SYMLINK;
  entry.MountRootKnown = true;
  entry.IsMountRoot = entry.IsFolder && tag == IO_REPARSE_TAG_MOUNT_POINT;
  entry.Device = volume;
  entry.Inode = static_cast<uint64_t>(record.FileId.QuadPart);
  entry.Size = record.EndOfFile.QuadPart;
  entry.Blocks = record.AllocationSize.QuadPart / 512;
  entry.MTime = FloorDiv(record.LastWriteTime.QuadPart - kTicksTo1970, kTicksPerSecond);
  return entry;
}

HANDLE HandleOf(int fd) {
  return reinterpret_cast<HANDLE>(_get_osfhandle(fd));
}

}  // namespace

TOpenFolder::TOpenFolder(const std::string& folderPath, std::optional<TFileIdentity> expected,
                         bool followLink)
    : FPath(folderPath) {
  const HANDLE handle = OpenFolderHandle(folderPath, followLink);
  if (handle == INVALID_HANDLE_VALUE) {
    FError = ErrnoOfSystemError(GetLastError());
    return;
  }
  FError = IdentityOf(handle, FIdentity) ? ExpectedFolderError(FIdentity, expected) : ENOTDIR;
  if (FError != 0) {
    CloseHandle(handle);
    return;
  }
  // A C library descriptor stands for the handle, so that a folder is open where FFd is.
  FFd = _open_osfhandle(reinterpret_cast<intptr_t>(handle), _O_RDONLY);
  if (FFd < 0) {
    FError = errno;
    CloseHandle(handle);
  }
}

// The system opens by whole path: a long one goes through \\?\ all the same.
TOpenFolder::TOpenFolder(const TOpenFolder& base, const std::string& relativePath,
                         const TFileIdentity& expected)
    : TOpenFolder(base.FPath + relativePath, expected, false) {}

TOpenFolder::~TOpenFolder() {
  if (FFd >= 0) {
    _close(FFd);
  }
}

TListed TOpenFolder::ReadNames(TNameChunk& names) {
  const HANDLE handle = HandleOf(FFd);
  BY_HANDLE_FILE_INFORMATION folder{};
  alignas(8) unsigned char buffer[kListingBuffer];
  if (!GetFileInformationByHandle(handle, &folder) ||
      !GetFileInformationByHandleEx(handle, FileIdBothDirectoryInfo, buffer, sizeof buffer)) {
    const DWORD error = GetLastError();
    if (error == ERROR_NO_MORE_FILES) {
      return TListed::End;
    }
    FError = ErrnoOfSystemError(error);
    return TListed::Failed;
  }
  for (size_t at = 0;;) {
    const auto& record = *reinterpret_cast<const FILE_ID_BOTH_DIR_INFO*>(buffer + at);
    const size_t length = record.FileNameLength / sizeof(wchar_t);
    if (length > 0) {
      names.Add(Utf8FromWide(std::wstring_view(record.FileName, length)),
                EntryOf(record, folder.dwVolumeSerialNumber));
    }
    if (record.NextEntryOffset == 0) {
      return TListed::Names;
    }
    at += record.NextEntryOffset;
  }
}

int TOpenFolder::Stat(const char* name, TDirEntry& entry) const {
  const std::string_view keep = entry.Name;
  entry = TNameChunk::ListedWith(name);
  entry.Name = keep;
  return 0;
}

std::optional<TFileIdentity> FolderIdentity(const std::string& folderPath) {
  const HANDLE handle = OpenFolderHandle(folderPath, true);
  if (handle == INVALID_HANDLE_VALUE) {
    return std::nullopt;
  }
  TFileIdentity identity;
  const bool isFolder = IdentityOf(handle, identity);
  CloseHandle(handle);
  return isFolder ? std::optional<TFileIdentity>(identity) : std::nullopt;
}

int FolderPathError(const std::string& folderPath) {
  const HANDLE handle = OpenFolderHandle(folderPath, true);
  if (handle == INVALID_HANDLE_VALUE) {
    return ErrnoOfSystemError(GetLastError());
  }
  TFileIdentity identity;
  const bool isFolder = IdentityOf(handle, identity);
  CloseHandle(handle);
  return isFolder ? 0 : ENOTDIR;
}

}  // namespace quarrow
