/*
 * Checks what a user can do with one line of a file report in a text editor: reveal, open, copy
 * its path or trash it, by menu, key or click. Tests of the actions alone build a TReportFixture,
 * which writes real files, lists them, puts the report text in an editor and hands TLineActions
 * callbacks that record each request in Asked instead of reaching the desktop. Others run the
 * whole form, a real question box or the name display. Tests that move a file first point
 * XDG_DATA_HOME at a temporary tree, so the trash they fill is their own.
 */
#include <sys/stat.h>

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QTest>
#include <QTextBlock>
#include <QTimer>
#include <fstream>
#include <stdexcept>

#include "actions/CsvExport.h"
#include "actions/Trash.h"
#include "actions/TrashTexts.h"
#include "engine/ReportText.h"
#include "engine/ShownPath.h"
#include "tests/support/Locales.h"
#include "tests/support/TempTree.h"
#include "tests/ui/FormFixture.h"
#include "ui/LineActions.h"

namespace quarrow::test {

namespace {

// What the desktop was asked.
struct TAsked {
  QStringList Errors;
  QStringList Messages;
  QStringList Questions;
  std::vector<std::string> Revealed;
  std::vector<std::string> Opened;
  // The answer to each question. A test that wants the move to happen sets it to true first.
  bool Confirms = false;
  bool OpenFails = false;  // the desktop throws, as a failing one would
};

// A report over a few files with odd names, in a result area with its line actions. Grouped, it
// shares text blocks between lines as a large report does.
class TReportFixture {
 public:
  // The members, Actions included, exist before this body runs, so the actions start with an empty
  // editor and an empty list and see both filled afterwards.
  explicit TReportFixture(bool grouped = false) {
    // The variable holds for the whole process, so the fixture built last decides where trashed
    // files go.
    qputenv("XDG_DATA_HOME", QByteArray::fromStdString(FTrashHome.Root()));
    for (const auto& [name, size] : {std::pair{"big.iso", 3000},
                                     {"new\nline", 2000},
                                     {"new?line", 1000},
                                     {"\xFF\xFE odd", 500}}) {
      std::ofstream(FTree.PathOf(name), std::ios::binary) << std::string(size, 'x');
    }
    List.Reset(10);
    for (const std::string name : {"big.iso", "new\nline", "new?line", "\xFF\xFE odd"}) {
      // The size and time come from the file itself, because a move to the trash compares the file
      // with its listed entry and refuses one that differs.
      struct stat status {};
      lstat(FTree.PathOf(name).c_str(), &status);
      List.Offer(status.st_size, status.st_mtime, FTree.Root(), name);
    }
    const std::string report = ReportText(List, 4, FLocale);
    QString text = QString::fromLocal8Bit(report.data(), static_cast<qsizetype>(report.size()));
    for (qsizetype at = 0, line = 0; grouped && (at = text.indexOf('\n', at)) >= 0; ++at) {
      if (++line % 2 != 0) {
        text[at] = QChar::LineSeparator;
      }
    }
    Memo->setPlainText(text);
    FWindow.resize(900, 400);
    Memo->resize(900, 400);
    FWindow.show();
  }

