#include "actions/RevealPath.h"

#include <algorithm>

namespace quarrow {

namespace {

constexpr size_t kPathPosition = 36;

size_t CharacterCount(std::string_view text) {
  return static_cast<size_t>(std::count_if(text.begin(), text.end(), [](char c) {
    return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  }));
}

const char* ErrorMeaning(int code) {
  switch (code) {
    case 2:
      return "No file manager found";
    case 3:
      return "C:\\Windows not found";
    case 11:
      return "Program error, bad format";
    default:
      return "Unknown error";
  }
}

}  // namespace

std::string PathFromReportLine(std::string_view line) {
  if (CharacterCount(line) < kPathPosition) {
    return {};
  }
  // The size field holds no '/', the date field no ",/", and the path is absolute: the first ",/"
  // is where the path begins, however wide the fields before it.
  const size_t comma = line.find(",/");
  return comma == std::string_view::npos ? std::string() : std::string(line.substr(comma + 1));
}

std::string FileManagerErrorText(int code) {
  return "File manager error code: " + std::to_string(code) + " " + ErrorMeaning(code);
}

}  // namespace quarrow
