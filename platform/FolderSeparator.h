#pragma once

#include <string_view>

namespace quarrow {

// The character that ends every folder path and joins a folder path to a name.
#ifdef _WIN32
inline constexpr char kFolderSeparator = '\\';
#else
inline constexpr char kFolderSeparator = '/';
#endif

// Whether `text` begins with an absolute path: '/' on Linux; on Windows a drive ("c:\\") or a
// network path ("\\\\server").
inline bool BeginsAbsolutePath(std::string_view text) {
#ifdef _WIN32
  const char letter = text.empty() ? '\0' : static_cast<char>(text[0] | 0x20);
  return (text.size() >= 3 && letter >= 'a' && letter <= 'z' && text[1] == ':' &&
          text[2] == '\\') ||
         text.starts_with("\\\\");
#else
  return text.starts_with('/');
#endif
}

}  // namespace quarrow
