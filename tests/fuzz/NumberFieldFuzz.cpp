// The number field: a value other than 0 reads back from its own decimal text.
#include "cli/NumberField.h"
#include "tests/fuzz/FuzzInput.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const int32_t value = quarrow::ParseNumberField(text);
  if (value != 0) {
    quarrow::fuzz::Require(quarrow::ParseNumberField(" " + std::to_string(value) + "\t") == value);
  }
  return 0;
}
