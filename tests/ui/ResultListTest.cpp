/*
 * Drives a result list as a user would, with keys, clicks and menus over real files in temporary
 * trees, and checks what the rows, clipboard, disk and trash then hold. Most tests build a fixture
 * that joins a file list, its model, view and actions, and puts recording callbacks where the
 * desktop would be; the last ones run the whole form. An action runs from the view through the
 * actions to those callbacks, which note what was asked and give a preset answer. The tests share
 * process-wide state: the XDG_DATA_HOME variable, the clipboard, the keyboard interval and the
 * acting seams. A test that changes one of these must set it up anew or put it back.
 */
#include <fcntl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <QAbstractButton>
#include <QAbstractItemModel>
#include <QAction>
#include <QApplication>
#include <QByteArray>
#include <QChar>
#include <QCheckBox>
#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QList>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QObject>
#include <QPoint>
#include <QPushButton>
#include <QRect>
#include <QSpinBox>
#include <QString>
#include <QStringList>
#include <QTest>
#include <QTimer>
#include <QUrl>
#include <QVariant>
#include <QWidget>
#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "actions/CsvExport.h"
#include "actions/linux/ActingSeams.h"
#include "actions/linux/Trash.h"
#include "actions/linux/TrashContents.h"
#include "actions/linux/TrashTexts.h"
#include "engine/ReportText.h"
#include "engine/SizeText.h"
#include "platform/NumberFormat.h"
#include "tests/support/Locales.h"
#include "tests/support/ScratchMount.h"
#include "tests/support/TempTree.h"
#include "tests/ui/DialogAnswer.h"
#include "tests/ui/FormFixture.h"
#include "ui/ResultActions.h"
#include "ui/SelectionText.h"
#include "ui/TrashLine.h"

namespace quarrow::test {

using namespace qtwindow;

namespace {

// Types into a view's search as a user does, at whatever pace the machine delivers the keys: each
// word starts a new search, and the keys of a word, or typed after it, add to that search.
class TSearchTyping {
 public:
  TSearchTyping() = default;
  TSearchTyping(const TSearchTyping&) = delete;
  TSearchTyping& operator=(const TSearchTyping&) = delete;
  // Puts the application-wide interval back, since the last Word leaves it at its maximum and
  // views of later tests would otherwise keep adding keys to old searches.
  ~TSearchTyping() { QApplication::setKeyboardInputInterval(FSaved); }

  // Splits the word in two: its first key is sent under an interval of none and so starts a new
  // search, the rest under the longest interval and so extends it. That interval stays in force
  // afterwards, so a plain keyClicks after Word still adds to the same search. The word must not
  // be empty, as its first character is read unchecked.
  void Word(QWidget* view, const QString& word) {
    // The last key came two milliseconds ago at least, past an interval of none.
    QApplication::setKeyboardInputInterval(0);
    QTest::qWait(2);
    QTest::keyClick(view, word.at(0).toLatin1());
    QApplication::setKeyboardInputInterval(std::numeric_limits<int>::max());
    // Empty for a word of one letter, in which case no further key is sent.
    QTest::keyClicks(view, word.mid(1));
  }

 private:
  // Read at construction, before a Word can change it, so that the destructor has the value to
  // restore.
  const int FSaved = QApplication::keyboardInputInterval();
};

// What the desktop was asked.
struct TAsked {
  QStringList Errors;
  QStringList Messages;
  QStringList Questions;
  // One inner list per call, so one call with three files can be told from three calls with one
  // file each.
  std::vector<std::vector<std::string>> Revealed;
  // One path per call, in the order of the calls; a call that throws adds nothing.
  std::vector<std::string> Opened;
  // The answer to every question asked; unless a test sets it, each question is answered as if
  // cancelled.
  bool Confirms = false;
  bool OpenFails = false;  // the desktop throws, as a failing one would
};

// A list over a few real files with odd names, in a result list with its actions.
class TListFixture {
 public:
  // Runs after the members below are built, Actions included, so the variable set here is in place
  // for the moves a test makes but not while Actions is constructed. Each new fixture points the
  // variable at its own trash folder, replacing the one before.
  TListFixture() {
    qputenv("XDG_DATA_HOME", QByteArray::fromStdString(FTrashHome.Root()));
    List.Reset(10);
    FTree.Folder("sub");
    // The names and sizes are chosen for their edge cases: a line break, a name that looks the
    // same once that break is replaced, bytes that are no UTF-8, a capital letter in another
    // folder, and two files of 500 bytes that tie. By size the rows are 0 big.iso, 1 and 2 the two
    // "new" names, 3 the odd bytes, 4 sub/Beta; the tests use these numbers.
    for (const auto& [name, size] : {std::pair{"big.iso", 3000},
                                     {"new\nline", 2000},
                                     {"new?line", 1000},
                                     {"\xFF\xFE odd", 500},
                                     {"sub/Beta", 500}}) {
      // The stream is a temporary, closed at the end of this statement, so the lstat that follows
      // sees the full size.
      std::ofstream(FTree.PathOf(name), std::ios::binary) << std::string(size, 'x');
      struct stat status {};
      lstat(FTree.PathOf(name).c_str(), &status);
      const std::string path = FTree.PathOf(name);
      // The folder keeps its trailing slash: "/t/sub/Beta" is offered as "/t/sub/" and "Beta".
      const size_t cut = path.rfind('/') + 1;
      List.Offer(status.st_size, status.st_mtime, path.substr(0, cut), path.substr(cut),
                 FactsOf(status));
    }
    // The model is given the list once it is filled; after later offers it must be given it again,
    // as AddFile does.
    Model->SetListOf(List, false);
    FWindow.resize(900, 400);
    View->resize(900, 400);
    FWindow.show();
    // Keys, clicks and visualRect need a window that is laid out and on screen.
    QVERIFY(QTest::qWaitForWindowExposed(&FWindow));
  }