  std::string PathOf(const std::string& name) const { return FTree.PathOf(name); }
  // The document position where line `number` starts.
  int PositionOf(int number) const {
    const QString raw = Memo->document()->toRawText();
    qsizetype at = 0;
    for (int line = 0; line < number; ++line) {
      while (raw[at] != QChar::LineSeparator && raw[at] != QChar::ParagraphSeparator) {
        ++at;
      }
      ++at;
    }
    return static_cast<int>(at);
  }
  QString LineText(int number) const {
    return ReportLineAt(*Memo->document(), PositionOf(number)).Text;
  }
  int LineCount() const {
    const QString raw = Memo->document()->toRawText();
    // A text that ends in a separator counts the empty line after it too.
    return 1 +
           static_cast<int>(raw.count(QChar::LineSeparator) + raw.count(QChar::ParagraphSeparator));
  }
  // Selects the given number of characters to the right of the line's start; with 0 there is a
  // caret and no selection.
  void PutCaret(int number, int selected = 0) {
    QTextCursor caret(Memo->document());
    caret.setPosition(PositionOf(number));
    caret.movePosition(QTextCursor::Right, QTextCursor::KeepAnchor, selected);
    Memo->setTextCursor(caret);
  }
  std::string TrashedAs(const std::string& name) const {
    // Trash/files below the data home is where the freedesktop.org trash layout keeps the moved
    // files.
    return FTrashHome.PathOf("Trash/files/" + name);
  }
  // The menu a right click on line `number` opens.
  QMenu* RightClick(int number) {
    QTextCursor at(Memo->document());
    // Two characters into the line, so that the point lies over its text and not on the edge
    // between lines.
    at.setPosition(PositionOf(number) + 2);
    const QPoint place = Memo->cursorRect(at).center();
    QContextMenuEvent event(QContextMenuEvent::Mouse, place, Memo->viewport()->mapToGlobal(place));
    QApplication::sendEvent(Memo->viewport(), &event);
    return qobject_cast<QMenu*>(QApplication::activePopupWidget());
  }
  static QStringList Texts(const QMenu& menu) {
    QStringList texts;
    for (const QAction* action : menu.actions()) {
      texts << (action->isSeparator() ? "-" : action->text());
    }
    return texts;
  }
  // Returns nothing because the QTest macros leave the function they stand in with a plain return.
  // A failed check here marks the test as failed but ends only this call.
  static void Choose(QMenu& menu, const QString& text) {
    for (QAction* action : menu.actions()) {
      if (action->text() == text) {
        QVERIFY(action->isEnabled());
        action->trigger();
        menu.close();
        return;
      }
    }
    QFAIL(qPrintable("no menu entry " + text));
  }

  TAsked Asked;
  // While true, the actions get no list, as during a run that has not finished.
  bool Running = false;
  QString Notice;
  // Declared before List, which is built from it. The comma groups digits, so 3000 reads "3,000".
  const TLocaleSettings FLocale = Locale(",", ".");
  TFileList List{FLocale};

 private:
  TTempTree FTree;
  TTempTree FTrashHome;
  // Members are initialised in the order they are declared, so the window must come before the
  // editor placed in it, and both before Actions.
  QWidget FWindow;

 public:
  // The window is its parent and deletes it.
  QPlainTextEdit* const Memo = new QPlainTextEdit(&FWindow);

 private:
  // These callbacks and those given to Actions hold this fixture's address, so it must stay where
  // it was built.
  const TDesktop FDesktop{
      .ErrorBox = [this](QWidget*, const QString& text) { Asked.Errors << text; },
      .MessageBox = [this](QWidget*, const QString& text) { Asked.Messages << text; },
      .OpenUrl = [](const QUrl&) {},
      .ShowInFileManager =
          [this](const std::string& path) {
            Asked.Revealed.push_back(path);
            return 0;
          },
      .OpenFile =
          [this](const std::string& path) {
            if (Asked.OpenFails) {
              // Thrown before the path is recorded, so a failed opening leaves Opened as it was.
              throw std::runtime_error("The desktop is gone");
            }
            Asked.Opened.push_back(path);
            return true;
          },
      .Confirm =
          [this](QWidget*, const QString& question, const QString&) {
            Asked.Questions << question;
            return Asked.Confirms;
          },
  };

 public:
  TLineActions* const Actions =
      new TLineActions(Memo, FLocale, FDesktop,
                       {.List = [this] { return Running ? nullptr : &List; },
                        .OnDisk = [] { return false; },
                        .Notice = [this](const QString& text) { Notice = text; }});
};

std::vector<std::string> Ranked(const TFileList& list) {
  std::vector<std::string> paths;
  // Entries run from smallest to largest, so walking them backwards gives the order of the
  // report's lines.
  for (auto key = list.Entries().rbegin(); key != list.Entries().rend(); ++key) {
    paths.emplace_back(key->Path());
  }
  return paths;
}

// Acts on the question box once it is open.
void AnswerQuestion(std::function<void(QMessageBox&)> answer) {
  // The call that opens the box blocks until it is closed, so the answer must be queued before
  // that call. The timer fires from the box's own event loop. The function is copied into the
  // timer because it outlives this call.
  QTimer::singleShot(0, [answer] {
    if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
      answer(*box);
    } else {
      // No box is active yet, so try again on the next turn of the event loop.
      AnswerQuestion(answer);
    }
  });
}

QByteArray Clipboard() {
  // Reads the raw bytes; going through text() would decode them and lose names that are not valid
  // UTF-8.
  return QGuiApplication::clipboard()->mimeData()->data("text/plain");
}

}  // namespace

class TLineActionsTest : public QObject {
  Q_OBJECT

