#pragma once

#include <string>
#include <string_view>

namespace quarrow::winwindow {

// Text with '\n' line ends, UTF-8, as Windows text goes to the clipboard: UTF-16 with CR LF line
// ends.
std::wstring MemoTextOf(std::string_view lines);

}  // namespace quarrow::winwindow
