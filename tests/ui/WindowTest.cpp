/*
 * Checks the main window's layout and colours on a real form built over a temporary tree. The
 * tests cover its first place on the screen, its least size, the width of the number field, the
 * list button's text when the selected drive goes, and the notice's contrast under several
 * palettes. One test needs no window and calls FirstGeometry with plain numbers.
 */
#include <QApplication>
#include <QByteArray>
#include <QColor>
#include <QComboBox>
#include <QFontMetrics>
#include <QHeaderView>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QList>
#include <QMargins>
#include <QObject>
#include <QPalette>
#include <QPixmap>
#include <QPoint>
#include <QPushButton>
#include <QRect>
#include <QScreen>
#include <QSize>
#include <QSpinBox>
#include <QString>
#include <QTest>
#include <QWidget>
#include <memory>
#include <string>

#include "tests/ui/FormFixture.h"
#include "ui/Contrast.h"
#include "ui/DesignScale.h"
#include "ui/Desktop.h"

namespace quarrow::test {

using namespace qtwindow;

namespace {

// The one-colour constructor derives the roles that are not set here; the loops then fix the
// backgrounds and texts, so the contrast check works with known colours.
QPalette DarkPalette(QColor window, QColor text, QColor link) {
  QPalette dark(window);
  for (const auto role : {QPalette::Window, QPalette::Button, QPalette::Base}) {
    dark.setColor(role, window);
  }
  for (const auto role : {QPalette::WindowText, QPalette::ButtonText, QPalette::Text}) {
    dark.setColor(role, text);
  }
  dark.setColor(QPalette::Link, link);
  return dark;
}

}  // namespace

class TWindowTest : public QObject {
  Q_OBJECT

 private slots:
  void FirstPlacedInsideTheScreenEveryControlWholeAtTheLeast() {
    TTempTree tree;
    TDesktopRecord record;
    const auto form = FormOnTree(tree, RecordingDesktop(record));
    form->show();
    QVERIFY(QTest::qWaitForWindowExposed(form.get()));
    // The available area leaves out panels and docks, and frameGeometry counts the title bar and
    // borders, so the whole framed window has to fit.
    const QRect room = form->screen()->availableGeometry();
    QVERIFY2(room.contains(form->frameGeometry()),
             qPrintable(QString("%1,%2 %3x%4 on %5x%6")
                            .arg(form->frameGeometry().x())
                            .arg(form->frameGeometry().y())
                            .arg(form->frameGeometry().width())
                            .arg(form->frameGeometry().height())
                            .arg(room.width())
                            .arg(room.height())));
    QVERIFY(!form->windowIcon().isNull());
    QVERIFY(!form->windowIcon().pixmap(32).isNull());

    // Qt raises a size below the minimum to the minimum. The stop button and a long run time are
    // put in as well, so the least size is checked with the window at its fullest.
    form->resize(1, 1);
    form->StopBtn->show();
    form->SetRunTimeText("Run time: 99999.9 seconds");

    QCOMPARE(form->size(), form->minimumSize());
    QVERIFY(room.width() >= form->minimumWidth() && room.height() >= form->minimumHeight());
    for (QWidget* control : form->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
      // Skips controls that are hidden on purpose, whose geometry need not fit.
      if (control->isVisibleTo(form.get())) {
        QVERIFY2(form->rect().contains(control->geometry()), qPrintable(control->objectName()));
      }
    }
    QVERIFY(form->ListView1->viewport()->height() >=
            3 * form->ListView1->verticalHeader()->defaultSectionSize());
  }

  // From its first digit, the field reaches past the seventh, and it stays clear of the list
  // button.
  void TheNumberFieldShowsSevenDigits() {
    TTempTree tree;
    TDesktopRecord record;
    const auto form = FormOnTree(tree, RecordingDesktop(record));
    form->show();
    QVERIFY(QTest::qWaitForWindowExposed(form.get()));
    auto* const edit = form->NbrEdt->findChild<QLineEdit*>();
    QVERIFY(edit != nullptr);
    form->NbrEdt->setValue(1234567);
    // Scrolls the text back to its first digit. The position under the rightmost pixel is then 7,
    // behind the last digit, only if all seven fit.
    edit->home(false);
    QCOMPARE(edit->cursorPositionAt(QPoint(edit->width() - 1, edit->height() / 2)), 7);
    QVERIFY(form->NbrEdt->geometry().right() < form->ListBtn->geometry().left());
  }

