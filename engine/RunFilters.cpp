/*
 * Decides what a run's filters keep out and turns filter dates into seconds since the epoch.
 * MatchesPattern serves both the include and the exclude patterns: it walks pattern and text side
 * by side, handing each element but '*' to MatchesElement, which turns to MatchSet for a bracketed
 * set. Nothing is kept between calls.
 */
#include "engine/RunFilters.h"

#include <cstddef>
#include <cstdio>
#include <ctime>

#include "platform/FolderSeparator.h"

namespace quarrow {

namespace {

char Folded(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// Matches the set starting at pattern[at] (just past '['); moves `at` past its ']'. A set with no
// closing ']' is no set: it returns nullopt and '[' is then an ordinary character.
std::optional<bool> MatchSet(std::string_view pattern, size_t& at, char c) {
  size_t next = at;
  const bool negated = next < pattern.size() && (pattern[next] == '!' || pattern[next] == '^');
  next += negated ? 1 : 0;
  bool matched = false;
  bool first = true;
  // A ']' in first place is a member, not the end: "[]a]" matches ']' or 'a'.
  while (next < pattern.size() && (first || pattern[next] != ']')) {
    first = false;
    const char low = pattern[next];
    // A '-' just before the closing ']' makes no range, so "[a-]" matches 'a' or '-'.
    if (next + 2 < pattern.size() && pattern[next + 1] == '-' && pattern[next + 2] != ']') {
      const char high = pattern[next + 2];
      // Compared both as written and folded: "[a-f]" takes 'C' only when folded, while "[Z-a]"
      // takes '_' only as written, its folded ends being in reverse order.
      matched |= (c >= low && c <= high) || (Folded(c) >= Folded(low) && Folded(c) <= Folded(high));
      next += 3;
    } else {
      matched |= Folded(c) == Folded(low);
      ++next;
    }
  }
  if (next >= pattern.size()) {
    return std::nullopt;
  }
  at = next + 1;
  return matched != negated;
}

// Whether the pattern's element at `at` matches `c`; `next` is set past the element.
bool MatchesElement(std::string_view pattern, size_t at, char c, char separator, size_t& next) {
  if (pattern[at] == '?') {
    next = at + 1;
    return c != separator;
  }
  if (pattern[at] == '[') {
    next = at + 1;
    if (const auto set = MatchSet(pattern, next, c)) {
      return *set && c != separator;
    }
  }
  // Where '\' separates folders it is one, never an escape.
  const bool escaped = pattern[at] == '\\' && kFolderSeparator != '\\' && at + 1 < pattern.size();
  // A '\' that ends the pattern has nothing to escape and stands for itself.
  const char literal = pattern[at + (escaped ? 1 : 0)];
  next = at + (escaped ? 2 : 1);
  return Folded(literal) == Folded(c);
}

}  // namespace

// With one point to go back to, the last '*' met, which is all a shell pattern needs.
bool MatchesPattern(std::string_view pattern, std::string_view text, char separator) {
  size_t p = 0, t = 0;
  size_t starP = std::string_view::npos, starT = 0;
  while (t < text.size()) {
    if (p < pattern.size() && pattern[p] == '*') {
      starP = ++p;
      starT = t;
      continue;
    }
    size_t next = 0;
    if (p < pattern.size() && MatchesElement(pattern, p, text[t], separator, next)) {
      p = next;
      ++t;
      continue;
    }
    // The last '*' must now take text[starT] as well, which it may not do when that is a
    // separator.
    if (starP == std::string_view::npos || text[starT] == separator) {
      return false;
    }
    // Resumes just past the '*', which now covers one more character: "*.log" on "a.b.log" fails
    // at 'b' after the first '.', and matches once the '*' has grown to "a.b".
    p = starP;
    t = ++starT;
  }
  // The text is used up, and stars left over match nothing: "a**" matches "a".
  while (p < pattern.size() && pattern[p] == '*') {
    ++p;
  }
  return p == pattern.size();
}

bool TRunFilters::MatchesAnyInclude(std::string_view name) const {
  for (const std::string& pattern : Include) {
    if (MatchesPattern(pattern, name)) {
      return true;
    }
  }
  return false;
}

bool TRunFilters::MatchesAnyExclude(std::string_view path, std::string_view name) const {
  const std::string_view bare = path.substr(0, path.size() - 1);
  for (std::string_view pattern : Exclude) {
    if (pattern.find(kFolderSeparator) == std::string_view::npos) {
      if (MatchesPattern(pattern, name)) {
        return true;
      }
      continue;
    }
    // "/home/me/.cache/" names the same folder as "/home/me/.cache".
    if (pattern.size() > 1 && pattern.back() == kFolderSeparator) {
      pattern.remove_suffix(1);
    }
    if (MatchesPattern(pattern, bare, kFolderSeparator)) {
      return true;
    }
  }
  return false;
}

std::optional<int64_t> ParseFilterDate(const std::string& text) {
  int year = 0, month = 0, day = 0, hour = 0, minute = 0;
  char separator = 0;
  int used = 0;
  // %n stores the characters read so far and is not counted in `fields`: "2024-05-01" gives 3
  // fields and 10 used, "2024-05-01 10:30" gives 6 and 16. Text left over makes `used` fall short
  // of the size.
  const int fields = std::sscanf(text.c_str(), "%4d-%2d-%2d%n%c%2d:%2d%n", &year, &month, &day,
                                 &used, &separator, &hour, &minute, &used);
  const bool whole = static_cast<size_t>(used) == text.size();
  const bool dateOnly = fields == 3 && whole;
  const bool withTime = fields == 6 && whole && (separator == ' ' || separator == 'T');
  // %2d also takes a single digit, so the places of the dashes are checked: "2024-5-01 10:30"
  // fails at text[7].
  if (!(dateOnly || withTime) || text.size() < 10 || text[4] != '-' || text[7] != '-' ||
      month < 1 || month > 12 || day < 1 || day > 31 || hour > 23 || minute > 59 || hour < 0 ||
      minute < 0) {
    return std::nullopt;
  }
  std::tm local{};
  local.tm_year = year - 1900;
  local.tm_mon = month - 1;
  local.tm_mday = day;
  local.tm_hour = hour;
  local.tm_min = minute;
  // Negative, so that mktime itself works out whether summer time applies on that date.
  local.tm_isdst = -1;
  const std::time_t time = std::mktime(&local);
  // mktime carries a day past the month's end into the next: 2024-02-31 becomes 2 March, and the
  // changed day gives it away.
  if (time == static_cast<std::time_t>(-1) || local.tm_mday != day) {
    return std::nullopt;
  }
  return static_cast<int64_t>(time);
}

}  // namespace quarrow
