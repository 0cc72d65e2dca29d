/*
 * Works the main window as a user would, with clicks, keys and its dialogs, and checks the texts,
 * rows and files that result. Most tests make a temporary tree, a desktop record and a form on
 * both: boxes, web addresses and file manager requests land in the record and not on the real
 * desktop. A run reads the tree itself, or a fake source put in ScanOptions.Source before ListBtn
 * is clicked. The walk goes on beside the event loop, so a test waits for it before it reads the
 * final list, and stops an endless one before it returns.
 */
#include <unistd.h>

#include <QAbstractButton>
#include <QAbstractItemModel>
#include <QApplication>
#include <QByteArray>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QCoreApplication>
#include <QCursor>
#include <QDialog>
#include <QFile>
#include <QFileDialog>
#include <QFont>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QHeaderView>
#include <QIODevice>
#include <QIODeviceBase>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QList>
#include <QMessageBox>
#include <QObject>
#include <QPoint>
#include <QProgressBar>
#include <QPushButton>
#include <QRect>
#include <QRegularExpression>
#include <QScreen>
#include <QSize>
#include <QSpinBox>
#include <QString>
#include <QStringList>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <QUrl>
#include <QWheelEvent>
#include <QWidget>
#include <atomic>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "actions/linux/TrashContents.h"
#include "engine/EntryKey.h"
#include "engine/FileList.h"
#include "engine/ReportText.h"
#include "engine/RunRequest.h"
#include "engine/RunState.h"
#include "platform/LocaleSettings.h"
#include "platform/NumberFormat.h"
#include "platform/linux/DriveList.h"
#include "tests/support/FakeFolderSource.h"
#include "tests/support/TempTree.h"
#include "tests/ui/DialogAnswer.h"
#include "tests/ui/FormFixture.h"
#include "ui/CompareLine.h"
#include "ui/DesignScale.h"
#include "ui/Desktop.h"
#include "ui/FilterRow.h"
#include "ui/FolderView.h"
#include "ui/Form1.h"
#include "ui/ResultModel.h"
#include "ui/ResultView.h"
#include "ui/TrashLine.h"

namespace quarrow::test {

using namespace qtwindow;

namespace {

// Counts line ends, so a saved list of two files gives 3 with its header. A file that cannot be
// opened gives -1, which no expected count equals.
int CsvLineCount(const QString& fileName) {
  QFile file(fileName);
  return file.open(QIODevice::ReadOnly) ? static_cast<int>(file.readAll().count('\n')) : -1;
}

}  // namespace

class TFormTest : public QObject {
  Q_OBJECT

