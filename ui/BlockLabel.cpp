/*
 * Asks libblkid for a device's LABEL tag, opening the cache anew for each call and releasing it on
 * return.
 */
#include "ui/BlockLabel.h"

#include <blkid/blkid.h>

#include <cstdlib>
#include <memory>

namespace quarrow::qtwindow {

std::string BlockDeviceLabel(const std::string& device) {
  blkid_cache opened = nullptr;
  if (blkid_get_cache(&opened, nullptr) != 0) {
    return {};
  }
  const std::unique_ptr<blkid_struct_cache, decltype(&blkid_put_cache)> cache(opened,
                                                                              &blkid_put_cache);
  // The label is an allocated copy that the caller must free; null stands for no label found.
  const std::unique_ptr<char, decltype(&std::free)> label(
      blkid_get_tag_value(cache.get(), "LABEL", device.c_str()), &std::free);
  return label ? std::string(label.get()) : std::string();
}

}  // namespace quarrow::qtwindow
