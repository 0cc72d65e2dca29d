/*
 * Checks the way from a mount table's text to the items of the drive selector: which mounts count
 * as drives, of what kind and under what label, how an item reads, and which item is selected.
 * Some tests hand the parser a written table and made-up device facts, so that the result does not
 * depend on the machine. Others let a drive watch follow a file the test rewrites, or the kernel's
 * own table, where mounting needs root. The tests share no state, so their order does not matter.
 */
#include <sys/mount.h>
#include <unistd.h>

#include <QByteArray>
#include <QComboBox>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTest>
#include <QVariant>
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/linux/DriveList.h"
#include "tests/support/TempTree.h"
#include "ui/DriveSelector.h"
#include "ui/DriveWatch.h"
#include "ui/MountedDrives.h"

namespace quarrow::test {

using namespace qtwindow;

namespace {

// Leaves FsType and Space as a new TDrive has them, which ItemTexts relies on: a drive with
// neither gets no parenthesis in its text.
TDrive Drive(std::string place, TDriveKind kind, std::string detail = "") {
  TDrive drive;
  drive.MountPoint = std::move(place);
  drive.Kind = kind;
  drive.Detail = std::move(detail);
  return drive;
}

}  // namespace

// Qt Test runs the private slots one by one. A failed QVERIFY or QCOMPARE returns from its slot at
// once, so whatever must be undone has to happen before the check.
class TDriveListTest : public QObject {
  Q_OBJECT

