/*
 * Tells a path that is surely absent from one that exists or merely cannot be examined, for
 * instance when access is denied.
 */
#include "platform/PathPresence.h"

#include <windows.h>

#include "platform/windows/LongPath.h"

namespace quarrow {

bool NamesNothing(const std::string& path) {
  if (GetFileAttributesW(LongPathOf(path).c_str()) != INVALID_FILE_ATTRIBUTES) {
    return false;
  }
  const DWORD error = GetLastError();
  return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
}

}  // namespace quarrow
