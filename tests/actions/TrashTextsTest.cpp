#include <gtest/gtest.h>

#include "actions/TrashTexts.h"

namespace quarrow {
namespace {

TEST(TrashTexts, TheQuestionAndTheNoticeNameTheFileAndTheSpace) {
  TLocaleSettings locale;
  locale.ThousandsSep = ",";
  const TListedFile file{"/data/new\nline\u202Eosi.exe", 10737418240, 0, false};
  const TListedFile onDisk{"/data/a.img", 4096, 0, true};
  EXPECT_EQ(TrashQuestion(file, locale),
            "Move this file to the trash?\n\n/data/new?line?osi.exe\n10,737,418,240 bytes");
  EXPECT_EQ(TrashQuestion(onDisk, locale),
            "Move this file to the trash?\n\n/data/a.img\n4,096 bytes on disk");

  const struct {
    TTrashOutcome Outcome;
    std::string Notice;
  } cases[] = {
      {{"", "", 1048576, false},
       "Moved to the trash: /data/new?line?osi.exe – frees 1,048,576 bytes once the trash is "
       "emptied"},
      {{"", "", 0, false},
       "Moved to the trash: /data/new?line?osi.exe – frees 0 bytes once the trash is emptied"},
      {{"", "", 0, true},
       "Moved to the trash: /data/new?line?osi.exe – frees no space, other links to the file "
       "remain"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(TrashedNotice(file, c.Outcome, locale), c.Notice);
  }
}

TEST(TrashTexts, APermanentDeleteIsAskedAndToldInItsOwnWords) {
  TLocaleSettings locale;
  locale.ThousandsSep = ",";
  const TListedFile file{"/tmp/new\nline.iso", 10737418240, 0, false};
  EXPECT_EQ(
      DeleteQuestion(file, locale),
      "This file cannot be moved to the trash: the desktop keeps no trash on this part of the "
      "system.\n\nDelete it permanently? It cannot be brought back.\n\n/tmp/new?line.iso\n"
      "10,737,418,240 bytes");
  EXPECT_EQ(DeletedNotice(file, {"", 1048576, false}, locale),
            "Deleted permanently: /tmp/new?line.iso – frees 1,048,576 bytes");
  EXPECT_EQ(DeletedNotice(file, {"", 0, true}, locale),
            "Deleted permanently: /tmp/new?line.iso – frees no space, other links to the file "
            "remain");
}

}  // namespace
}  // namespace quarrow
