#pragma once

#include <string>

namespace quarrow::qtwindow {

// Whether a window can be shown: a display server is named, or Qt is told which platform to use.
bool HasDisplay();

// Says in one line that there is no display and replaces this process with the terminal front
// end (quarrow-cli, beside this program) on `folder`, or on the current folder's drive when it is
// empty. Returns only when that cannot be started, with the exit status to end with.
int RunOnTerminal(const std::string& folder);

}  // namespace quarrow::qtwindow
