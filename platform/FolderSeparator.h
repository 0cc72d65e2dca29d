#pragma once

namespace quarrow {

// The character that ends every folder path and joins a folder path to a name.
#ifdef _WIN32
inline constexpr char kFolderSeparator = '\\';
#else
inline constexpr char kFolderSeparator = '/';
#endif

}  // namespace quarrow
