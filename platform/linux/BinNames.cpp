/*
 * Yields an empty list, as trash folders here go by path.
 */
#include "platform/BinNames.h"

namespace quarrow {

std::span<const std::string_view> RecycleBinNames() {
  return {};
}

}  // namespace quarrow