 private slots:
  void TheMenuOffersTheFourActionsAboveTheEditorsOwn() {
    TReportFixture report;
    QMenu* menu = report.RightClick(1);
    QVERIFY(menu != nullptr);
    const QStringList texts = TReportFixture::Texts(*menu);
    QCOMPARE(texts.mid(0, 5),
             (QStringList{"Show in File Manager", "Open", "Copy Path", "Move to Trash", "-"}));
    // More entries after the separator show that the editor's own menu is still there.
    QVERIFY(texts.size() > 5);
    TReportFixture::Choose(*menu, "Copy Path");
    // The copied path holds the real line break, not the mark shown in its place.
    QCOMPARE(Clipboard(), QByteArray::fromStdString(report.PathOf("new\nline")));
  }

  void TheMenuKeyAndShiftF10OpenItForTheCaretsLine() {
    TReportFixture report;
    for (const auto& [key, modifiers] :
         {std::pair{Qt::Key_Menu, Qt::NoModifier}, {Qt::Key_F10, Qt::ShiftModifier}}) {
      report.PutCaret(3);
      QTest::keyClick(report.Memo, key, modifiers);
      auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
      QVERIFY(menu != nullptr);
      TReportFixture::Choose(*menu, "Copy Path");
      QCOMPARE(Clipboard(), QByteArray::fromStdString(report.PathOf("\xFF\xFE odd")));
      // Otherwise the second key could pass on what the first one copied.
      QGuiApplication::clipboard()->clear();
    }
  }

  void ActionsUseTheEntrysExactBytes() {
    // The second round has lines that share a block, where the block alone no longer tells which
    // entry is meant.
    for (const bool grouped : {false, true}) {
      TReportFixture report(grouped);
      for (const int line : {1, 2, 3}) {
        TReportFixture::Choose(*report.RightClick(line), "Show in File Manager");
        TReportFixture::Choose(*report.RightClick(line), "Open");
      }
      const std::vector<std::string> expected = {
          report.PathOf("new\nline"), report.PathOf("new?line"), report.PathOf("\xFF\xFE odd")};
      QCOMPARE(report.Asked.Revealed, expected);
      QCOMPARE(report.Asked.Opened, expected);
      QVERIFY(report.Asked.Errors.isEmpty() && report.Asked.Messages.isEmpty());
    }
  }

  void AFailureEscapingAnActionReachesTheErrorBox() {
    TReportFixture report;
    report.Asked.OpenFails = true;
    TReportFixture::Choose(*report.RightClick(0), "Open");
    // The box shows the exception's text with a full stop added.
    QCOMPARE(report.Asked.Errors, QStringList{"The desktop is gone."});
  }

  void AnEditedLineActsOnItsTextAndCannotBeTrashed() {
    TReportFixture report;
    QTextCursor end(report.Memo->document());
    end.setPosition(report.PositionOf(3) - 1);
    end.insertText("2");
    QMenu* menu = report.RightClick(2);
    QCOMPARE(menu->actions().at(3)->text(), "Move to Trash");
    QVERIFY(!menu->actions().at(3)->isEnabled());
    TReportFixture::Choose(*menu, "Copy Path");
    QCOMPARE(Clipboard(), QByteArray::fromStdString(report.PathOf("new?line2")));
  }

  void MoveToTrashAsksFirstAndCancelChangesNothing() {
    TReportFixture report;
    const QString before = report.Memo->toPlainText();
    // Confirms is still false, so the question is answered with a refusal.
    TReportFixture::Choose(*report.RightClick(0), "Move to Trash");
    QCOMPARE(report.Asked.Questions,
             QStringList{QString::fromStdString(
                 TrashQuestion({report.PathOf("big.iso"), 3000, 0, false}, report.FLocale))});
    QVERIFY(report.Asked.Questions[0].contains("big.iso"));
    QVERIFY(report.Asked.Questions[0].contains("3,000 bytes"));
    QCOMPARE(report.Memo->toPlainText(), before);
    QCOMPARE(report.List.Count(), size_t{4});
    QVERIFY(QFile::exists(QString::fromStdString(report.PathOf("big.iso"))));
    QVERIFY(report.Notice.isEmpty());
  }

