/*
 * Drives the notice about unread folders and the list it opens, by mouse, by keyboard and by a
 * direct call. Offer hands the notice a total and some folders with their error numbers; only then
 * does a click or Enter open the list. A later offer of nothing closes an open list and takes the
 * notice out of the Tab order again.
 */
#include <QApplication>
#include <QByteArray>
#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QObject>
#include <QPushButton>
#include <QString>
#include <QTest>
#include <QTreeWidget>
#include <QWidget>
#include <cerrno>
#include <string>
#include <vector>

#include "engine/UnreadFolder.h"
#include "platform/LocaleSettings.h"
#include "ui/UnreadFolderList.h"

namespace quarrow::test {

using qtwindow::TUnreadFolderList;
using qtwindow::TUnreadNotice;

class TUnreadFolderListTest : public QObject {
  Q_OBJECT

 private slots:
  void TheNoticeOpensTheFoldersWithTheSystemsReasonByClickOrKeyboard() {
    const TLocaleSettings locale{.ThousandsSep = ","};
    QWidget window;
    auto* notice = new QLabel("1,200 folders could not be read", &window);
    auto* other = new QLabel("before", &window);
    other->setFocusPolicy(Qt::TabFocus);
    notice->move(0, 40);
    auto* unread = new TUnreadNotice(notice, locale);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // Searched afresh each time, so a list that has been destroyed shows as null and no stale
    // pointer is kept.
    const auto shown = [&] { return window.findChild<TUnreadFolderList*>(); };

    // Nothing offered: a click opens nothing, and Tab passes the notice by.
    QTest::mouseClick(notice, Qt::LeftButton);
    QVERIFY(shown() == nullptr);
    QCOMPARE(notice->focusPolicy(), Qt::NoFocus);

    // The total and the rows differ on purpose: 1,200 goes into the heading, 3 folders into the
    // list. The line break and the right-to-left override in the second name must each appear as
    // "?", and error number 0 has no system text.
    unread->Offer(
        1'200,
        {{"/usr/share/polkit-1/rules.d/", EACCES}, {"/data/bad\nname\u202E/", EIO}, {"/gone/", 0}});
    QTest::mouseClick(notice, Qt::LeftButton);

    TUnreadFolderList* list = shown();
    QVERIFY(list != nullptr && list->isVisible());
    QCOMPARE(list->Heading->text(),
             "1,200 folders could not be read; the first 3 are listed. The files in them were "
             "not examined.");
    QCOMPARE(list->List->topLevelItemCount(), 3);
    const struct {
      QString Folder;
      QString Reason;
    } rows[] = {{"/usr/share/polkit-1/rules.d/", "Permission denied"},
                {"/data/bad?name?/", "Input/output error"},
                {"/gone/", "Reason not known"}};
    for (int row = 0; row < 3; ++row) {
      QCOMPARE(list->List->topLevelItem(row)->text(0), rows[row].Folder);
      QCOMPARE(list->List->topLevelItem(row)->text(1), rows[row].Reason);
    }
    // The copied text has one "folder: reason" line for each row, with the cleaned names.
    list->CopyBtn->click();
    QCOMPARE(QGuiApplication::clipboard()->text(),
             "/usr/share/polkit-1/rules.d/: Permission denied\n/data/bad?name?/: Input/output "
             "error\n/gone/: Reason not known\n");
    list->close();
    // The list may be destroyed only when events are next processed, so the check is repeated
    // until it is gone.
    QTRY_VERIFY(shown() == nullptr);

    // By keyboard: Tab reaches the notice, Enter opens the list.
    window.activateWindow();
    // Keyboard focus moves only in the active window, so the Tab below has to wait for this.
    QVERIFY(QTest::qWaitForWindowActive(&window));
    other->setFocus();
    QTest::keyClick(other, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), notice);
    QTest::keyClick(notice, Qt::Key_Return);
    QVERIFY(shown() != nullptr && shown()->isVisible());
    QCOMPARE(shown()->List->topLevelItemCount(), 3);

    // A notice of something else offers nothing, and the list of the last run goes.
    unread->Offer(0, {});
    QTRY_VERIFY(shown() == nullptr);
    QTest::mouseClick(notice, Qt::LeftButton);
    QVERIFY(shown() == nullptr);
    QCOMPARE(notice->focusPolicy(), Qt::NoFocus);

    // A single folder gets a heading without a number.
    unread->Offer(1, {{"/root/", EACCES}});
    unread->Open();
    QCOMPARE(shown()->Heading->text(),
             "This folder could not be read, so the files in it were not examined:");
  }
};

}  // namespace quarrow::test

QTEST_MAIN(quarrow::test::TUnreadFolderListTest)
#include "UnreadFolderListTest.moc"
