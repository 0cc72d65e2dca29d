/*
 * Drives the main window's result list the way a user would and checks what comes out: the CSV
 * file saved through the file dialog, and the paths handed to the file manager. Each test builds
 * its own temporary tree, a form on that tree, and a TDesktopRecord that collects reveals,
 * messages and errors in place of the real desktop. The record is declared before the form, so it
 * outlives the form that reports into it. Answers to dialogs are set up before the click that
 * opens them, and are checked after the click returns.
 */
#include <QAbstractButton>
#include <QAbstractItemModel>
#include <QApplication>
#include <QByteArray>
#include <QDialog>
#include <QFile>
#include <QFileDialog>
#include <QIODevice>
#include <QIODeviceBase>
#include <QLabel>
#include <QList>
#include <QMessageBox>
#include <QObject>
#include <QPoint>
#include <QPushButton>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "actions/CsvExport.h"
#include "engine/SizeText.h"
#include "tests/ui/DialogAnswer.h"
#include "tests/ui/FormFixture.h"
#include "ui/Desktop.h"

namespace quarrow::test {

using namespace qtwindow;

namespace {

// Walks the entries backwards, because the saved file lists them in the reverse of the order the
// list holds them. Rows come from CsvLine itself, so the comparison pins the byte order mark,
// header, row order and CRLF ends rather than the quoting within a row.
QByteArray ExpectedCsv(const TFileList& list) {
  // The last hex escape ends only because S is not a hex digit; a header starting with A to F
  // would be swallowed into it.
  std::string csv = "\xEF\xBB\xBFSize,\"Modified Date\",Name\r\n";
  for (auto entry = list.Entries().rbegin(); entry != list.Entries().rend(); ++entry) {
    csv += CsvLine(*entry) + "\r\n";
  }
  return QByteArray::fromStdString(csv);
}

// A file that can't be opened gives a marker text instead of empty bytes, so a failed comparison
// tells a missing file from an empty one.
QByteArray Content(const QString& fileName) {
  QFile file(fileName);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(missing)");
}

// Where row `row` of the list shows on its viewport.
QPoint RowPlace(const TForm1& form, int row) {
  // The point is in viewport coordinates, so mouse events using it must be sent to the viewport,
  // not to the list widget.
  return form.ListView1->visualRect(form.ListView1->model()->index(row, 2)).center();
}

}  // namespace

class TResultActionsTest : public QObject {
  Q_OBJECT

 private slots:
  void SaveButtonWritesTheRankedListThroughTheDialog() {
    TTempTree tree;
    tree.File("a \"quoted\", name.bin", 5'000);
    tree.File("docs/b.txt", 70);
    TTempTree target;
    TDesktopRecord record;
    const auto form = FormOnTree(tree, RecordingDesktop(record));
    form->show();
    QVERIFY(ListAndWait(*form));
    const QString typed = QString::fromStdString(target.PathOf("largest"));

    bool named = false;
    TDialogAnswer<QFileDialog> save([&](QFileDialog& dialog) {
      named = EnterFileName(dialog, typed);
      // QFileDialog makes accept() protected; through the QDialog base it can be called, and the
      // virtual call still runs the file dialog's own checks.
      static_cast<QDialog&>(dialog).accept();
    });
    QTest::mouseClick(form->Button1, Qt::LeftButton);

    QVERIFY(save.Answered() && named);
    // The name was typed without an extension, so finding "largest.csv" shows that the suffix was
    // added on saving.
    QCOMPARE(Content(typed + ".csv"), ExpectedCsv(form->RunState().FileList));
    QVERIFY(record.Errors.isEmpty());

    // A third file makes the new list differ from the saved one, so the later comparison passes
    // only if the old file was really replaced.
    tree.File("docs/c.dat", 9'000);
    QVERIFY(ListAndWait(*form));
    QString offered;
    QString question;
    TDialogAnswer<QFileDialog> again([&](QFileDialog& dialog) {
      offered = dialog.selectedFiles().value(0);
      // The name is taken now: the dialog asks before replacing the file.
      QTimer::singleShot(0, &dialog, [&] {
        // Runs inside the question box's own event loop, which is why the timer is queued before
        // accept() blocks there. If no box is up, the cast gives null and the question stays
        // empty, failing the check below.
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
          question = box->text();
          box->button(QMessageBox::Yes)->click();
        }
      });
      static_cast<QDialog&>(dialog).accept();
      // A dialog that stayed open would keep the click from returning, so it is closed and the
      // checks below report the failure.
      if (dialog.isVisible()) {
        dialog.reject();
      }
    });
    QTest::mouseClick(form->Button1, Qt::LeftButton);

    QVERIFY(again.Answered());
    QCOMPARE(offered, typed + ".csv");
    QVERIFY2(question.contains("largest.csv already exists"), qPrintable(question));
    QCOMPARE(Content(typed + ".csv"), ExpectedCsv(form->RunState().FileList));
    QCOMPARE(form->RunState().FileList.Count(), size_t{3});
  }

  void SaveFailureShowsTheErrorBoxCancelWritesNothing() {
    TTempTree tree;
    tree.File("a.bin", 10);
    TTempTree target;
    TDesktopRecord record;
    const auto form = FormOnTree(tree, RecordingDesktop(record));
    form->show();

    bool named = false;
    {
      TDialogAnswer<QFileDialog> save([&](QFileDialog& dialog) {
        // The folder "missing" is never created in the fresh target tree, so the file can't be
        // opened for writing.
        named = EnterFileName(dialog, QString::fromStdString(target.PathOf("missing/list.csv")));
        static_cast<QDialog&>(dialog).accept();
      });
      QTest::mouseClick(form->Button1, Qt::LeftButton);
      QVERIFY(save.Answered() && named);
    }
    TDialogAnswer<QFileDialog> cancel([&](QFileDialog& dialog) {
      named = EnterFileName(dialog, QString::fromStdString(target.PathOf("cancelled.csv")));
      dialog.reject();
    });
    QTest::mouseClick(form->Button1, Qt::LeftButton);

    QVERIFY(cancel.Answered() && named);
    // One comparison covers both attempts: the failed save adds exactly one error, and the
    // cancelled one adds none.
    QCOMPARE(record.Errors, QStringList{"Invalid filename."});
    QVERIFY(!QFile::exists(QString::fromStdString(target.PathOf("cancelled.csv"))));
  }

  void DoubleClickOrEnterRevealsTheSelectionAClickSelects() {
    TTempTree tree;
    tree.File("big, with comma.iso", 9'000'000);
    tree.File("docs/small.txt", 10);
    tree.File("new\nline", 5);
    TDesktopRecord record;
    const auto form = FormOnTree(tree, RecordingDesktop(record));
    form->show();
    // Row positions are used for clicks below, so the window has to be on screen and laid out
    // first.
    QVERIFY(QTest::qWaitForWindowExposed(form.get()));
    QVERIFY(ListAndWait(*form));
    QWidget* const viewport = form->ListView1->viewport();

    // Rows run from largest to smallest: row 0 is the 9,000,000 byte file, row 1 the 10 byte one,
    // row 2 the 5 byte one.
    QTest::mouseClick(viewport, Qt::LeftButton, {}, RowPlace(*form, 1));
    QVERIFY(record.Revealed.empty());
    QCOMPARE(form->ListView1->SelectedRows(), std::vector<int>{1});
    // Made by truncating, the file takes no space on disk.
    QCOMPARE(form->SelectionLbl->text(), "1 file selected: 10 bytes; deleting frees 0 bytes");
    // As a real double click arrives: press, release, double click, release.
    QTest::mousePress(viewport, Qt::LeftButton, {}, RowPlace(*form, 0));
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, RowPlace(*form, 0));
    QTest::mouseDClick(viewport, Qt::LeftButton, {}, RowPlace(*form, 0));
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, RowPlace(*form, 0));
    QCOMPARE(record.Revealed,
             std::vector<std::vector<std::string>>{{tree.PathOf("big, with comma.iso")}});

