// CSV quoting: a spreadsheet reading the line gets the size, the date field (whatever the locale's
// pattern made of it) and the path back.
#include <optional>
#include <vector>

#include "actions/CsvExport.h"
#include "tests/fuzz/FuzzInput.h"

namespace {

// The fields of one CSV record (RFC 4180); none when it is not well formed.
std::optional<std::vector<std::string>> ReadRecord(std::string_view line) {
  std::vector<std::string> fields(1);
  size_t at = 0;
  while (at < line.size()) {
    if (line[at] == '"' && fields.back().empty()) {
      for (++at;; ++at) {
        if (at >= line.size()) {
          return std::nullopt;
        }
        if (line[at] == '"') {
          if (at + 1 < line.size() && line[at + 1] == '"') {
            ++at;
          } else {
            break;
          }
        }
        fields.back() += line[at];
      }
      ++at;
      if (at < line.size() && line[at] != ',') {
        return std::nullopt;
      }
    } else if (line[at] == ',') {
      fields.emplace_back();
      ++at;
    } else {
      fields.back() += line[at++];
    }
  }
  return fields;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  quarrow::fuzz::TFuzzInput input(data, size);
  const auto bytes = input.Number<int64_t>();
  const auto mtime = input.Number<int32_t>();
  const std::string date = input.Text();
  const std::string path = input.Text();
  const auto key = quarrow::TEntryKey::Build(bytes, mtime, date, "", path);
  const auto fields = ReadRecord(quarrow::CsvLine(key));
  quarrow::fuzz::Require(fields && fields->size() == 3);
  quarrow::fuzz::Require((*fields)[0] == key.SizeField());
  quarrow::fuzz::Require((*fields)[1] == key.DateField());
  quarrow::fuzz::Require((*fields)[2] == path);
  return 0;
}