  void AMovedFileLeavesTheReportAndTheList() {
    for (const bool grouped : {false, true}) {
      TReportFixture report(grouped);
      report.Asked.Confirms = true;
      const int lines = report.LineCount();
      // The line below the one to be trashed; it has to move up into its place.
      const QString following = report.LineText(2);
      struct stat status {};
      lstat(report.PathOf("new\nline").c_str(), &status);
      // Taken before the move, since the path is gone afterwards. st_blocks counts units of 512
      // bytes, whatever the file system's block size, and the notice tells this space as freed.
      const int64_t blocks = int64_t{status.st_blocks} * 512;
      TReportFixture::Choose(*report.RightClick(1), "Move to Trash");

      QVERIFY(report.Asked.Errors.isEmpty());
      std::ifstream trashed(report.TrashedAs("new\nline"));
      QVERIFY(trashed.good());
      QVERIFY(!QFile::exists(QString::fromLocal8Bit(report.PathOf("new\nline"))));
      QCOMPARE(report.LineCount(), lines - 1);
      QCOMPARE(report.LineText(1), following);
      QCOMPARE(Ranked(report.List),
               (std::vector<std::string>{report.PathOf("big.iso"), report.PathOf("new?line"),
                                         report.PathOf("\xFF\xFE odd")}));
      const TTrashOutcome freed{"", "", blocks, false};
      QCOMPARE(report.Notice,
               QString::fromLocal8Bit(TrashedNotice({report.PathOf("new\nline"), 2000, 0, false},
                                                    freed, report.FLocale)));
      // The lines below keep their entries.
      TReportFixture::Choose(*report.RightClick(2), "Copy Path");
      QCOMPARE(Clipboard(), QByteArray::fromStdString(report.PathOf("\xFF\xFE odd")));
    }
  }

  void AFailedMoveIsToldAndChangesNothing() {
    TReportFixture report;
    report.Asked.Confirms = true;
    // Adds 11 bytes, so the file has 3011 while its entry still says 3000, and the confirmed move
    // is refused.
    std::ofstream(report.PathOf("big.iso"), std::ios::app) << "grown since";
    const QString before = report.Memo->toPlainText();
    TReportFixture::Choose(*report.RightClick(0), "Move to Trash");
    QCOMPARE(report.Asked.Errors,
             QStringList{"The file has changed since the list was made: its size is not the "
                         "listed one."});
    QCOMPARE(report.Memo->toPlainText(), before);
    QCOMPARE(report.List.Count(), size_t{4});
    QVERIFY(report.Notice.isEmpty());
  }

  void TheQuestionBeforeAMoveDefaultsToCancel() {
    const TDesktop desktop = StandardDesktop();
    QWidget parent;
    const struct {
      const char* Case;
      std::function<void(QMessageBox&)> Answer;
      bool Confirmed;
    } cases[] = {
        {"Enter", [](QMessageBox& box) { QTest::keyClick(&box, Qt::Key_Return); }, false},
        {"Escape", [](QMessageBox& box) { QTest::keyClick(&box, Qt::Key_Escape); }, false},
        {"the action's button",
         [](QMessageBox& box) {
           for (QAbstractButton* button : box.buttons()) {
             // Found by its text, the label passed to Confirm below.
             if (button->text() == "Move to Trash") {
               button->click();
             }
           }
         },
         true},
    };
    for (const auto& c : cases) {
      QString defaultButton;
      QString shown;
      // Queued before Confirm, which returns only after the box has closed. The locals captured by
      // reference are therefore still alive when the answer runs.
      AnswerQuestion([&](QMessageBox& box) {
        defaultButton = box.defaultButton()->text();
        // Under Qt's automatic format a name with tags in it could be rendered as markup, and the
        // user would be asked about a name the file does not have.
        shown = box.textFormat() == Qt::PlainText ? box.text() : "(as markup)";
        c.Answer(box);
      });
      QCOMPARE(desktop.Confirm(&parent, "Move this file to the trash?\n\n/d/<b>bold</b>",
                               "Move to Trash"),
               c.Confirmed);
      QCOMPARE(shown, "Move this file to the trash?\n\n/d/<b>bold</b>");
      QVERIFY2(defaultButton.contains("Cancel"), c.Case);
    }
  }