  std::string PathOf(const std::string& name) const { return FTree.PathOf(name); }
  // Writes a file of `size` bytes at `path` and lists it too.
  void AddFile(const std::string& path, int size) {
    std::ofstream(path, std::ios::binary) << std::string(size, 'x');
    struct stat status {};
    lstat(path.c_str(), &status);
    const size_t cut = path.rfind('/') + 1;
    List.Offer(status.st_size, status.st_mtime, path.substr(0, cut), path.substr(cut),
               FactsOf(status));
    // Shows the new row, which moves those ranked below it: a file of 2,500 bytes becomes row 1
    // and "new\nline" goes from row 1 to row 2.
    Model->SetListOf(List, false);
  }
  // What a walk knows of the file besides its key.
  static TEntryFacts FactsOf(const struct stat& status) {
    // Linux counts st_blocks in units of 512 bytes whatever the block size of the filesystem: 8
    // blocks are 4,096 bytes.
    return {status.st_dev, status.st_ino, int64_t{status.st_blocks} * 512,
            static_cast<uint32_t>(status.st_nlink), false};
  }
  // Takes the bare file name, without its folder: "sub/Beta" is found in the trash as "Beta".
  std::string TrashedAs(const std::string& name) const {
    return FTrashHome.PathOf("Trash/files/" + name);
  }
  // The rows' paths relative to the tree, top to bottom.
  std::vector<std::string> Shown() const {
    std::vector<std::string> names;
    for (int row = 0; row < Model->rowCount(); ++row) {
      // The root ends in a slash, so cutting off its length leaves "sub/Beta" and not "/sub/Beta".
      names.emplace_back(Model->Entry(row).Path().substr(FTree.Root().size()));
    }
    return names;
  }
  // Gives the text as displayed, after rounding and after characters have been replaced; Shown
  // gives the true bytes instead.
  QString Cell(int row, int column) const { return Model->index(row, column).data().toString(); }
  // Replaces the selection by these rows. It works through the selection model, so no click or key
  // is involved and the current row is not moved.
  void Select(std::initializer_list<int> rows) {
    View->clearSelection();
    for (const int row : rows) {
      View->selectionModel()->select(Model->index(row, 0),
                                     QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
  }
  // The menu a right click on row `row` opens.
  QMenu* RightClick(int row) {
    // The click selects as a real one would. It sends only a press and a release, so the signal
    // that asks for the menu is emitted by hand. The menu has to open without blocking, since the
    // popup is looked up after the emit returns; the result is null if none is open, which Choose
    // checks.
    const QPoint place = View->visualRect(Model->index(row, 2)).center();
    QTest::mouseClick(View->viewport(), Qt::RightButton, {}, place);
    emit View->customContextMenuRequested(place);
    return qobject_cast<QMenu*>(QApplication::activePopupWidget());
  }
  // Separators come out as "-", so that a comparison covers the grouping of the entries too.
  static QStringList Texts(const QMenu& menu) {
    QStringList texts;
    for (const QAction* action : menu.actions()) {
      texts << (action->isSeparator() ? "-" : action->text());
    }
    return texts;
  }
  // Triggers the first enabled entry of exactly this text. The action's slots run within trigger,
  // so its effects can be checked on return. The menu is closed afterwards, or it would still be
  // the active popup when the next one is looked for.
  static void Choose(QMenu* menu, const QString& text) {
    QVERIFY(menu != nullptr);
    for (QAction* action : menu->actions()) {
      if (action->text() == text) {
        QVERIFY(action->isEnabled());
        action->trigger();
        menu->close();
        return;
      }
    }
    QFAIL(qPrintable("no menu entry " + text));
  }

  TAsked Asked;
  // While true, the actions get no list, as during a run.
  bool Running = false;
  // Holds only the latest notice; a new one replaces it.
  QString Notice;
  // A comma between thousands and a point for decimals, whatever the machine's own settings, so
  // that "3,000" and "3.0 kB" can be compared literally. It is declared before List, Model and
  // Actions because their constructors take it.
  const TLocaleSettings FLocale = Locale(",", ".");
  TFileList List{FLocale};

 private:
  TTempTree FTree;
  TTempTree FTrashHome;
  // Declared before Model and View, which are built on it, and after List and the trees, so that
  // it is destroyed before them.
  QWidget FWindow;

 public:
  TResultModel* const Model = new TResultModel(FLocale, &FWindow);
  TResultView* const View = new TResultView(Model, &FWindow);

 private:
  // Stands in for the real desktop: nothing is opened or shown, and each callback that matters
  // notes its arguments in Asked. The callbacks hold this fixture's address, so the fixture must
  // not be copied or moved.
  const TDesktop FDesktop{
      .ErrorBox = [this](QWidget*, const QString& text) { Asked.Errors << text; },
      .MessageBox = [this](QWidget*, const QString& text) { Asked.Messages << text; },
      .OpenUrl = [](const QUrl&) {},
      .ShowInFileManager =
          [this](const std::vector<std::string>& paths) {
            Asked.Revealed.push_back(paths);
            // Reports success.
            return 0;
          },
      .OpenFile =
          [this](const std::string& path) {
            // Throws before the path is noted, so Opened lists only the calls that went through.
            if (Asked.OpenFails) {
              throw std::runtime_error("The desktop is gone");
            }
            Asked.Opened.push_back(path);
            return true;
          },
      .Confirm =
          [this](QWidget*, const QString& question, const QString&) {
            // The question is noted whatever the answer. The text for the button is ignored here;
            // the test with the real message box uses it.
            Asked.Questions << question;
            return Asked.Confirms;
          },
  };

 public:
  // Built last, from the view, the locale and the desktop above. The list is fetched through a
  // callback each time, so that setting Running takes effect at once. The file count of 7 is
  // arbitrary, but the test that copies the whole report passes the same number.
  TResultActions* const Actions =
      new TResultActions(View, FLocale, FDesktop,
                         {.List = [this] { return Running ? nullptr : &List; },
                          .FileCount = [] { return int64_t{7}; },
                          .Notice = [this](const QString& text) { Notice = text; }});
};

// Names joined for a readable comparison.
QString Joined(const std::vector<std::string>& names) {
  QStringList texts;
  for (const std::string& name : names) {
    // Line breaks are written out, so that "new\nline" and "new?line" stay distinct and a failure
    // prints on one line.
    texts << QString::fromLocal8Bit(name).replace('\n', "\\n");
  }
  return texts.join(", ");
}

// Reads the raw bytes instead of the clipboard's text: decoding to a QString would lose the bytes
// \xFF\xFE, and the tests check that paths are copied exactly.
QByteArray Clipboard() {
  return QGuiApplication::clipboard()->mimeData()->data("text/plain");
}

}  // namespace

// Qt Test runs the private slots one after another on one object. They keep no members in common;
// each builds its own fixture, form or window, so a file moved or deleted in one test is not
// missed by the next.
class TResultListTest : public QObject {
  Q_OBJECT

 private slots:
  // Rows 1 and 2 have different names on disk but the same text here: the line break is shown as
  // "?", so a name cannot break out of its row.
  void RowsShowSizesAsPeopleReadThemNamesThatCannotPose() {
    TListFixture list;
    QCOMPARE(list.Model->headerData(0, Qt::Horizontal, Qt::DisplayRole).toString(), "Size");
    QCOMPARE(list.Cell(0, TResultModel::kSizeColumn), "3.0 kB");
    QCOMPARE(list.Cell(1, TResultModel::kNameColumn), "new?line");
    QCOMPARE(list.Cell(2, TResultModel::kNameColumn), "new?line");
    // Bytes that are no UTF-8 show as the replacement character.
    QCOMPARE(list.Cell(3, TResultModel::kNameColumn), "\uFFFD\uFFFD odd");
    QCOMPARE(list.Cell(4, TResultModel::kNameColumn), "Beta");
    QCOMPARE(list.Cell(4, TResultModel::kFolderColumn), QString::fromStdString(list.PathOf("sub")));
    // Entries() is ordered from the lowest rank to the highest, so its last entry is the one in
    // row 0.
    QCOMPARE(list.Cell(0, TResultModel::kModifiedColumn),
             QString::fromStdString(std::string(list.List.Entries().back().DateField())).trimmed());
    // The tooltip gives the exact count, while the cell rounds 3,000 bytes to "3.0 kB".
    QCOMPARE(list.Model->index(0, 0).data(Qt::ToolTipRole).toString(), "3,000 bytes");
    QCOMPARE(list.Model->index(1, TResultModel::kNameColumn).data(Qt::ToolTipRole).toString(),
             QString::fromStdString(list.PathOf("new?line")));

    // Switches the sizes to grouped digits; the unit then no longer stands in the cell.
    list.Model->SetExactBytes(true);
    QCOMPARE(list.Cell(0, TResultModel::kSizeColumn), "3,000");
    QCOMPARE(list.Model->headerData(1, Qt::Horizontal, Qt::DisplayRole).toString(),
             "Space on disk");
    // Only the ending is checked, since the number of bytes taken depends on the filesystem.
    QVERIFY(list.Model->index(0, 1).data(Qt::ToolTipRole).toString().endsWith(" bytes on disk"));
  }

