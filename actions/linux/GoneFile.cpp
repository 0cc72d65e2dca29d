/*
 * Tells whether listed paths still lead to an entry, and words the error box for those that do
 * not. GoneError yields an errno for each path; the caller gathers the failing ones, and GoneText
 * picks its heading from them.
 */
#include "actions/linux/GoneFile.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdint>

#include "actions/ListedFile.h"
#include "actions/linux/FoundFile.h"
#include "engine/ShownPath.h"
#include "platform/NumberFormat.h"

namespace quarrow {

namespace {

// How many paths the error box names before it only counts the rest.
constexpr size_t kPathsNamed = 5;

// A missing file needs no reason beside its path; other errors are spelled out.
std::string WhyGone(const std::string& path, int error) {
  return error == ENOENT || error == ENOTDIR ? ShownPath(path)
                                             : ShownPath(path) + ": " + Reason(error);
}

}  // namespace

int GoneError(const std::string& path) {
  struct stat status {};
  // lstat looks at the entry itself, so a link whose target is gone still counts as there.
  return lstat(path.c_str(), &status) == 0 ? 0 : errno;
}

std::string GoneText(const std::vector<std::pair<std::string, int>>& gone, size_t selected,
                     const TLocaleSettings& locale) {
  // One error of another kind is enough to change the heading to "cannot be reached", which holds
  // for missing files too.
  const bool allMissing = [&] {
    for (const auto& [path, error] : gone) {
      if (error != ENOENT && error != ENOTDIR) {
        return false;
      }
    }
    return true;
  }();
  // The short form needs a single file selected as well; one gone out of three reads "1 of the 3
  // files".
  if (gone.size() == 1 && selected == 1) {
    return (allMissing ? "The file is no longer there:\n\n" : "The file cannot be reached:\n\n") +
           WhyGone(gone.front().first, gone.front().second);
  }
  std::string text =
      FormatGrouped(static_cast<int64_t>(gone.size()), 0, locale) + " of the " +
      FormatGrouped(static_cast<int64_t>(selected), 0, locale) +
      (allMissing ? " files are no longer there:\n\n" : " files cannot be reached:\n\n");
  for (size_t at = 0; at < gone.size() && at < kPathsNamed; ++at) {
    text += WhyGone(gone[at].first, gone[at].second) + "\n";
  }
  if (gone.size() > kPathsNamed) {
    text += "and " + FormatGrouped(static_cast<int64_t>(gone.size() - kPathsNamed), 0, locale) +
            " more\n";
  }
  return text;
}

}  // namespace quarrow
