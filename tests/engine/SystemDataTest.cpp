// Checks against what the Debian system ships: Unicode's data files and the locale sources.
#include <gtest/gtest.h>

#include <algorithm>
#include <clocale>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <ios>
#include <string>
#include <string_view>
#include <vector>

#include "engine/FileList.h"
#include "engine/ReportText.h"
#include "engine/ShownPath.h"
#include "platform/LocaleSettings.h"
#include "tests/support/TempTree.h"

namespace quarrow {
namespace {

// The code points of a property or category in one of Unicode's data files.
std::vector<bool> CodePointsOf(const std::string& file, const std::string& value) {
  std::vector<bool> holds(0x110000, false);
  std::ifstream data(file);
  for (std::string line; std::getline(data, line);) {
    const size_t semicolon = line.find(';');
    const size_t hash = line.find('#');
    if (semicolon == std::string::npos || hash < semicolon) {
      continue;
    }
    std::string field = line.substr(semicolon + 1, hash - semicolon - 1);
    field.erase(0, field.find_first_not_of(' '));
    field.erase(field.find_last_not_of(' ') + 1);
    if (field != value) {
      continue;
    }
    const size_t dots = line.find("..");
    const unsigned long first = std::stoul(line.substr(0, semicolon), nullptr, 16);
    const unsigned long last =
        dots < semicolon ? std::stoul(line.substr(dots + 2), nullptr, 16) : first;
    for (unsigned long c = first; c <= last; ++c) {
      holds[c] = true;
    }
  }
  return holds;
}

std::string Utf8Of(char32_t c) {
  std::string text;
  if (c < 0x80) {
    text += static_cast<char>(c);
  } else if (c < 0x800) {
    text += static_cast<char>(0xC0 | c >> 6);
  } else if (c < 0x10000) {
    text += static_cast<char>(0xE0 | c >> 12);
  } else {
    text += static_cast<char>(0xF0 | c >> 18);
    text += static_cast<char>(0x80 | (c >> 12 & 0x3F));
  }
  if (c >= 0x800) {
    text += static_cast<char>(0x80 | (c >> 6 & 0x3F));
  }
  if (c >= 0x80) {
    text += static_cast<char>(0x80 | (c & 0x3F));
  }
  return text;
}

// Every character from U+0080 on, against the system's copy of Unicode's data: marked exactly
// when it is a control, a line or paragraph separator, of category Cf or default ignorable.
TEST(SystemData, EveryInvisibleCharacterOfUnicodesDataIsMarkedAndNoOther) {
  const std::string folder = "/usr/share/unicode/";
  const std::vector<bool> ignorable =
      CodePointsOf(folder + "DerivedCoreProperties.txt", "Default_Ignorable_Code_Point");
  const std::vector<bool> format =
      CodePointsOf(folder + "extracted/DerivedGeneralCategory.txt", "Cf");
  const std::vector<bool> control =
      CodePointsOf(folder + "extracted/DerivedGeneralCategory.txt", "Cc");
  ASSERT_TRUE(ignorable[0x034F] && format[0x200B] && control[0x85])
      << "Unicode's data files, from the unicode-data package (tools/packages.sh), in " << folder;
  for (char32_t c = 0x80; c < 0x110000; ++c) {
    if (c >= 0xD800 && c <= 0xDFFF) {
      continue;
    }
    const bool marked = ignorable[c] || format[c] || control[c] || c == 0x2028 || c == 0x2029;
    ASSERT_EQ(ShownPath("a" + Utf8Of(c) + "b"), marked ? "a?b" : "a" + Utf8Of(c) + "b")
        << std::hex << "U+" << static_cast<uint32_t>(c);
  }
}

// A locale whose digits take two bytes each (Persian, built here from the system's locale
// sources) keeps the report's columns: the path starts at character 36 on every line.
TEST(SystemData, ALocaleWithWideDigitsKeepsTheColumns) {
  test::TTempTree locales;
  const std::string build =
      "localedef -i fa_IR -f UTF-8 " + locales.PathOf("fa_IR.UTF-8") + " >/dev/null 2>&1";
  ASSERT_EQ(std::system(build.c_str()), 0)
      << "the locale sources, from the locales package (tools/packages.sh)";
  setenv("LOCPATH", locales.Root().c_str(), 1);
  setenv("TZ", "UTC", 1);
  tzset();
  ASSERT_NE(std::setlocale(LC_ALL, "fa_IR.UTF-8"), nullptr);
  const TLocaleSettings locale = ReadLocaleSettings();
  TFileList list(locale);
  list.Reset(10);
  list.Offer(2000, 1700000000, "/d/", "small");
  list.Offer(3000000, 0, "/d/", "large");
  const std::string report = ReportText(list, 2, locale);
  std::setlocale(LC_ALL, "C");
  unsetenv("LOCPATH");
  size_t lines = 0;
  for (size_t start = 0; report.find("/d/", start) != std::string::npos; ++lines) {
    const size_t path = report.find("/d/", start);
    const std::string_view before(report.data() + start, path - start);
    EXPECT_EQ(std::count_if(before.begin(), before.end(),
                            [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }),
              35)
        << before;
    EXPECT_NE(before.find("\u06F1"), std::string::npos) << before;  // a Persian one
    start = report.find('\n', path) + 1;
  }
  EXPECT_EQ(lines, 2u);
}

}  // namespace
}  // namespace quarrow
