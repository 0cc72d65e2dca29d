/*
 * Lists a folder through one open handle, a block of records at a time, and turns the records into
 * TDirEntry values. The constructor keeps the handle only if it belongs to a folder and matches
 * the expected identity; otherwise FHandle stays null and Next returns false at once. Next takes
 * the record at FAt and calls ReadBlock when the block is used up.
 */
#include "platform/windows/FolderStream.h"

#include <windows.h>

#include "platform/windows/LongPath.h"
#include "platform/windows/WideText.h"

namespace quarrow {

namespace {

constexpr size_t kBlockBytes = 64 * 1024;
constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
constexpr int64_t kTicksPerSecond = 10000000;
// File times count ticks of 100 ns from 1601; this many of them lie before 1970.
constexpr int64_t kTicksTo1970 = 116444736000000000;
// Above every 32-bit volume serial: the Device of a folder that leads to another place.
constexpr uint64_t kElsewhere = uint64_t{1} << 32;

int64_t FloorDiv(int64_t value, int64_t divisor) {
  // Division rounds toward zero, so a negative remainder takes one more off: one tick before 1970
  // gives 0 - 1 = -1, not second 0. The divisor must be positive.
  return value / divisor - (value % divisor < 0);
}

int64_t SecondsSinceEpoch(const LARGE_INTEGER& fileTime) {
  return FloorDiv(fileTime.QuadPart - kTicksTo1970, kTicksPerSecond);
}

// The root of a drive keeps its '\'; any other folder is opened by its name without one.
std::wstring FolderOpenPath(const std::string& folderPath) {
  std::wstring path = LongPathOf(folderPath);
  while (path.size() > 7 && path.back() == L'\\' && path[path.size() - 2] != L':') {
    path.pop_back();
  }
  return path;
}

HANDLE OpenFolderHandle(const std::string& folderPath, TLinkPolicy links) {
  // CreateFileW opens a folder only with this flag.
  DWORD flags = FILE_FLAG_BACKUP_SEMANTICS;
  if (links == TLinkPolicy::NoFollow) {
    flags |= FILE_FLAG_OPEN_REPARSE_POINT;
  }
  return CreateFileW(FolderOpenPath(folderPath).c_str(), FILE_LIST_DIRECTORY | FILE_READ_ATTRIBUTES,
                     kShareAll, nullptr, OPEN_EXISTING, flags, nullptr);
}

// A folder listed on a filesystem without file indexes (0) is known by its volume alone.
bool IsExpected(const TFileIdentity& identity, const std::optional<TFileIdentity>& expected) {
  return !expected || (identity.Device == expected->Device &&
                       (expected->Inode == 0 || identity.Inode == expected->Inode));
}

bool IsDotOrDotDot(const wchar_t* name, size_t length) {
  // Reads name[0], so the length must be at least 1; Next rules out 0 beforehand.
  return name[0] == L'.' && (length == 1 || (length == 2 && name[1] == L'.'));
}

}  // namespace

TFolderStream::TFolderStream(const std::string& folderPath, std::optional<TFileIdentity> expected,
                             TLinkPolicy links) {
  const HANDLE handle = OpenFolderHandle(folderPath, links);
  if (handle == INVALID_HANDLE_VALUE) {
    return;
  }
  BY_HANDLE_FILE_INFORMATION info{};
  const bool isFolder = GetFileInformationByHandle(handle, &info) &&
                        (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
  const TFileIdentity identity{info.dwVolumeSerialNumber,
                               (uint64_t{info.nFileIndexHigh} << 32) | info.nFileIndexLow};
  // The identity comes from the very handle that will list the folder, so a later change of what
  // the path names cannot redirect the listing.
  if (!isFolder || !IsExpected(identity, expected)) {
    CloseHandle(handle);
    return;
  }
  FHandle = handle;
  FVolume = info.dwVolumeSerialNumber;
  FBlock = std::make_unique<uint64_t[]>(kBlockBytes / sizeof(uint64_t));
}

TFolderStream::~TFolderStream() {
  if (FHandle != nullptr) {
    CloseHandle(FHandle);
  }
}

bool TFolderStream::ReadBlock() {
  const FILE_INFO_BY_HANDLE_CLASS kind =
      FFirst ? FileIdBothDirectoryRestartInfo : FileIdBothDirectoryInfo;
  FFirst = false;
  FAt = 0;
  FFilled = GetFileInformationByHandleEx(FHandle, kind, FBlock.get(), kBlockBytes) != 0;
  return FFilled;
}

bool TFolderStream::Next(TDirEntry& entry) {
  if (FHandle == nullptr) {
    return false;
  }
  for (;;) {
    if (!FFilled && !ReadBlock()) {
      return false;
    }
    const auto* record = reinterpret_cast<const FILE_ID_BOTH_DIR_INFO*>(
        reinterpret_cast<const unsigned char*>(FBlock.get()) + FAt);
    // An offset of 0 marks the block's last record. Clearing FFilled here does not touch the
    // block, so the record stays readable until the next call to ReadBlock.
    if (record->NextEntryOffset == 0) {
      FFilled = false;
    } else {
      FAt += record->NextEntryOffset;
    }
    // FileNameLength counts bytes and the name has no terminating null: 6 bytes make 3 characters.
    const size_t length = record->FileNameLength / sizeof(wchar_t);
    if (length == 0 || IsDotOrDotDot(record->FileName, length)) {
      continue;
    }
    FName = Utf8FromWide(std::wstring_view(record->FileName, length));
    const DWORD attributes = record->FileAttributes;
    const bool reparse = (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
    // With the reparse attribute the record's EaSize holds the reparse tag.
    const DWORD tag = reparse ? record->EaSize : 0;
    bool isFolder = (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    uint64_t device = FVolume;
    // A symbolic link to a folder carries the directory attribute too, so the tag has to decide.
    if (isFolder && tag == IO_REPARSE_TAG_SYMLINK) {
      isFolder = false;
    } else if (isFolder && tag == IO_REPARSE_TAG_MOUNT_POINT) {
      // Sets bit 32 above the serial: 0x1234 becomes 0x100001234, which no 32-bit serial can
      // equal.
      device = FVolume | kElsewhere;
    }
    entry.Name = FName;
    entry.IsFolder = isFolder;
    entry.Device = device;
    entry.Inode = static_cast<uint64_t>(record->FileId.QuadPart);
    entry.Size = record->EndOfFile.QuadPart;
    entry.MTime = SecondsSinceEpoch(record->LastWriteTime);
    // Counted in units of 512 bytes, so 4096 allocated bytes give 8.
    entry.Blocks = record->AllocationSize.QuadPart / 512;
    return true;
  }
}

std::optional<TFileIdentity> WindowsFolderIdentity(const std::string& folderPath) {
  const HANDLE handle = OpenFolderHandle(folderPath, TLinkPolicy::Follow);
  if (handle == INVALID_HANDLE_VALUE) {
    return std::nullopt;
  }
  BY_HANDLE_FILE_INFORMATION info{};
  const bool isFolder = GetFileInformationByHandle(handle, &info) &&
                        (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
  CloseHandle(handle);
  if (!isFolder) {
    return std::nullopt;
  }
  return TFileIdentity{info.dwVolumeSerialNumber,
                       (uint64_t{info.nFileIndexHigh} << 32) | info.nFileIndexLow};
}

}  // namespace quarrow
