#pragma once

#include <string>

namespace quarrow {

// A path in the form that opens it however long it is: wide, absolute, '/' as '\', and prefixed
// with \\?\ (\\?\UNC\ for a network path). A path that has the prefix already is kept as it is.
std::wstring LongPathOf(const std::string& path);

}  // namespace quarrow
