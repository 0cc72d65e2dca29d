#pragma once

#include "platform/MountTable.h"

namespace quarrow {

// Whether the desktop treats the mount as a part of the operating system rather than a place for
// the user's files: it then keeps no trash there, and its file manager shows none (see the .cpp).
bool IsSystemInternalMount(const TMount& mount);

}  // namespace quarrow
