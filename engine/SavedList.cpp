#include "engine/SavedList.h"

#include <algorithm>
#include <charconv>
#include <cstddef>
#include <optional>
#include <system_error>
#include <utility>

namespace quarrow {

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
constexpr std::string_view kHeader = "Size,\"Modified Date\",Name";
constexpr std::string_view kNotSaved =
    "not a list saved by Quarrow (its first line is Size,\"Modified Date\",Name)";
constexpr std::string_view kCutShort = "the file is cut short (the line has no end)";

// Takes a field in double quotes, any '"' in it doubled, from the start of `rest` (it may hold
// line breaks). Null where `rest` starts with no whole quoted field.
std::optional<std::string> TakeQuoted(std::string_view& rest) {
  if (rest.empty() || rest.front() != '"') {
    return std::nullopt;
  }
  std::string field;
  size_t at = 1;
  while (true) {
    const size_t quote = rest.find('"', at);
    if (quote == std::string_view::npos) {
      return std::nullopt;
    }
    field.append(rest.substr(at, quote - at));
    if (quote + 1 < rest.size() && rest[quote + 1] == '"') {
      field += '"';
      at = quote + 2;
      continue;
    }
    rest.remove_prefix(quote + 1);
    return field;
  }
}

// Takes the line end at the start of `rest`: CR LF, or LF alone.
bool TakeLineEnd(std::string_view& rest) {
  const size_t length = rest.substr(0, 2) == "\r\n" ? 2 : rest.substr(0, 1) == "\n" ? 1 : 0;
  rest.remove_prefix(length);
  return length != 0;
}

bool IsAbsolute(std::string_view path) {
  const bool letter = path.size() >= 3 &&
                      ((path[0] >= 'a' && path[0] <= 'z') || (path[0] >= 'A' && path[0] <= 'Z'));
  return (!path.empty() && path.front() == '/') || (letter && path.substr(1, 2) == ":\\");
}

// Takes one data line, its line end included, from the start of `rest`; the reason where it is
// none.
std::string TakeRecord(std::string_view& rest, TSavedFile& file) {
  if (rest.find('\n') == std::string_view::npos) {
    return std::string(kCutShort);
  }
  const size_t digitsEnd = std::min(rest.find_first_not_of("0123456789"), rest.size());
  const char* digits = rest.data();
  const auto [end, error] = std::from_chars(digits, digits + digitsEnd, file.Size);
  if (digitsEnd == 0 || error != std::errc() || rest.substr(digitsEnd, 1) != ",") {
    return "the size is not a number of bytes";
  }
  rest.remove_prefix(digitsEnd + 1);
  auto date = TakeQuoted(rest);
  if (!date || rest.substr(0, 1) != ",") {
    return "the date is not a quoted field";
  }
  rest.remove_prefix(1);
  auto path = TakeQuoted(rest);
  if (!path || (!rest.empty() && rest.front() != '\r' && rest.front() != '\n')) {
    return "the name is not a quoted field ending the line";
  }
  if (!TakeLineEnd(rest)) {
    return std::string(kCutShort);
  }
  if (!IsAbsolute(*path)) {
    return "the name is not an absolute path";
  }
  file.DateField = std::move(*date);
  file.Path = std::move(*path);
  return "";
}

}  // namespace

TSavedList ParseSavedList(std::string_view content) {
  TSavedList list;
  if (content.substr(0, kByteOrderMark.size()) == kByteOrderMark) {
    content.remove_prefix(kByteOrderMark.size());
  }
  std::string_view rest = content;
  // The line where the record that failed starts, as a text editor counts lines.
  auto fail = [&](std::string_view reason) {
    const auto done = content.substr(0, content.size() - rest.size());
    list.Files.clear();
    list.Error = "line " + std::to_string(1 + std::count(done.begin(), done.end(), '\n')) + ": " +
                 std::string(reason);
    return list;
  };
  if (content.empty()) {
    return fail("the file is empty");
  }
  if (content.substr(0, kHeader.size()) != kHeader) {
    return fail(kNotSaved);
  }
  std::string_view afterHeader = content.substr(kHeader.size());
  if (!TakeLineEnd(afterHeader)) {
    return fail(afterHeader.empty() ? kCutShort : kNotSaved);
  }
  rest = afterHeader;
  while (!rest.empty()) {
    std::string_view record = rest;
    TSavedFile file;
    if (const std::string reason = TakeRecord(record, file); !reason.empty()) {
      return fail(reason);
    }
    list.Files.push_back(std::move(file));
    rest = record;
  }
  return list;
}

}  // namespace quarrow
