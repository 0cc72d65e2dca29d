#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quarrow {

// What a run lists, narrowed before ranking. Empty, it narrows nothing. A file that a filter
// keeps out is still examined and counted; a folder left out is not entered.
struct TRunFilters {
  // Name patterns a file must match one of; none: every file.
  std::vector<std::string> Include = {};
  // Folders left out: a pattern holding '/' is matched against a folder's whole path, any other
  // against its name wherever it is ("node_modules").
  std::vector<std::string> Exclude = {};
  // Last written before this time, or at it or after (seconds since the epoch).
  std::optional<int64_t> OlderThan = {};
  std::optional<int64_t> NewerThan = {};

  bool Empty() const {
    return Include.empty() && Exclude.empty() && !OlderThan.has_value() && !NewerThan.has_value();
  }
  // Costs a comparison where only times are filtered, and a pattern match per include pattern.
  bool AdmitsFile(std::string_view name, int64_t mtime) const {
    if ((OlderThan && mtime >= *OlderThan) || (NewerThan && mtime < *NewerThan)) {
      return false;
    }
    return Include.empty() || MatchesAnyInclude(name);
  }
  // `path` is the folder's path, ending in the separator, and `name` its last part.
  bool LeavesOutFolder(std::string_view path, std::string_view name) const {
    return !Exclude.empty() && MatchesAnyExclude(path, name);
  }

 private:
  bool MatchesAnyInclude(std::string_view name) const;
  bool MatchesAnyExclude(std::string_view path, std::string_view name) const;
};

// Whether `text` matches the shell pattern: '*' any run of characters, '?' any one, '[...]' one
// of a set ("[a-z]", "[!0-9]"), '\' takes the next character literally; letters A-Z and a-z match
// either case. With `separator`, neither '*' nor '?' nor a set matches it.
bool MatchesPattern(std::string_view pattern, std::string_view text, char separator = '\0');

// A date of an age filter, "YYYY-MM-DD" or "YYYY-MM-DD HH:MM" (or with T for the blank), in local
// time, as seconds since the epoch; null where the text is no such date.
std::optional<int64_t> ParseFilterDate(const std::string& text);

}  // namespace quarrow
