#include <gtest/gtest.h>

#include <QByteArray>
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QList>
#include <QString>
#include <QStringList>
#include <QThread>
#include <QUrl>
#include <QVariant>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <mutex>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "actions/RevealPath.h"
#include "actions/linux/FileManagerLauncher.h"
#include "tests/actions/PrivateBus.h"
#include "tests/support/ProcessProbe.h"
#include "tests/support/TempTree.h"

namespace quarrow {
namespace {

struct TCall {
  QString Member;
  QString Signature;
  QStringList Uris;
  QString StartupId;
};

// org.freedesktop.FileManager1 as the test plays it: records each call, answers it or not.
class TStandInFileManager : public QDBusVirtualObject {
 public:
  explicit TStandInFileManager(bool answers) : FAnswers(answers) {}

  bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override {
    const QList<QVariant> arguments = message.arguments();
    {
      const std::lock_guard lock(FMutex);
      // value() yields a default QVariant past the end of the list, so a message with too few
      // arguments is recorded with empty fields instead of reading out of range.
      FCalls.push_back({message.member(), message.signature(), arguments.value(0).toStringList(),
                        arguments.value(1).toString()});
    }
    // Notified after the inner block has released the mutex, so a woken waiter can take it at
    // once.
    FCalled.notify_all();
    if (FAnswers) {
      connection.send(message.createReply());
    }
    return true;
  }
  QString introspect(const QString&) const override { return {}; }

  std::vector<TCall> Calls() const {
    const std::lock_guard lock(FMutex);
    return FCalls;
  }
  // The calls once there are `count` of them, or after ten seconds those there are: a call the
  // launcher gave up waiting for may reach this thread after the launcher returned.
  std::vector<TCall> CallsOnceThereAre(size_t count) const {
    std::unique_lock lock(FMutex);
    // The predicate is tested before waiting and after each wake, so a call recorded earlier is
    // not missed and a spurious wake does no harm. The mutex is released while waiting, which lets
    // handleMessage record.
    FCalled.wait_for(lock, std::chrono::seconds(10), [&] { return FCalls.size() >= count; });
    return FCalls;
  }

 private:
  const bool FAnswers;
  mutable std::mutex FMutex;
  mutable std::condition_variable FCalled;
  std::vector<TCall> FCalls;
};

// The stand-in runs on a thread of its own, as a real file manager runs in a process of its own:
// the launcher's call blocks the thread that makes it.
class TStandInHost {
 public:
  TStandInHost(const std::string& address, bool answers)
      : FObject(std::make_unique<TStandInFileManager>(answers)),
        FConnection(QDBusConnection::connectToBus(QString::fromStdString(address), "stand-in")) {
    // Messages are handled in the thread the object belongs to, so it moves before it is
    // registered. The object is registered before the name is claimed: whoever finds the name
    // owned also finds the object behind it.
    FObject->moveToThread(&FThread);
    FThread.start();
    FConnection.registerVirtualObject("/org/freedesktop/FileManager1", FObject.get());
    FConnection.registerService("org.freedesktop.FileManager1");
  }
  ~TStandInHost() {
    // Teardown runs in reverse: the name goes first, so later calls find no owner. The thread is
    // stopped and joined before the members are destroyed, because FObject must not be in use when
    // it is freed and a QThread must not be destroyed while running.
    FConnection.unregisterService("org.freedesktop.FileManager1");
    FConnection.unregisterObject("/org/freedesktop/FileManager1");
    QDBusConnection::disconnectFromBus("stand-in");
    FThread.quit();
    FThread.wait();
  }

  std::vector<TCall> Calls() const { return FObject->Calls(); }
  std::vector<TCall> CallsOnceThereAre(size_t count) const {
    return FObject->CallsOnceThereAre(count);
  }

 private:
  QThread FThread;
  std::unique_ptr<TStandInFileManager> FObject;
  QDBusConnection FConnection;
};

class FileManagerLauncherTest : public ::testing::Test {
 protected:
  // QCoreApplication keeps references to argc and argv, so they are static and outlive it. One
  // application serves the whole suite.
  static void SetUpTestSuite() {
    static int argc = 1;
    static char name[] = "launcher_tests";
    static char* argv[] = {name, nullptr};
    GApplication = new QCoreApplication(argc, argv);
  }
  static void TearDownTestSuite() {
    delete GApplication;
    GApplication = nullptr;
  }

  // FBus is declared before FClient, so the daemon's address exists when the connection is made.
  // Qt keeps connections by name and would hand back an existing "client"; the destructor drops it
  // so that the next test connects to its own bus.
  FileManagerLauncherTest()
      : FClient(QDBusConnection::connectToBus(QString::fromStdString(FBus.Address()), "client")) {}
  ~FileManagerLauncherTest() override { QDBusConnection::disconnectFromBus("client"); }