 private slots:
  // A whole table goes in and nine drives come out. The system's own tmpfs places, the snaps, the
  // container layers and the automounter's places fall away, while a stick mounted below /run
  // stays although /run itself is dropped.
  void DrivesOfATypicalDesktopMountTable() {
    const std::string table =
        "22 1 8:2 / / rw - ext4 /dev/sda2 rw\n"
        "23 22 0:21 / /proc rw - proc proc rw\n"
        "24 22 0:22 / /sys rw - sysfs sysfs rw\n"
        "25 24 0:29 / /sys/fs/cgroup rw - tmpfs tmpfs rw\n"
        "26 22 0:5 / /dev rw - devtmpfs udev rw\n"
        "27 26 0:23 / /dev/shm rw - tmpfs tmpfs rw\n"
        "28 22 0:24 / /run rw - tmpfs tmpfs rw\n"
        "29 28 0:25 / /run/lock rw - tmpfs tmpfs rw\n"
        "30 28 0:40 / /run/user/1000 rw - tmpfs tmpfs rw\n"
        "31 30 0:41 / /run/user/1000/doc rw - fuse.portal portal rw\n"
        "32 22 7:1 / /snap/core22/1122 ro - squashfs /dev/loop1 ro\n"
        "33 22 7:2 / /snap/firefox/3836 ro - squashfs /dev/loop2 ro\n"
        "34 22 0:50 / /var/lib/docker/overlay2/4f1e/merged rw - overlay overlay rw\n"
        "35 28 0:4 / /run/docker/netns/1a2b rw - nsfs nsfs rw\n"
        "36 22 8:3 / /home rw - ext4 /dev/sda3 rw\n"
        "37 22 0:26 / /tmp rw - tmpfs tmpfs rw\n"
        "38 28 8:33 / /run/media/ana/STICK rw - vfat /dev/sdc1 rw\n"
        "39 22 0:60 / /mnt/share rw - nfs4 Server:/Export rw\n"
        "40 22 11:0 / /media/cdrom ro - iso9660 /dev/sr0 ro\n"
        "41 22 8:49 / /mnt/card rw - exfat /dev/mmcblk0p1 rw\n"
        "42 22 8:17 / /home rw - btrfs /dev/sdb1 rw\n"
        "43 22 0:61 / /overlay-root rw - overlay overlay rw\n"
        // Pseudo filesystems outside the runtime places, and what an automounter put below its
        // places.
        "44 22 0:62 / /var/lib/nfs/rpc_pipefs rw - rpc_pipefs sunrpc rw\n"
        "45 22 0:63 / /net rw - autofs /etc/auto.net rw,fd=7\n"
        "46 45 0:64 / /net/server rw - nfs4 server:/ rw\n"
        "47 22 0:65 / /misc rw - autofs /etc/auto.misc rw,fd=13\n"
        "48 47 11:1 / /misc/cd ro - iso9660 /dev/sr1 ro\n"
        // A 4 KB runtime place, and FUSE mounts of the user and of another one.
        "49 22 0:66 / /mnt/tiny rw - tmpfs tmpfs rw,size=4k\n"
        "50 22 0:67 / /home/bo/remote rw - fuse.sshfs bo@host:/ rw,user_id=1001,group_id=1001\n"
        "51 22 0:68 / /home/ana/vault rw - fuse.gocryptfs /home/ana/.v "
        "rw,user_id=1000,group_id=1000\n";
    // Labels are found by device path. Two mounts lie on /home, and the later one, /dev/sdb1,
    // hides the earlier, so the drive must read "Data" and not "Home Disk". The card in /mnt/card
    // counts as removable through this set, its path saying nothing of it.
    TDeviceFacts facts;
    facts.Labels = {{"/dev/sda3", "Home Disk"}, {"/dev/sr0", "DVD"}, {"/dev/sdb1", "Data"}};
    facts.Removable = {"/dev/mmcblk0p1"};
    // Keyed by mount point. The size tells two tmpfs mounts apart: /tmp with 1,048,576 bytes is a
    // drive, /mnt/tiny with 4,096 is not.
    const std::map<std::string, TDriveSpace> spaces = {
        {"/", {.Total = 100'000'000'000, .Free = 25'000'000'000}},
        {"/mnt/tiny", {.Total = 4096, .Free = 4096}},
        {"/tmp", {.Total = 1'048'576, .Free = 1'000'000}},
    };

    // The 1000 is the user id that the user_id option of a FUSE mount is held against:
    // /home/ana/vault (1000) is kept and /home/bo/remote (1001) is left out.
    const std::vector<TDrive> drives = DrivesOf(ParseMountInfo(table), facts, spaces, 1000);

    // The order is part of the check: drives come sorted by mount point, not in the order of the
    // table, where /home/ana/vault is last.
    const std::vector<TDrive> expected = {
        Drive("/", TDriveKind::Fixed),
        Drive("/home", TDriveKind::Fixed, "Data"),
        Drive("/home/ana/vault", TDriveKind::Fixed),
        Drive("/media/cdrom", TDriveKind::Optical, "DVD"),
        Drive("/mnt/card", TDriveKind::Removable),
        Drive("/mnt/share", TDriveKind::Network, "Server:/Export"),
        Drive("/overlay-root", TDriveKind::Fixed),
        Drive("/run/media/ana/STICK", TDriveKind::Removable),
        Drive("/tmp", TDriveKind::Ram),
    };
    QStringList places;
    for (const TDrive& drive : drives) {
      places << QString::fromStdString(drive.MountPoint);
    }
    // The count is checked before the loop indexes drives by the expected positions, so a shorter
    // result fails here, listing its places, and is not read past its end.
    QVERIFY2(drives.size() == expected.size(), qPrintable(places.join(' ')));
    for (size_t i = 0; i < expected.size(); ++i) {
      QCOMPARE(drives[i].MountPoint, expected[i].MountPoint);
      QCOMPARE(drives[i].Kind, expected[i].Kind);
      QCOMPARE(drives[i].Detail, expected[i].Detail);
    }
    QCOMPARE(drives[0].FsType, "ext4");
    QCOMPARE(drives[0].Space, spaces.at("/"));
    // Index 1 is /home, for which no space was given: it stays a drive with its space unknown,
    // rather than one of 0 bytes.
    QCOMPARE(drives[1].Space, std::nullopt);
    QCOMPARE(drives[8].Space, spaces.at("/tmp"));
  }