  void WhenTheSelectedDriveGoesNothingIsSelectedAndTheListButtonSaysSo() {
    TTempTree tree;
    TDesktopRecord record;
    const auto form = FormOnTree(tree, RecordingDesktop(record));
    form->show();
    QVERIFY(QTest::qWaitForWindowExposed(form.get()));
    QCOMPARE(form->ListBtn->text(), "List largest files on selected drive");
    TDrive other;
    other.MountPoint = tree.PathOf("elsewhere");
    // The new list lacks the drive that was selected. The selection must become empty and not
    // slide to the drive that now has the same index.
    form->SetDrives({other});
    QCOMPARE(form->DriveComboBox1->currentIndex(), -1);
    QCOMPARE(form->RootPath(), "");
    const QString told = form->ListBtn->text();
    QCOMPARE(told, "Select a drive to list its largest files");
    QVERIFY(form->ListBtn->fontMetrics().horizontalAdvance(told) < form->ListBtn->width());
    form->DriveComboBox1->setCurrentIndex(0);
    QCOMPARE(form->ListBtn->text(), "List largest files on selected drive");
  }

  void FirstGeometryKeepsTheTitleBarOnTheScreen() {
    struct TCase {
      QSize Wanted;
      QSize Least;
      QRect Room;
      QRect Expected;
    };
    const QMargins frame(2, 24, 2, 2);
    // Each result is the area without the frame. Case 1: framed, 800x600 is 804x626, so x is (1920
    // - 804) / 2 + 2 = 560 and y is (1080 - 626) / 2 + 24 = 251. Case 3 shrinks to the room less
    // the frame, 796x574. In case 4 the least width of 714 exceeds the 636 available, so the
    // window starts at the room's left edge and runs over on the right, with the title bar's top
    // still in view.
    const TCase cases[] = {
        {{800, 600}, {400, 300}, {0, 0, 1920, 1080}, {560, 251, 800, 600}},
        {{800, 600}, {400, 300}, {0, 30, 1280, 870}, {240, 176, 800, 600}},
        {{922, 591}, {714, 232}, {0, 0, 800, 600}, {2, 24, 796, 574}},
        {{922, 591}, {714, 232}, {100, 50, 640, 450}, {102, 74, 714, 424}},
    };
    for (const TCase& c : cases) {
      QCOMPARE(FirstGeometry(c.Wanted, c.Least, frame, c.Room), c.Expected);
    }
  }

  void NoticeReadsOnLightAndDarkPalettes() {
    TTempTree tree;
    TDesktopRecord record;
    const auto form = FormOnTree(tree, RecordingDesktop(record));
    form->show();
    const QPalette standard = QApplication::palette();
    // By the WCAG formula the three dark link colours reach only about 3.5, 4.0 and 2.1 against
    // their windows, so the form cannot use them unchanged.
    const QPalette palettes[] = {
        standard,
        DarkPalette(QColor(50, 50, 50), QColor(240, 240, 240), QColor(48, 140, 198)),
        DarkPalette(QColor(0x31, 0x36, 0x3b), QColor(0xfc, 0xfc, 0xfc), QColor(0x1d, 0x99, 0xf3)),
        DarkPalette(QColor(20, 20, 20), QColor(200, 200, 200), QColor(0, 0, 255)),
    };
    for (const QPalette& palette : palettes) {
      QApplication::setPalette(palette);
      // Lets the form handle the palette change before its colours are read.
      QApplication::processEvents();
      const QColor text = form->StaticText1->palette().color(form->StaticText1->foregroundRole());
      const QColor background = form->palette().color(form->backgroundRole());
      // 4.5 is the WCAG minimum for text of normal size.
      QVERIFY2(ContrastRatio(text, background) >= 4.5,
               qPrintable(text.name() + " on " + background.name()));
      // The colour may be made lighter or darker, but its hue stays that of the palette's link.
      QCOMPARE(text.hslHue(), palette.color(QPalette::Link).hslHue());
    }
    // The palette belongs to the whole application, so it is put back. The notice must then show
    // the exact link colour again, with nothing left over from the dark palettes.
    QApplication::setPalette(standard);
    QApplication::processEvents();
    QCOMPARE(form->StaticText1->palette().color(form->StaticText1->foregroundRole()),
             standard.color(QPalette::Link));
  }
};

}  // namespace quarrow::test

QTEST_MAIN(quarrow::test::TWindowTest)
#include "WindowTest.moc"
#include "platform/linux/DriveList.h"
#include "tests/support/TempTree.h"
#include "ui/Form1.h"
#include "ui/ResultView.h"