  // Access through the private bus, with an opener that records what it is given.
  TFileManagerAccess Access(bool openerStarts = true) { return Access(FClient, openerStarts); }
  // The lambdas capture the fixture, so FFolderHandler is read at the time of the call and a test
  // may change it after building the access. The access must not outlive the fixture. The opener
  // records the URL even when it reports that nothing started.
  TFileManagerAccess Access(const QDBusConnection& bus, bool openerStarts = true) {
    return {bus,
            [this, openerStarts](const QUrl& url) {
              FOpened.push_back(url.toEncoded().toStdString());
              return openerStarts;
            },
            // Long enough for a stand-in on a busy machine; only one that never answers waits.
            10000, [this] { return FFolderHandler; }};
  }

  static inline QCoreApplication* GApplication = nullptr;
  test::TPrivateBus FBus;
  QDBusConnection FClient;
  std::vector<std::string> FOpened;
  std::string FFolderHandler = "org.example.Files.desktop";
};

TEST_F(FileManagerLauncherTest, ShowItemsGetsThePathByteForByteInsideAFileUri) {
  const TStandInHost fileManager(FBus.Address(), true);
  // The expected URIs escape bytes, not characters: the space becomes %20 and the comma %2C, the
  // two bytes of the accented letter become %C3%A9, and the lone byte ff, which is not valid
  // UTF-8, becomes %FF.
  const std::pair<std::string, QString> cases[] = {
      {"/home/u/a b,c.iso", "file:///home/u/a%20b%2Cc.iso"},
      {"/t/\"q\" -rf #?%;&$(x)", "file:///t/%22q%22%20-rf%20%23%3F%25%3B%26%24%28x%29"},
      {"/t/-leading", "file:///t/-leading"},
      {"/t/caf\xc3\xa9 \xff", "file:///t/caf%C3%A9%20%FF"},
  };
  for (const auto& [path, uri] : cases) {
    EXPECT_EQ(ShowInFileManager(path, Access()), 0) << path;
    EXPECT_EQ(QByteArray::fromPercentEncoding(uri.toLatin1()).mid(7).toStdString(), path);
  }
  const std::vector<TCall> calls = fileManager.Calls();
  ASSERT_EQ(calls.size(), std::size(cases));
  for (size_t i = 0; i < calls.size(); ++i) {
    EXPECT_EQ(calls[i].Member, "ShowItems");
    // D-Bus type codes: "as" is the array of URIs, "s" the startup id.
    EXPECT_EQ(calls[i].Signature, "ass");
    EXPECT_EQ(calls[i].Uris, QStringList{cases[i].second});
    EXPECT_EQ(calls[i].StartupId, "");
  }
  EXPECT_TRUE(FOpened.empty());
}

TEST_F(FileManagerLauncherTest, SeveralFilesGoInOneRequestOrOpenTheFirstOnesFolder) {
  // The first and third share a folder and the second lies elsewhere, so the fallback check can
  // tell one opened folder from one per file or per distinct folder.
  const std::vector<std::string> paths{"/t/a b/one.iso", "/u/two", "/t/a b/three"};
  {
    const TStandInHost fileManager(FBus.Address(), true);
    EXPECT_EQ(ShowInFileManager(paths, Access()), 0);
    const std::vector<TCall> calls = fileManager.Calls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].Member, "ShowItems");
    EXPECT_EQ(calls[0].Uris,
              (QStringList{"file:///t/a%20b/one.iso", "file:///u/two", "file:///t/a%20b/three"}));
  }
  EXPECT_EQ(ShowInFileManager(paths, Access()), 0);
  EXPECT_EQ(FOpened, (std::vector<std::string>{"file:///t/a%20b/"}));
}

TEST_F(FileManagerLauncherTest, NoPathShowsTheHomeFolderWithNothingSelected) {
  const TStandInHost fileManager(FBus.Address(), true);
  const QByteArray oldHome = qgetenv("HOME");
  qputenv("HOME", "/home/some one");
  const int result = ShowInFileManager("", Access());
  // HOME belongs to the whole process, so it is put back before the first check: a failing ASSERT
  // leaves the test at once.
  qputenv("HOME", oldHome);
  EXPECT_EQ(result, 0);
  const std::vector<TCall> calls = fileManager.Calls();
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].Member, "ShowFolders");
  EXPECT_EQ(calls[0].Uris, QStringList{"file:///home/some%20one"});
}