    // The double click left row 0 as the anchor, so Shift extends the selection over rows 0 to 2:
    // 9,000,000 + 10 + 5 = 9,000,015 bytes, which the label rounds to 9.0 MB and the tooltip gives
    // in full.
    QTest::mouseClick(viewport, Qt::LeftButton, Qt::ShiftModifier, RowPlace(*form, 2));
    QCOMPARE(form->SelectionLbl->text(), "3 files selected: 9.0 MB; deleting frees 0 bytes");
    QCOMPARE(form->SelectionLbl->toolTip(),
             QString::fromStdString(ExactSizeText(9'000'015, ReadLocaleSettings()) +
                                    "; deleting frees " + ExactSizeText(0, ReadLocaleSettings()) +
                                    " on disk (moved to the trash, once it is emptied)"));
    QTest::keyClick(form->ListView1, Qt::Key_Return);
    QCOMPARE(record.Revealed.size(), size_t{2});
    // All three paths arrive in a single call, in row order, with the comma and the line break in
    // the names intact.
    QCOMPARE(record.Revealed[1],
             (std::vector<std::string>{tree.PathOf("big, with comma.iso"),
                                       tree.PathOf("docs/small.txt"), tree.PathOf("new\nline")}));
    // Ctrl toggles only the clicked row, taking row 1 out and leaving 0 and 2.
    QTest::mouseClick(viewport, Qt::LeftButton, Qt::ControlModifier, RowPlace(*form, 1));
    QCOMPARE(form->ListView1->SelectedRows(), (std::vector<int>{0, 2}));
    QVERIFY(record.Messages.isEmpty());
  }

  void FileManagerThatCannotStartShowsTheMessageBox() {
    TTempTree tree;
    tree.File("a.bin", 10);
    TDesktopRecord record;
    // The recording desktop returns this code for a reveal, and the same 2 must appear in the
    // message text below.
    record.RevealResult = 2;
    const auto form = FormOnTree(tree, RecordingDesktop(record));
    form->show();
    QVERIFY(QTest::qWaitForWindowExposed(form.get()));
    QVERIFY(ListAndWait(*form));

    form->ListView1->selectRow(0);
    QTest::keyClick(form->ListView1, Qt::Key_Return);

    QCOMPARE(record.Messages, QStringList{"File manager error code: 2 No file manager found"});
    QVERIFY(record.Errors.isEmpty());
  }
};

}  // namespace quarrow::test

QTEST_MAIN(quarrow::test::TResultActionsTest)
#include "ResultActionsTest.moc"
#include "engine/FileList.h"
#include "engine/RunState.h"
#include "platform/LocaleSettings.h"
#include "tests/support/TempTree.h"
#include "ui/Form1.h"
#include "ui/ResultView.h"
