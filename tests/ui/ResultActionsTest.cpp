#include <QFile>
#include <QTest>
#include <QTextBlock>
#include <QTimer>

#include "actions/CsvExport.h"
#include "tests/ui/FormFixture.h"
#include "ui/LineActions.h"

namespace quarrow::test {

namespace {

// Answers the save dialog once it is open: `answer` picks the name and accepts, or rejects.
void AnswerSaveDialog(TForm1& form, std::function<void(QFileDialog&)> answer) {
  QTimer::singleShot(0, form.SaveDialog1, [&form, answer] {
    if (form.SaveDialog1->isVisible()) {
      answer(*form.SaveDialog1);
    } else {
      AnswerSaveDialog(form, answer);
    }
  });
}

QByteArray ExpectedCsv(const TFileList& list) {
  std::string csv = "\xEF\xBB\xBFSize,\"Modified Date\",Name\r\n";
  for (auto entry = list.Entries().rbegin(); entry != list.Entries().rend(); ++entry) {
    csv += CsvLine(*entry) + "\r\n";
  }
  return QByteArray::fromStdString(csv);
}

QByteArray Content(const QString& fileName) {
  QFile file(fileName);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(missing)");
}

// Clicks Memo1 on the text of line `line` (from 0), `column` characters in.
void ClickLine(TForm1& form, int line, int column = 3) {
  QTextCursor at(form.Memo1->document()->findBlockByNumber(line));
  at.movePosition(QTextCursor::Right, QTextCursor::MoveAnchor, column);
  QTest::mouseClick(form.Memo1->viewport(), Qt::LeftButton, {},
                    form.Memo1->cursorRect(at).center());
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

    AnswerSaveDialog(*form, [&](QFileDialog& dialog) {
      dialog.selectFile(typed);
      static_cast<QDialog&>(dialog).accept();
    });
    QTest::mouseClick(form->Button1, Qt::LeftButton);

    QCOMPARE(Content(typed + ".csv"), ExpectedCsv(form->RunState().FileList));
    QVERIFY(record.Errors.isEmpty());

    tree.File("docs/c.dat", 9'000);
    QVERIFY(ListAndWait(*form));
    QString offered;
    AnswerSaveDialog(*form, [&](QFileDialog& dialog) {
      offered = dialog.selectedFiles().value(0);
      static_cast<QDialog&>(dialog).accept();
    });
    QTest::mouseClick(form->Button1, Qt::LeftButton);

    QCOMPARE(offered, typed + ".csv");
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

    AnswerSaveDialog(*form, [&](QFileDialog& dialog) {
      dialog.selectFile(QString::fromStdString(target.PathOf("missing/list.csv")));
      static_cast<QDialog&>(dialog).accept();
    });
    QTest::mouseClick(form->Button1, Qt::LeftButton);
    AnswerSaveDialog(*form, [&](QFileDialog& dialog) {
      dialog.selectFile(QString::fromStdString(target.PathOf("cancelled.csv")));
      dialog.reject();
    });
    QTest::mouseClick(form->Button1, Qt::LeftButton);

    QCOMPARE(record.Errors, QStringList{"Invalid filename."});
    QVERIFY(!QFile::exists(QString::fromStdString(target.PathOf("cancelled.csv"))));
  }

  void ClickOnReportLineRevealsThePathAsTheLineNowStands() {
    TTempTree tree;
    tree.File("big, with comma.iso", 9'000'000);
    tree.File("docs/small.txt", 10);
    TDesktopRecord record;
    const auto form = FormOnTree(tree, RecordingDesktop(record));
    form->show();
    QVERIFY(QTest::qWaitForWindowExposed(form.get()));
    QVERIFY(ListAndWait(*form));

    ClickLine(*form, 0);
    ClickLine(*form, 2);
    QTextCursor edit(form->Memo1->document()->findBlockByNumber(1));
    edit.movePosition(QTextCursor::EndOfBlock);
    edit.insertText(".bak");
    ClickLine(*form, 1);

    QCOMPARE(record.Revealed, (std::vector<std::string>{tree.PathOf("big, with comma.iso"), "",
                                                        tree.PathOf("docs/small.txt.bak")}));

    const size_t before = record.Revealed.size();
    // As a real double click arrives: press, release, double click, release.
    const QPoint caret = form->Memo1->cursorRect(form->Memo1->textCursor()).center();
    QTest::mousePress(form->Memo1->viewport(), Qt::LeftButton, {}, caret);
    QTest::mouseRelease(form->Memo1->viewport(), Qt::LeftButton, {}, caret);
    QTest::mouseDClick(form->Memo1->viewport(), Qt::LeftButton, {}, caret);
    QTest::mouseRelease(form->Memo1->viewport(), Qt::LeftButton, {}, caret);
    QCOMPARE(record.Revealed.size(), before + 1);
    QTest::keyClick(form->Memo1, Qt::Key_Down);
    QTest::keyClick(form->Memo1, Qt::Key_Return);
    QCOMPARE(record.Revealed.size(), before + 1);
    QVERIFY(record.Messages.isEmpty());
  }

  void DragSelectsAndRevealsNothingAClickAfterItReveals() {
    TTempTree tree;
    tree.File("big.iso", 9'000'000);
    TDesktopRecord record;
    const auto form = FormOnTree(tree, RecordingDesktop(record));
    form->show();
    QVERIFY(QTest::qWaitForWindowExposed(form.get()));
    QVERIFY(ListAndWait(*form));
    QWidget* const viewport = form->Memo1->viewport();
    const auto at = [&](int column) {
      QTextCursor cursor(form->Memo1->document()->firstBlock());
      cursor.movePosition(QTextCursor::Right, QTextCursor::MoveAnchor, column);
      return form->Memo1->cursorRect(cursor).center();
    };

    QTest::mousePress(viewport, Qt::LeftButton, {}, at(40));
    QMouseEvent drag(QEvent::MouseMove, at(44), viewport->mapToGlobal(at(44)), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &drag);
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, at(44));

    QCOMPARE(form->Memo1->textCursor().selectedText().size(), 4);
    QVERIFY(record.Revealed.empty());

    QTest::mousePress(viewport, Qt::LeftButton, {}, at(40));
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, at(44));
    QVERIFY(record.Revealed.empty());

