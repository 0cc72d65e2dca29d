#pragma once

namespace quarrow {

// The errno that means what a Windows error code means, so that both systems' failures read alike;
// EIO for a code without one.
int ErrnoOfSystemError(unsigned long error);

}  // namespace quarrow
