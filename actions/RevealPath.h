#pragma once

#include <string>
#include <string_view>

namespace quarrow {

// The path of the file a report line names, as the line now stands (the user may have edited it):
// the text after the comma that ends the date field. While the size fits its 16 characters that is
// character 36 on; a wider size field or date field moves it right. A line of fewer than 36
// characters, or one that holds no ",/" (the empty line, the summary line), yields an empty path.
std::string PathFromReportLine(std::string_view line);

// "File manager error code: N text", for a file manager that could not be started (code 1 to 32).
std::string FileManagerErrorText(int code);

}  // namespace quarrow
