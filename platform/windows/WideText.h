#pragma once

#include <string>
#include <string_view>

namespace quarrow {

// Windows names are UTF-16 that may hold unpaired surrogates; the system's texts are UTF-8. An
// unpaired surrogate is carried as its own three-byte sequence (as WTF-8 does), so that every name
// converts back to the very name it came from and stays openable.
std::string Utf8FromWide(std::wstring_view wide);
std::wstring WideFromUtf8(std::string_view text);

}  // namespace quarrow
