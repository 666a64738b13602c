/*
 * Tests the eject checks and their use of a fake disk service. A fixture maps D: to a removable
 * stick folder and E: to a fixed disk folder and registers both with the service. CheckEject's
 * refusal codes are checked one case at a time. EjectDrive and EjectMedia are checked through the
 * service calls they record: unmount first, then eject or power off. FindUDisksVolume is tested on
 * a hand-built UDisks object map, including a device that reaches its drive through an encrypted
 * backing device.
 */
#include "engine/transfer/Eject.h"
#include "support/FakeEjectService.h"
#include "support/TempDrives.h"
#include "support/TempTree.h"

#include <gtest/gtest.h>

namespace {

// D: is a removable stick, E: a fixed disk; both known to the disk service.
struct EjectFixture : ::testing::Test
{
    TempTree Tree;
    QString Stick = Tree.Folder("stick");
    QString Disk = Tree.Folder("disk");
    TempDrives Drives{{{'D', Stick}, {'E', Disk}}};
    FakeEjectService Service;

    // Volumes lists the mount points the service knows; Mounts gives each folder's block device,
    // drive and flags, which the later tests change to steer the eject path.
    EjectFixture()
    {
        Service.Volumes = {{"/", "root"}, {Stick, "stick"}, {Disk, "disk"}};
        Service.Mounts[Stick] = {"/block/sdb1", "/drive/usb", {}, true, false, true, false};
        Service.Mounts[Disk] = {"/block/sda2", "/drive/sata", {}, false, false, false, false};
    }
};

} // namespace

TEST_F(EjectFixture, Refusals)
{
    struct
    {
        const char* Name;
        QChar Letter;
        cEjectKeep Keep;
        cEjectRefusal Expected;
    } cases[] = {
        {"removable stick", 'D', {}, cEjectRefusal::None},
        {"fixed disk", 'E', {}, cEjectRefusal::NotRemovable},
        {"the root volume", 'C', {}, cEjectRefusal::SystemVolume},
        {"no such letter", 'Q', {}, cEjectRefusal::NotReady},
        {"program on the stick", 'D', {Stick + "/bin/nerolt7", {}, {}}, cEjectRefusal::HoldsProgram},
        {"settings on the stick", 'D', {{}, Stick + "/settings", {}}, cEjectRefusal::HoldsSettings},
        {"temporary folder on the stick", 'D', {{}, {}, Stick + "/tmp/Dir1"}, cEjectRefusal::HoldsTemporary},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        cEjectTarget target;
        EXPECT_EQ(CheckEject(c.Letter, c.Keep, target), c.Expected);
    }
    // Once the stick has no entry in Mounts, the same letter that passed above is refused as
    // unknown to the service.
    Service.Mounts.erase(Stick);
    cEjectTarget target;
    EXPECT_EQ(CheckEject('D', {}, target), cEjectRefusal::UnknownToService);
}

TEST_F(EjectFixture, RefusedDrivesAreNotTouched)
{
    // Well-formed drive specifications, even with a path after the letter, return true although
    // each is refused. A UNC path, a letter without a colon and an empty string return false. The
    // service must see no call in any of these cases.
    EXPECT_TRUE(EjectDrive("E:"));
    EXPECT_TRUE(EjectDrive("C:"));
    EXPECT_TRUE(EjectDrive("Q:\\Keys\\key.txt"));
    EXPECT_FALSE(EjectDrive("\\\\server\\share"));
    EXPECT_FALSE(EjectDrive("D"));
    EXPECT_FALSE(EjectDrive(""));
    EXPECT_FALSE(EjectMedia('E'));
    EXPECT_TRUE(Service.Calls.isEmpty()) << Service.Calls.join(", ").toStdString();
}

