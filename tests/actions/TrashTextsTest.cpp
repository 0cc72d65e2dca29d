/*
 * Pins the exact wording a user sees before and after files go to the trash or are deleted for
 * good. Listed files and outcomes are built by hand, passed to the text functions, and the result
 * compared, mostly as a whole string. Questions take their figures from the listed file, notices
 * from the outcome of the action. The last test also checks the sum of freed bytes that the
 * questions quote.
 */
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "actions/ListedFile.h"
#include "actions/linux/Trash.h"
#include "actions/linux/TrashTexts.h"
#include "platform/DirEntry.h"
#include "platform/LocaleSettings.h"

namespace quarrow {
namespace {

TEST(TrashTexts, TheQuestionAndTheNoticeNameTheFileAndTheSpace) {
  TLocaleSettings locale;
  locale.ThousandsSep = ",";
  // The newline and the right-to-left override must each come out as one "?". Left in, the first
  // would break the path over two lines and the second would make "osi.exe" read as "exe.iso".
  TListedFile file{"/data/new\nline\u202Eosi.exe", 10737418240, 0, false};
  // Far below the size of 10,737,418,240, so the two figures in the question cannot be mixed up:
  // the size describes the file, this one is what gets freed.
  file.SpaceOnDisk = 8192;  // sparse
  // The last field turns "bytes" into "bytes on disk". SpaceOnDisk is not set here, and the amount
  // freed is expected to equal the size.
  const TListedFile onDisk{"/data/a.img", 4096, 0, true};
  TListedFile linked = onDisk;
  // A second name keeps the data alive, so the promise of 4,096 bytes must give way to the
  // sentence about other links.
  linked.Links = 2;
  EXPECT_EQ(TrashQuestion(file, locale),
            "Move this file to the trash?\n\n/data/new?line?osi.exe\n10,737,418,240 bytes\n"
            "It frees 8,192 bytes on disk once the trash is emptied.");
  EXPECT_EQ(TrashQuestion(onDisk, locale),
            "Move this file to the trash?\n\n/data/a.img\n4,096 bytes on disk\n"
            "It frees 4,096 bytes on disk once the trash is emptied.");
  EXPECT_EQ(TrashQuestion(linked, locale),
            "Move this file to the trash?\n\n/data/a.img\n4,096 bytes on disk\n"
            "It frees no space: other links to the file remain.");

  // The amount comes from the outcome, not from the file: 1,048,576 is told although the file's
  // SpaceOnDisk is 8,192. The last flag, not a zero amount, selects the wording about other links,
  // so zero without it still reads "frees 0 bytes".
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
  TListedFile file{"/tmp/new\nline.iso", 10737418240, 0, false};
  // 4,096 more than the size: space on disk can also exceed the size, and both figures must appear
  // unchanged.
  file.SpaceOnDisk = 10737422336;
  // Unlike the trash question, the last sentence has no "once the trash is emptied", since a
  // permanent delete has no later step to wait for.
  EXPECT_EQ(
      DeleteQuestion(file, locale),
      "This file cannot be moved to the trash: the desktop keeps no trash on this part of the "
      "system.\n\nDelete it permanently? It cannot be brought back.\n\n/tmp/new?line.iso\n"
      "10,737,418,240 bytes\nIt frees 10,737,422,336 bytes on disk.");
  // Only the opening differs from DeleteQuestion: another reason, and the remark that deleting
  // works on a full drive. Path, size and freed space stay the same.
  EXPECT_EQ(TrashFullQuestion({file}, locale),
            "The trash has no room for this file: its drive is full.\n\nDelete it permanently "
            "instead? It cannot be brought back; deleting needs no free space.\n\n"
            "/tmp/new?line.iso\n10,737,418,240 bytes\nIt frees 10,737,422,336 bytes on disk.");
  EXPECT_EQ(DeletedNotice(file, {"", 1048576, false}, locale),
            "Deleted permanently: /tmp/new?line.iso – frees 1,048,576 bytes");
  EXPECT_EQ(DeletedNotice(file, {"", 0, true}, locale),
            "Deleted permanently: /tmp/new?line.iso – frees no space, other links to the file "
            "remain");
}

TEST(TrashTexts, SeveralFilesAreCountedWithTheirTotalAndTheFirstFewNamed) {
  TLocaleSettings locale;
  locale.ThousandsSep = ",";
  std::vector<TListedFile> files;
  for (int i = 0; i < 7; ++i) {
    // The first name ends in a newline to show that names inside a list are cleaned too.
    files.push_back({"/d/f" + std::to_string(i) + (i == 0 ? "\n" : ""), 1'000'000'000, 0, false});
  }
  // Five names are shown and the rest counted: 7 - 5 gives "and 2 more". Gigabytes are decimal, so
  // 7,000,000,000 bytes is 7.0 GB; units of 1024 would give 6.5.
  EXPECT_EQ(TrashQuestion(files, locale),
            "Move these 7 files to the trash?\n\n/d/f0?\n/d/f1\n/d/f2\n/d/f3\n/d/f4\nand 2 more\n"
            "\n7.0 GB in all (7,000,000,000 bytes)\nThey free 7.0 GB on disk (7,000,000,000 bytes) "
            "once the trash is emptied.");
  files.resize(2);
  // With both files marked, the total is labelled "bytes on disk" as well.
  files[1].OnDisk = files[0].OnDisk = true;
  EXPECT_EQ(TrashQuestion(files, locale),
            "Move these 2 files to the trash?\n\n/d/f0?\n/d/f1\n\n2.0 GB in all (2,000,000,000 "
            "bytes on disk)\nThey free 2.0 GB on disk (2,000,000,000 bytes) once the trash is "
            "emptied.");
  files.resize(1);
  // A list of one must read exactly like the single file, not "these 1 files".
  EXPECT_EQ(TrashQuestion(files, locale), TrashQuestion(files[0], locale));
  // A total this small stands in bytes alone, without a rounded figure before it.
  EXPECT_EQ(TrashedNotice(3, 2'048, locale),
            "Moved 3 files to the trash – frees 2,048 bytes once the trash is emptied");
  EXPECT_EQ(DeleteQuestion(files, locale), DeleteQuestion(files[0], locale));
  // Three equal entries are neither merged nor dropped: the name appears three times and the total
  // is 3 x 1,000,000,000.
  files.resize(3, files[0]);
  EXPECT_EQ(DeleteQuestion(files, locale),
            "These 3 files cannot be moved to the trash: the desktop keeps no trash on this part "
            "of the system.\n\nDelete them permanently? They cannot be brought back.\n\n/d/f0?\n"
            "/d/f0?\n/d/f0?\n\n3.0 GB in all (3,000,000,000 bytes on disk)\nThey free 3.0 GB on "
            "disk (3,000,000,000 bytes).");
  EXPECT_EQ(DeletedNotice(3, 2'048, locale), "Deleted 3 files permanently – frees 2,048 bytes");
  // The first number is the count of failures given, the second the count asked for. The tab in
  // the path becomes "?" like the newline above.
  EXPECT_EQ(NotMovedText({{"/d/a\tb", "It changed since the run listed it"}}, 4),
            "1 of 4 files were left as they were:\n\n/d/a?b: It changed since the run listed it");
}

// A file's space is freed with its last name: counted once where all its names are asked for,
// not at all where one is left.
TEST(TrashTexts, WhatSeveralFilesFreeCountsAFileOfSeveralLinksOnlyWithAllOfThem) {
  TLocaleSettings locale;
  locale.ThousandsSep = ",";
  // Entries with the same inode are names of one file, as the device is 7 throughout. Size 1000
  // and space 4096 differ so that a sum of sizes would show up as wrong.
  const auto file = [](const char* path, uint64_t inode, uint32_t links) {
    TListedFile listed{path, 1000, 0, false, TFileIdentity{7, inode}};
    listed.SpaceOnDisk = 4096;
    listed.Links = links;
    return listed;
  };
  const struct {
    std::vector<TListedFile> Files;
    int64_t Freed;
    // Counts list entries, not files: in the third case /a and /a-link are one file with a third
    // name left out, which makes 2 here and leaves only the 4096 of /b.
    size_t HeldElsewhere;
    std::string Ends;
  } cases[] = {
      {{file("/a", 1, 1), file("/b", 2, 1)}, 8192, 0, "(8,192 bytes)."},
      {{file("/a", 1, 2), file("/a-link", 1, 2)}, 4096, 0, "(4,096 bytes)."},
      {{file("/a", 1, 3), file("/a-link", 1, 3), file("/b", 2, 1)},
       4096,
       2,
       "(4,096 bytes); 2 of them have other links and free nothing."},
      {{file("/a", 1, 2), file("/b", 2, 1)},
       4096,
       1,
       "(4,096 bytes); 1 of them has other links and frees nothing."},
  };
  for (const auto& c : cases) {
    const TReleasable freed = ReleasableBytes(c.Files);
    EXPECT_EQ(freed.Bytes, c.Freed) << c.Ends;
    EXPECT_EQ(freed.HeldElsewhere, c.HeldElsewhere) << c.Ends;
    // Only the ending is compared, because the paths and totals before it vary by case.
    EXPECT_TRUE(DeleteQuestion(c.Files, locale).ends_with(c.Ends))
        << DeleteQuestion(c.Files, locale);
  }
}

}  // namespace
}  // namespace quarrow
