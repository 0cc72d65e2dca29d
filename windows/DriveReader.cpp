#include "windows/DriveReader.h"

#include <objbase.h>

#include <thread>
#include <utility>

namespace quarrow::winwindow {

TDriveReader::TDriveReader(HWND window, UINT message, TRead read)
    : FShared(std::make_shared<TShared>(window, message, std::move(read))) {}

TDriveReader::~TDriveReader() {
  const std::lock_guard lock(FShared->Lock);
  FShared->Open = false;
}

void TDriveReader::Read() {
  {
    const std::lock_guard lock(FShared->Lock);
    if (FShared->Reading) {
      FShared->Again = true;
      return;
    }
    FShared->Reading = true;
  }
  try {
    // Left to end on its own: the reader's owner never waits for a drive.
    std::thread([shared = FShared] { ReadAll(shared); }).detach();
  } catch (...) {
    const std::lock_guard lock(FShared->Lock);
    FShared->Reading = false;
    throw;
  }
}

std::optional<std::vector<TDriveItem>> TDriveReader::Take() {
  const std::lock_guard lock(FShared->Lock);
  return std::exchange(FShared->Items, std::nullopt);
}

void TDriveReader::ReadAll(const std::shared_ptr<TShared>& shared) {
  // The shell's icons want the thread in an apartment of its own.
  const HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
  for (;;) {
    std::optional<std::vector<TDriveItem>> items;
    try {
      items = shared->ReadItems();
    } catch (...) {
      // No memory for the items: the drives stay shown by their letters.
    }
    const std::lock_guard lock(shared->Lock);
    if (shared->Open && items) {
      shared->Items = std::move(items);
      PostMessageW(shared->Window, shared->Message, 0, 0);
    }
    if (!shared->Open || !std::exchange(shared->Again, false)) {
      shared->Reading = false;
      break;
    }
  }
  if (SUCCEEDED(com)) {
    CoUninitialize();
  }
}

}  // namespace quarrow::winwindow
