// The terminal front end's arguments, NUL-separated: parsed or refused with a reason; a number
// that was taken is never negative.
#include <vector>

#include "cli/CliArgs.h"
#include "tests/fuzz/FuzzInput.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  quarrow::fuzz::TFuzzInput input(data, size);
  std::vector<std::string> args;
  while (!input.Empty() && args.size() < 16) {
    args.push_back(input.Text());
  }
  quarrow::TCliArgs parsed;
  if (const auto reason = quarrow::ParseCliArgs(args, parsed)) {
    quarrow::fuzz::Require(!reason->empty());
  } else {
    quarrow::fuzz::Require(parsed.Number >= 0);
  }
  return 0;
}
