#include <QComboBox>
#include <QTest>

#include "tests/support/TempTree.h"
#include "ui/DriveList.h"
#include "ui/DriveSelector.h"

namespace quarrow::test {

namespace {

TMount Mount(std::string place, std::string type, std::string source) {
  TMount mount;
  mount.MountPoint = std::move(place);
  mount.FsType = std::move(type);
  mount.Source = std::move(source);
  return mount;
}

TDrive Drive(std::string place, TDriveKind kind, std::string detail = "") {
  return TDrive{std::move(place), kind, std::move(detail)};
}

}  // namespace

class TDriveListTest : public QObject {
  Q_OBJECT

 private slots:
  void DrivesOfTheMountTable() {
    const std::vector<TMount> mounts = {
        Mount("/", "ext4", "/dev/sda2"),
        Mount("/proc", "proc", "proc"),
        Mount("/sys", "sysfs", "sysfs"),
        Mount("/sys/fs/cgroup", "tmpfs", "tmpfs"),
        Mount("/run", "tmpfs", "tmpfs"),
        Mount("/home", "ext4", "/dev/sda3"),
        Mount("/mnt/share", "nfs4", "Server:/Export"),
        Mount("/mnt/cd", "iso9660", "/dev/sr0"),
        Mount("/media/ana/STICK", "vfat", "/dev/sdc1"),
        Mount("/mnt/card", "exfat", "/dev/mmcblk0p1"),
        Mount("/home", "btrfs", "/dev/sdb1"),
    };
    TDeviceFacts facts;
    facts.Labels = {{"/dev/sda3", "Home Disk"}, {"/dev/sr0", "DVD"}, {"/dev/sdb1", "Data"}};
    facts.Removable = {"/dev/mmcblk0p1"};

    const std::vector<TDrive> drives = DrivesOf(mounts, facts);

    const std::vector<TDrive> expected = {
        Drive("/", TDriveKind::Fixed),
        Drive("/home", TDriveKind::Fixed, "Data"),
        Drive("/media/ana/STICK", TDriveKind::Removable),
        Drive("/mnt/card", TDriveKind::Removable),
        Drive("/mnt/cd", TDriveKind::Optical, "DVD"),
        Drive("/mnt/share", TDriveKind::Network, "Server:/Export"),
        Drive("/run", TDriveKind::Ram),
    };
    QCOMPARE(drives.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
      QCOMPARE(drives[i].MountPoint, expected[i].MountPoint);
      QCOMPARE(drives[i].Kind, expected[i].Kind);
      QCOMPARE(drives[i].Detail, expected[i].Detail);
    }
  }

  void ItemTexts() {
    QCOMPARE(DriveItemText(Drive("/home", TDriveKind::Fixed, "Home Disk")), "/home [home disk]");
    QCOMPARE(DriveItemText(Drive("/", TDriveKind::Fixed)), "/ []");
    QCOMPARE(DriveItemText(Drive("/mnt/cd", TDriveKind::Optical, "DVD")), "/mnt/cd [dvd]");
    QCOMPARE(DriveItemText(Drive("/run", TDriveKind::Ram)), "/run []");
    QCOMPARE(DriveItemText(Drive("/mnt/share", TDriveKind::Network, "Server:/Export")),
             "/mnt/share server:/export");
    QCOMPARE(DriveItemText(Drive("/media/STICK", TDriveKind::Removable)), "/media/STICK");
  }

  void SelectorStartsOnTheDriveOfTheCurrentFolder() {
    const std::vector<TDrive> drives = {Drive("/", TDriveKind::Fixed),
                                        Drive("/home", TDriveKind::Fixed),
                                        Drive("/home/ana/usb", TDriveKind::Removable)};
    QComboBox box;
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
    QCOMPARE(box.count(), 3);

    FillDriveSelector(box, {Drive("/home", TDriveKind::Fixed)}, "/srv/data");
    QCOMPARE(box.currentIndex(), -1);
    QCOMPARE(SelectedRootPath(box), "");
  }

  void LabelsAndRemovableDisksFromTheSystemFolders() {
    TTempTree tree;
    tree.File("dev/sdc1", 0);
    tree.File("dev/sda1", 0);
    tree.Symlink("by-label/My\\x20Disk", "../dev/sdc1");
    tree.Symlink("by-label/ROOT", "../dev/sda1");
    tree.File("devices/sdb/removable", 0);
    tree.Folder("devices/sdb/sdb1");
    tree.File("devices/sda/sda1/size", 0);
    tree.Symlink("block/sdb", "../devices/sdb");
    tree.Symlink("block/sdb1", "../devices/sdb/sdb1");
    tree.Symlink("block/sda1", "../devices/sda/sda1");
    {
      std::FILE* removable = std::fopen(tree.PathOf("devices/sdb/removable").c_str(), "w");
      std::fputs("1\n", removable);
      std::fclose(removable);
    }

    const TDeviceFacts facts = ReadDeviceFacts(tree.PathOf("by-label"), tree.PathOf("block"));

    QCOMPARE(facts.Labels,
             (std::map<std::string, std::string>{{tree.PathOf("dev/sda1"), "ROOT"},
                                                 {tree.PathOf("dev/sdc1"), "My Disk"}}));
    QCOMPARE(facts.Removable, (std::set<std::string>{"/dev/sdb", "/dev/sdb1"}));
    QCOMPARE(DecodeLabelName("A\\x2fB\\x5c\\x"), "A/B\\\\x");
  }
};

}  // namespace quarrow::test

QTEST_MAIN(quarrow::test::TDriveListTest)
#include "DriveListTest.moc"
