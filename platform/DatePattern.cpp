/*
 * Writes dates from strftime patterns without the C library's strftime, and rewrites patterns
 * before they are used. AppendDatePattern finds each conversion and its flag and passes them to
 * AppendConversion, which calls back into it for composites such as %T; those inner patterns hold
 * simple conversions only, so the recursion ends one level down. FourDigitYears and
 * PatternOfDatePicture work on pattern text alone and never see a date.
 */
#include "platform/DatePattern.h"

#include <charconv>
#include <cstdint>

namespace quarrow {

namespace {

constexpr std::string_view kDays[] = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                      "Thursday", "Friday", "Saturday"};
constexpr std::string_view kMonths[] = {"January",   "February", "March",    "April",
                                        "May",       "June",     "July",     "August",
                                        "September", "October",  "November", "December"};

void AppendNumber(std::string& text, int64_t value, int digits, char flag) {
  char buffer[24];
  const bool negative = value < 0;
  // Negating as unsigned keeps the lowest int64_t defined, where -value would overflow.
  const uint64_t magnitude =
      negative ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
  const auto length =
      static_cast<int>(std::to_chars(buffer, buffer + sizeof buffer, magnitude).ptr - buffer);
  if (negative) {
    text += '-';
  }
  // The sign is not counted in the width: -5 in four digits gives "-0005".
  if (flag != '-' && length < digits) {
    text.append(static_cast<size_t>(digits - length), flag == '_' ? ' ' : '0');
  }
  text.append(buffer, static_cast<size_t>(length));
}

std::string_view Name(std::string_view name, bool abbreviated) {
  return abbreviated ? name.substr(0, 3) : name;
}

int64_t FullYear(const std::tm& local) {
  return int64_t{local.tm_year} + 1900;
}

// Appends one conversion; false when it is none of those understood.
bool AppendConversion(std::string& text, const std::tm& local, char conversion, char flag) {
  // A flag in the pattern wins over the conversion's own default, so %e pads with a blank but %0e
  // with a zero.
  const auto number = [&](int64_t value, int digits, char defaultFlag = '0') {
    AppendNumber(text, value, digits, flag ? flag : defaultFlag);
  };
  switch (conversion) {
    case 'a':
    case 'A':
      // The unsigned remainder keeps the index inside the table even for a negative or too large
      // field.
      text += Name(kDays[static_cast<unsigned>(local.tm_wday) % 7], conversion == 'a');
      return true;
    case 'b':
    case 'h':
    case 'B':
      text += Name(kMonths[static_cast<unsigned>(local.tm_mon) % 12], conversion != 'B');
      return true;
    case 'C':
      number(FullYear(local) / 100, 2);
      return true;
    case 'd':
      number(local.tm_mday, 2);
      return true;
    case 'e':
      number(local.tm_mday, 2, '_');
      return true;
    case 'D':
      AppendDatePattern(text, local, "%m/%d/%y");
      return true;
    case 'F':
      // The flag reaches the year alone; month and day go through a pattern of their own and stay
      // two digits wide.
      number(FullYear(local), 4);
      AppendDatePattern(text, local, "-%m-%d");
      return true;
    case 'H':
      number(local.tm_hour, 2);
      return true;
    case 'I':
      // Maps 0 to 12, 12 to 12 and 13 to 1: (13 + 11) % 12 + 1.
      number((local.tm_hour + 11) % 12 + 1, 2);
      return true;
    case 'j':
      number(local.tm_yday + 1, 3);
      return true;
    case 'm':
      number(local.tm_mon + 1, 2);
      return true;
    case 'M':
      number(local.tm_min, 2);
      return true;
    case 'n':
      text += '\n';
      return true;
    case 'p':
      text += local.tm_hour < 12 ? "AM" : "PM";
      return true;
    case 'R':
      AppendDatePattern(text, local, "%H:%M");
      return true;
    case 'S':
      number(local.tm_sec, 2);
      return true;
    case 't':
      text += '\t';
      return true;
    case 'T':
      AppendDatePattern(text, local, "%H:%M:%S");
      return true;
    case 'u':
      number(local.tm_wday == 0 ? 7 : local.tm_wday, 1);
      return true;
    case 'w':
      number(local.tm_wday, 1);
      return true;
    case 'y': {
      // The remainder takes the sign of the year, so year -44 gives -44 and is written as 56.
      const int64_t year = FullYear(local) % 100;
      number(year < 0 ? year + 100 : year, 2);
      return true;
    }
    case 'Y':
      number(FullYear(local), 1);
      return true;
    case '%':
      text += '%';
      return true;
    default:
      return false;
  }
}

}  // namespace

