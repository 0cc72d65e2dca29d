#include "platform/BinNames.h"

namespace quarrow {

std::span<const std::string_view> RecycleBinNames() {
  // Today's bin, and that of Windows 2000 and XP on NTFS.
  static constexpr std::string_view kNames[] = {"$RECYCLE.BIN", "RECYCLER"};
  return kNames;
}

}  // namespace quarrow
