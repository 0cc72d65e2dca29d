#include "platform/DateParse.h"

namespace quarrow {

// The C library here has no strptime; a comparison then tells files apart by size alone.
std::optional<int64_t> ParseDateText(std::string_view, const TLocaleSettings&) {
  return std::nullopt;
}

}  // namespace quarrow
