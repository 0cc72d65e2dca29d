// Date patterns read where the C library's strftime falls short: for the conversions it names as
// understood, with a time that strftime can write, the text is strftime's own (C locale), also
// once its years are made four digits. Windows date pictures become patterns that it reads without
// fault.
#include <ctime>

#include "platform/DatePattern.h"
#include "tests/fuzz/FuzzInput.h"

namespace {

// Whether every conversion of the pattern is one AppendDatePattern says it understands, flags on
// numbers only (strftime treats a flag on a name in its own way).
bool OnlyUnderstood(std::string_view pattern) {
  constexpr std::string_view kNumbers = "CdeHIjmMSuwyY";
  constexpr std::string_view kOthers = "aAbBhDFnpRtT%";
  for (size_t at = 0; at < pattern.size(); ++at) {
    if (pattern[at] == '\0') {
      return false;
    }
    if (pattern[at] != '%') {
      continue;
    }
    if (++at == pattern.size()) {
      return false;
    }
    const bool flagged = pattern[at] == '-' || pattern[at] == '_' || pattern[at] == '0';
    if (flagged && ++at == pattern.size()) {
      return false;
    }
    if (kNumbers.find(pattern[at]) == std::string_view::npos &&
        (flagged || kOthers.find(pattern[at]) == std::string_view::npos)) {
      return false;
    }
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  quarrow::fuzz::TFuzzInput input(data, size);
  const std::time_t time = input.Number<int32_t>();
  const std::string pattern = input.Text();
  const std::string picture = input.Text();
  std::tm local{};
  gmtime_r(&time, &local);
  std::string text;
  quarrow::AppendDatePattern(text, local, pattern);
  // Short enough that strftime's text always fits, so that 0 means an empty text.
  const auto requireAsStrftime = [&](const std::string& tried, const std::string& made) {
    if (OnlyUnderstood(tried) && tried.size() < 512) {
      char expected[8192];
      const size_t length = std::strftime(expected, sizeof expected, tried.c_str(), &local);
      quarrow::fuzz::Require(made == std::string(expected, length));
    }
  };
  requireAsStrftime(pattern, text);
  // The four-digit form of a pattern is its own four-digit form, and reads as strftime reads it.
  const std::string fourDigits = quarrow::FourDigitYears(pattern);
  quarrow::fuzz::Require(quarrow::FourDigitYears(fourDigits) == fourDigits);
  std::string fourDigitText;
  quarrow::AppendDatePattern(fourDigitText, local, fourDigits);
  requireAsStrftime(fourDigits, fourDigitText);
  std::string fromPicture;
  quarrow::AppendDatePattern(fromPicture, local, quarrow::PatternOfDatePicture(picture));
  return 0;
}
