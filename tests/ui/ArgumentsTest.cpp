/*
 * Checks the command line at three depths: parsed by a direct call, given to the built program as
 * a process, and as the folder handed to a form that then lists it. The first two use tables in
 * which an empty expected text matches anything, so such a column makes no claim.
 */
#include <QByteArray>
#include <QComboBox>
#include <QCoreApplication>
#include <QList>
#include <QObject>
#include <QProcess>
#include <QPushButton>
#include <QString>
#include <QStringList>
#include <QTest>
#include <string>
#include <vector>

#include "tests/ui/FormFixture.h"
#include "ui/Arguments.h"
#include "ui/Desktop.h"

namespace quarrow::test {

using namespace qtwindow;

class TArgumentsTest : public QObject {
  Q_OBJECT

 private slots:
  // The version cases expect "quarrow 3.3", the name and version set here.
  void initTestCase() {
    QCoreApplication::setApplicationName("quarrow");
    QCoreApplication::setApplicationVersion("3.3");
  }

  void CommandLinesAndWhatTheyAskFor() {
    TTempTree tree;
    tree.Folder("Data Set/inner");
    tree.File("file.txt", 1);
    tree.Symlink("link", "Data Set");
    using TAction = TArguments::TAction;
    struct TCase {
      std::vector<std::string> Arguments;
      TAction Action;
      std::string Folder;
      QString TextHas;
    };
    const std::string dataSet = tree.PathOf("Data Set");
    // A link and a path with ".." both come out as the folder they lead to. Help wins over a
    // folder given beside it, and the folder is then left empty. Qt's own options are accepted
    // along with their values: "Fusion" after -style is not taken for a folder, while two real
    // folders are an error.
    const TCase cases[] = {
        {{"quarrow"}, TAction::Start, "", ""},
        {{"quarrow", dataSet}, TAction::Start, dataSet, ""},
        {{"quarrow", tree.PathOf("link")}, TAction::Start, dataSet, ""},
        {{"quarrow", tree.PathOf("Data Set/inner/..")}, TAction::Start, dataSet, ""},
        {{"quarrow", "--", dataSet}, TAction::Start, dataSet, ""},
        {{"quarrow", "--help"}, TAction::Print, "", "[FOLDER]"},
        {{"quarrow", "-h", dataSet}, TAction::Print, "", "--version"},
        {{"quarrow", "--version"}, TAction::Print, "", "quarrow 3.3\n"},
        {{"quarrow", "-v"}, TAction::Print, "", "quarrow 3.3\n"},
        {{"quarrow", "--help-all"}, TAction::Print, "", "-style VALUE"},
        {{"quarrow", "-style", "Fusion", "-reverse", dataSet}, TAction::Start, dataSet, ""},
        {{"quarrow", "--platform", "offscreen"}, TAction::Start, "", ""},
        {{"quarrow", "--bogus"}, TAction::Fail, "", "bogus"},
        {{"quarrow", tree.PathOf("file.txt")}, TAction::Fail, "", "not a folder"},
        {{"quarrow", tree.PathOf("missing")}, TAction::Fail, "", "not a folder"},
        {{"quarrow", dataSet, dataSet}, TAction::Fail, "", "one folder"},
    };
    for (const TCase& c : cases) {
      const TArguments arguments = ParseArguments(c.Arguments);
      const QByteArray line = QByteArray::fromStdString(c.Arguments.back());
      QVERIFY2(arguments.Action == c.Action, line);
      QCOMPARE(arguments.Folder, c.Folder);
      QVERIFY2(arguments.Text.contains(c.TextHas), qPrintable(arguments.Text));
    }
  }

  void HelpAndVersionWithoutADisplayWalkNothing() {
    struct TCase {
      QStringList Arguments;
      int Status;
      QByteArray OutputHas;
      QByteArray ErrorHas;
    };
    // What was asked for goes to standard output with status 0; a bad argument goes to standard
    // error with status 2.
    const TCase cases[] = {
        {{"--help"}, 0, "Usage:", ""},
        {{"--version"}, 0, "quarrow 3.3", ""},
        {{"--bogus"}, 2, "", "quarrow: Unknown option 'bogus'"},
        {{"/no/such/folder"}, 2, "", "quarrow: not a folder: /no/such/folder"},
    };
    for (const TCase& c : cases) {
      QProcess program;
      // No display of any kind: without an argument the program would walk this drive.
      program.setProcessEnvironment(QProcessEnvironment());
      program.start(QUARROW_WINDOW_PROGRAM, c.Arguments);
      QVERIFY(program.waitForFinished(10'000));
      const QByteArray output = program.readAllStandardOutput();
      const QByteArray error = program.readAllStandardError();
      QCOMPARE(program.exitStatus(), QProcess::NormalExit);
      QVERIFY2(program.exitCode() == c.Status, error);
      QVERIFY2(output.contains(c.OutputHas), output);
      QVERIFY2(error.contains(c.ErrorHas), error);
      // The phrase belongs to a finished run's summary, so finding it would mean that a walk took
      // place.
      QVERIFY(!output.contains("file sizes checked"));
    }
  }

  void AFolderIsOfferedAndSelectedAndTheRunWalksIt() {
    TTempTree tree;
    tree.File("Data Set/big.bin", 5'000);
    tree.File("elsewhere.bin", 9'000);
    TDesktopRecord record;
    TDrive drive;
    // Root() ends in '/', while the mount point is given without it: "/tmp/x/" becomes "/tmp/x".
    drive.MountPoint = tree.Root().substr(0, tree.Root().size() - 1);
    const std::string folder = tree.PathOf("Data Set");
    TForm1 form({drive}, RecordingDesktop(record), folder);

    QCOMPARE(form.DriveComboBox1->currentText(), QString::fromStdString(folder));
    // The drive and the folder from the command line.
    QCOMPARE(form.DriveComboBox1->count(), 2);
    // Even when the drives are replaced by none, the folder must stay offered and selected.
    form.SetDrives({});
    QCOMPARE(form.DriveComboBox1->currentText(), QString::fromStdString(folder));
    form.ListBtnClick();
    QTRY_VERIFY(form.ListBtn->isEnabled());
    // The larger elsewhere.bin lies beside the folder, so a walk of the whole drive would show two
    // rows.
    QCOMPARE(Rows(form).size(), 1);
    QCOMPARE(RowPaths(form), std::vector<std::string>{folder + "/big.bin"});
  }
};

}  // namespace quarrow::test

QTEST_MAIN(quarrow::test::TArgumentsTest)
#include "ArgumentsTest.moc"
#include "platform/linux/DriveList.h"
#include "tests/support/TempTree.h"
#include "ui/Form1.h"
