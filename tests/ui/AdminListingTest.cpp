/*
 * Drives the window's listing as administrator from the button press to the rows shown, and checks
 * on its own the reader that takes the helper's records. The process first drops the rights that
 * would let root read a folder of mode 0, so the window misses that folder while the programs it
 * starts can read it. The window tests begin from a finished user's list with one folder unread,
 * and then let a script in pkexec's place run the helper, fail or hang. The reader tests need no
 * window: they feed bytes straight into a run state.
 */
#include <linux/capability.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <QByteArray>
#include <QLabel>
#include <QList>
#include <QObject>
#include <QPushButton>
#include <QString>
#include <QStringList>
#include <QTest>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "cli/NullRecords.h"
#include "engine/FileList.h"
#include "engine/RunState.h"
#include "platform/LocaleSettings.h"
#include "platform/TextOutput.h"
#include "tests/support/ProcessProbe.h"
#include "tests/support/TempTree.h"
#include "tests/ui/FormFixture.h"
#include "ui/AdminListing.h"
#include "ui/Form1.h"
#include "ui/NullRecordReader.h"
#include "ui/ResultView.h"

namespace quarrow::test {

using qtwindow::TAdminCommand;
using qtwindow::TAdminListing;
using qtwindow::TNullRecordReader;

namespace {

// Takes from this thread, and the threads it starts, the rights by which root reads and changes
// what permissions forbid: the window then meets files as an ordinary user does, while a program
// it starts (the stand-in for pkexec, and the helper) has them back, as pkexec's helper would.
bool ActAsAnOrdinaryUser() {
  // Process id 0 means the calling thread. Version 3 of the call splits the 64-bit sets into two
  // 32-bit words, hence an array of two.
  __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
  __user_cap_data_struct data[2]{};
  // The capget fills `data` with the rights held now, so that the capset below changes only the
  // bits cleared in between.
  if (geteuid() != 0 || syscall(SYS_capget, &header, data) != 0) {
    return false;
  }
  // Only the effective set loses the bits. A program started by user id 0 gets its sets computed
  // afresh at exec, which is how the helper has the rights again. CAP_DAC_READ_SEARCH is 2, for
  // example: word 2 / 32 = 0, bit 2 % 32 = 2.
  for (const int right : {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH, CAP_FOWNER}) {
    data[right / 32].effective &= ~(1u << (right % 32));
  }
  // Acts on the calling thread alone; threads started later inherit the reduced set, so this must
  // come before any run starts its own.
  return syscall(SYS_capset, &header, data) == 0;
}

// A shell script of `tree`'s, for the programs the window starts.
std::string Script(const TTempTree& tree, const std::string& name, const std::string& body) {
  const std::string path = tree.PathOf(name);
  TTextOutput script;
  // The file must be closed before anyone starts it, as Linux refuses to execute a file that is
  // open for writing. An empty path reports that a step failed.
  if (script.Create(path) != 0 || script.Write("#!/bin/sh\n" + body) != 0 || script.Close() != 0 ||
      chmod(path.c_str(), 0755) != 0) {
    return {};
  }
  return path;
}

// A stand-in for pkexec: records its call beside itself, then runs it, or does what `instead`
// says.
std::string StandIn(const TTempTree& tree, const std::string& instead = "") {
  // "$0.call" becomes the script's own path with ".call" added, and printf repeats its format,
  // giving one argument per line. The exec replaces the shell, so the helper itself holds the
  // input, the output and the exit status that the window deals with.
  return Script(tree, "pkexec",
                "printf '%s\\n' \"$@\" > \"$0.call\"\n" +
                    (instead.empty() ? "exec \"$@\"\n" : instead + "\n"));
}

// A list of the terminal's records, as the helper writes them.
std::string NullRecordsOf(const TFileList& list) {
  const TTempTree scratch;
  TTextOutput out;
  const std::string path = scratch.PathOf("records");
  // Closed before Slurp reads the file back. The scratch folder goes only after the returned
  // string has been made.
  if (out.Create(path) != 0 || WriteNullRecords(out, list) != 0 || out.Close() != 0) {
    return {};
  }
  return Slurp(path);
}

}  // namespace

class TAdminListingTest final : public QObject {
  Q_OBJECT

 private:
  // A tree whose largest file lies in a folder only the administrator may read, listed by the
  // window, which could not read that folder.
  struct TListed {
    // Form stands last so that it is destroyed first, while the record its desktop writes to and
    // both folders still exist.
    TTempTree Tree;
    TTempTree Programs;
    TDesktopRecord Record;
    std::unique_ptr<TForm1> Form;
  };