  void AClickOnAHeaderSortsStablyTiesInTheListsOrderTheSelectionFollows() {
    TListFixture list;
    // Row 4 is sub/Beta, which changes its row under several of the sorts below; the loop looks it
    // up by path each time.
    list.Select({4});
    QHeaderView* header = list.View->horizontalHeader();
    // Clicks five pixels inside the section's left edge, at half the header's height. The position
    // is taken in the viewport, where the click is sent.
    const auto click = [&](int column) {
      QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                        QPoint(header->sectionViewportPosition(column) + 5, header->height() / 2));
    };
    // The cases run on one fixture and must keep their order: a second click on the same header
    // reverses the sort. The reversal is a full mirror, ties included: "new\nline" comes before
    // "new?line" in ascending order and after it in descending order. Size starts with the largest
    // first, name and folder in ascending order.
    struct TCase {
      int Column;
      std::vector<std::string> Shown;
    };
    // Names fold letter case; the two "new?line" rows are one name each and keep their order.
    const TCase cases[] = {
        {TResultModel::kNameColumn,
         {"sub/Beta", "big.iso", "new\nline", "new?line", "\xFF\xFE odd"}},
        {TResultModel::kNameColumn,
         {"\xFF\xFE odd", "new?line", "new\nline", "big.iso", "sub/Beta"}},
        {TResultModel::kFolderColumn,
         {"big.iso", "new\nline", "new?line", "\xFF\xFE odd", "sub/Beta"}},
        {TResultModel::kSizeColumn,
         {"big.iso", "new\nline", "new?line", "\xFF\xFE odd", "sub/Beta"}},
        {TResultModel::kSizeColumn,
         {"sub/Beta", "\xFF\xFE odd", "new?line", "new\nline", "big.iso"}},
    };
    for (const TCase& c : cases) {
      click(c.Column);
      QCOMPARE(Joined(list.Shown()), Joined(c.Shown));
      QCOMPARE(list.Model->Entry(list.View->SelectedRows().at(0)).Path(), list.PathOf("sub/Beta"));
    }
  }

