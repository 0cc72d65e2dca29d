#pragma once

#include <string>

namespace quarrow {

// `path` as an absolute path, so that every path built from it names its file wherever it is read
// and none begins with a character a spreadsheet takes for a formula. An absolute path is kept as
// it is. A relative one is joined to the current folder, leaving out its "." and empty parts;
// each ".." at its start takes a part off the current folder (which holds no links), a ".." after
// a name stays, as the name may be a link. On Windows the system's full path: a drive letter or
// \\server\share first. Empty when the current folder is gone.
std::string AbsolutePath(const std::string& path);

}  // namespace quarrow
