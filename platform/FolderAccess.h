#pragma once

#include <string>

namespace quarrow {

// Whether a new file may be made in `folder` ("" for the current folder), asked before anything is
// written: 0, or the errno that making one would fail with (ENOENT for a folder that does not
// exist, ENOTDIR, EACCES, EROFS). Windows tells its permissions only to an attempt: there, only
// that the folder exists.
int FolderWriteError(const std::string& folder);

}  // namespace quarrow