void AppendDatePattern(std::string& text, const std::tm& local, std::string_view pattern) {
  for (size_t at = 0; at < pattern.size(); ++at) {
    if (pattern[at] != '%' || at + 1 == pattern.size()) {
      text += pattern[at];
      continue;
    }
    const size_t start = at++;
    char flag = 0;
    if (pattern[at] == '-' || pattern[at] == '_' || pattern[at] == '0') {
      flag = pattern[at++];
    }
    if (at == pattern.size() || !AppendConversion(text, local, pattern[at], flag)) {
      // A pattern that ends after its flag leaves `at` past the end; stepping back lets "%-" be
      // copied whole. An unknown conversion is copied from its % through its letter, and the loop
      // goes on behind it.
      at = std::min(at, pattern.size() - 1);
      text.append(pattern.substr(start, at - start + 1));
    }
  }
}

std::string FourDigitYears(std::string_view pattern) {
  static constexpr std::string_view kFlags = "_-0^#";
  std::string result;
  bool afterCentury = false;
  for (size_t at = 0; at < pattern.size(); ++at) {
    if (pattern[at] != '%') {
      result += pattern[at];
      afterCentury = false;
      continue;
    }
    const size_t start = at++;
    // Flags and width are skipped to reach the conversion letter. They are kept when the
    // conversion is copied but dropped when it is replaced: "%-y" becomes "%Y".
    while (at < pattern.size() && (kFlags.find(pattern[at]) != std::string_view::npos ||
                                   (pattern[at] >= '0' && pattern[at] <= '9'))) {
      ++at;
    }
    const char modifier =
        at < pattern.size() && (pattern[at] == 'E' || pattern[at] == 'O') ? pattern[at++] : '\0';
    if (at == pattern.size()) {
      result += pattern.substr(start);
      break;
    }
    const char conversion = pattern[at];
    // After %C the two digits already complete a year, and %Y there would repeat the century. Any
    // literal between them ends that, so "%C%y" stays while "%C %y" becomes "%C %Y".
    if (conversion == 'y' && modifier != 'E' && !afterCentury) {
      result += modifier == 'O' ? "%OC%Oy" : "%Y";
    } else if (conversion == 'D' && modifier == '\0') {
      result += "%m/%d/%Y";
    } else if (conversion == 'g' && modifier == '\0') {
      result += "%G";
    } else {
      // "%%" is copied here as one conversion, so the y in "%%y" stays a plain letter.
      result += pattern.substr(start, at - start + 1);
    }
    afterCentury = conversion == 'C';
  }
  return result;
}

std::string PatternOfDatePicture(std::string_view picture) {
  std::string pattern;
  for (size_t at = 0; at < picture.size();) {
    const char c = picture[at];
    size_t run = 1;
    while (at + run < picture.size() && picture[at + run] == c) {
      ++run;
    }
    // Quotes advance by their own end, not by `run`. An empty pair gives one quote character, an
    // unclosed quote takes the rest of the picture, and a quoted % is doubled to stay literal in
    // strftime.
    if (c == '\'') {
      const size_t end = picture.find('\'', at + 1);
      const std::string_view quoted =
          picture.substr(at + 1, (end == std::string_view::npos ? picture.size() : end) - at - 1);
      if (quoted.empty() && end != std::string_view::npos) {
        pattern += '\'';
      }
      for (const char q : quoted) {
        pattern += q == '%' ? std::string_view("%%") : std::string_view(&q, 1);
      }
      at = end == std::string_view::npos ? picture.size() : end + 1;
      continue;
    }
    // The length of the run picks the form: "d/M/yy" gives "%-d/%-m/%y", "dddd" gives "%A", and
    // three or more y give "%Y".
    switch (c) {
      case 'd':
        pattern += run == 1 ? "%-d" : run == 2 ? "%d" : run == 3 ? "%a" : "%A";
        break;
      case 'M':
        pattern += run == 1 ? "%-m" : run == 2 ? "%m" : run == 3 ? "%b" : "%B";
        break;
      case 'y':
        pattern += run == 1 ? "%-y" : run == 2 ? "%y" : "%Y";
        break;
      case 'g':
        break;
      case '%':
        pattern.append(2 * run, '%');
        break;
      default:
        pattern.append(run, c);
    }
    at += run;
  }
  return pattern;
}

}  // namespace quarrow
