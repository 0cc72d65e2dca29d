#pragma once

#include <string>
#include <string_view>

namespace quarrow {

// Appends `path` as every front end shows a name (report, list, questions, notices, progress):
// each character that could split a line or change how it reads becomes one '?'. Those are the
// control characters (bytes below 0x20, 0x7F, and U+0080-U+009F), the line and paragraph
// separators U+2028 and U+2029, and every invisible format character: the bidirectional
// controls (U+061C, U+200E, U+200F, U+202A-U+202E, U+2066-U+2069), the zero-width characters,
// the soft hyphen U+00AD, U+FEFF, the tag characters and the rest of Unicode's category Cf, and
// every other Default_Ignorable_Code_Point (U+034F, the variation selectors, the Hangul fillers).
// Bytes that are no well-formed UTF-8 stay as they are. The files themselves are always named by
// their exact bytes; this text is for reading only.
void AppendShownPath(std::string& out, std::string_view path);

std::string ShownPath(std::string_view path);

}  // namespace quarrow
