#include "platform/RemovalOnSignal.h"

#include <windows.h>

#include <mutex>

#include "platform/windows/LongPath.h"

namespace quarrow {

namespace {

std::mutex GArmedLock;
std::wstring GArmedPath;

// Runs on a thread of its own; the next handler, the system's, then ends the process.
BOOL WINAPI RemoveAndEnd(DWORD) {
  const std::lock_guard lock(GArmedLock);
  if (!GArmedPath.empty()) {
    DeleteFileW(GArmedPath.c_str());
  }
  return FALSE;
}

}  // namespace

TRemovalOnSignal::TRemovalOnSignal() {
  FInstalled[0] = SetConsoleCtrlHandler(RemoveAndEnd, TRUE) != 0;
}

TRemovalOnSignal::~TRemovalOnSignal() {
  Disarm();
  if (FInstalled[0]) {
    SetConsoleCtrlHandler(RemoveAndEnd, FALSE);
  }
}

void TRemovalOnSignal::Arm(const std::string& path) {
  std::wstring wide = LongPathOf(path);
  const std::lock_guard lock(GArmedLock);
  GArmedPath = std::move(wide);
}

void TRemovalOnSignal::Disarm() {
  const std::lock_guard lock(GArmedLock);
  GArmedPath.clear();
}

}  // namespace quarrow