  // The selection must follow the drive and not its position, and must not jump to another drive
  // when the selected one disappears.
  void SelectorFollowsAChangingMountTableKeepingTheSelection() {
    TTempTree tree;
    for (const char* folder : {"a", "b", "c"}) {
      tree.Folder(folder);
    }
    const std::string path = tree.PathOf("mountinfo");
    // Writes the root's line and one line for each folder, numbered from 2 up: {"a", "b"} gives
    // mounts 1, 2 and 3. The folders share one device name, so they can be told apart by mount
    // point alone.
    const auto writeTable = [&](std::initializer_list<const char*> folders) {
      std::string table = "1 0 8:1 / / rw - ext4 /dev/vda rw\n";
      int id = 2;
      for (const char* folder : folders) {
        table +=
            std::to_string(id++) + " 1 0:9 / " + tree.PathOf(folder) + " rw - ext4 /dev/x rw\n";
      }
      // Rewritten in place, as the kernel's table is: the watch keeps the file open.
      std::FILE* file = std::fopen(path.c_str(), "w");
      std::fputs(table.c_str(), file);
      std::fclose(file);
    };
    const auto offered = [](const QComboBox& box) {
      QStringList roots;
      for (int i = 0; i < box.count(); ++i) {
        roots << box.itemData(i).toString();
      }
      return roots;
    };
    // The table has to be there before the watch is made, since the box is filled from the watch's
    // drives right after.
    writeTable({"a"});
    // The table is an ordinary file here, for which the kernel signals no mount changes, so the
    // short poll of 10 ms is what notices a rewrite.
    TDriveWatch watch(path, std::chrono::milliseconds(10), nullptr);
    QComboBox box;
    FillDriveSelector(box, watch.Drives(), tree.PathOf("a"));
    // The box is the context of the connection and is destroyed before the watch, being declared
    // after it, so the lambda cannot run on a box that is gone.
    QObject::connect(&watch, &TDriveWatch::Changed, &box,
                     [&] { UpdateDriveSelector(box, watch.Drives(), tree.PathOf("a")); });
    QCOMPARE(offered(box), (QStringList{"/", QString::fromStdString(tree.PathOf("a/"))}));

    writeTable({"a", "b"});
    // QTRY_COMPARE keeps the event loop running while it waits; a plain QCOMPARE would look before
    // the watch had a chance to poll.
    QTRY_COMPARE(box.count(), 3);
    box.setCurrentIndex(2);
    QCOMPARE(SelectedRootPath(box), tree.PathOf("b/"));

    // With "a" gone and "c" new, "b" moves from index 2 to index 1. The count stays at 3, so the
    // wait is on the paths themselves.
    writeTable({"b", "c"});
    QTRY_COMPARE(offered(box), (QStringList{"/", QString::fromStdString(tree.PathOf("b/")),
                                            QString::fromStdString(tree.PathOf("c/"))}));
    QCOMPARE(SelectedRootPath(box), tree.PathOf("b/"));

    // The selected drive goes: nothing is selected rather than another drive.
    writeTable({"c"});
    QTRY_COMPARE(box.count(), 2);
    QCOMPARE(box.currentIndex(), -1);
    QCOMPARE(SelectedRootPath(box), "");
    // The drive selected earlier comes back, yet it is not picked again by itself: once nothing is
    // selected, that holds until somebody chooses.
    writeTable({"b", "c"});
    QTRY_COMPARE(box.count(), 3);
    QCOMPARE(box.currentIndex(), -1);
  }

