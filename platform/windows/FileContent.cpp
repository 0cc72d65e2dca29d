/*
 * Reads a whole file into a string, block by block, through a handle that closes itself on every
 * way out. Failures come back as errno values, success as 0.
 */
#include "platform/FileContent.h"

#include <windows.h>

#include "platform/windows/ErrorCodes.h"
#include "platform/windows/LongPath.h"

namespace quarrow {

namespace {

class TReadOnlyFile {
 public:
  // Sharing all three kinds of access lets other programs write, rename or delete the file while
  // it is read.
  explicit TReadOnlyFile(const std::string& path)
      : FHandle(CreateFileW(LongPathOf(path).c_str(), GENERIC_READ,
                            FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                            OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr)) {}
  TReadOnlyFile(const TReadOnlyFile&) = delete;
  TReadOnlyFile& operator=(const TReadOnlyFile&) = delete;
  ~TReadOnlyFile() {
    if (FHandle != INVALID_HANDLE_VALUE) {
      CloseHandle(FHandle);
    }
  }
  HANDLE Handle() const { return FHandle; }

 private:
  HANDLE FHandle;
};

constexpr DWORD kReadSize = 1 << 16;

}  // namespace

int ReadFileContent(const std::string& path, std::string& content) {
  const TReadOnlyFile file(path);
  if (file.Handle() == INVALID_HANDLE_VALUE) {
    return ErrnoOfSystemError(GetLastError());
  }
  // A failed open leaves the caller's text untouched; a failed read leaves the part read so far.
  content.clear();
  char buffer[kReadSize];
  while (true) {
    DWORD got = 0;
    if (!ReadFile(file.Handle(), buffer, sizeof buffer, &got, nullptr)) {
      return ErrnoOfSystemError(GetLastError());
    }
    if (got == 0) {
      return 0;
    }
    content.append(buffer, got);
  }
}

}  // namespace quarrow
