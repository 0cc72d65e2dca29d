/*
 * Judges a folder by its attributes alone: 0 for a folder, ENOTDIR for another kind of file,
 * otherwise the errno for the system's error.
 */
#include "platform/FolderAccess.h"

#include <windows.h>

#include <cerrno>

#include "platform/windows/ErrorCodes.h"
#include "platform/windows/WideText.h"

namespace quarrow {

int FolderWriteError(const std::string& folder) {
  const DWORD attributes = GetFileAttributesW(WideFromUtf8(folder.empty() ? "." : folder).c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) {
    return ErrnoOfSystemError(GetLastError());
  }
  return (attributes & FILE_ATTRIBUTE_DIRECTORY) ? 0 : ENOTDIR;
}

}  // namespace quarrow