  void AMountSeenAtOnceOnTheKernelsTable() {
    if (geteuid() != 0) {
      QSKIP("mounting a filesystem needs root");
    }
    TTempTree tree;
    tree.Folder("mounted");
    const std::string place = tree.PathOf("mounted");
    // Only the kernel's sign can tell within the wait: the poll would take a minute.
    TDriveWatch watch("/proc/self/mountinfo", std::chrono::minutes(1), nullptr);
    const auto offers = [&] {
      return std::any_of(watch.Drives().begin(), watch.Drives().end(),
                         [&](const TDrive& drive) { return drive.MountPoint == place; });
    };
    QVERIFY(!offers());
    // Root alone may not be enough, as in a container that withholds the right to mount, so a
    // refusal skips the test and does not fail it.
    if (mount("quarrow-test", place.c_str(), "tmpfs", 0, "size=16m") != 0) {
      QSKIP("this system refuses to mount a tmpfs");
    }
    QTRY_VERIFY_WITH_TIMEOUT(offers(), 5000);
    const auto drive = std::find_if(watch.Drives().begin(), watch.Drives().end(),
                                    [&](const TDrive& drive) { return drive.MountPoint == place; });
    QCOMPARE(drive->Kind, TDriveKind::Ram);
    // 16u << 20 is 16,777,216 bytes, the size=16m asked for above.
    QCOMPARE(drive->Space->Total, 16u << 20);
    // Unmounted before the next mount, which would otherwise lie on top of this one and leave it
    // in the table.
    umount(place.c_str());
    QTRY_VERIFY_WITH_TIMEOUT(!offers(), 5000);
    // A tiny one is the system's own, no drive.
    QCOMPARE(mount("quarrow-test", place.c_str(), "tmpfs", 0, "size=4k"), 0);
    const std::vector<TDrive> drives = MountedDrives();
    // Unmounted before the check, because a failing QVERIFY returns at once and would leave the
    // tmpfs mounted. The drives were read beforehand, so the check still sees them as they were.
    umount(place.c_str());
    QVERIFY(std::none_of(drives.begin(), drives.end(),
                         [&](const TDrive& drive) { return drive.MountPoint == place; }));
  }