TEST_F(FileManagerLauncherTest, WhereNoFileManagerAnswersTheFolderIsOpened) {
  EXPECT_EQ(ShowInFileManager("/t/a b/c\xff.iso", Access()), 0);
  EXPECT_EQ(FOpened, (std::vector<std::string>{"file:///t/a%20b/"}));

  FOpened.clear();
  TFileManagerAccess noBus = Access();
  // Here the connection itself fails, unlike above, where the bus works but nobody owns the name.
  // Both must end in the opener.
  noBus.Bus = QDBusConnection::connectToBus("unix:path=/nonexistent/bus", "no-bus");
  EXPECT_EQ(ShowInFileManager("/t/x", noBus), 0);
  QDBusConnection::disconnectFromBus("no-bus");
  EXPECT_EQ(FOpened, (std::vector<std::string>{"file:///t/"}));
}

TEST_F(FileManagerLauncherTest, WhenNothingCanBeStartedTheCodeIsTwo) {
  const int code = ShowInFileManager("/t/x", Access(false));
  EXPECT_EQ(code, 2);
  EXPECT_EQ(FileManagerErrorText(code), "File manager error code: 2 No file manager found");
}

TEST_F(FileManagerLauncherTest, OpenGivesTheDefaultHandlerTheFileByteForByte) {
  // Each path holds something a careless URL conversion would alter: a line break, a "?" that
  // would start a query, bytes that are not UTF-8, and a "%" that would start an escape.
  const std::string paths[] = {"/t/new\nline", "/t/new?line", "/t/caf\xc3\xa9 \xff\xfe", "/t/100%"};
  for (const std::string& path : paths) {
    EXPECT_TRUE(OpenWithDefaultApplication(path, Access())) << path;
  }
  ASSERT_EQ(FOpened.size(), std::size(paths));
  for (size_t i = 0; i < FOpened.size(); ++i) {
    EXPECT_EQ(
        QByteArray::fromPercentEncoding(QByteArray::fromStdString(FOpened[i])).mid(7).toStdString(),
        paths[i]);
  }
  EXPECT_EQ(FOpened[0], "file:///t/new%0Aline");
  EXPECT_FALSE(OpenWithDefaultApplication("/t/x", Access(false)));
}

TEST_F(FileManagerLauncherTest, AFileManagerTooSlowToAnswerIsNotShownTwice) {
  const TStandInHost fileManager(FBus.Address(), false);
  TFileManagerAccess access = Access();
  access.TimeoutMs = 200;
  // The result is 0 although no reply came within 200 ms: the request was delivered and may still
  // be acted on, so opening the folder too could show it twice.
  EXPECT_EQ(ShowInFileManager("/t/x", access), 0);
  EXPECT_EQ(fileManager.CallsOnceThereAre(1).size(), 1u);
  EXPECT_TRUE(FOpened.empty());
}

// Where no program owns the name yet, the call itself has the bus start the file manager that
// provides it; nothing is opened besides.
TEST_F(FileManagerLauncherTest, ABusWithTheFileManagerNotRunningStartsIt) {
  const test::TTempTree folder;
  folder.Folder("services");
  const std::string record = folder.PathOf("calls");
  // The stream is a temporary, closed at the end of this statement, so the service file is
  // complete before the bus that reads it starts.
  std::ofstream(folder.PathOf("services/org.freedesktop.FileManager1.service"))
      << "[D-BUS Service]\nName=org.freedesktop.FileManager1\nExec=" QUARROW_ACTIVATED_FILE_MANAGER
         " "
      << record << "\n";
  // A second bus is needed because the fixture's FBus was started without a service folder.
  const test::TPrivateBus bus(folder.PathOf("services"));
  QDBusConnection client =
      QDBusConnection::connectToBus(QString::fromStdString(bus.Address()), "activating");
  EXPECT_EQ(ShowInFileManager("/t/a b.iso", Access(client)), 0);
  QDBusConnection::disconnectFromBus("activating");
  EXPECT_EQ(test::Slurp(record), "ShowItems file:///t/a%20b.iso\n");
  EXPECT_TRUE(FOpened.empty());
}

// The fallback never opens the folder in Quarrow, even where Quarrow is the default for folders:
// that would only show another Quarrow window.
TEST_F(FileManagerLauncherTest, TheFolderIsNeverOpenedInQuarrowItself) {
  FFolderHandler = kOwnDesktopEntry;
  // The opener would report success here, so the 2 comes from the handler check alone, for a
  // file's folder and for the home folder alike.
  EXPECT_EQ(ShowInFileManager("/t/x", Access()), 2);
  EXPECT_EQ(ShowInFileManager("", Access()), 2);
  EXPECT_TRUE(FOpened.empty());
  FFolderHandler = "";
  EXPECT_EQ(ShowInFileManager("/t/x", Access()), 0);
  EXPECT_EQ(FOpened, (std::vector<std::string>{"file:///t/"}));
}

}  // namespace
}  // namespace quarrow
