// An edited report line: the path is empty or an absolute path the line ends with.
#include "actions/RevealPath.h"
#include "tests/fuzz/FuzzInput.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view line(reinterpret_cast<const char*>(data), size);
  const std::string path = quarrow::PathFromReportLine(line);
  quarrow::fuzz::Require(path.empty() || (path.front() == '/' && line.ends_with(path)));
  return 0;
}