  void ItemTexts() {
    const auto with = [](TDrive drive, std::string type, std::optional<TDriveSpace> space) {
      drive.FsType = std::move(type);
      drive.Space = space;
      return drive;
    };
    // Sizes are shown in powers of 1000: 412,300,000,000 bytes read as 412 GB and
    // 1,000,000,000,000 as 1 TB. One decimal appears below ten, as in 4.7 GB or 1.3 MB, while 15.6
    // GB is rounded to 16 GB.
    const TDriveSpace home{.Total = 1'000'000'000'000, .Free = 412'300'000'000};
    // Labels are put in brackets and a network share's source is not; both are written in lower
    // case, while the mount point keeps its case, since it is a path.
    const std::pair<TDrive, QString> cases[] = {
        {Drive("/home", TDriveKind::Fixed, "Home Disk"), "/home [home disk]"},
        {Drive("/", TDriveKind::Fixed), "/"},
        {with(Drive("/home", TDriveKind::Fixed), "ext4", home),
         "/home (ext4, 412 GB free of 1 TB)"},
        {with(Drive("/data", TDriveKind::Fixed, "Data"), "xfs", home),
         "/data [data] (xfs, 412 GB free of 1 TB)"},
        {with(Drive("/mnt/cd", TDriveKind::Optical, "DVD"), "iso9660",
              TDriveSpace{.Total = 4'700'000'000, .Free = 0}),
         "/mnt/cd [dvd] (iso9660, 0 B free of 4.7 GB)"},
        {with(Drive("/run", TDriveKind::Ram), "tmpfs", std::nullopt), "/run (tmpfs)"},
        {with(Drive("/mnt/share", TDriveKind::Network, "Server:/Export"), "nfs4", std::nullopt),
         "/mnt/share server:/export (nfs4)"},
        {with(Drive("/media/STICK", TDriveKind::Removable), "vfat",
              TDriveSpace{.Total = 15'600'000'000, .Free = 1'260'000}),
         "/media/STICK (vfat, 1.3 MB free of 16 GB)"},
        {Drive("/srv/Data Set", TDriveKind::Folder), "/srv/Data Set"},
        // Names as every name is shown: a crafted label or mount point can neither split an item
        // nor turn it around.
        {Drive("/media/a\nb\u202Ec", TDriveKind::Removable), "/media/a?b?c"},
        {Drive("/mnt/x", TDriveKind::Fixed, "USB\u202Egpj.exe\r\n"), "/mnt/x [usb?gpj.exe??]"},
        {with(Drive("/mnt/s", TDriveKind::Network, "srv:/\u2066x"), "fuse.a\u202Eb", std::nullopt),
         "/mnt/s srv:/?x (fuse.a?b)"},
        {Drive("/srv/in\u034Fvisible", TDriveKind::Folder), "/srv/in?visible"},
    };
    for (const auto& [drive, text] : cases) {
      QCOMPARE(DriveItemText(drive), text);
    }
    // The edges of the rounding: 999 is the last size in plain bytes, 10,499,999 lies just below
    // 10.5 MB and rounds down, and the largest 64-bit value must not overflow on its way to 18 EB.
    QCOMPARE(ShortByteSize(999), "999 B");
    QCOMPARE(ShortByteSize(1000), "1 KB");
    QCOMPARE(ShortByteSize(10'499'999), "10 MB");
    QCOMPARE(ShortByteSize(UINT64_MAX), "18 EB");
  }

  void SelectorStartsOnTheDriveOfTheCurrentFolder() {
    const std::vector<TDrive> drives = {Drive("/", TDriveKind::Fixed),
                                        Drive("/home", TDriveKind::Fixed),
                                        Drive("/home/ana/usb", TDriveKind::Removable)};
    QComboBox box;
    // The deepest mount holding the folder wins, compared by whole path parts: "/homework" begins
    // with the text "/home" but does not lie in it, so it belongs to "/".
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"/home/ana/usb/photos", "/home/ana/usb/"},
        {"/home/ana", "/home/"},
        {"/homework", "/"},
        {"/", "/"},
    };
    for (const auto& [folder, root] : cases) {
      FillDriveSelector(box, drives, folder);
      QCOMPARE(SelectedRootPath(box), root);
    }
    // Still three items after four fills, since filling replaces what the box held.
    QCOMPARE(box.count(), 3);

    // No drive holds /srv/data, so nothing is selected rather than the first drive.
    FillDriveSelector(box, {Drive("/home", TDriveKind::Fixed)}, "/srv/data");
    QCOMPARE(box.currentIndex(), -1);
    QCOMPARE(SelectedRootPath(box), "");
  }

  void LabelsAndRemovableDisksFromTheSystemFolders() {
    TTempTree tree;
    tree.File("dev/sdc1", 0);
    tree.File("dev/sda1", 0);
    // The link's name is the label, its space escaped as \x20, and its target is relative to the
    // by-label folder, so the reader has to resolve it to get the device path.
    tree.Symlink("by-label/My\\x20Disk", "../dev/sdc1");
    tree.Symlink("by-label/ROOT", "../dev/sda1");
    // The flag file lies with the disk sdb and not with its partition sdb1, which must be found
    // removable through its parent folder. The disk sda has no such file and counts as fixed.
    tree.File("devices/sdb/removable", 0);
    tree.Folder("devices/sdb/sdb1");
    tree.File("devices/sda/sda1/size", 0);
    tree.Symlink("block/sdb", "../devices/sdb");
    tree.Symlink("block/sdb1", "../devices/sdb/sdb1");
    tree.Symlink("block/sda1", "../devices/sda/sda1");
    {
      // Closed before the facts are read, since the buffered "1" might not have reached the file
      // until then.
      std::FILE* removable = std::fopen(tree.PathOf("devices/sdb/removable").c_str(), "w");
      std::fputs("1\n", removable);
      std::fclose(removable);
    }

    const TDeviceFacts facts = ReadDeviceFacts(tree.PathOf("by-label"), tree.PathOf("block"));

    QCOMPARE(facts.Labels,
             (std::map<std::string, std::string>{{tree.PathOf("dev/sda1"), "ROOT"},
                                                 {tree.PathOf("dev/sdc1"), "My Disk"}}));
    // These names are built from the entries of the block folder, so they begin with /dev/ and not
    // with the tree's path as the labels' devices do.
    QCOMPARE(facts.Removable, (std::set<std::string>{"/dev/sdb", "/dev/sdb1"}));
    // \x2f becomes a slash and \x5c a backslash, while the \x at the end, without its two digits,
    // stays as it is.
    QCOMPARE(DecodeLabelName("A\\x2fB\\x5c\\x"), "A/B\\\\x");
  }
};

}  // namespace quarrow::test

QTEST_MAIN(quarrow::test::TDriveListTest)
#include "DriveListTest.moc"
#include "platform/DriveKind.h"
#include "platform/MountTable.h"
#include "platform/linux/DeviceFacts.h"
