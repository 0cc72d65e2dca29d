#include <QApplication>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>
#include <stdexcept>

#include "engine/ReportText.h"
#include "tests/support/FakeFolderSource.h"
#include "tests/ui/FormFixture.h"
#include "ui/DesignScale.h"

namespace quarrow::test {

namespace {

// A tree as deep as it is long, as a fake folder source at the tree's root: folder i holds one
// file of i + 1 bytes and folder i + 1, and the folder at `blockAt` hangs until released, so that
// a run stays in the middle for as long as a test needs.
std::shared_ptr<TFakeFolderSource> HangingDeepTree(const TTempTree& tree, int depth, int blockAt) {
  auto source = std::make_shared<TFakeFolderSource>(tree.Root());
  std::string folder;
  for (int i = 0; i < depth; ++i) {
    folder += "d/";
    source->File(folder + "f" + std::to_string(i), i + 1);
    if (i == blockAt) {
      source->ListingBlocksAfter(folder, 0);
    }
  }
  return source;
}

// Calls `tick` each time the running walk processes events, until the timer goes.
class TDuringRun {
 public:
  explicit TDuringRun(std::function<void()> tick) {
    FTimer.setInterval(0);
    QObject::connect(&FTimer, &QTimer::timeout, &FTimer, std::move(tick));
    FTimer.start();
  }

 private:
  QTimer FTimer;
};

}  // namespace

class TFormTest : public QObject {
  Q_OBJECT

 private slots:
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

    QTest::mouseClick(form->ListBtn, Qt::LeftButton);

    QCOMPARE(form->Memo1->toPlainText(), EngineReport(tree.Root(), 3));
    QCOMPARE(form->Memo1->textCursor().position(), 0);
    QVERIFY(!form->Memo1->textCursor().hasSelection());
    QVERIFY(QRegularExpression("^Run time: +\\d+[.,]\\d seconds$")
                .match(form->TimeLbl->text())
                .hasMatch());
    QVERIFY(form->TimeLbl->width() >=
            form->TimeLbl->fontMetrics().horizontalAdvance(form->TimeLbl->text()));
    QVERIFY(form->StopBtn->isHidden());
    QVERIFY(form->ListBtn->isEnabled());
    QVERIFY(QApplication::overrideCursor() == nullptr);
    QVERIFY(record.Errors.isEmpty());
  }

  void DuringRunStopShownListButtonWaitsProgressShown() {
    TTempTree tree;
    const auto source = HangingDeepTree(tree, 50, 30);
    TDesktopRecord record;
    const auto form = FormOnTree(tree, RecordingDesktop(record));
    form->ScanOptions.Source = source;
    form->show();
    bool seen = false;
    bool listEnabled = true;
    bool stopVisible = false;
    bool busyCursor = false;
    QString progress;
    QString result = "not seen";
    const TDuringRun check([&] {
      if (!seen && form->RunState().FileCount > 0) {
        seen = true;
        listEnabled = form->ListBtn->isEnabled();
        stopVisible = form->StopBtn->isVisible();
        busyCursor = QApplication::overrideCursor() != nullptr &&
                     QApplication::overrideCursor()->shape() == Qt::WaitCursor;
        progress = form->StaticText1->text();
        result = form->Memo1->toPlainText();
        source->Release();
      }
    });

    QTest::mouseClick(form->ListBtn, Qt::LeftButton);

    QVERIFY(seen);
    QVERIFY(!listEnabled);
    QVERIFY(stopVisible);
    QVERIFY(busyCursor);
    QVERIFY2(progress.contains("files examined"), qPrintable(progress));
    QCOMPARE(result, "");
    QVERIFY(form->ListBtn->isEnabled());
    QVERIFY(!form->StaticText1->text().contains("files examined"));
  }

