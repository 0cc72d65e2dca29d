/*
 * Examines the name a save is to write to, and later puts the finished file there. Examination
 * opens the name twice, first for its attributes and then for writing, and records the path and
 * whether it is a disk file or a stream. The replacement goes to the recorded path, so a link to
 * an existing file stays a link; examination must come first.
 */
#include "platform/SaveTarget.h"

#include <windows.h>

#include <cerrno>

#include "platform/windows/ErrorCodes.h"
#include "platform/windows/WideText.h"

namespace quarrow {

namespace {

constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

class THandle {
 public:
  explicit THandle(HANDLE handle) : FHandle(handle) {}
  ~THandle() {
    if (FHandle != INVALID_HANDLE_VALUE) {
      CloseHandle(FHandle);
    }
  }
  THandle(const THandle&) = delete;
  THandle& operator=(const THandle&) = delete;
  HANDLE Get() const { return FHandle; }
  bool Valid() const { return FHandle != INVALID_HANDLE_VALUE; }

 private:
  HANDLE FHandle;
};

// The path a link names, as the system resolves it; the name itself for anything else.
std::string ResolvedPath(const std::string& fileName, HANDLE file) {
  const DWORD attributes = GetFileAttributesW(WideFromUtf8(fileName).c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_REPARSE_POINT)) {
    return fileName;
  }
  wchar_t resolved[32768];
  const DWORD length = GetFinalPathNameByHandleW(file, resolved, std::size(resolved), 0);
  // With too small a buffer the call returns the size it needs, so 32768 or more falls back to the
  // name.
  return length > 0 && length < std::size(resolved)
             ? Utf8FromWide(std::wstring_view(resolved, length))
             : fileName;
}

}  // namespace

TSaveTarget::~TSaveTarget() = default;

int ExamineSaveTarget(const std::string& fileName, TSaveTarget& target) {
  target.Path = fileName;
  const std::wstring name = WideFromUtf8(fileName);
  // Backup semantics let a folder be opened too; without them it would fail here and never reach
  // EISDIR.
  const THandle file(CreateFileW(name.c_str(), FILE_READ_ATTRIBUTES, kShareAll, nullptr,
                                 OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
  if (!file.Valid()) {
    const DWORD error = GetLastError();
    // A missing file counts as success and leaves Kind as it was; a missing folder is an error.
    return error == ERROR_FILE_NOT_FOUND ? 0 : ErrnoOfSystemError(error);
  }
  BY_HANDLE_FILE_INFORMATION info{};
  const DWORD type = GetFileType(file.Get());
  if (type == FILE_TYPE_DISK && GetFileInformationByHandle(file.Get(), &info) &&
      (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) {
    return EISDIR;
  }
  target.Path = ResolvedPath(fileName, file.Get());
  // Opening for writing asks what the user may do, and whether another program holds it locked.
  const THandle writable(
      CreateFileW(name.c_str(), GENERIC_WRITE, kShareAll, nullptr, OPEN_EXISTING, 0, nullptr));
  if (!writable.Valid()) {
    return ErrnoOfSystemError(GetLastError());
  }
  target.Kind = type == FILE_TYPE_DISK ? TTargetKind::File : TTargetKind::Stream;
  return 0;
}

// Without MOVEFILE_COPY_ALLOWED a move across volumes fails, so the temporary file must lie on the
// target's volume.
int ReplaceWithFile(const std::string& temporary, const TSaveTarget& target) {
  return MoveFileExW(WideFromUtf8(temporary).c_str(), WideFromUtf8(target.Path).c_str(),
                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)
             ? 0
             : ErrnoOfSystemError(GetLastError());
}

// Keeps the separator, so that a name can be appended: "a\b.csv" gives "a\", "c:name" gives "c:",
// and "name" gives an empty string.
std::string FolderPartOf(const std::string& path) {
  size_t end = path.find_last_of("\\/");
  if (end == std::string::npos && path.size() >= 2 && path[1] == ':') {
    end = 1;  // "c:name" lies in drive c's current folder
  }
  return end == std::string::npos ? std::string() : path.substr(0, end + 1);
}

bool RemoveFile(const std::string& path) {
  return DeleteFileW(WideFromUtf8(path).c_str()) != 0;
}

}  // namespace quarrow