  void SpaceOnDiskIsOffAtFirstAndRanksWhatFilesTakeOnDisk() {
    TTempTree tree;
    tree.File("sparse.img", 10 << 20);  // no block of it written
    std::ofstream(tree.PathOf("written.bin"), std::ios::binary) << std::string(100000, 'x');
    TDesktopRecord record;
    const auto form = FormOnTree(tree, RecordingDesktop(record));
    QVERIFY(!form->OnDiskChk->isChecked());
    QCOMPARE(form->OnDiskChk->text(), "Space on disk");
    QVERIFY(form->OnDiskChk->geometry().top() >= form->NbrEdt->geometry().bottom());
    QCOMPARE(form->OnDiskChk->geometry().left(), form->NbrEdt->geometry().left());

    // Reads the form's list anew on each call, because the second run fills it with other sizes.
    // Cutting off the root leaves the bare names.
    const auto ranked = [&] {
      std::vector<std::string> names;
      for (auto key = form->RunState().FileList.Entries().rbegin();
           key != form->RunState().FileList.Entries().rend(); ++key) {
        names.emplace_back(key->Path().substr(tree.Root().size()));
      }
      return names;
    };
    QVERIFY(ListAndWait(*form));
    // By length the sparse file leads with 10485760 bytes against 100000. By space on disk it
    // takes 0 and falls to the end.
    QCOMPARE(ranked(), (std::vector<std::string>{"sparse.img", "written.bin"}));
    form->OnDiskChk->setChecked(true);
    QVERIFY(ListAndWait(*form));
    QCOMPARE(ranked(), (std::vector<std::string>{"written.bin", "sparse.img"}));
    // The front is the smallest entry, here the sparse file.
    QCOMPARE(form->RunState().FileList.Entries().front().Size(), 0);
    QVERIFY(form->Memo1->toPlainText().contains(",/"));
  }

  void AFileMovedFromTheWindowLeavesItsLineAndTheCsv() {
    TTempTree tree;
    TTempTree trashHome;
    qputenv("XDG_DATA_HOME", QByteArray::fromStdString(trashHome.Root()));
    for (const auto& [name, size] : {std::pair{"a.bin", 3000}, {"b.bin", 2000}, {"c.bin", 1000}}) {
      std::ofstream(tree.PathOf(name), std::ios::binary) << std::string(size, 'x');
    }
    TDesktopRecord record;
    record.Confirms = true;
    const auto form = FormOnTree(tree, RecordingDesktop(record));
    form->show();
    QVERIFY(ListAndWait(*form));
    // Block 1 is the second line, b.bin, as the sizes 3000, 2000 and 1000 set the order. The caret
    // carries no selection, which the Delete key needs to mean the trash.
    form->Memo1->setTextCursor(QTextCursor(form->Memo1->document()->findBlockByNumber(1)));
    QTest::keyClick(form->Memo1, Qt::Key_Delete);

    QCOMPARE(record.Questions.size(), 1);
    QVERIFY(record.Questions[0].contains("b.bin"));
    QVERIFY(record.Errors.isEmpty());
    QVERIFY(!QFile::exists(QString::fromStdString(tree.PathOf("b.bin"))));
    QVERIFY(QFile::exists(QString::fromStdString(trashHome.PathOf("Trash/files/b.bin"))));
    QVERIFY(!form->Memo1->toPlainText().contains("b.bin"));
    QVERIFY(form->StaticText1->text().startsWith("Moved to the trash: "));
    QVERIFY(form->StaticText1->text().contains("b.bin"));
    // Written into the listed tree only after the run, so it is not among the entries itself.
    const std::string csv = tree.PathOf("list.csv");
    QCOMPARE(SaveCsvFile(form->RunState().FileList, csv), 0);
    std::ifstream saved(csv, std::ios::binary);
    // The extra parentheses keep this from being read as the declaration of a function.
    const std::string text((std::istreambuf_iterator<char>(saved)),
                           std::istreambuf_iterator<char>());
    QVERIFY(text.find("a.bin") != std::string::npos);
    QVERIFY(text.find("b.bin") == std::string::npos);
  }