  void StopInTheMiddleReportsWhatWasRankedSoFar() {
    constexpr int kDepth = 300;
    TTempTree tree;
    const auto source = HangingDeepTree(tree, kDepth, 200);
    TDesktopRecord record;
    const auto form = FormOnTree(tree, RecordingDesktop(record));
    form->ScanOptions.Source = source;
    form->show();
    form->NbrEdt->setValue(10);
    const TDuringRun stop([&] {
      if (form->RunState().FileCount >= 100 && form->StopBtn->isVisible()) {
        QTest::mouseClick(form->StopBtn, Qt::LeftButton);
      }
    });

    QTest::mouseClick(form->ListBtn, Qt::LeftButton);

    const TRunState& state = form->RunState();
    QCOMPARE(state.Tag, 1);
    QVERIFY(state.FileCount >= 100 && state.FileCount < kDepth);
    QCOMPARE(state.FileList.Count(), size_t{10});
    const TLocaleSettings locale = ReadLocaleSettings();
    QCOMPARE(form->Memo1->toPlainText(),
             QString::fromStdString(ReportText(state.FileList, state.FileCount, locale)));
    QVERIFY(form->Memo1->toPlainText().endsWith(
        QString::fromStdString(SummaryLine(state.FileCount, locale)) + '\n'));
    QVERIFY(form->StopBtn->isHidden());
    source->Release();
  }

  void ClosingDuringRunStopsTheWalkAndEndsTheProgram() {
    constexpr int kDepth = 300;
    TTempTree tree;
    const auto source = HangingDeepTree(tree, kDepth, 200);
    TDesktopRecord record;
    const auto form = FormOnTree(tree, RecordingDesktop(record));
    form->ScanOptions.Source = source;
    form->show();
    const TDuringRun close([&] {
      if (form->RunState().FileCount >= 100 && form->isVisible()) {
        form->close();
      }
    });
    QTimer::singleShot(0, form.get(), [&] { QTest::mouseClick(form->ListBtn, Qt::LeftButton); });
    QTimer hung;
    hung.callOnTimeout(&hung, [] { QCoreApplication::exit(1); });
    hung.start(30'000);

    QCOMPARE(QApplication::exec(), 0);

    QVERIFY(form->RunState().FileCount < kDepth);
    QCOMPARE(form->RunState().Tag, 1);
    QVERIFY(!form->isVisible());
    source->Release();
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
    record.BeforeOpenUrl = [] { throw std::runtime_error("No browser could be started"); };

    QTest::mouseClick(form->TimeLbl, Qt::LeftButton);

    QCOMPARE(record.Errors, QStringList{"No browser could be started."});
    record.BeforeOpenUrl = nullptr;
    QTest::mouseClick(form->ListBtn, Qt::LeftButton);
    QCOMPARE(form->Memo1->toPlainText(), EngineReport(tree.Root(), 100));
  }

  void DesignScaledResultAreaFollowsTheWindow() {
    TTempTree tree;
    TDesktopRecord record;
    const auto form = FormOnTree(tree, RecordingDesktop(record));
    form->show();
    QVERIFY(QTest::qWaitForWindowExposed(form.get()));
    const TDesignScale scale(form->screen()->logicalDotsPerInch());
    QCOMPARE(form->windowTitle(), "Quarrow   V3.3");
    QCOMPARE(form->size(), QSize(scale.Px(1153), scale.Px(739)));
    QCOMPARE(form->ListBtn->geometry(), scale.Rect(495, 15, 370, 28));
    QCOMPARE(form->Memo1->geometry(), scale.Rect(34, 152, 1079, 553));
    QVERIFY(form->StopBtn->isHidden());

    form->resize(form->width() + 200, form->height() + 100);

    QCOMPARE(form->Memo1->geometry(),
             QRect(scale.Px(34), scale.Px(152), scale.Px(1079) + 200, scale.Px(553) + 100));
    QCOMPARE(form->StaticText1->geometry(),
             QRect(0, form->height() - scale.Px(21), form->width(), scale.Px(21)));
  }
};

}  // namespace quarrow::test

QTEST_MAIN(quarrow::test::TFormTest)
#include "FormTest.moc"
