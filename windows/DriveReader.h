#pragma once

#include <windows.h>

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

#include "windows/DriveItems.h"

namespace quarrow::winwindow {

// Reads the drives' labels and icons on a thread of its own, so that a disconnected share or a
// sleeping disk never holds the window up: once a read is done, `message` is posted to `window`
// and Take gives its items. One read goes on at a time; a read asked for meanwhile follows it.
class TDriveReader {
 public:
  using TRead = std::function<std::vector<TDriveItem>()>;

  TDriveReader(HWND window, UINT message, TRead read = ReadDriveItems);
  // Posts no more. A read that has not returned is left behind: the process's exit ends it.
  ~TDriveReader();
  TDriveReader(const TDriveReader&) = delete;
  TDriveReader& operator=(const TDriveReader&) = delete;

  // Starts a read, or has one follow the read going on. Throws std::system_error when no thread
  // can be had.
  void Read();
  // The items of the last read done, if not taken yet.
  std::optional<std::vector<TDriveItem>> Take();

 private:
  struct TShared {
    TShared(HWND window, UINT message, TRead read)
        : Window(window), Message(message), ReadItems(std::move(read)) {}
    std::mutex Lock;
    const HWND Window;
    const UINT Message;
    const TRead ReadItems;
    bool Open = true;
    bool Reading = false;
    bool Again = false;
    std::optional<std::vector<TDriveItem>> Items;
  };
  static void ReadAll(const std::shared_ptr<TShared>& shared);

  const std::shared_ptr<TShared> FShared;
};

}  // namespace quarrow::winwindow
