/*
 * Compares the texts made from a run's counts, progress and failures with whole expected strings.
 * The locales are built from given separators, so the grouping expected does not hang on the
 * machine's settings. Summaries come from one helper, which sets just the fields these notices
 * vary.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <new>
#include <stdexcept>
#include <string>

#include "engine/ProgressText.h"
#include "engine/RunNews.h"
#include "engine/RunObserver.h"
#include "engine/RunTexts.h"
#include "platform/LocaleSettings.h"
#include "tests/support/Locales.h"

namespace quarrow {
namespace {

TRunSummary Summary(int64_t files, int64_t unreadFolders, bool stopped) {
  TRunSummary run;
  run.FileCount = files;
  run.UnreadFolders = unreadFolders;
  run.Stopped = stopped;
  return run;
}

// The stop comes before the unread folders, joined by a semicolon; with neither, the notice is
// empty. Zero takes the plural.
TEST(RunTexts, NoticeCountsAreGroupedAndSingularWhereTheCountIsOne) {
  const TLocaleSettings locale = test::Locale(",", ".");
  const struct {
    TRunSummary Run;
    std::string Notice;
  } cases[] = {
      {Summary(5, 0, false), ""},
      {Summary(1, 0, true), "Stopped after 1 file: the largest of those"},
      {Summary(0, 0, true), "Stopped after 0 files: the largest of those"},
      {Summary(1200, 0, true), "Stopped after 1,200 files: the largest of those"},
      {Summary(9, 1, false), "1 folder could not be read"},
      {Summary(9, 1200, false), "1,200 folders could not be read"},
      {Summary(2, 3, true),
       "Stopped after 2 files: the largest of those; 3 folders could not be read"},
  };
  for (const auto& [run, notice] : cases) {
    EXPECT_EQ(NoticeText(run, locale), notice);
  }
  // An empty first separator leaves the digits ungrouped.
  EXPECT_EQ(NoticeText(Summary(9, 1200, false), test::Locale("", ".")),
            "1200 folders could not be read");
}

TEST(RunTexts, ProgressLinesCountFilesInTheSingularWhereOne) {
  const TLocaleSettings locale = test::Locale(",", ".");
  EXPECT_EQ(FilesExaminedText(1, locale), "1 file examined");
  EXPECT_EQ(FilesExaminedText(12345, locale), "12,345 files examined");
  // U+202E reverses the direction of the text after it, so the shown path must have a question
  // mark in its place.
  const TScanProgress progress{1, 0, 0, "/home/\u202e/"};
  EXPECT_EQ(ProgressText(progress, locale), "1 file examined  /home/?/");
  // Part seconds are dropped, not rounded: 65.9 becomes 65, which is 1:05.
  EXPECT_EQ(TimedProgressText(progress, 65.9, locale), "1 file examined in 1:05  /home/?/");
  // Minutes do not carry into hours: 3600 seconds is 60:00.
  EXPECT_EQ(TimedProgressText({12345, 0, 0, "/"}, 3600, locale),
            "12,345 files examined in 60:00  /");
}

TEST(RunTexts, AFailureReadsInItsOwnWordsAndRunningOutOfMemoryInOurs) {
  // The what() text of bad_alloc differs between standard libraries, so a fixed wording replaces
  // it.
  EXPECT_EQ(FailureText(std::bad_alloc()), "Out of memory");
  EXPECT_EQ(FailureText(std::runtime_error("No thread could be had")), "No thread could be had");
}

}  // namespace
}  // namespace quarrow