  // The expected result differs by case: with everything selected the new row joins the selection,
  // otherwise the same files stay selected, found again by path at their new rows.
  void ALiveRefreshKeepsTheSelectionAllSelectedAndTheCurrentRow() {
    struct TCase {
      const char* Case;
      std::vector<int> Selected;  // none: all rows, by Ctrl+A
      int Current;
    };
    // A new file larger than all others comes first: every row moves down by one.
    const TCase cases[] = {
        {"all rows", {}, 2},
        {"some rows", {1, 3}, 3},
        {"current without selection", {-1}, 4},
    };
    for (const TCase& c : cases) {
      TListFixture list;
      list.View->setFocus();
      // A copy, taken before the refresh replaces the entries it comes from.
      const std::string currentPath(list.Model->Entry(c.Current).Path());
      // Moves the current cell without touching the selection. Column 1 is used so that the check
      // below can show the column is kept as well as the row.
      list.View->selectionModel()->setCurrentIndex(list.Model->index(c.Current, 1),
                                                   QItemSelectionModel::NoUpdate);
      if (c.Selected.empty()) {
        QTest::keyClick(list.View, Qt::Key_A, Qt::ControlModifier);
      } else {
        list.View->clearSelection();
        for (const int row : c.Selected) {
          // The -1 of the last case stands for no row: it makes the vector non-empty, which avoids
          // Ctrl+A, yet selects nothing.
          if (row >= 0) {
            list.View->selectionModel()->select(
                list.Model->index(row, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
          }
        }
      }
      std::vector<std::string> selected;
      for (const int row : list.View->SelectedRows()) {
        selected.emplace_back(list.Model->Entry(row).Path());
      }

      TFileList refreshed(list.FLocale);
      refreshed.CopyFrom(list.List);
      // PathOf("") is the root with its slash, as Offer wants the folder. With 9,000 bytes the
      // entry outranks the 3,000 of big.iso and becomes row 0; it needs no file on disk.
      refreshed.Offer(9000, 0, list.PathOf(""), "larger.bin");
      // The change is passed in as a function because the view has to act on both sides of it:
      // note what is selected and current, let the model change, then find it again.
      list.View->KeepSelectionAcross([&] { list.Model->SetListOf(refreshed, false); });

      QCOMPARE(list.Model->rowCount(), 6);
      std::vector<std::string> selectedAfter;
      for (const int row : list.View->SelectedRows()) {
        selectedAfter.emplace_back(list.Model->Entry(row).Path());
      }
      if (c.Selected.empty()) {
        // Six, not the five selected before: the new file counts as selected too.
        QVERIFY2(selectedAfter.size() == 6, c.Case);
      } else {
        QVERIFY2(selectedAfter == selected, c.Case);
      }
      QVERIFY2(list.View->currentIndex().isValid(), c.Case);
      // One row down, because the new file went in above: current row 2 becomes row 3 and holds
      // the same path.
      QCOMPARE(list.View->currentIndex().row(), c.Current + 1);
      QCOMPARE(list.View->currentIndex().column(), 1);
      QCOMPARE(list.Model->Entry(list.View->currentIndex().row()).Path(), currentPath);
    }
  }

  void AnActionOnAGoneFileSaysSoAtOnceWithoutAQuestion() {
    struct TCase {
      const char* Case;
      std::function<void(TListFixture&)> Act;
    };
    const TCase cases[] = {
        {"double click",
         [](TListFixture& list) {
           // The centre of the cell in column 2 of row 0, the row of big.iso.
           const QPoint place = list.View->visualRect(list.Model->index(0, 2)).center();
           // As a real double click arrives: press, release, double click, release.
           QTest::mousePress(list.View->viewport(), Qt::LeftButton, {}, place);
           QTest::mouseRelease(list.View->viewport(), Qt::LeftButton, {}, place);
           QTest::mouseDClick(list.View->viewport(), Qt::LeftButton, {}, place);
           QTest::mouseRelease(list.View->viewport(), Qt::LeftButton, {}, place);
         }},
        {"Enter", [](TListFixture& list) { QTest::keyClick(list.View, Qt::Key_Return); }},
        {"Open", [](TListFixture& list) { TListFixture::Choose(list.RightClick(0), "Open"); }},
        {"Delete", [](TListFixture& list) { QTest::keyClick(list.View, Qt::Key_Delete); }},
    };
    for (const TCase& c : cases) {
      TListFixture list;
      // With yes as the preset answer, a question would not hold the action back; the checks below
      // show that none was asked.
      list.Asked.Confirms = true;
      list.View->setFocus();
      list.View->selectRow(0);
      // Removed from the disk but still in the list, as when another program deletes it after the
      // run.
      QVERIFY(std::remove(list.PathOf("big.iso").c_str()) == 0);

      c.Act(list);

      QVERIFY2(list.Asked.Errors == QStringList{"The file is no longer there:\n\n" +
                                                QString::fromStdString(list.PathOf("big.iso"))},
               c.Case);
      QVERIFY2(list.Asked.Questions.isEmpty(), c.Case);
      QVERIFY2(list.Asked.Revealed.empty() && list.Asked.Opened.empty(), c.Case);
    }

    // Of several, those still there are acted on after the word on those gone.
    TListFixture list;
    list.Asked.Confirms = true;
    // Rows 0, 1 and 4 are big.iso, "new\nline" and sub/Beta; the first and last are then removed,
    // which leaves one of three to act on.
    list.Select({0, 1, 4});
    std::remove(list.PathOf("big.iso").c_str());
    std::remove(list.PathOf("sub/Beta").c_str());
    QTest::keyClick(list.View, Qt::Key_Return);
    QCOMPARE(list.Asked.Errors,
             QStringList{"2 of the 3 files are no longer there:\n\n" +
                         QString::fromStdString(list.PathOf("big.iso") + "\n" +
                                                list.PathOf("sub/Beta") + "\n")});
    // Enter shows files in the file manager, with a single call for the one that is left.
    QCOMPARE(list.Asked.Revealed,
             std::vector<std::vector<std::string>>{{list.PathOf("new\nline")}});
  }

  void TheMenuActsOnTheWholeSelectionWithTheEntriesExactBytes() {
    TListFixture list;
    // Nothing is selected yet, so the right click itself has to select row 1 for the menu to act
    // on it.
    QMenu* menu = list.RightClick(1);
    QVERIFY(menu != nullptr);
    QCOMPARE(TListFixture::Texts(*menu), (QStringList{"Show in File Manager", "Open", "Copy Path",
                                                      "Move to Trash", "-", "Copy", "Select All"}));
    TListFixture::Choose(menu, "Copy Path");
    // Each path ends in a line break, even a single one. The line break within the name is copied
    // as it is, not as the "?" shown in the row.
    QCOMPARE(Clipboard(), QByteArray::fromStdString(list.PathOf("new\nline") + "\n"));

    // The click lands on a row inside the selection and must not reduce it to that row. The rows
    // are selected anew before each menu, so that no step depends on what the last action left
    // selected.
    list.Select({1, 2, 3});
    TListFixture::Choose(list.RightClick(2), "Show in File Manager");
    list.Select({1, 2, 3});
    TListFixture::Choose(list.RightClick(2), "Open");
    list.Select({1, 2, 3});
    TListFixture::Choose(list.RightClick(3), "Copy Path");
    const std::vector<std::string> expected = {list.PathOf("new\nline"), list.PathOf("new?line"),
                                               list.PathOf("\xFF\xFE odd")};
    // One call to the file manager takes all three paths, while opening takes one call per file.
    QCOMPARE(list.Asked.Revealed, std::vector<std::vector<std::string>>{expected});
    QCOMPARE(list.Asked.Opened, expected);
    QCOMPARE(Clipboard(), QByteArray::fromStdString(expected[0] + "\n" + expected[1] + "\n" +
                                                    expected[2] + "\n"));
    QVERIFY(list.Asked.Errors.isEmpty() && list.Asked.Messages.isEmpty());

    list.Asked.OpenFails = true;
    TListFixture::Choose(list.RightClick(0), "Open");
    // The text of the exception reaches the error box with a full stop added.
    QCOMPARE(list.Asked.Errors, QStringList{"The desktop is gone."});
  }

  void CopyGivesTheSelectedRowsAsReportLinesOrTheWholeReport() {
    TListFixture list;
    list.View->sortByColumn(TResultModel::kNameColumn, Qt::AscendingOrder);
    // Sorted by name, row 0 is sub/Beta and row 3 is "new?line"; ranked by size, these rows would
    // be other files.
    list.Select({0, 3});
    QTest::keyClick(list.View, Qt::Key_C, Qt::ControlModifier);
    std::string lines;
    for (const int row : {0, 3}) {
      AppendReportLine(lines, list.Model->Entry(row), list.FLocale);
      lines += '\n';
    }
    QCOMPARE(QGuiApplication::clipboard()->text(), QString::fromLocal8Bit(lines));
    // Makes sure that the expected text itself was built from the sorted rows, since it comes from
    // the same model as the copied one.
    QVERIFY(lines.find("/sub/Beta\n") != std::string::npos);

    // With no row selected the copy falls back to the whole report, in the list's own order and
    // with the fixture's file count of 7.
    list.View->clearSelection();
    QTest::keyClick(list.View, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QGuiApplication::clipboard()->text(),
             QString::fromLocal8Bit(ReportText(list.List, 7, list.FLocale)));
  }

  // The steps build on one another: each starts from the row and selection the one before has
  // left.
  void KeysMoveFindAndActAsInEveryList() {
    TListFixture list;
    list.View->setFocus();
    list.View->selectRow(2);
    QTest::keyClick(list.View, Qt::Key_End);
    QCOMPARE(list.View->SelectedRows(), std::vector<int>{4});
    QTest::keyClick(list.View, Qt::Key_Home);
    QCOMPARE(list.View->SelectedRows(), std::vector<int>{0});
    QTest::keyClick(list.View, Qt::Key_Down, Qt::ShiftModifier);
    QCOMPARE(list.View->SelectedRows(), (std::vector<int>{0, 1}));
    QTest::keyClick(list.View, Qt::Key_A, Qt::ControlModifier);
    QCOMPARE(list.View->SelectedRows().size(), size_t{5});

    // Typing finds by the sorted column: first by size, then by name.
    TSearchTyping typing;
    // Rows 3 and 4 both have 500 bytes. The first search finds row 3; the next word starts a new
    // search, which goes on from there to row 4.
    typing.Word(list.View, "500");
    QCOMPARE(list.View->SelectedRows(), std::vector<int>{3});
    typing.Word(list.View, "5");
    QCOMPARE(list.View->SelectedRows(), std::vector<int>{4});
    list.View->sortByColumn(TResultModel::kNameColumn, Qt::AscendingOrder);
    typing.Word(list.View, "NEW");
    // Capitals match small letters, so "NEW" finds "new?line".
    QCOMPARE(list.Cell(list.View->SelectedRows().at(0), TResultModel::kNameColumn), "new?line");
    typing.Word(list.View, "b");
    // The search wraps round: from the "new" rows it passes the end of the list and finds Beta at
    // the top.
    QCOMPARE(list.Cell(list.View->SelectedRows().at(0), TResultModel::kNameColumn), "Beta");
    // The same letter again, within the word, moves on to the next name it begins.
    QTest::keyClicks(list.View, "b");
    QCOMPARE(list.Cell(list.View->SelectedRows().at(0), TResultModel::kNameColumn), "big.iso");

    // Back to the order by size, in which row 3 is again the name with the odd bytes.
    list.View->sortByColumn(TResultModel::kSizeColumn, Qt::DescendingOrder);
    list.View->selectRow(3);
    QTest::keyClick(list.View, Qt::Key_Return);
    QCOMPARE(list.Asked.Revealed,
             std::vector<std::vector<std::string>>{{list.PathOf("\xFF\xFE odd")}});
    QTest::keyClick(list.View, Qt::Key_Delete);
    // The preset answer is still no, so the file stays in the list for the menu steps below.
    QCOMPARE(list.Asked.Questions.size(), 1);
    QVERIFY(list.Asked.Questions[0].contains("\uFFFD\uFFFD odd"));
    // Both usual keys for a context menu must open it for the selected row, without a mouse.
    for (const auto& [key, modifiers] :
         {std::pair{Qt::Key_Menu, Qt::NoModifier}, {Qt::Key_F10, Qt::ShiftModifier}}) {
      QTest::keyClick(list.View, key, modifiers);
      auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
      TListFixture::Choose(menu, "Copy Path");
      QCOMPARE(Clipboard(), QByteArray::fromStdString(list.PathOf("\xFF\xFE odd") + "\n"));
      // Emptied so that the second key cannot pass on the path the first one has copied.
      QGuiApplication::clipboard()->clear();
    }
  }

  void MoveToTrashAsksOnceForTheSelectionAndCancelChangesNothing() {
    TListFixture list;
    list.Select({0, 2});
    QTest::keyClick(list.View, Qt::Key_Delete);
    // The expected question is built from the same two entries with the function that words it;
    // the fixed texts below then pin its beginning and its total, 3,000 + 1,000 = 4,000 bytes.
    const std::vector<TListedFile> asked{ListedFileOf(list.Model->Entry(0)),
                                         ListedFileOf(list.Model->Entry(2))};
    QCOMPARE(asked[0].Path, list.PathOf("big.iso"));
    QCOMPARE(asked[1].Path, list.PathOf("new?line"));
    QCOMPARE(list.Asked.Questions,
             QStringList{QString::fromStdString(TrashQuestion(asked, list.FLocale))});
    QVERIFY(list.Asked.Questions[0].startsWith("Move these 2 files to the trash?"));
    QVERIFY(list.Asked.Questions[0].contains("4,000 bytes"));
    QCOMPARE(list.Model->rowCount(), 5);
    QCOMPARE(list.List.Count(), size_t{5});
    QVERIFY(QFile::exists(QString::fromStdString(list.PathOf("big.iso"))));
    QVERIFY(list.Notice.isEmpty());

    // While a run fills the list nothing is moved out of it.
    list.Running = true;
    // The actions now get no list, so the key is ignored before a question is asked: the count
    // stays at one.
    QTest::keyClick(list.View, Qt::Key_Delete);
    QCOMPARE(list.Asked.Questions.size(), 1);
  }

  void MovedFilesLeaveTheListThoseThatChangedAreNamed() {
    // Once in the list's own order and once sorted by name, since rows of the view and places in
    // the list then differ and removal must match the two.
    for (const bool byName : {false, true}) {
      TListFixture list;
      list.Asked.Confirms = true;
      if (byName) {
        list.View->sortByColumn(TResultModel::kNameColumn, Qt::AscendingOrder);
      }
      // Eleven more bytes: the list says 1,000, the disk 1,011, so the file is no longer the one
      // listed.
      std::ofstream(list.PathOf("new?line"), std::ios::app) << "grown since";
      struct stat status {};
      lstat(list.PathOf("big.iso").c_str(), &status);
      // Twice the space of big.iso stands for both moved files. This holds where 3,000 and 500
      // bytes take the same number of blocks, as they do with blocks of 4,096 bytes.
      const int64_t freed = int64_t{status.st_blocks} * 512 * 2;
      // Taken before the move, in the order shown. "new?line" stays in it although it is selected,
      // because the move refuses it.
      std::vector<std::string> kept = list.Shown();
      std::erase(kept, "big.iso");
      std::erase(kept, "sub/Beta");
      list.View->clearSelection();
      for (const std::string name : {"big.iso", "new?line", "sub/Beta"}) {
        const std::vector<std::string> shown = list.Shown();
        // Looked up by name because the row differs between the two passes. The name must be in
        // the list, or the row would lie past its end.
        const int row =
            static_cast<int>(std::find(shown.begin(), shown.end(), name) - shown.begin());
        list.View->selectionModel()->select(
            list.Model->index(row, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
      }

      TListFixture::Choose(list.RightClick(list.View->SelectedRows().at(0)), "Move to Trash");

      QCOMPARE(list.Asked.Questions.size(), 1);
      QVERIFY(list.Asked.Questions[0].startsWith("Move these 3 files"));
      QVERIFY2(QFile::exists(QString::fromStdString(list.TrashedAs("big.iso"))),
               qPrintable(list.Asked.Errors.join("\n")));
      QVERIFY2(QFile::exists(QString::fromStdString(list.TrashedAs("Beta"))),
               qPrintable(list.Asked.Errors.join("\n")));
      QVERIFY(QFile::exists(QString::fromStdString(list.PathOf("new?line"))));
      // The ranking in the list itself, which the sort of the view does not affect.
      QCOMPARE(RankedPaths(list.List),
               (std::vector<std::string>{list.PathOf("new\nline"), list.PathOf("new?line"),
                                         list.PathOf("\xFF\xFE odd")}));
      // The rows left keep their order, each showing its own entry.
      QCOMPARE(Joined(list.Shown()), Joined(kept));
      for (int row = 0; row < list.Model->rowCount(); ++row) {
        // Name and tooltip must come from the same entry: the part of the tooltip's path after its
        // last slash has to equal the name cell. A mapping of rows left stale by the removal would
        // show up here.
        QCOMPARE(list.Cell(row, TResultModel::kNameColumn),
                 list.Model->index(row, TResultModel::kNameColumn)
                     .data(Qt::ToolTipRole)
                     .toString()
                     .section('/', -1));
      }
      // Counts the two files that were moved, not the three that were asked about.
      QCOMPARE(list.Notice, QString::fromStdString(TrashedNotice(2, freed, list.FLocale)));
      QCOMPARE(list.Asked.Errors.size(), 1);
      QVERIFY2(list.Asked.Errors[0].startsWith("1 of 3 files were left as they were:\n\n" +
                                               QString::fromStdString(list.PathOf("new?line")) +
                                               ": The file has changed"),
               qPrintable(list.Asked.Errors[0]));
    }
  }

  void WhereTheDesktopKeepsNoTrashTheFilesAreOfferedForDeletingApart() {
    TListFixture list;
    // Mounted inside the fixture's tree and declared after the fixture, so it is destroyed first.
    const TScratchMount scratch(list.PathOf("scratch"), "tmpfs");
    if (!scratch.Mounted()) {
      // Mounting needs rights that not every machine grants, so the test is skipped there instead
      // of failing.
      QSKIP("no filesystem can be mounted here");
    }
    // With 2,500 bytes it ranks between 3,000 and 2,000, so it is row 1 and is selected along with
    // big.iso.
    list.AddFile(list.PathOf("scratch/cache.bin"), 2500);
    list.Asked.Confirms = true;
    list.Select({0, 1});
    QCOMPARE(list.Model->Entry(1).Path(), list.PathOf("scratch/cache.bin"));

    QTest::keyClick(list.View, Qt::Key_Delete);

    // One question for the file that can go to the trash and a second for the one that can only be
    // deleted; a yes to moving does not count as a yes to deleting.
    QCOMPARE(list.Asked.Questions.size(), 2);
    QVERIFY(list.Asked.Questions[0].startsWith("Move this file to the trash?"));
    QVERIFY(list.Asked.Questions[0].contains("big.iso"));
    QVERIFY(list.Asked.Questions[1].startsWith("This file cannot be moved to the trash"));
    QVERIFY(list.Asked.Questions[1].contains("cache.bin"));
    QVERIFY(list.Asked.Errors.isEmpty());
    QVERIFY(QFile::exists(QString::fromStdString(list.TrashedAs("big.iso"))));
    QVERIFY(!QFile::exists(QString::fromStdString(list.PathOf("scratch/cache.bin"))));
    // Six rows less the one moved and the one deleted.
    QCOMPARE(list.Model->rowCount(), 4);
    QCOMPARE(list.Shown().front(), "new\nline");
    QVERIFY(list.Notice.startsWith("Deleted permanently: "));
  }

  // On a full drive whose trash is on it, the one question says that the trash has no room and
  // offers to delete; the space comes back.
  void OnAFullDriveOneQuestionOffersToDeleteInstead() {
    TListFixture list;
    const std::string full = list.PathOf("full");
    const TScratchMount scratch(full, "tmpfs");
    if (!scratch.Mounted()) {
      QSKIP("no filesystem can be mounted here");
    }
    // Remounts the filesystem with a limit of 1 MiB, small enough to fill quickly.
    QVERIFY(mount("tmpfs", full.c_str(), "tmpfs", MS_REMOUNT, "size=1m,mode=0755") == 0);
    // Replaces the trash folder set by the fixture, so that the trash lies on the drive that is
    // about to be full.
    qputenv("XDG_DATA_HOME", QByteArray::fromStdString(full + "/data"));
    // Written before the filler, while there is room. At 200,000 bytes it is the largest file in
    // the list and so row 0.
    list.AddFile(full + "/big.bin", 200'000);
    // Writes files of 65,536 bytes until the stream reports a failed write, which ends the loop.
    // After the 200,000 bytes about 12 fit into the 1 MiB, and the failing one takes what is left.
    for (int at = 0;
         std::ofstream(full + "/filler" + std::to_string(at)) << std::string(1 << 16, 'f'); ++at) {
    }
    struct statvfs before {};
    statvfs(full.c_str(), &before);
    list.Asked.Confirms = true;
    list.Select({0});
    QCOMPARE(list.Model->Entry(0).Path(), full + "/big.bin");

    QTest::keyClick(list.View, Qt::Key_Delete);

    QCOMPARE(list.Asked.Questions.size(), 1);
    QVERIFY2(list.Asked.Questions[0].startsWith("The trash has no room for this file"),
             qPrintable(list.Asked.Questions[0]));
    QVERIFY(list.Asked.Questions[0].contains("big.bin"));
    QVERIFY2(list.Asked.Errors.isEmpty(), qPrintable(list.Asked.Errors.join("\n")));
    QVERIFY(!QFile::exists(QString::fromStdString(full + "/big.bin")));
    QVERIFY(list.Notice.startsWith("Deleted permanently: "));
    struct statvfs after {};
    statvfs(full.c_str(), &after);
    // Free blocks must have grown. A move to a trash on the same drive would have left the count
    // as it was, so this shows a real deletion.
    QVERIFY(after.f_bfree > before.f_bfree);
  }

  // Where the drive seemed to have room but the move into the trash finds none, the next
  // question offers to delete instead.
  void WhereTheMoveFindsNoRoomTheNextQuestionOffersToDelete() {
    TListFixture list;
    // Makes only the move into the trash's "files" folder fail as on a full drive; other renames
    // go on to the system call. The target is known only by its descriptor, so its path is read
    // from the link in /proc/self/fd.
    ActingSeams().Rename = [](int fromFd, const char* from, int toFd, const char* to,
                              unsigned flags) {
      char folder[PATH_MAX];
      const ssize_t length =
          readlink(("/proc/self/fd/" + std::to_string(toFd)).c_str(), folder, sizeof folder);
      // readlink writes no terminating zero, so the text is bounded by the length it returned; a
      // failed call gives -1 and counts as no match.
      if (length > 0 && std::string_view(folder, static_cast<size_t>(length)).ends_with("/files")) {
        errno = ENOSPC;
        return -1;
      }
      return renameat2(fromFd, from, toFd, to, flags);
    };
    list.Asked.Confirms = true;
    list.Select({0});
    QTest::keyClick(list.View, Qt::Key_Delete);
    // Put back before the checks, since a failed check leaves the test at once and later tests
    // would inherit the failing rename.
    ActingSeams() = {};

    QCOMPARE(list.Asked.Questions.size(), 2);
    QVERIFY(list.Asked.Questions[0].startsWith("Move this file to the trash?"));
    QVERIFY(list.Asked.Questions[1].startsWith("The trash has no room for this file"));
    QVERIFY(list.Asked.Questions[1].contains("big.iso"));
    QVERIFY2(list.Asked.Errors.isEmpty(), qPrintable(list.Asked.Errors.join("\n")));
    QVERIFY(!QFile::exists(QString::fromStdString(list.PathOf("big.iso"))));
    // Deleted and not moved: the file is neither at its old place nor in the trash.
    QVERIFY(!QFile::exists(QString::fromStdString(list.TrashedAs("big.iso"))));
    QVERIFY(list.Notice.startsWith("Deleted permanently: "));
    QCOMPARE(list.Model->rowCount(), 4);
  }

  // A hard link is listed under each name, marked, and its space counted once, only when every
  // name of it is selected.
  void AFileOfSeveralLinksIsMarkedAndFreesSpaceOnlyWithAllItsNames() {
    TListFixture list;
    std::ofstream(list.PathOf("pair.bin"), std::ios::binary) << std::string(5000, 'p');
    // A second name for the same file: both share one inode, and the link count becomes 2.
    QVERIFY(link(list.PathOf("pair.bin").c_str(), list.PathOf("sub/pair-link.bin").c_str()) == 0);
    struct stat status {};
    // Both names are read only after the link is made, so that both entries carry the count of 2.
    // Either lstat leaves the same block count in status, which is used below.
    for (const std::string name : {"pair.bin", "sub/pair-link.bin"}) {
      lstat(list.PathOf(name).c_str(), &status);
      const size_t cut = list.PathOf(name).rfind('/') + 1;
      list.List.Offer(status.st_size, status.st_mtime, list.PathOf(name).substr(0, cut),
                      list.PathOf(name).substr(cut), TListFixture::FactsOf(status));
    }
    list.Model->SetListOf(list.List, false);
    const std::string space = SizeText(int64_t{status.st_blocks} * 512, list.FLocale);
    QCOMPARE(list.Shown()[0], std::string("sub/pair-link.bin"));
    QCOMPARE(list.Shown()[1], std::string("pair.bin"));
    for (const int row : {0, 1}) {
      QCOMPARE(list.Cell(row, TResultModel::kSpaceColumn),
               QString::fromStdString(space + " (2 links)"));
    }
    // Row 2 is big.iso, a file with one name: its space stands without a note on links.
    QCOMPARE(list.Cell(2, TResultModel::kSpaceColumn),
             QString::fromStdString(SizeText(list.Model->Entry(2).SpaceOnDisk(), list.FLocale)));
    // Sizes add up per row, but space counts only when no name is left over. Rows 0 and 1 are the
    // two names: 5,000 + 5,000 gives 10.0 kB, with the space counted once. Rows 1 and 2 give 5,000
    // + 3,000 = 8.0 kB, yet only the space of big.iso comes free, as the other name still holds
    // its file.
    const struct {
      std::vector<int> Rows;
      std::string Text;
    } cases[] = {
        {{0}, "1 file selected: 5.0 kB; deleting frees 0 bytes"},
        {{0, 1}, "2 files selected: 10.0 kB; deleting frees " + space},
        {{1, 2},
         "2 files selected: 8.0 kB; deleting frees " +
             SizeText(list.Model->Entry(2).SpaceOnDisk(), list.FLocale)},
    };
    for (const auto& c : cases) {
      QCOMPARE(SelectionText(*list.Model, c.Rows, list.FLocale).Text, c.Text);
    }
  }

  // The file at a listed path was replaced since the run by one alike in size and time: it is
  // neither shown in the file manager nor opened, and the error box says why.
  void AFileReplacedSinceTheRunIsNeitherShownNorOpened() {
    TListFixture list;
    const std::string path = list.PathOf("big.iso");
    struct stat listed {};
    lstat(path.c_str(), &listed);
    // Renamed instead of deleted: while the old file exists its inode number stays taken, so the
    // new file is certain to get another one.
    QVERIFY(rename(path.c_str(), list.PathOf("big.old").c_str()) == 0);
    // The same 3,000 bytes in size but with other content.
    std::ofstream(path, std::ios::binary) << std::string(3000, 'y');
    // Leaves the access time alone and gives the new file the old modification time to the
    // nanosecond. Size and time then match the list, and what is left to tell the two apart is the
    // file's identity.
    const timespec times[2] = {{0, UTIME_OMIT}, listed.st_mtim};
    utimensat(AT_FDCWD, path.c_str(), times, 0);
    for (const char* action : {"Show in File Manager", "Open"}) {
      // Cleared so that each action is checked for exactly one message of its own.
      list.Asked.Errors.clear();
      list.Select({0});
      TListFixture::Choose(list.RightClick(0), action);
      QCOMPARE(list.Asked.Errors,
               QStringList{"The file has changed since the list was made: another file has taken "
                           "its name."});
    }
    QVERIFY(list.Asked.Revealed.empty());
    QVERIFY(list.Asked.Opened.empty());
  }

  void TheQuestionBeforeAMoveDefaultsToCancel() {
    // The real message box this time, not the fixture's recorder: its default button and text
    // format are what is checked.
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
           // Found by the text passed to Confirm, so this also checks that the text ends up on a
           // button.
           for (QAbstractButton* button : box.buttons()) {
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
      // Set up before Confirm, which does not return until the box is answered. The default button
      // and text are read inside, while the box is still there.
      TDialogAnswer<QMessageBox> answer([&](QMessageBox& box) {
        defaultButton = box.defaultButton()->text();
        shown = box.textFormat() == Qt::PlainText ? box.text() : "(as markup)";
        c.Answer(box);
      });
      QCOMPARE(desktop.Confirm(&parent, "Move this file to the trash?\n\n/d/<b>bold</b>",
                               "Move to Trash"),
               c.Confirmed);
      // Without this, a Confirm that returned false and showed no box would pass the first two
      // cases.
      QVERIFY2(answer.Answered(), c.Case);
      QCOMPARE(shown, "Move this file to the trash?\n\n/d/<b>bold</b>");
      QVERIFY2(defaultButton.contains("Cancel"), c.Case);
    }
  }

  void ALargeListCostsOnlyTheRowsShown() {
    TLocaleSettings locale = Locale(",", ".");
    TFileList large(locale);
    large.Reset(300'000);
    for (int i = 0; i < 300'000; ++i) {
      // Sizes run from 1,000 to 5,999 and repeat, so 60 files share each size and the order is
      // full of ties. The files do not exist; only list, model and view are at work.
      large.Offer(1'000 + i % 5'000, 0, "/data/f\xC3\xBCnf/", std::to_string(i) + ".bin");
    }
    QWidget window;
    auto* model = new TResultModel(locale, &window);
    auto* view = new TResultView(model, &window);
    window.resize(900, 400);
    view->resize(900, 400);
    window.show();
    model->SetListOf(large, false);
    QCOMPARE(model->rowCount(), 300'000);
    // The last row has the smallest size, 1,000 bytes.
    QCOMPARE(model->index(299'999, TResultModel::kSizeColumn).data().toString(), "1.0 kB");
    view->sortByColumn(TResultModel::kNameColumn, Qt::AscendingOrder);
    QCOMPARE(model->index(0, TResultModel::kNameColumn).data().toString(), "0.bin");
    QCOMPARE(model->index(1, TResultModel::kNameColumn).data().toString(), "1.bin");
    // Names sort as text, not as numbers: "1.bin" precedes "10.bin" because the point comes before
    // the digit 0, and 2.bin follows much later. For the same reason the last row is 99999.bin and
    // not 299999.bin.
    QCOMPARE(model->index(2, TResultModel::kNameColumn).data().toString(), "10.bin");
    view->setFocus();
    view->selectAll();
    QCOMPARE(view->SelectedRows().size(), size_t{300'000});
    QTest::keyClick(view, Qt::Key_End);
    // End gives up the selection of all 300,000 rows for the last one alone.
    QCOMPARE(view->SelectedRows(), std::vector<int>{299'999});
    QCOMPARE(model->index(299'999, TResultModel::kNameColumn).data().toString(), "99999.bin");
  }

  void TheDesktopsTrashHoldsAFileMovedFromTheWindowAndTheCsvNoMore() {
    TTempTree tree;
    TTempTree trashHome;
    qputenv("XDG_DATA_HOME", QByteArray::fromStdString(trashHome.Root()));
    for (const auto& [name, size] : {std::pair{"a.bin", 3000}, {"b.bin", 2000}, {"c.bin", 1000}}) {
      std::ofstream(tree.PathOf(name), std::ios::binary) << std::string(size, 'x');
    }
    TDesktopRecord record;
    record.Confirms = true;
    const auto form = FormOnTree(tree, RecordingDesktop(record));
    // Fixes which folder and trash the line looks at, whatever the arguments it is called with.
    // The first path is the tree's root without its trailing slash. The paths are captured by
    // value, so they do not depend on the local trees.
    form->TrashLine1->Places = [places = TTrashPlaces{tree.Root().substr(0, tree.Root().size() - 1),
                                                      trashHome.PathOf("Trash")}](
                                   const std::string&, const std::string&) { return places; };
    form->show();
    // Returns after the run has ended, so that the rows are there to select.
    QVERIFY(ListAndWait(*form));
    form->ListView1->setFocus();
    // The rows go by size: 3,000, 2,000, 1,000; row 1 is b.bin.
    form->ListView1->selectRow(1);
    QTest::keyClick(form->ListView1, Qt::Key_Delete);
    // The trash line counts what was moved there.
    QTRY_VERIFY(form->TrashLine1->isVisible());
    // Only the start is compared, as the size that follows depends on the filesystem.
    QVERIFY2(form->TrashLine1->Label->text().startsWith("Trash on this drive: 1 item, "),
             qPrintable(form->TrashLine1->Label->text()));

    QCOMPARE(record.Questions.size(), 1);
    QVERIFY(record.Questions[0].contains("b.bin"));
    QVERIFY(record.Errors.isEmpty());
    QVERIFY(!QFile::exists(QString::fromStdString(tree.PathOf("b.bin"))));
    QVERIFY(QFile::exists(QString::fromStdString(trashHome.PathOf("Trash/files/b.bin"))));
    QCOMPARE(RowPaths(*form),
             (std::vector<std::string>{tree.PathOf("a.bin"), tree.PathOf("c.bin")}));
    QVERIFY(form->StaticText1->text().startsWith("Moved to the trash: "));
    QVERIFY(form->StaticText1->text().contains("b.bin"));
    // The selected file has left the list, so nothing may remain selected or counted.
    QCOMPARE(form->SelectionLbl->text(), "");
    const std::string csv = tree.PathOf("list.csv");
    // Written from the list after the move, and after the run, so that the CSV itself is not among
    // the files listed.
    QCOMPARE(SaveCsvFile(form->RunState().FileList, csv), 0);
    std::ifstream saved(csv, std::ios::binary);
    // The extra parentheses around the first argument keep this from being parsed as the
    // declaration of a function.
    const std::string text((std::istreambuf_iterator<char>(saved)),
                           std::istreambuf_iterator<char>());
    // Shows that rows were written at all; without it an empty file would pass the next check.
    QVERIFY(text.find("a.bin") != std::string::npos);
    QVERIFY(text.find("b.bin") == std::string::npos);
  }

  void SpaceOnDiskIsOffAtFirstAndRanksWhatFilesTakeOnDisk() {
    TTempTree tree;
    // 10 << 20 is 10,485,760 bytes in length, with none taken on disk: the largest file by size
    // and the smallest by space, so the two rankings are opposite.
    tree.File("sparse.img", 10 << 20);  // no block of it written
    std::ofstream(tree.PathOf("written.bin"), std::ios::binary) << std::string(100000, 'x');
    TDesktopRecord record;
    const auto form = FormOnTree(tree, RecordingDesktop(record));
    QVERIFY(!form->OnDiskChk->isChecked());
    QCOMPARE(form->OnDiskChk->text(), "Space on disk");
    // The box must stand below the number field and line up with its left edge.
    QVERIFY(form->OnDiskChk->geometry().top() >= form->NbrEdt->geometry().bottom());
    QCOMPARE(form->OnDiskChk->geometry().left(), form->NbrEdt->geometry().left());

    QVERIFY(ListAndWait(*form));
    QCOMPARE(RowPaths(*form),
             (std::vector<std::string>{tree.PathOf("sparse.img"), tree.PathOf("written.bin")}));
    QCOMPARE(form->ListView1->horizontalHeader()->sortIndicatorSection(),
             int{TResultModel::kSizeColumn});
    form->OnDiskChk->setChecked(true);
    // A new run is made after the option is set, and its ranking is the one checked.
    QVERIFY(ListAndWait(*form));
    QCOMPARE(RowPaths(*form),
             (std::vector<std::string>{tree.PathOf("written.bin"), tree.PathOf("sparse.img")}));
    // The front entry has the lowest rank, here the sparse file. Ranked by space, its Size() is
    // the 0 bytes taken, not its length.
    QCOMPARE(form->RunState().FileList.Entries().front().Size(), 0);
    // Both sizes shown, the sort follows the ranking.
    QCOMPARE(form->ListView1->horizontalHeader()->sortIndicatorSection(),
             int{TResultModel::kSpaceColumn});
    // The first two cells of the row, size and space: 10,485,760 bytes round to 10.5 MB in units
    // of 1,000.
    QCOMPARE(Rows(*form).last().section(" | ", 0, 1), "10.5 MB | 0 bytes");
    form->BytesChk->setChecked(true);
    // 100,000 bytes fill 25 blocks of 4,096, which makes 102,400 on disk. The form formats with
    // the machine's own settings, so the expected text is built from those and not from a fixed
    // locale.
    QCOMPARE(Rows(*form).first().section(" | ", 0, 1),
             QString::fromStdString(FormatGrouped(100'000, 0, ReadLocaleSettings()) + " | " +
                                    FormatGrouped(102'400, 0, ReadLocaleSettings())));
  }
};

}  // namespace quarrow::test

// Supplies main with a QApplication, which widgets need. The macro stands outside the namespace,
// hence the full name. The .moc file is included below because a class with Q_OBJECT defined in a
// .cpp file needs its generated code in the same translation unit.
QTEST_MAIN(quarrow::test::TResultListTest)
#include "ResultListTest.moc"
#include "actions/ListedFile.h"
#include "engine/EntryKey.h"
#include "engine/FileList.h"
#include "engine/RunState.h"
#include "platform/LocaleSettings.h"
#include "ui/Desktop.h"
#include "ui/Form1.h"
#include "ui/ResultModel.h"
#include "ui/ResultView.h"