    QTest::mouseClick(viewport, Qt::LeftButton, {}, at(10));
    QCOMPARE(record.Revealed, std::vector<std::string>{tree.PathOf("big.iso")});
  }

  void ALargeReportReadsBackAsItsLinesAndAClickFindsItsLine() {
    // Enough lines to be held several to a text block, decoded in several parts; names of
    // several bytes a character across the parts' borders.
    std::string report;
    std::vector<std::string> paths;
    for (int i = 0; i < 150'000; ++i) {
      paths.push_back("/data/f\xC3\xBCnf \xE2\x82\xAC/" + std::to_string(i) + ".bin");
      report += "           1,000,   11/14/23 22:13," + paths.back() + '\n';
    }
    report += "\n150,000 file sizes checked\n";
    TTempTree tree;
    TDesktopRecord record;
    const auto form = FormOnTree(tree, RecordingDesktop(record));
    form->show();
    QVERIFY(QTest::qWaitForWindowExposed(form.get()));

    form->AppendLines(report);

    QCOMPARE(form->Memo1->toPlainText(), QString::fromStdString(report));
    QVERIFY(form->Memo1->blockCount() < 150'000 / 8);
    for (const int line : {0, 1, 31, 32, 33, 74'999, 149'999}) {
      QTextCursor cursor = form->Memo1->document()->find(QString::fromStdString(paths[line]));
      cursor.setPosition(cursor.selectionStart() - 5);
      form->Memo1->setTextCursor(cursor);
      form->Memo1->ensureCursorVisible();
      QTest::mouseClick(form->Memo1->viewport(), Qt::LeftButton, {},
                        form->Memo1->cursorRect().center());
      QCOMPARE(record.Revealed.back(), paths[line]);
    }
    QTest::keyClick(form->Memo1, Qt::Key_End, Qt::ControlModifier);
    QCOMPARE(ReportLineAt(*form->Memo1->document(), form->Memo1->textCursor().position()).Text, "");
    QTest::keyClick(form->Memo1, Qt::Key_Up);
    QCOMPARE(ReportLineAt(*form->Memo1->document(), form->Memo1->textCursor().position()).Text,
             "150,000 file sizes checked");
  }

  void FileManagerThatCannotStartShowsTheMessageBox() {
    TTempTree tree;
    tree.File("a.bin", 10);
    TDesktopRecord record;
    record.RevealResult = 2;
    const auto form = FormOnTree(tree, RecordingDesktop(record));
    form->show();
    QVERIFY(QTest::qWaitForWindowExposed(form.get()));
    QVERIFY(ListAndWait(*form));

    ClickLine(*form, 0);

    QCOMPARE(record.Messages, QStringList{"File manager error code: 2 No file manager found"});
    QVERIFY(record.Errors.isEmpty());
  }
};

}  // namespace quarrow::test

QTEST_MAIN(quarrow::test::TResultActionsTest)
#include "ResultActionsTest.moc"
