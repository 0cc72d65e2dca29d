/*
 * Tests the comparison of a run's list with a saved one, and the filter row that narrows a run.
 * Most tests drive a real form: they list a tree, save the list as CSV, change the disk or hold a
 * run back, then choose the saved file through the dialog and read the Change column. Two go below
 * the form, to the result model and to the splitting of pattern fields. The comparison belongs to
 * the form and not to one run, so it is applied again when a later run ends.
 */
#include <unistd.h>

#include <QAbstractItemModel>
#include <QByteArray>
#include <QDialog>
#include <QFileDialog>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QList>
#include <QObject>
#include <QPushButton>
#include <QString>
#include <QStringList>
#include <QTest>
#include <QTreeWidget>
#include <QTreeWidgetItem>
#include <QVariant>
#include <cstdint>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "actions/CsvExport.h"
#include "engine/FileList.h"
#include "engine/ListComparison.h"
#include "engine/RunFilters.h"
#include "engine/RunRequest.h"
#include "engine/RunState.h"
#include "platform/LocaleSettings.h"
#include "tests/support/FakeFolderSource.h"
#include "tests/support/TempTree.h"
#include "tests/ui/DialogAnswer.h"
#include "tests/ui/FormFixture.h"
#include "ui/CompareLine.h"
#include "ui/Desktop.h"
#include "ui/FilterRow.h"
#include "ui/Form1.h"
#include "ui/ResultModel.h"
#include "ui/ResultView.h"

namespace quarrow::test {

using namespace qtwindow;

namespace {

// The Change column's text by file name, from the rows shown.
QStringList Changes(const TForm1& form) {
  // Gives one "name change" string per row, in the order shown, so a comparison with a list checks
  // the ranking as well.
  QStringList changes;
  const TResultModel& model = *form.ListView1->Model();
  for (int row = 0; row < model.rowCount(); ++row) {
    changes << model.index(row, TResultModel::kNameColumn).data().toString() + ' ' +
                   model.index(row, TResultModel::kChangeColumn).data().toString();
  }
  return changes;
}

// Opens `fileName` through the compare button's dialog, as a user types its name; by its key
// where `byKey`.
[[nodiscard]] bool CompareWith(TForm1& form, const std::string& fileName, bool byKey = false) {
  bool named = false;
  // Set up before the key or click that opens the dialog, so that it is ready when the dialog
  // appears.
  TDialogAnswer<QFileDialog> answer([&](QFileDialog& dialog) {
    named = EnterFileName(dialog, QString::fromStdString(fileName));
    // QFileDialog declares accept() protected. Called through the base class it is public, and the
    // virtual call still reaches the file dialog's own version.
    static_cast<QDialog&>(dialog).accept();
  });
  if (byKey) {
    QTest::keyClick(form.ListView1, Qt::Key_O, Qt::ControlModifier);
  } else {
    QTest::mouseClick(form.CompareLine1->CompareBtn, Qt::LeftButton);
  }
  // False when no dialog came or when the name could not be entered, so a caller cannot go on with
  // a comparison that was never chosen.
  return answer.Answered() && named;
}

}  // namespace

class TCompareTest : public QObject {
  Q_OBJECT

