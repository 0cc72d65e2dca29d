#pragma once

namespace quarrow {

// What kind of place an entry of a drive selector is, as the platform tells it (Unknown only where
// the platform cannot): a fixed disk, a removable one, an optical disc, a RAM disk, a network
// share, or a folder the program was started on.
enum class TDriveKind { Fixed, Removable, Optical, Ram, Network, Folder, Unknown };

}  // namespace quarrow
