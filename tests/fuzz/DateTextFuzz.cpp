// Date patterns from the locale: the kept texts of a day are those made afresh, at any time.
#include "platform/DateText.h"
#include "tests/fuzz/FuzzInput.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  quarrow::fuzz::TFuzzInput input(data, size);
  const auto time = input.Number<int64_t>();
  const auto later = input.Number<uint16_t>();
  quarrow::TLocaleSettings locale;
  locale.TimeSep = input.Text();
  locale.DateFormat = input.Text();
  quarrow::TDateTexts texts(locale);
  // Wrapping, so that times near the ends of the range are taken as they come.
  const auto after = [&](uint64_t seconds) {
    return static_cast<int64_t>(static_cast<uint64_t>(time) + seconds);
  };
  for (const int64_t at : {time, after(later), after(later * 7ull), time}) {
    quarrow::fuzz::Require(texts.Format(at) == quarrow::FormatDateText(at, locale));
  }
  return 0;
}