  // Gives a form whose user's list is complete, or null when that run did not end in time.
  // `instead` replaces the script's exec line, so the helper is then not run.
  static std::unique_ptr<TListed> ListedAsUser(const std::string& instead = "") {
    auto listed = std::make_unique<TListed>();
    listed->Tree.File("open/small", 10);
    listed->Tree.File("root-only/largest", 5000);
    // Locked only after the file was made in it, since this thread could no longer reach inside.
    listed->Tree.Chmod("root-only", 0);
    listed->Form = FormOnTree(listed->Tree, RecordingDesktop(listed->Record));
    // Set before the run, because a run that ends with no pkexec to be found leaves the button
    // hidden.
    listed->Form->AdminCommand = {
        .Pkexec = QString::fromStdString(StandIn(listed->Programs, instead)),
        .Helper = QUARROW_ADMIN_HELPER_PROGRAM};
    listed->Form->show();
    if (!ListAndWait(*listed->Form)) {
      return nullptr;
    }
    return listed;
  }

  // The click has already set Running when it returns, as the Stop test checks, so the wait cannot
  // pass before the listing began.
  static bool ListAsAdministrator(TForm1& form) {
    QTest::mouseClick(form.AdminBtn, Qt::LeftButton);
    return QTest::qWaitFor([&] { return !form.Running(); }, 30'000);
  }

 private slots:
  // A skip in initTestCase skips every test of the class, the reader's included.
  void initTestCase() {
    if (!ActAsAnOrdinaryUser()) {
      QSKIP("the stand-in runs the helper as root: these tests need root");
    }
  }

  void ListsTheRootOnlyFolderMarkedAsTheAdministratorsAndTheUserMayNotMoveItsFile() {
    const auto listed = ListedAsUser();
    QVERIFY(listed != nullptr);
    TForm1& form = *listed->Form;
    QCOMPARE(form.StaticText1->text(), QString("1 folder could not be read"));
    QCOMPARE(RowPaths(form), std::vector<std::string>{listed->Tree.PathOf("open/small")});
    QVERIFY(form.AdminBtn->isVisible());

    QVERIFY(ListAsAdministrator(form));

    // The helper gets two arguments: the tree's root and the number of files wanted.
    QCOMPARE(Slurp(listed->Programs.PathOf("pkexec.call")),
             std::string(QUARROW_ADMIN_HELPER_PROGRAM) + "\n" + listed->Tree.Root() + "\n100\n");
    QCOMPARE(RowPaths(form), (std::vector<std::string>{listed->Tree.PathOf("root-only/largest"),
                                                       listed->Tree.PathOf("open/small")}));
    QCOMPARE(form.StaticText1->text(), QString("Listed as administrator"));
    // Both files count: the administrator's list replaces the user's and is not added to it.
    QCOMPARE(form.StatusLbl->toolTip(), QString("2 file sizes checked"));
    QVERIFY(!form.AdminBtn->isVisible());
    QVERIFY(listed->Record.Errors.isEmpty());

    // Row 0 is the file in the locked folder. The refusal must come before any question is put to
    // the user, and the row must stay.
    form.ListView1->selectRow(0);
    QTest::keyClick(form.ListView1, Qt::Key_Delete);

    QVERIFY(listed->Record.Questions.isEmpty());
    QCOMPARE(listed->Record.Messages.size(), 1);
    QVERIFY2(listed->Record.Messages.front().startsWith(
                 "You may not move this file to the trash or delete it:"),
             qPrintable(listed->Record.Messages.front()));
    QVERIFY(listed->Record.Messages.front().contains("you may not change the folder"));
    QCOMPARE(RowPaths(form).size(), size_t{2});
  }

  void WhereNoListComesOneMessageSaysWhyAndTheUsersListStays() {
    struct TCase {
      std::string Instead;
      QString Error;
    };
    // Exit statuses 126 and 127 are those pkexec itself gives when authorisation is dismissed or
    // not obtained. The third case shows the helper's name stripped from its error line. The last
    // one exits with 0 and a proper summary, yet its only record lies outside the root, so the
    // whole output is refused.
    const TCase cases[] = {
        {"exit 126", "Listing as administrator was not authorised: nothing was listed."},
        {"exit 127", "Listing as administrator was not authorised: nothing was listed."},
        {"echo 'quarrow-admin-list: cannot read /x/: Permission denied' >&2; exit 1",
         "Listing as administrator failed: cannot read /x/: Permission denied."},
        {"printf '10\\t0\\t/elsewhere/a\\0'; echo '1 files examined, 0 folders could not be "
         "read' >&2",
         "Listing as administrator failed: the helper's output is no list."},
    };
    for (const TCase& c : cases) {
      const auto listed = ListedAsUser(c.Instead);
      QVERIFY(listed != nullptr);
      TForm1& form = *listed->Form;

      QVERIFY(ListAsAdministrator(form));

      // Comparing the whole list of errors also proves that there was just one message.
      QCOMPARE(listed->Record.Errors, QStringList{c.Error});
      QCOMPARE(RowPaths(form), std::vector<std::string>{listed->Tree.PathOf("open/small")});
      QCOMPARE(form.StaticText1->text(), QString("1 folder could not be read"));
      QVERIFY(form.AdminBtn->isVisible());
    }
  }

  void NotOfferedWithoutPkexecOrWhenEveryFolderWasRead() {
    const auto listed = ListedAsUser();
    QVERIFY(listed != nullptr);
    TForm1& form = *listed->Form;
    // Copied before the path is broken, so that in the second form only the lack of unread folders
    // can hide the button.
    const TAdminCommand working = form.AdminCommand;
    form.AdminCommand.Pkexec = QString::fromStdString(listed->Programs.PathOf("missing"));
    QVERIFY(ListAndWait(form));
    QVERIFY(!form.AdminBtn->isVisible());

    TTempTree readable;
    readable.File("a", 1);
    TDesktopRecord record;
    const auto all = FormOnTree(readable, RecordingDesktop(record));
    all->AdminCommand = working;
    all->show();
    QVERIFY(ListAndWait(*all));
    QVERIFY(!all->AdminBtn->isVisible());
  }

  void StopEndsTheListingAndTheUsersListStays() {
    const auto listed = ListedAsUser();
    QVERIFY(listed != nullptr);
    TForm1& form = *listed->Form;
    // A helper that never ends of itself, but for the end of its input, as the real one.
    form.AdminCommand.Helper =
        QString::fromStdString(Script(listed->Programs, "endless", "exec cat >/dev/null\n"));
    QTest::mouseClick(form.AdminBtn, Qt::LeftButton);
    QVERIFY(form.Running());
    QVERIFY(form.StopBtn->isVisible());

    QTest::mouseClick(form.StopBtn, Qt::LeftButton);

    // A stop is no failure: the run ends without an error message and the earlier rows remain.
    QVERIFY(QTest::qWaitFor([&] { return !form.Running(); }, 5'000));
    QVERIFY(listed->Record.Errors.isEmpty());
    QCOMPARE(RowPaths(form), std::vector<std::string>{listed->Tree.PathOf("open/small")});
  }

  void TheReaderTakesTheHelpersRecordsInPiecesOfAnySize() {
    const TLocaleSettings locale = ReadLocaleSettings();
    TFileList written(locale);
    written.Reset(10);
    // Chosen to strain the format: a time before 1970, a name holding a newline, a tab and a byte
    // that is not UTF-8, and two files of equal size whose order must survive.
    written.Offer(300, 1700000000, "/r/", "a");
    written.Offer(20, -86400, "/r/sub/", "odd\nname\t\xff");
    written.Offer(20, 0, "/r/", "b");
    const std::string records = NullRecordsOf(written);
    // One byte at a time splits every field, 7 cuts at uneven places, and the last size gives all
    // in one call. The final piece may be shorter, as substr stops at the end.
    for (const size_t piece : {size_t{1}, size_t{7}, records.size()}) {
      TRunState state(locale);
      state.ResetList(10);
      TNullRecordReader reader("/r/");
      for (size_t at = 0; at < records.size(); at += piece) {
        QVERIFY(reader.Take(std::string_view(records).substr(at, piece), state));
      }
      QVERIFY(reader.Whole());
      QCOMPARE(RankedPaths(state.FileList), RankedPaths(written));
      // Writing the list out again compares sizes and times too, which the paths alone would not
      // show.
      QCOMPARE(NullRecordsOf(state.FileList), records);
    }
  }

  void TheReaderRefusesWhatIsNoRecordOfTheRoot() {
    const TLocaleSettings locale = ReadLocaleSettings();
    // Lengths are given because a view made from the bare literal would end before its first null
    // byte. The cases are a path outside the root, the root without a file name, the root without
    // its slash, a negative size, a letter in the size, no size, no time, a missing tab, and a
    // size too large for 64 bits.
    const std::string_view cases[] = {
        std::string_view("10\t0\t/other/a\0", 15),
        std::string_view("10\t0\t/r/\0", 9),
        std::string_view("10\t0\t/r\0", 8),
        std::string_view("-1\t0\t/r/a\0", 10),
        std::string_view("1x\t0\t/r/a\0", 10),
        std::string_view("\t0\t/r/a\0", 8),
        std::string_view("10\t\t/r/a\0", 9),
        std::string_view("10\t0/r/a\0", 9),
        std::string_view("99999999999999999999\t0\t/r/a\0", 28),
    };
    for (const std::string_view bytes : cases) {
      TRunState state(locale);
      state.ResetList(10);
      TNullRecordReader reader("/r/");
      QVERIFY2(!reader.Take(bytes, state), bytes.data());
      QVERIFY(!reader.Whole());
      QCOMPARE(state.FileList.Count(), size_t{0});
    }
    TRunState state(locale);
    TNullRecordReader reader("/r/");
    // Without the closing null the record may still go on, so Take accepts the bytes and only
    // Whole tells that the end is missing.
    QVERIFY(reader.Take("10\t0\t/r/a", state));
    QVERIFY(!reader.Whole());
  }
};

}  // namespace quarrow::test

QTEST_MAIN(quarrow::test::TAdminListingTest)
#include "AdminListingTest.moc"