 private slots:
  // Four files are met and three are asked for, so notes.txt is counted in the status line but
  // gets no row.
  void RunReportsWhatTheEngineGives() {
    TTempTree tree;
    tree.File("big.iso", 4'700'000'000);
    tree.File("docs/report.pdf", 2'000'000);
    tree.File("docs/notes.txt", 1'500);
    tree.File("music/song.flac", 30'000'000);
    tree.Folder("empty");
    TDesktopRecord record;
    const auto form = FormOnTree(tree, RecordingDesktop(record));
    form->show();
    QVERIFY(QTest::qWaitForWindowExposed(form.get()));
    QCOMPARE(form->TimeLbl->text(), "Run time: ");
    form->NbrEdt->setValue(3);

    QVERIFY(ListAndWait(*form));

    QCOMPARE(RowPaths(*form),
             (std::vector<std::string>{tree.PathOf("big.iso"), tree.PathOf("music/song.flac"),
                                       tree.PathOf("docs/report.pdf")}));
    // The run's list is kept smallest first, so its last entry is the one in the top row. The date
    // is taken from there, as the file was made just now; the folder is shown without its closing
    // slash.
    QCOMPARE(Rows(*form).first(),
             "4.7 GB | 0 bytes | " +
                 QString::fromStdString(
                     std::string(form->RunState().FileList.Entries().back().DateField()))
                     .trimmed() +
                 " | big.iso | " + QString::fromStdString(tree.Root()).chopped(1));
    QCOMPARE(form->StatusLbl->text(), "4 file sizes checked");
    QVERIFY(!form->ListView1->selectionModel()->hasSelection());
    // Copied with nothing selected, the list is the report the terminal prints.
    QTest::keyClick(form->ListView1, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QGuiApplication::clipboard()->text(), EngineReport(tree.Root(), 3));
    QVERIFY(!form->StaticText1->text().contains("Stopped"));
    // The decimal sign depends on the locale the test runs under, so both are accepted.
    QVERIFY(QRegularExpression("^Run time: +\\d+[.,]\\d seconds$")
                .match(form->TimeLbl->text())
                .hasMatch());
    // The label starts out with the shorter "Run time: " and has to widen with its text, or the
    // seconds would be cut off.
    QVERIFY(form->TimeLbl->width() >=
            form->TimeLbl->fontMetrics().horizontalAdvance(form->TimeLbl->text()));
    QVERIFY(form->StopBtn->isHidden());
    QVERIFY(form->ListBtn->isEnabled());
    QVERIFY(QApplication::overrideCursor() == nullptr);
    QVERIFY(record.Errors.isEmpty());

    // A second whole run on the same state counts afresh.
    QVERIFY(ListAndWait(*form));
    // Were the first run's results kept, there would be 8 files counted here and not 4.
    QCOMPARE(form->ListView1->model()->rowCount(), 3);
    QCOMPARE(form->RunState().FileCount, 4);
  }

  void DuringRunTheListFillsAndTheProgressShowsAsStatus() {
    TTempTree tree;
    TDesktopRecord record;
    const auto form = FormOnTree(tree, RecordingDesktop(record));
    form->show();
    // This run over the empty tree puts a time in the label, so that the check after the next
    // click can tell that a new run clears it.
    QVERIFY(ListAndWait(*form));
    QVERIFY(form->TimeLbl->text() != "Run time: ");
    // Folder i holds a file of i + 1 bytes, and the listing of folder 30 hangs before it gives
    // anything. So the files of folders 0 to 29 are met first, 30 of them, the largest of 30
    // bytes.
    const auto source = HangingDeepTree(tree, 50, 30);
    form->ScanOptions.Source = source;
    const QString notice = form->StaticText1->text();

    QTest::mouseClick(form->ListBtn, Qt::LeftButton);

    QCOMPARE(form->TimeLbl->text(), "Run time: ");
    // From here the walk stands still at a known place, so the checks on the running window cannot
    // be overtaken by the end of the run.
    QVERIFY(source->WaitUntilBlocked());
    QTRY_VERIFY(form->StatusLbl->text().contains("files examined in 0:"));
    QVERIFY(form->ProgressBar1->isVisible());
    QCOMPARE(form->StaticText1->text(), notice);
    QVERIFY(!form->ListBtn->isEnabled());
    QVERIFY(form->StopBtn->isVisible());
    QVERIFY(QApplication::overrideCursor() != nullptr &&
            QApplication::overrideCursor()->shape() == Qt::WaitCursor);
    // The files met before the read that hangs show, largest first, while the walk waits.
    QTRY_COMPARE(form->ListView1->model()->rowCount(), 30);
    QCOMPARE(form->ListView1->Model()->Entry(0).Size(), 30);
    // Row 3 is the file of 27 bytes. Once the walk goes on, 20 larger files come in above it and
    // move it to row 23, so the selection has to follow the file and not the row number.
    form->ListView1->selectRow(3);
    const std::string selected(form->ListView1->Model()->Entry(3).Path());
    // ListBtn is disabled during a run, so this click must do nothing: a second run would lose the
    // selection and the count checked below.
    QTest::mouseClick(form->ListBtn, Qt::LeftButton);
    source->Release();
    QTRY_VERIFY(!form->Running());
    QVERIFY(form->ListBtn->isEnabled());
    QVERIFY(form->StopBtn->isHidden());
    QVERIFY(form->ProgressBar1->isHidden());
    QVERIFY(QApplication::overrideCursor() == nullptr);
    QCOMPARE(form->StatusLbl->text(), "50 file sizes checked");
    QCOMPARE(RowPaths(*form), RankedPaths(form->RunState().FileList));
    // What was selected while the list filled stays selected.
    QCOMPARE(form->ListView1->SelectedRows().size(), size_t{1});
    QCOMPARE(form->ListView1->Model()->Entry(form->ListView1->SelectedRows()[0]).Path(), selected);
  }

  // The dialog is open while the walk runs, and the answer measures from inside it. The figures
  // are kept in variables and checked once the dialog is gone, as a check failing inside would
  // return from the answer alone.
  void AModalDialogLeavesTheWalkGoingSaveWritesTheListAsItStands() {
    TTempTree tree;
    TTempTree target;
    TDesktopRecord record;
    const auto form = FormOnTree(tree, RecordingDesktop(record));
    form->ScanOptions.Source = EndlessTree(tree);
    form->show();
    // As large as the tree itself, so no file is pushed out of the list and its count can only
    // rise. The bounds on the saved lines below rest on that.
    form->NbrEdt->setValue(100'000'000);
    const QString fileName = QString::fromStdString(target.PathOf("during.csv"));
    bool named = false;
    bool walked = false;
    bool progressed = false;
    int64_t countAtOpen = -1;
    size_t listedBeforeSave = 0;
    QString progressAtOpen;
    // Installed before the clicks, because the click on Button1 does not return until the dialog
    // has closed.
    TDialogAnswer<QFileDialog> answer([&](QFileDialog& dialog) {
      named = EnterFileName(dialog, fileName);
      // Three waits: the walk has begun, it has counted more than 1,000 further files with the
      // dialog open, and the progress text has changed, which shows that the window's own updates
      // go on as well.
      walked = QTest::qWaitFor([&] { return form->RunState().FileCount > 0; }, 10'000);
      countAtOpen = form->RunState().FileCount;
      progressAtOpen = form->StatusLbl->text();
      walked =
          walked &&
          QTest::qWaitFor([&] { return form->RunState().FileCount > countAtOpen + 1'000; }, 10'000);
      progressed =
          QTest::qWaitFor([&] { return form->StatusLbl->text() != progressAtOpen; }, 10'000);
      // Counted right before accepting, so it is a lower bound for what the save writes.
      listedBeforeSave = form->RunState().Snapshot()->Count();
      // QFileDialog makes accept() protected while QDialog has it public, so the call goes through
      // the base class; being virtual, it still runs the file dialog's own version.
      static_cast<QDialog&>(dialog).accept();
    });

    QTest::mouseClick(form->ListBtn, Qt::LeftButton);
    QTest::mouseClick(form->Button1, Qt::LeftButton);

    QVERIFY(answer.Answered());
    QVERIFY(named);
    QVERIFY2(walked, "the walk stood still while the dialog was open");
    QVERIFY2(progressed, qPrintable("the progress stayed at " + progressAtOpen));
    QVERIFY(form->Running());
    // Header and one line per file listed at the moment of the save, none half-written: the list
    // only grows, so it held no fewer before the save and no more after it.
    const size_t listedAfterSave = form->RunState().Snapshot()->Count();
    const int64_t lines = CsvLineCount(fileName);
    // With 5,000 files listed before the save and 5,200 after it, anything from 5,001 to 5,201
    // lines is right, the header being the one line more.
    QVERIFY2(lines >= int64_t(listedBeforeSave) + 1 && lines <= int64_t(listedAfterSave) + 1,
             qPrintable(QString("%1 lines, %2 files listed before the save, %3 after")
                            .arg(lines)
                            .arg(listedBeforeSave)
                            .arg(listedAfterSave)));
    QVERIFY(record.Errors.isEmpty());
    QVERIFY2(form->StaticText1->text().startsWith("Saved the ") &&
                 form->StaticText1->text().contains(" largest files found so far to "),
             qPrintable(form->StaticText1->text()));
    // The tree does not end within a test's time, so the run has to be stopped for the wait below
    // to succeed.
    form->StopBtnClick();
    QTRY_VERIFY(!form->Running());
  }

  void SaveAsksBeforeReplacingAFileAndTellsWhatItWrote() {
    TTempTree tree;
    tree.File("a.bin", 3'000);
    tree.File("b.bin", 2'000);
    TTempTree target;
    const std::string existing = target.PathOf("important.csv");
    // One line of its own, so the line count tells the cases apart: still 1 when the file is kept,
    // 3 when it is replaced by a header and two files.
    std::ofstream(existing, std::ios::binary) << "kept\n";
    TDesktopRecord record;
    const auto form = FormOnTree(tree, RecordingDesktop(record));
    form->show();
    QVERIFY(ListAndWait(*form));
    struct TCase {
      QMessageBox::StandardButton Answer;
      bool Replaced;
    };
    // No comes first, while the file still has its old content to lose; after Yes it is gone.
    for (const TCase c : {TCase{QMessageBox::No, false}, TCase{QMessageBox::Yes, true}}) {
      QString question;
      bool named = false;
      TDialogAnswer<QFileDialog> answer([&](QFileDialog& dialog) {
        named = EnterFileName(dialog, QString::fromStdString(existing));
        // Set up before accept(), which opens the question box in a loop of its own and does not
        // return until it is answered. The timer fires in that inner loop, where the box is the
        // active modal widget.
        QTimer::singleShot(0, &dialog, [&] {
          if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            question = box->text();
            box->button(c.Answer)->click();
          }
        });
        static_cast<QDialog&>(dialog).accept();
        // Not replaced, the dialog stays open for another name.
        if (dialog.isVisible()) {
          // Closed here, since TDialogAnswer fails the test for a dialog that its answer leaves
          // open.
          dialog.reject();
        }
      });

      QTest::mouseClick(form->Button1, Qt::LeftButton);

      QVERIFY(answer.Answered());
      QVERIFY(named);
      QVERIFY2(question.contains("important.csv already exists"), qPrintable(question));
      QCOMPARE(CsvLineCount(QString::fromStdString(existing)), c.Replaced ? 3 : 1);
      // After a refusal the notice must not claim a save; the second round then finds it saying
      // so.
      QCOMPARE(form->StaticText1->text().startsWith("Saved"), c.Replaced);
    }
    QCOMPARE(form->StaticText1->text(), QString::fromStdString("Saved 2 files to " + existing));
    QVERIFY(record.Errors.isEmpty());
  }

  void AfterARunTheTrashLineTellsWhatTheDrivesTrashHoldsAndEmptiesItOnceAsked() {
    TTempTree tree;
    tree.File("a.bin", 3'000);
    TTempTree drive;
    // The trash folder at the top of a drive carries the user's id in its name, as the
    // freedesktop.org trash layout has it, with the content in files and a .trashinfo for each
    // item in info.
    const std::string trash = drive.PathOf(".Trash-" + std::to_string(geteuid()));
    for (const std::string name : {"old.iso", "older.iso"}) {
      std::filesystem::create_directories(trash + "/files");
      std::filesystem::create_directories(trash + "/info");
      // Two items of 100,000 bytes come to 200,000, or to 204,800 when counted in blocks of 4 KiB.
      // Either sum begins with a 2, which is as far as the label is checked below.
      std::ofstream(trash + "/files/" + name, std::ios::binary) << std::string(100'000, 'x');
      std::ofstream(trash + "/info/" + name + ".trashinfo") << "[Trash Info]\n";
    }
    TDesktopRecord record;
    const auto form = FormOnTree(tree, RecordingDesktop(record));
    const std::string top = drive.Root().substr(0, drive.Root().size() - 1);
    // Called on the line's own threads, which may outlive the test: it holds what it uses.
    const auto asked = std::make_shared<std::string>();
    // Replaces the lookup of the trash with one that names the test's own folder, so the user's
    // real trash is neither counted nor emptied, and notes the path it was asked about.
    form->TrashLine1->Places = [top, asked](const std::string& path, const std::string&) {
      *asked = path;
      return TTrashPlaces{top, ""};
    };
    form->show();
    QVERIFY(!form->TrashLine1->isVisible());

    QVERIFY(ListAndWait(*form));

    // The trash is counted on another thread, so the line may appear some time after the run has
    // ended.
    QTRY_VERIFY(form->TrashLine1->isVisible());
    QCOMPARE(*asked, tree.Root());
    const QString label = form->TrashLine1->Label->text();
    QVERIFY2(label.startsWith("Trash on this drive: 2 items, 2"), qPrintable(label));
    // It follows the count, in the same row, and leaves the selection's room alone.
    const QRect line = form->TrashLine1->geometry();
    QCOMPARE(line.top(), form->StatusLbl->geometry().top());
    QVERIFY(line.left() > form->StatusLbl->geometry().right());
    // The run sized one file. The trash has a line of its own and must not change that count.
    QCOMPARE(form->StatusLbl->text(), QString::fromStdString(SummaryLine(1, ReadLocaleSettings())));
    QVERIFY(line.right() < form->BytesChk->geometry().left());

    // The record answers no at first: the question is asked once, and the trash must still be
    // there afterwards.
    QTest::mouseClick(form->TrashLine1->EmptyBtn, Qt::LeftButton);
    QCOMPARE(record.Questions.size(), 1);
    QVERIFY2(record.Questions[0].startsWith(
                 QString::fromStdString("Empty the trash on " + top + "?\n\nIts 2 items take ")),
             qPrintable(record.Questions[0]));
    QVERIFY(std::filesystem::exists(trash + "/files/old.iso"));

    record.Confirms = true;
    QTest::mouseClick(form->TrashLine1->EmptyBtn, Qt::LeftButton);

    // Emptying goes on after the click has returned, so the notice is waited for before the
    // folders are looked at.
    QTRY_VERIFY(form->StaticText1->text().startsWith("Emptied the trash on "));
    QVERIFY2(form->StaticText1->text().contains(": 2 items deleted, "),
             qPrintable(form->StaticText1->text()));
    // The two folders stay and only their content goes: is_empty would throw on a folder that no
    // longer exists.
    QVERIFY(std::filesystem::is_empty(trash + "/files"));
    QVERIFY(std::filesystem::is_empty(trash + "/info"));
    QVERIFY(!form->TrashLine1->isVisible());
    QVERIFY(record.Errors.isEmpty());
  }

  void AtLargeNTheLiveListHoldsTheLargestTenThousandFoundSoFar() {
    TTempTree tree;
    TDesktopRecord record;
    const auto form = FormOnTree(tree, RecordingDesktop(record));
    form->ScanOptions.Source = EndlessTree(tree);
    // Far above the 10,000 rows shown during a run, so it is the live list's own limit that holds
    // the rows back and not the number asked for.
    form->NbrEdt->setValue(1'000'000);
    form->show();
    QTest::mouseClick(form->ListBtn, Qt::LeftButton);

    QTRY_COMPARE_WITH_TIMEOUT(form->ListView1->model()->rowCount(), 10'000, 20'000);
    const TResultModel& model = *form->ListView1->Model();
    QVERIFY(form->Running());
    // Neighbours may be equal but must not rise from one row to the next.
    for (int row = 1; row < model.rowCount(); ++row) {
      QVERIFY(!(model.Entry(row - 1) < model.Entry(row)));
    }
    form->StopBtnClick();
    QTRY_VERIFY(!form->Running());
    // Once the run has ended the limit no longer applies, and the view takes the run's whole list.
    QCOMPARE(size_t(model.rowCount()), form->RunState().FileList.Count());
    QVERIFY(model.rowCount() > 10'000);
  }

  void StopAndEscapeStopTheWalkWhichReportsWhatItRanked() {
    for (const bool escape : {false, true}) {
      TTempTree tree;
      TDesktopRecord record;
      const auto form = FormOnTree(tree, RecordingDesktop(record));
      form->ScanOptions.Source = EndlessTree(tree);
      form->show();
      // The Escape key goes through the window's keyboard handling, which needs the window to be
      // active.
      form->activateWindow();
      QVERIFY(QTest::qWaitForWindowActive(form.get()));
      form->NbrEdt->setValue(10);
      QTest::mouseClick(form->ListBtn, Qt::LeftButton);
      // At least 100 files are met for a list of 10, so the list is full and has had to choose.
      // StopBtn must be showing before it can be clicked.
      QTRY_VERIFY(form->RunState().FileCount >= 100 && form->StopBtn->isVisible());

      if (escape) {
        // Sent to the list and not to the button, since Escape has to stop the run wherever the
        // focus is.
        QTest::keyClick(form->ListView1, Qt::Key_Escape);
      } else {
        QTest::mouseClick(form->StopBtn, Qt::LeftButton);
      }

      QTRY_VERIFY(!form->Running());
      const TRunState& state = form->RunState();
      // Tag is 1 for a run that was told to stop and 0 while nothing has stopped it.
      QCOMPARE(state.Tag, 1);
      QCOMPARE(state.FileList.Count(), size_t{10});
      QCOMPARE(RowPaths(*form), RankedPaths(state.FileList));
      // Read after the end, because the walk goes on counting until it sees the stop.
      const QString count =
          QString::fromStdString(FormatGrouped(state.FileCount, 0, ReadLocaleSettings()));
      QCOMPARE(form->StaticText1->text(),
               "Stopped after " + count + " files: the largest of those");
      QVERIFY(form->TimeLbl->text().endsWith(" seconds, stopped"));
      QCOMPARE(form->StatusLbl->text(), count + " file sizes checked");
      // With rows selected, Ctrl+C would not copy the whole report that is compared here.
      form->ListView1->clearSelection();
      QTest::keyClick(form->ListView1, Qt::Key_C, Qt::ControlModifier);
      QCOMPARE(QGuiApplication::clipboard()->text(),
               QString::fromStdString(
                   ReportText(state.FileList, state.FileCount, ReadLocaleSettings())));
      QVERIFY(form->StopBtn->isHidden());
      // The next run is no stopped one.
      QTest::mouseClick(form->ListBtn, Qt::LeftButton);
      QVERIFY(!form->StaticText1->text().contains("Stopped"));
      // This run is endless as well and has to be stopped before the form goes.
      form->StopBtnClick();
      QTRY_VERIFY(!form->Running());
    }
  }

  void ADriveUnmountedDuringTheRunEndsItAsStoppedAndTheNoticeSaysWhy() {
    TTempTree tree;
    TDesktopRecord record;
    const auto form = FormOnTree(tree, RecordingDesktop(record));
    const auto source = HangingDeepTree(tree, 50, 30);
    form->ScanOptions.Source = source;
    form->show();
    TDrive other;
    other.MountPoint = "/elsewhere";
    QTest::mouseClick(form->ListBtn, Qt::LeftButton);
    // The walk has to be inside the blocked read when the drives change, or it could finish before
    // the unmount is told.
    QVERIFY(source->WaitUntilBlocked());

    // Another drive coming or going changes nothing of the run.
    TDrive drive;
    // Must equal the mount point FormOnTree gave the window, the root without its closing slash;
    // otherwise the first SetDrives would already look like an unmount.
    drive.MountPoint = tree.Root().substr(0, tree.Root().size() - 1);
    form->SetDrives({drive, other});
    QCOMPARE(form->RunState().Tag, 0);
    // The drive being walked is no longer in the list. The stop is asked for before Release(), so
    // the walk finds it waiting when the read returns.
    form->SetDrives({other});
    source->Release();

    QTRY_VERIFY(!form->Running());
    QCOMPARE(form->RunState().Tag, 1);
    // Where the walk took the rest before it saw the stop, the count says so.
    const std::string count = FormatGrouped(form->RunState().FileCount, 0, ReadLocaleSettings());
    QCOMPARE(form->StaticText1->text(),
             QString::fromStdString("Stopped after " + count + " files, as " + drive.MountPoint +
                                    " was unmounted: the largest of those"));
    QVERIFY(form->TimeLbl->text().endsWith(", stopped"));
    QCOMPARE(RowPaths(*form), RankedPaths(form->RunState().FileList));
    QVERIFY(record.Errors.isEmpty());
    // A drive that is gone has no trash to offer, so the line stays hidden after this run.
    QVERIFY(!form->TrashLine1->isVisible());

    // The next run on another drive says nothing of it.
    form->DriveComboBox1->setCurrentIndex(0);
    form->ScanOptions.Source = nullptr;
    QVERIFY(ListAndWait(*form));
    QVERIFY(!form->StaticText1->text().contains("unmounted"));
  }

  void ClosingDuringRunStopsTheWalkAndEndsTheProgram() {
    TTempTree tree;
    TDesktopRecord record;
    const auto form = FormOnTree(tree, RecordingDesktop(record));
    form->ScanOptions.Source = EndlessTree(tree);
    form->show();
    // Queued, so that the run starts inside exec() below, as it would in the program.
    QTimer::singleShot(0, form.get(), [&] { QTest::mouseClick(form->ListBtn, Qt::LeftButton); });
    QTimer close;
    // Looks every millisecond and closes the window once 100 files are counted, so the close is
    // sure to fall in the middle of the walk.
    close.callOnTimeout(form.get(), [&] {
      if (form->RunState().FileCount >= 100) {
        form->close();
      }
    });
    close.start(1);
    // Ends the program with code 1 after 30 seconds, so a close that does not lead to the end
    // fails the comparison with 0 and does not hang.
    QTimer hung;
    hung.callOnTimeout(&hung, [] { QCoreApplication::exit(1); });
    hung.start(30'000);

    QCOMPARE(QApplication::exec(), 0);

    QCOMPARE(form->RunState().Tag, 1);
    QVERIFY(!form->isVisible());
  }

  void ClosingWhileAReadDoesNotReturnLeavesTheReadBehind() {
    TTempTree tree;
    TDesktopRecord record;
    auto form = FormOnTree(tree, RecordingDesktop(record));
    // The test keeps its own hold on the source, which can therefore still be asked and released
    // after the form is gone.
    const auto source = HangingDeepTree(tree, 50, 30);
    form->ScanOptions.Source = source;
    form->show();
    QTest::mouseClick(form->ListBtn, Qt::LeftButton);
    QVERIFY(source->WaitUntilBlocked());

    form->close();
    // Destroys the window with the read still blocked. Were its destructor to wait for the walk,
    // the test would hang here, as Release() comes later.
    form.reset();

    // The window is gone while the read still has not returned: nothing waited for it.
    QVERIFY(source->WaitUntilBlocked());
    // Released, the read returns to a run whose window is gone: nothing is written.
    source->Release();
    // The walk must also close what it had opened, although no window is left to take its result.
    QTRY_VERIFY_WITH_TIMEOUT(source->OpenNow() == 0, 10'000);
  }

  void FoldersThatCouldNotBeReadAreToldInTheNoticeLine() {
    struct TCase {
      std::vector<std::string> Unreadable;
      QString Notice;
    };
    // One and two folders, for the singular and the plural of the notice.
    const TCase cases[] = {
        {{"a/"}, "1 folder could not be read"},
        {{"a/", "b/c/"}, "2 folders could not be read"},
    };
    for (const TCase& c : cases) {
      TTempTree tree;
      TDesktopRecord record;
      const auto form = FormOnTree(tree, RecordingDesktop(record));
      const auto source = std::make_shared<TFakeFolderSource>(tree.Root());
      for (const std::string folder : {"a/", "b/c/", "d/"}) {
        source->File(folder + "f", 10);
      }
      for (const std::string& folder : c.Unreadable) {
        // A folder that cannot be opened keeps its one file from being met, so of the three files
        // 2 are sized in the first case and 1 in the second.
        source->OpenFails(folder, EACCES);
      }
      form->ScanOptions.Source = source;
      form->show();

      QVERIFY(ListAndWait(*form));

      QCOMPARE(form->StaticText1->text(), c.Notice);
      QCOMPARE(form->StatusLbl->text(),
               QString("%1 file sizes checked").arg(3 - c.Unreadable.size()));
    }
  }

  void ARunOutOfMemoryShowsTheErrorBoxAndTheWindowReturnsToIdle() {
    TTempTree tree;
    TDesktopRecord record;
    const auto form = FormOnTree(tree, RecordingDesktop(record));
    const auto source = std::make_shared<TFakeFolderSource>(tree.Root());
    source->File("a/f", 10);
    source->OpenRunsOutOfMemory("a/");
    form->ScanOptions.Source = source;
    form->show();

    QVERIFY(ListAndWait(*form));

    // One box and no more, although the failure arises within the walk and has to be carried to
    // the window to be shown.
    QCOMPARE(record.Errors, QStringList{"Out of memory."});
    // The run ended by a failure, yet the window must be as ready as after a whole one: button
    // enabled, no stop button, no wait cursor.
    QVERIFY(form->ListBtn->isEnabled());
    QVERIFY(form->StopBtn->isHidden());
    QVERIFY(QApplication::overrideCursor() == nullptr);
  }

  // The box beside the list shows the run's largest folders in its place, a folder that could not
  // all be read as "at least"; Enter shows the selected in the file manager, Ctrl+C copies paths.
  void LargestFoldersTakeTheListsPlace() {
    TTempTree tree;
    auto source = std::make_shared<TFakeFolderSource>(tree.Root());
    source->File("big/a", 5'000'000);
    source->File("big/inner/b", 1'000);
    source->File("small/c", 10);
    // The folder has to be in its parent's listing for the walk to try it and fail.
    source->Folder("closed/");
    source->OpenFails("closed/", EACCES);
    TDesktopRecord record;
    const auto form = FormOnTree(tree, RecordingDesktop(record));
    form->ScanOptions.Source = source;
    form->show();
    QVERIFY(QTest::qWaitForWindowExposed(form.get()));
    form->NbrEdt->setValue(3);
    QVERIFY(ListAndWait(*form));
    QVERIFY(form->FolderView1->isHidden());

    form->FoldersChk->setChecked(true);
    QVERIFY(form->FolderView1->isVisible());
    QVERIFY(form->ListView1->isHidden());
    TFolderView& view = *form->FolderView1;
    QCOMPARE(view.rowCount(), 3);
    // A folder's size takes in those below it. The root has 5,000,000 + 1,000 + 10 bytes in 3
    // files, with "closed/" unread, hence the sign; big/ has 5,001,000 in 2 files. With three rows
    // asked for, small/ and its 10 bytes are left out.
    const QStringList expected[] = {
        {"\u2265 5.0 MB", "3", QString::fromStdString(tree.Root())},
        {"5.0 MB", "2", QString::fromStdString(tree.PathOf("big/"))},
        {"1.0 kB", "1", QString::fromStdString(tree.PathOf("big/inner/"))},
    };
    for (int row = 0; row < 3; ++row) {
      QStringList cells;
      for (int column = 0; column < 3; ++column) {
        cells << view.item(row, column)->text();
      }
      QCOMPARE(cells, expected[row]);
    }
    view.setFocus();
    view.selectRow(1);
    QTest::keyClick(&view, Qt::Key_Return);
    // The file manager gets the path without its closing slash, while the copied text below keeps
    // the slash and ends with a line break.
    QCOMPARE(record.Revealed, (std::vector<std::vector<std::string>>{{tree.PathOf("big")}}));
    QTest::keyClick(&view, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QGuiApplication::clipboard()->text(), QString::fromStdString(tree.PathOf("big/\n")));

    form->FoldersChk->setChecked(false);
    QVERIFY(form->ListView1->isVisible());
    QVERIFY(form->FolderView1->isHidden());
  }

  // Each key goes to the widget that should have the focus by then, first along the tab order and
  // back, then to start runs and to save.
  void KeyboardAsOnEveryDesktop() {
    TTempTree tree;
    tree.File("a.bin", 3'000);
    tree.File("b.bin", 2'000);
    TDesktopRecord record;
    const auto form = FormOnTree(tree, RecordingDesktop(record));
    form->show();
    form->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(form.get()));

    form->ListView1->setFocus();
    QTest::keyClick(form->ListView1, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), form->FoldersChk);
    QTest::keyClick(form->FoldersChk, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), form->BytesChk);
    QTest::keyClick(form->BytesChk, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), form->Button1);
    QTest::keyClick(form->Button1, Qt::Key_Backtab);
    QTest::keyClick(form->BytesChk, Qt::Key_Backtab);
    QTest::keyClick(form->FoldersChk, Qt::Key_Backtab);
    QCOMPARE(QApplication::focusWidget(), form->ListView1);
    // Above the list, the row of filters and the comparison, then the drive.
    QTest::keyClick(form->ListView1, Qt::Key_Backtab);
    QCOMPARE(QApplication::focusWidget(), form->CompareLine1->CompareBtn);
    // Going backwards, so the fields come in reverse of their tab order. The casts give the
    // differing widget types the one type that the list needs.
    for (QWidget* field : {static_cast<QWidget*>(form->FilterRow1->NewerEdt),
                           static_cast<QWidget*>(form->FilterRow1->OlderEdt),
                           static_cast<QWidget*>(form->FilterRow1->ExcludeEdt),
                           static_cast<QWidget*>(form->FilterRow1->IncludeEdt),
                           static_cast<QWidget*>(form->DriveComboBox1)}) {
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
      QCOMPARE(QApplication::focusWidget(), field);
    }
    // No run has been started by the keys so far, so the rows below come from the Return key.
    QCOMPARE(form->ListView1->model()->rowCount(), 0);

    form->ListBtn->setFocus();
    QTest::keyClick(form->ListBtn, Qt::Key_Return);
    QTRY_COMPARE(form->ListView1->model()->rowCount(), 2);
    // The button is disabled during a run and loses the focus by that, so the window has to hand
    // it back at the end.
    QTRY_COMPARE(QApplication::focusWidget(), form->ListBtn);

    form->NbrEdt->setFocus();
    form->NbrEdt->setValue(1);
    QTest::keyClick(form->NbrEdt, Qt::Key_Enter);
    // Enter in the number box starts a run with the new number: of the two files, the larger one
    // is left.
    QTRY_COMPARE(RowPaths(*form), std::vector<std::string>{tree.PathOf("a.bin")});

    // The dialog is cancelled, which must count as a choice and show no error box.
    TDialogAnswer<QFileDialog> save([](QFileDialog& dialog) { dialog.reject(); });
    QTest::keyClick(form->ListView1, Qt::Key_S, Qt::ControlModifier);
    QVERIFY(save.Answered());
    QVERIFY(record.Errors.isEmpty());
  }

  void ZoomChangesOnlyTheResultAreasFontAndReturnsToTheDesign() {
    TTempTree tree;
    TDesktopRecord record;
    const auto form = FormOnTree(tree, RecordingDesktop(record));
    form->show();
    form->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(form.get()));
    const TDesignScale scale(form->screen()->logicalDotsPerInch());
    const int design = scale.Px(14);
    QCOMPARE(form->ListView1->font().pixelSize(), design);
    // Sends the wheel event to the viewport, where a real one would arrive, and returns the font
    // size that results. Qt counts 120 for one notch of an ordinary wheel.
    const auto wheel = [&](Qt::KeyboardModifiers modifiers, int angle) {
      const QPointF at = form->ListView1->viewport()->rect().center();
      QWheelEvent event(at, form->ListView1->viewport()->mapToGlobal(at), {}, {0, angle},
                        Qt::NoButton, modifiers, Qt::NoScrollPhase, false);
      QApplication::sendEvent(form->ListView1->viewport(), &event);
      return form->ListView1->font().pixelSize();
    };

    QCOMPARE(wheel(Qt::NoModifier, 120), design);
    // Half a notch, as a finely stepped wheel sends it, changes nothing yet; the second half below
    // adds up with it to one step.
    QCOMPARE(wheel(Qt::ControlModifier, 60), design);
    const int wheeled = wheel(Qt::ControlModifier, 60);
    QVERIFY(wheeled > design);
    QTest::keyClick(form->ListView1, Qt::Key_Plus, Qt::ControlModifier);
    QVERIFY(form->ListView1->font().pixelSize() > wheeled);
    // Rows grow with the font, so no text is cut.
    QVERIFY(form->ListView1->verticalHeader()->defaultSectionSize() >
            QFontMetrics(form->ListView1->font()).height());
    // Notch and plus key went two steps up, so three steps down end below the design's size. The
    // keys go to the number box, as zooming must work from there too.
    for (int i = 0; i < 3; ++i) {
      QTest::keyClick(form->NbrEdt, Qt::Key_Minus, Qt::ControlModifier);
    }
    QVERIFY(form->ListView1->font().pixelSize() < design);
    QCOMPARE(form->Label3->font().pixelSize(), scale.Px(15));
    QTest::keyClick(form->ListView1, Qt::Key_0, Qt::ControlModifier);
    QCOMPARE(form->ListView1->font().pixelSize(), design);
  }

  void RunTimeLabelOpensTheHomePage() {
    TTempTree tree;
    TDesktopRecord record;
    const auto form = FormOnTree(tree, RecordingDesktop(record));
    form->show();

    QTest::mouseClick(form->TimeLbl, Qt::LeftButton);

    QCOMPARE(record.OpenedUrls, QList<QUrl>{QUrl(QUARROW_HOME_PAGE)});
  }

  void EscapingFailureShowsTheErrorBoxAndTheProgramGoesOn() {
    TTempTree tree;
    TDesktopRecord record;
    const auto form = FormOnTree(tree, RecordingDesktop(record));
    form->show();
    // Thrown before the address is recorded, as by a desktop that cannot open it.
    record.BeforeOpenUrl = [] { throw std::runtime_error("No browser could be started"); };

    QTest::mouseClick(form->TimeLbl, Qt::LeftButton);

    // The box closes the exception's text with a full stop.
    QCOMPARE(record.Errors, QStringList{"No browser could be started."});
    // The window has to be usable after the failure: a run over the empty tree goes through and
    // counts 0 files.
    record.BeforeOpenUrl = nullptr;
    QVERIFY(ListAndWait(*form));
    QCOMPARE(form->StatusLbl->text(), "0 file sizes checked");
  }

  void DesignScaledResultAreaFollowsTheWindow() {
    TTempTree tree;
    TDesktopRecord record;
    const auto form = FormOnTree(tree, RecordingDesktop(record));
    form->show();
    QVERIFY(QTest::qWaitForWindowExposed(form.get()));
    // The design's measures are converted with the screen's own resolution, so the test holds on
    // screens of other densities as well.
    const TDesignScale scale(form->screen()->logicalDotsPerInch());
    // On a screen smaller than the design the window keeps to the screen (ctest gives this test a
    // screen wide enough).
    const QSize room = form->screen()->availableGeometry().size();
    if (room.width() < scale.Px(1153) || room.height() < scale.Px(739)) {
      QSKIP("the screen is smaller than the design");
    }
    QCOMPARE(form->windowTitle(), "Quarrow   V3.3");
    QCOMPARE(form->size(), QSize(scale.Px(1153), scale.Px(739)));
    QCOMPARE(form->ListBtn->geometry(), scale.Rect(495, 15, 370, 28));
    const QRect list = form->ListView1->geometry();
    QCOMPARE(list.topLeft(), QPoint(scale.Px(34), scale.Px(152)));
    QCOMPARE(list.width(), scale.Px(1079));
    // QRect::bottom() is the last row inside, hence the 1. At a scale of one, the list ends at 739
    // - 60 = 679 and is 527 high, starting at 152.
    QCOMPARE(list.bottom() + 1, form->height() - scale.Px(60));
    QVERIFY(form->StopBtn->isHidden());

    form->resize(form->width() + 200, form->height() + 100);

    // The list takes the whole growth of the window in both directions, and its top left corner
    // stays.
    QCOMPARE(form->ListView1->geometry(), QRect(list.topLeft(), list.size() + QSize(200, 100)));
    // The status row lies between the list and the notice line.
    for (const QWidget* status :
         {static_cast<QWidget*>(form->StatusLbl), static_cast<QWidget*>(form->BytesChk)}) {
      QVERIFY(status->geometry().top() >= form->ListView1->geometry().bottom());
      QVERIFY(status->geometry().bottom() < form->StaticText1->geometry().top());
    }
    // The check box keeps to the list's right edge after the resize, and the notice line to the
    // window's bottom over its full width.
    QCOMPARE(form->BytesChk->geometry().right(), form->ListView1->geometry().right());
    QCOMPARE(form->StaticText1->geometry(),
             QRect(0, form->height() - scale.Px(21), form->width(), scale.Px(21)));
  }
};

}  // namespace quarrow::test

QTEST_MAIN(quarrow::test::TFormTest)
#include "FormTest.moc"
