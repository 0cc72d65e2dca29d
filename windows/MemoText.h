#pragma once

#include <string>
#include <string_view>

namespace quarrow::winwindow {

// Text with '\n' line ends, UTF-8, as the edit control holds it: UTF-16 with CR LF line ends.
std::wstring MemoTextOf(std::string_view lines);

}  // namespace quarrow::winwindow