  void AClickRevealsTheFileItselfNotItsLookalike() {
    TTempTree tree;
    tree.File("new\nline", 2000);
    tree.File("new?line", 1000);
    // Ends in the first two bytes of a three-byte sequence, besides starting with bytes that UTF-8
    // never uses.
    tree.File("\xFF\xFE not UTF-8 \xE2\x82", 500);
    // Shown as "rtl?txt.exe" and "split?here": neither reversed nor broken in two.
    tree.File("rtl\u202Etxt.exe", 400);
    tree.File("split\u2028here", 300);
    TDesktopRecord record;
    const auto form = FormOnTree(tree, RecordingDesktop(record));
    form->show();
    // The clicks below are aimed by cursor positions, so the window has to be on screen first.
    QVERIFY(QTest::qWaitForWindowExposed(form.get()));
    QVERIFY(ListAndWait(*form));
    const QString shown = form->Memo1->toPlainText();
    QVERIFY(shown.contains("/rtl?txt.exe\n") && shown.contains("/split?here\n"));
    QVERIFY(!shown.contains(QChar(0x202E)) && !shown.contains(QChar::LineSeparator));
    for (const int line : {0, 1, 2, 3, 4}) {
      QTextCursor at(form->Memo1->document()->findBlockByNumber(line));
      at.movePosition(QTextCursor::Right, QTextCursor::MoveAnchor, 3);
      QTest::mouseClick(form->Memo1->viewport(), Qt::LeftButton, {},
                        form->Memo1->cursorRect(at).center());
    }
    QCOMPARE(record.Revealed,
             (std::vector<std::string>{tree.PathOf("new\nline"), tree.PathOf("new?line"),
                                       tree.PathOf("\xFF\xFE not UTF-8 \xE2\x82"),
                                       tree.PathOf("rtl\u202Etxt.exe"),
                                       tree.PathOf("split\u2028here")}));
  }

  // The characters a name shows as '?' are those Qt's own tables class as controls, format
  // characters or line and paragraph separators; a character Qt does not know yet may be either.
  void NamesShowAsMarksWhatTheViewWouldNotShowPlainly() {
    for (char32_t c = 0x80; c <= 0x10FFFF; ++c) {
      // Surrogates are not characters and have no UTF-8 form.
      if (c >= 0xD800 && c <= 0xDFFF) {
        continue;
      }
      // Not through QString, which drops a leading U+FEFF as a byte order mark.
      std::string bytes;
      // Encodes the character as UTF-8 by hand, in two, three or four bytes. Shifts bind tighter
      // than & and |, so no more parentheses are needed. U+202E takes the middle branch and gives
      // E2 80 AE.
      if (c < 0x800) {
        bytes = {static_cast<char>(0xC0 | c >> 6), static_cast<char>(0x80 | (c & 0x3F))};
      } else if (c < 0x10000) {
        bytes = {static_cast<char>(0xE0 | c >> 12), static_cast<char>(0x80 | (c >> 6 & 0x3F)),
                 static_cast<char>(0x80 | (c & 0x3F))};
      } else {
        bytes = {static_cast<char>(0xF0 | c >> 18), static_cast<char>(0x80 | (c >> 12 & 0x3F)),
                 static_cast<char>(0x80 | (c >> 6 & 0x3F)), static_cast<char>(0x80 | (c & 0x3F))};
      }
      // The name is this one character, and '?' itself lies below the range, so a lone '?' can
      // only be a mark.
      const bool marked = ShownPath(bytes) == "?";
      switch (QChar::category(c)) {
        case QChar::Other_Control:
        case QChar::Other_Format:
        case QChar::Separator_Line:
        case QChar::Separator_Paragraph:
          QVERIFY2(marked, qPrintable(QString::number(c, 16)));
          break;
        case QChar::Other_NotAssigned:
          break;
        // Spaces such as U+00A0 and private use characters land here too and must be shown as they
        // are.
        default:
          QVERIFY2(!marked, qPrintable(QString::number(c, 16)));
      }
    }
  }

  void TheDeleteKeyTrashesOnlyAListedLineWithNothingSelected() {
    TReportFixture report;
    report.PutCaret(2);
    QTest::keyClick(report.Memo, Qt::Key_Delete);
    QCOMPARE(report.Asked.Questions.size(), 1);
    QVERIFY(report.Asked.Questions[0].contains("new?line"));

    // A selection, the summary line and a line of a run still going are edited as usual.
    const QStringList before = report.Memo->toPlainText().split('\n');
    report.PutCaret(2, 3);
    QTest::keyClick(report.Memo, Qt::Key_Delete);
    report.PutCaret(5);
    QTest::keyClick(report.Memo, Qt::Key_Delete);
    report.Running = true;
    report.PutCaret(0);
    QTest::keyClick(report.Memo, Qt::Key_Delete);
    QCOMPARE(report.Asked.Questions.size(), 1);
    for (const int line : {0, 2, 5}) {
      QCOMPARE(report.LineText(line), before[line].mid(line == 2 ? 3 : 1));
    }
    QCOMPARE(report.List.Count(), size_t{4});
  }
};

}  // namespace quarrow::test

// Starts a QApplication and runs the private slots in the order they are declared. The moc output
// is included below because the Q_OBJECT class is declared in a source file and not in a header.
QTEST_MAIN(quarrow::test::TLineActionsTest)
#include "LineActionsTest.moc"
