#include <QApplication>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>
#include <QWheelEvent>
#include <stdexcept>

#include "engine/ReportText.h"
#include "tests/ui/FormFixture.h"
#include "ui/DesignScale.h"

namespace quarrow::test {

namespace {

// A tree as deep as it is long: folder i holds one file of i + 1 bytes and folder i + 1.
void MakeDeepTree(const TTempTree& tree, int depth) {
  std::string folder;
  for (int i = 0; i < depth; ++i) {
    folder += "d/";
    tree.File(folder + "f" + std::to_string(i), i + 1);
  }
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
    MakeDeepTree(tree, 50);
    TDesktopRecord record;
    const auto form = FormOnTree(tree, RecordingDesktop(record));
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
    MakeDeepTree(tree, kDepth);
    TDesktopRecord record;
    const auto form = FormOnTree(tree, RecordingDesktop(record));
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
  }

  void ClosingDuringRunStopsTheWalkAndEndsTheProgram() {
    constexpr int kDepth = 300;
    TTempTree tree;
    MakeDeepTree(tree, kDepth);
    TDesktopRecord record;
    const auto form = FormOnTree(tree, RecordingDesktop(record));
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
  }

  void KeyboardAsOnEveryDesktop() {
    TTempTree tree;
    tree.File("a.bin", 3'000);
    tree.File("b.bin", 2'000);
    TDesktopRecord record;
    const auto form = FormOnTree(tree, RecordingDesktop(record));
    form->show();
    QApplication::setActiveWindow(form.get());
    QVERIFY(QTest::qWaitForWindowActive(form.get()));

    form->Memo1->setFocus();
    QTest::keyClick(form->Memo1, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), form->Button1);
    QTest::keyClick(form->Button1, Qt::Key_Backtab);
    QCOMPARE(QApplication::focusWidget(), form->Memo1);
    QTest::keyClick(form->Memo1, Qt::Key_Backtab);
    QCOMPARE(QApplication::focusWidget(), form->DriveComboBox1);
    QCOMPARE(form->Memo1->toPlainText(), "");

    form->ListBtn->setFocus();
    QTest::keyClick(form->ListBtn, Qt::Key_Return);
    QCOMPARE(form->Memo1->toPlainText(), EngineReport(tree.Root(), 100));

    form->NbrEdt->setFocus();
    form->NbrEdt->setValue(1);
    QTest::keyClick(form->NbrEdt, Qt::Key_Enter);
    QCOMPARE(form->Memo1->toPlainText(), EngineReport(tree.Root(), 1));

    bool saveOffered = false;
    QTimer::singleShot(0, form->SaveDialog1, [&] {
      saveOffered = form->SaveDialog1->isVisible();
      form->SaveDialog1->reject();
    });
    QTest::keyClick(form->Memo1, Qt::Key_S, Qt::ControlModifier);
    QVERIFY(saveOffered);
    QVERIFY(record.Errors.isEmpty());
  }

  void ZoomChangesOnlyTheResultAreasFontAndReturnsToTheDesign() {
    TTempTree tree;
    TDesktopRecord record;
    const auto form = FormOnTree(tree, RecordingDesktop(record));
    form->show();
    QApplication::setActiveWindow(form.get());
    QVERIFY(QTest::qWaitForWindowActive(form.get()));
    const TDesignScale scale(form->screen()->logicalDotsPerInch());
    const int design = scale.Px(13);
    QCOMPARE(form->Memo1->font().pixelSize(), design);
    const auto wheel = [&](Qt::KeyboardModifiers modifiers, int angle) {
      const QPointF at = form->Memo1->viewport()->rect().center();
      QWheelEvent event(at, form->Memo1->viewport()->mapToGlobal(at), {}, {0, angle}, Qt::NoButton,
                        modifiers, Qt::NoScrollPhase, false);
      QApplication::sendEvent(form->Memo1->viewport(), &event);
      return form->Memo1->font().pixelSize();
    };

    QCOMPARE(wheel(Qt::NoModifier, 120), design);
    QCOMPARE(wheel(Qt::ControlModifier, 60), design);
    const int wheeled = wheel(Qt::ControlModifier, 60);
    QVERIFY(wheeled > design);
    QTest::keyClick(form->Memo1, Qt::Key_Plus, Qt::ControlModifier);
    QVERIFY(form->Memo1->font().pixelSize() > wheeled);
    for (int i = 0; i < 3; ++i) {
      QTest::keyClick(form->NbrEdt, Qt::Key_Minus, Qt::ControlModifier);
    }
    QVERIFY(form->Memo1->font().pixelSize() < design);
    const QFontMetrics zoomed(form->Memo1->font());
    for (const char* character : {",", " ", "M", "/"}) {
      QCOMPARE(zoomed.horizontalAdvance(character), zoomed.horizontalAdvance("1"));
    }
    QCOMPARE(form->Label3->font().pixelSize(), scale.Px(15));
    QTest::keyClick(form->Memo1, Qt::Key_0, Qt::ControlModifier);
    QCOMPARE(form->Memo1->font().pixelSize(), design);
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
