#pragma once

#include <string>

namespace quarrow {

// Reads the whole file `path` into `content`. Returns 0, or the errno of the step that failed.
int ReadFileContent(const std::string& path, std::string& content);

}  // namespace quarrow