TEST_F(EjectFixture, UnmountsThenEjectsAndPowersOff)
{
    // A lower-case letter with a path is accepted. The fixture's stick is not ejectable, so after
    // the unmount the drive is powered off.
    EXPECT_TRUE(EjectDrive("d:\\Keys\\key.txt"));
    EXPECT_EQ(Service.Calls, QStringList({"Unmount /block/sdb1", "PowerOff /drive/usb"}));

    Service.Calls.clear();
    Service.Mounts[Stick].Ejectable = true;
    // With the stick ejectable but still mounted elsewhere, the drive is ejected instead of
    // powered off.
    Service.Mounts[Stick].OtherMounts = true; // a second partition stays mounted: no power off
    EXPECT_TRUE(EjectDrive("D:"));
    EXPECT_EQ(Service.Calls, QStringList({"Unmount /block/sdb1", "Eject /drive/usb"}));

    Service.Calls.clear();
    // A failed unmount stops the sequence before any eject or power off, and EjectDrive still
    // returns true.
    Service.UnmountResult = ec::SharingViolation; // busy: the medium stays
    EXPECT_TRUE(EjectDrive("D:"));
    EXPECT_EQ(Service.Calls, QStringList({"Unmount /block/sdb1"}));
}

TEST_F(EjectFixture, EjectMediaTellsWhetherTheMediumWent)
{
    // EjectMedia ejects even the fixture's non-ejectable stick and never powers it off; its result
    // follows the eject call, so the NotReady answer below makes it false.
    EXPECT_TRUE(EjectMedia('d'));
    EXPECT_EQ(Service.Calls, QStringList({"Unmount /block/sdb1", "Eject /drive/usb"}));
    Service.EjectResult = ec::NotReady;
    EXPECT_FALSE(EjectMedia('D'));
}

TEST(UDisksObjects, FindsTheVolumeItsDriveAndOtherMounts)
{
    const QString fs = "org.freedesktop.UDisks2.Filesystem";
    const QString block = "org.freedesktop.UDisks2.Block";
    const QString drive = "org.freedesktop.UDisks2.Drive";
    cUDisksObjects objects;
    // Object path to interface to properties, as the UDisks service reports them; "/" in Drive or
    // CryptoBackingDevice marks the absence of a linked object.
    objects["/b/sdb1"][block] = {{"Drive", "/d/usb"}, {"CryptoBackingDevice", "/"}};
    objects["/b/sdb1"][fs] = {{"MountPoints", QStringList{"/media/ann/STICK"}}};
    objects["/b/sdb2"][block] = {{"Drive", "/d/usb"}, {"CryptoBackingDevice", "/"}};
    objects["/b/sdb2"][fs] = {{"MountPoints", QStringList{}}};
    objects["/b/sdb3"][block] = {{"Drive", "/d/usb"}};
    objects["/b/dm0"][block] = {{"Drive", "/"}, {"CryptoBackingDevice", "/b/sdb3"}};
    objects["/b/dm0"][fs] = {{"MountPoints", QStringList{"/media/ann/SECRET"}}};
    objects["/d/usb"][drive] = {{"Removable", true}, {"Ejectable", false}, {"CanPowerOff", true}};

    cEjectTarget target;
    // The trailing slash on the mount path is ignored. A backing path of "/" leaves CryptoBacking
    // empty. OtherMounts is true because dm0, behind sdb3 on the same drive, is mounted, while
    // sdb2 has no mount points.
    ASSERT_EQ(FindUDisksVolume(objects, "/media/ann/STICK/", target), 0u);
    EXPECT_EQ(target.Block, "/b/sdb1");
    EXPECT_EQ(target.Drive, "/d/usb");
    EXPECT_TRUE(target.CryptoBacking.isEmpty());
    EXPECT_TRUE(target.Removable);
    EXPECT_TRUE(target.CanPowerOff);
    EXPECT_TRUE(target.OtherMounts) << "the encrypted partition of the same stick is mounted";

    ASSERT_EQ(FindUDisksVolume(objects, "/media/ann/SECRET", target), 0u);
    EXPECT_EQ(target.Block, "/b/dm0");
    EXPECT_EQ(target.CryptoBacking, "/b/sdb3");
    EXPECT_EQ(target.Drive, "/d/usb") << "through the encrypted device";

    // A parent of a mount point is not a mount point itself, so the search fails instead of
    // matching a prefix.
    EXPECT_EQ(FindUDisksVolume(objects, "/media/ann", target), ec::FileNotFound);
}