 private slots:
  // Saved, changed on disk, compared after the next run: every state in its column, a sort by
  // growth, the total in the status row and the gone file behind its count, never in the list.
  void TheNextRunShowsWhatChangedSinceTheSavedList() {
    TTempTree tree;
    TTempTree saves;
    for (const auto& [name, size] : {std::pair{"same.bin", 1000},
                                     {"grows.bin", 2000},
                                     {"shrinks.bin", 3000},
                                     {"goes.bin", 4000},
                                     {"replaced.bin", 5000}}) {
      tree.File(name, size);
    }
    TDesktopRecord record;
    const auto form = FormOnTree(tree, RecordingDesktop(record));
    form->show();
    QVERIFY(ListAndWait(*form));
    const std::string saved = saves.PathOf("old.csv");
    // Saved before the disk changes below, so the file holds the old sizes and times.
    QCOMPARE(SaveCsvFile(form->RunState().FileList, saved), 0);
    tree.File("grows.bin", 3500);
    tree.File("shrinks.bin", 2600);
    QCOMPARE(unlink(tree.PathOf("goes.bin").c_str()), 0);
    // Same size with another time: this must show as "replaced" and add nothing to the growth.
    tree.File("replaced.bin", 5000, 1'600'000'000);
    tree.File("new.bin", 700);

    // Chosen while the old list is still shown; the run after it must bring the changes without
    // the file being chosen again.
    QVERIFY(CompareWith(*form, saved));
    QVERIFY(form->CompareLine1->Active());
    QVERIFY(form->ListView1->model()->columnCount() > TResultModel::kChangeColumn);
    QVERIFY(ListAndWait(*form));
    // In the locale's digits, as the column shows them.
    const TLocaleSettings locale = ReadLocaleSettings();
    const auto grew = [&](int64_t growth) {
      return QString::fromStdString(
          ChangeText({.Change = TChange::Grew, .Growth = growth}, locale));
    };
    // Rows go by present size: 5000, 3500, 2600, 1000, 700. The -400 needs no locale formatting,
    // being too short for a thousands separator.
    QCOMPARE(Changes(*form), (QStringList{"replaced.bin replaced", "grows.bin " + grew(1500),
                                          "shrinks.bin -400", "same.bin same", "new.bin new"}));
    // 1500 - 400 + 700 = 1800: a new file counts with its whole size, and the 4000 bytes of the
    // file now gone are left out.
    QVERIFY2(
        form->StatusLbl->toolTip().contains("growth of the listed files: " + grew(1800) + " bytes"),
        qPrintable(form->StatusLbl->toolTip()));

    // Sorted by growth: 1500 comes first and -400 last, with the new, same and replaced files
    // between them.
    form->ListView1->sortByColumn(TResultModel::kChangeColumn, Qt::DescendingOrder);
    QCOMPARE(Changes(*form).first(), "grows.bin " + grew(1500));
    QCOMPARE(Changes(*form).last(), "shrinks.bin -400");

    QVERIFY(form->CompareLine1->GoneBtn->isVisibleTo(form.get()));
    QCOMPARE(form->CompareLine1->GoneBtn->text(), "1 saved file gone…");
    QVERIFY(!RowPaths(*form).empty());
    for (const std::string& path : RowPaths(*form)) {
      QVERIFY(path != tree.PathOf("goes.bin"));
    }
    form->CompareLine1->GoneBtn->click();
    // The list of gone files is a child of the form, which is how it is found here. Its column 2
    // holds the full path.
    auto* gone = form->findChild<TGoneFileList*>();
    QVERIFY(gone != nullptr);
    QCOMPARE(gone->List->topLevelItemCount(), 1);
    QCOMPARE(gone->List->topLevelItem(0)->text(2), QString::fromStdString(tree.PathOf("goes.bin")));
    gone->close();
    QVERIFY(record.Errors.isEmpty());
  }

  // On the list shown, the comparison comes at once and goes with Clear; a file that is no saved
  // list is refused, naming the line, and leaves the comparison as it was.
  void AtOnceOnTheCurrentListAndCleared() {
    TTempTree tree;
    TTempTree saves;
    tree.File("a.bin", 1000);
    TDesktopRecord record;
    const auto form = FormOnTree(tree, RecordingDesktop(record));
    form->show();
    QVERIFY(ListAndWait(*form));
    // The status text without a comparison. It must stay as the beginning while one is active and
    // come back unchanged after Clear.
    const QString count = form->StatusLbl->toolTip();
    QCOMPARE(SaveCsvFile(form->RunState().FileList, saves.PathOf("old.csv")), 0);
    std::ofstream(saves.PathOf("other.csv")) << "Name,Size\n/x,12\n";

    // Qt delivers a keyboard shortcut only in the active window, and the next step opens the
    // dialog by its key.
    form->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(form.get()));
    QVERIFY(CompareWith(*form, saves.PathOf("old.csv"), true));
    QCOMPARE(Changes(*form), QStringList{"a.bin same"});
    QVERIFY(form->CompareLine1->ClearBtn->isVisibleTo(form.get()));
    QVERIFY(form->StatusLbl->toolTip().startsWith(count + "; compared with old.csv"));

    QVERIFY(CompareWith(*form, saves.PathOf("other.csv")));
    QCOMPARE(record.Errors.size(), 1);
    QVERIFY2(record.Errors[0].startsWith("Cannot compare with ") &&
                 record.Errors[0].contains("other.csv, line 1"),
             qPrintable(record.Errors[0]));
    // The refused file must not have displaced old.csv.
    QCOMPARE(Changes(*form), QStringList{"a.bin same"});

    form->CompareLine1->ClearBtn->click();
    QVERIFY(!form->CompareLine1->Active());
    QCOMPARE(form->ListView1->model()->columnCount(), int{TResultModel::kColumns});
    QCOMPARE(form->StatusLbl->toolTip(), count);
    QVERIFY(!form->CompareLine1->ClearBtn->isVisibleTo(form.get()));
  }

  // Chosen while a run goes on, the comparison waits for the run's whole list.
  void ChosenDuringARunItComesWithTheRunsEnd() {
    TTempTree tree;
    TTempTree saves;
    const TLocaleSettings locale = ReadLocaleSettings();
    // Built by hand, with one file that was never on the disk and lies outside the tree to be
    // walked. It must count as gone all the same.
    TFileList saved(locale);
    saved.Reset(10);
    saved.Offer(5, 0, saves.PathOf("gone/"), "x");
    QCOMPARE(SaveCsvFile(saved, saves.PathOf("old.csv")), 0);
    TDesktopRecord record;
    const auto form = FormOnTree(tree, RecordingDesktop(record));
    const auto source = HangingDeepTree(tree, 3, 1);
    // The source must be in place before the click, as the run has to block part-way for the
    // dialog to be used during it.
    form->ScanOptions.Source = source;
    form->show();
    QTest::mouseClick(form->ListBtn, Qt::LeftButton);
    QVERIFY(source->WaitUntilBlocked());
    QVERIFY(CompareWith(*form, saves.PathOf("old.csv")));
    // With the run still blocked there is no whole list to compare, so neither the column nor the
    // count of gone files may appear yet.
    QCOMPARE(form->ListView1->model()->columnCount(), int{TResultModel::kColumns});
    QVERIFY(!form->CompareLine1->GoneBtn->isVisibleTo(form.get()));
    source->Release();
    QVERIFY(QTest::qWaitFor([&] { return !form->Running(); }, 10'000));
    // None of the three files is in the saved list, so each is new.
    QCOMPARE(Changes(*form), (QStringList{"f2 new", "f1 new", "f0 new"}));
    QCOMPARE(form->CompareLine1->GoneBtn->text(), "1 saved file gone…");
  }

  // Rows that leave the list (moved to the trash) take their changes with them.
  void RowsLeavingTakeTheirChanges() {
    const TLocaleSettings locale = ReadLocaleSettings();
    TFileList list(locale);
    list.Reset(10);
    // Rows show the largest first: c is rank 0, b rank 1 and a rank 2, while the changes below are
    // given in the opposite order.
    for (const auto& [name, size] : {std::pair{"c", 300}, {"b", 200}, {"a", 100}}) {
      list.Offer(size, 0, "/t/", name);
    }
    TResultModel model(locale, nullptr);
    model.SetListOf(list, false);
    // By entry, smallest first.
    model.SetChanges({{.Change = TChange::New, .Growth = 100},
                      {.Change = TChange::Grew, .Growth = 20},
                      {.Change = TChange::Shrank, .Growth = -3}});
    // 100 + 20 - 3 = 117.
    QCOMPARE(model.TotalGrowth(), 117);
    QVERIFY(list.Remove("/t/b", 200));
    // Takes ranks, not entries: 1 is b, already removed from the list above. Had the changes not
    // moved along with it, a would now show b's growth.
    model.RemoveRanks({1});
    QCOMPARE(model.rowCount(), 2);
    QCOMPARE(model.index(0, TResultModel::kChangeColumn).data().toString(), "-3");
    QCOMPARE(model.index(1, TResultModel::kChangeColumn).data().toString(), "new");
    // 117 less the 20 of b.
    QCOMPARE(model.TotalGrowth(), 97);
    model.Clear();
  }

  void PatternFieldsSplitAsTyped() {
    struct TCase {
      QString Typed;
      std::vector<std::string> Words;
    };
    // Blanks and semicolons both separate, and several in a row make no empty word. A backslash
    // keeps the separator after it inside the word and is itself kept, for the pattern to read
    // later.
    const TCase cases[] = {
        {"", {}},
        {"  ", {}},
        {"*.iso *.mkv", {"*.iso", "*.mkv"}},
        {"*.iso;*.mkv; node_modules", {"*.iso", "*.mkv", "node_modules"}},
        {R"(Steam\ Library *.pak)", {R"(Steam\ Library)", "*.pak"}},
        {R"(a\;b)", {R"(a\;b)"}},
    };
    for (const TCase& c : cases) {
      QCOMPARE(PatternWords(c.Typed), c.Words);
    }
  }

  // The row's filters narrow the run as the terminal's do, and the notice says they were in
  // force; a date that is no date is refused before any run.
  void FiltersNarrowTheRunAndTheNoticeSaysSo() {
    struct TCase {
      QString Include, Exclude, Older, Newer;
      QStringList Names;
      QString Notice;
    };
    TTempTree tree;
    // This time falls in 2017 and the other files' default in 2023, so the 2020 dates below part
    // them.
    tree.File("old.MKV", 5000, 1'500'000'000);
    tree.File("cache/cached.iso", 4000);
    tree.File("disc.iso", 3000);
    tree.File("notes.txt", 1000);
    const QString cachePath = QString::fromStdString(tree.PathOf("cache/"));
    // The pattern *.mkv also finds old.MKV, so case does not matter. A folder can be left out by
    // its bare name or by its full path. The notice repeats the fields as typed, joined by
    // semicolons.
    const TCase cases[] = {
        {"", "", "", "", {"old.MKV", "cached.iso", "disc.iso", "notes.txt"}, ""},
        {"*.iso *.mkv", "", "", "", {"old.MKV", "cached.iso", "disc.iso"}, "names *.iso *.mkv"},
        {"*.iso", "cache", "", "", {"disc.iso"}, "names *.iso; leaving out cache"},
        {"", "", "2020-01-01", "", {"old.MKV"}, "older than 2020-01-01"},
        {"",
         cachePath,
         "",
         "2020-01-01 12:00",
         {"disc.iso", "notes.txt"},
         "leaving out " + cachePath + "; newer than 2020-01-01 12:00"},
    };
    TDesktopRecord record;
    const auto form = FormOnTree(tree, RecordingDesktop(record));
    form->show();
    for (const TCase& c : cases) {
      // One form serves all cases, so all four fields are set each time, else a filter would carry
      // over into the next case.
      form->FilterRow1->IncludeEdt->setText(c.Include);
      form->FilterRow1->ExcludeEdt->setText(c.Exclude);
      form->FilterRow1->OlderEdt->setText(c.Older);
      form->FilterRow1->NewerEdt->setText(c.Newer);
      QVERIFY(ListAndWait(*form));
      QStringList names;
      for (int row = 0; row < form->ListView1->model()->rowCount(); ++row) {
        names << form->ListView1->model()->index(row, TResultModel::kNameColumn).data().toString();
      }
      QCOMPARE(names, c.Names);
      const QString notice = form->StaticText1->text();
      // Without filters the notice may say something else but must not mention them; with filters
      // it must match exactly.
      QVERIFY2(c.Notice.isEmpty() ? !notice.contains("Filters")
                                  : notice == "Filters in force: " + c.Notice,
               qPrintable(notice));
    }
    QVERIFY(record.Errors.isEmpty());

    // The form is right but there is no month 13. Running is checked straight after the click,
    // since no run may start, and the message quotes the text as typed.
    form->FilterRow1->OlderEdt->setText("2020-13-01");
    QTest::mouseClick(form->ListBtn, Qt::LeftButton);
    QVERIFY(!form->Running());
    QCOMPARE(record.Errors,
             QStringList{"\"Older than\" takes a date, YYYY-MM-DD or YYYY-MM-DD HH:MM, not "
                         "\"2020-13-01\"."});
  }
};

}  // namespace quarrow::test

QTEST_MAIN(quarrow::test::TCompareTest)
#include "CompareTest.moc"
