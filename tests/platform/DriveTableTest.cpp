/*
 * Tests cDriveTable, which gives Windows drive letters and UNC shares to Linux mounts. A
 * cMountInfoText supplies mountinfo-format text and per-device facts (UUID, label, removable), and
 * can swap its text so tests see mounts come and go. The table letters real volumes in mount-point
 * order, keeps the letters the user assigned by UUID or to a folder, and maps shares to cifs
 * mounts or gvfs folders. Folder probes go through a replaceable stat function under a time limit,
 * and ParseMountInfo is also tested on its own.
 */
#include "platform/DriveTable.h"

#include "platform/PathProbe.h"
#include "support/TempTree.h"

#include <QDir>
#include <QElapsedTimer>

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <sys/stat.h>

namespace {

// A desktop machine: root and home on sda, an EFI partition, a snap, a USB stick (label with a blank),
// a bind mount of a home folder, a Samba share, a DVD, a RAM disk, the user's runtime folder with
// gvfs, and a second internal disk.
const char Fixture[] =
    "21 27 0:20 / /proc rw,relatime - proc proc rw\n"
    "22 27 0:21 / /sys rw,relatime - sysfs sysfs rw\n"
    "23 27 0:6 / /dev rw - devtmpfs udev rw,size=8000k\n"
    "27 1 8:1 / / rw,relatime shared:1 - ext4 /dev/sda1 rw,errors=remount-ro\n"
    "28 27 8:2 / /boot/efi rw,relatime shared:2 - vfat /dev/sda2 rw\n"
    "29 27 8:3 / /home rw,relatime shared:3 - ext4 /dev/sda3 rw\n"
    "30 27 7:0 / /snap/core22/1234 ro,nodev,relatime shared:4 - squashfs /dev/loop0 ro\n"
    "31 27 8:17 / /media/ann/USB\\040STICK rw,nosuid,nodev shared:5 - vfat /dev/sdb1 rw,uid=1000\n"
    "32 27 8:3 /ann/shared /srv/shared rw,relatime shared:3 - ext4 /dev/sda3 rw\n"
    "33 27 0:40 / /mnt/nas rw,relatime shared:6 - cifs //NAS/Photos rw,vers=3.1.1\n"
    "34 27 11:0 / /media/ann/DVD ro,nosuid shared:7 - iso9660 /dev/sr0 ro\n"
    "35 27 0:41 / /mnt/ram rw,relatime - tmpfs tmpfs rw,size=1024k\n"
    "36 27 0:50 / /run/user/1000 rw,nosuid - tmpfs tmpfs rw,mode=700\n"
    "37 36 0:51 / /run/user/1000/gvfs rw,nosuid - fuse.gvfsd-fuse gvfsd-fuse rw,user_id=1000\n"
    "38 27 8:33 / /mnt/backup rw,relatime - ext4 /dev/sdc1 rw\n"
    "39 27 0:60 /@data /data rw - btrfs /dev/sdd1 rw,subvol=/@data\n";

// Gives each device its UUID, label and removable flag, matched on the source field of the
// fixture; the cifs share and the tmpfs mounts have no entry.
QHash<QString, cDeviceFacts> Facts()
{
    return {
        {"/dev/sda1", {"uuid-root", "", false}},      {"/dev/sda3", {"uuid-home", "Home", false}},
        {"/dev/sda2", {"uuid-efi", "EFI", false}},    {"/dev/sdb1", {"1234-ABCD", "USB STICK", true}},
        {"/dev/sr0", {"2024-01-01-00", "DVD", true}}, {"/dev/sdc1", {"uuid-backup", "Backup", false}},
        {"/dev/sdd1", {"uuid-btrfs", "Pool", false}}, {"/dev/loop0", {"uuid-snap", "", false}},
    };
}

// Returns the bit of a letter in the LogicalDrives mask: A is bit 0, so C gives 4 and K gives
// 1024.
std::uint32_t Bit(char letter)
{
    return std::uint32_t(1) << (letter - 'A');
}

class DriveTableTest : public ::testing::Test
{
protected:
    DriveTableTest()
    {
        // The third argument is the folder searched for gvfs share folders.
        auto source = std::make_unique<cMountInfoText>(Fixture, Facts(), Gvfs.Root());
        Mounts = source.get();
        Table = std::make_unique<cDriveTable>(std::move(source));
    }

    TempTree Gvfs;
    cMountInfoText* Mounts = nullptr;
    std::unique_ptr<cDriveTable> Table;
};

} // namespace

TEST_F(DriveTableTest, LettersGoToRealVolumesInMountPointOrder)
{
    // /data (btrfs subvolume), /home, DVD, USB STICK, /mnt/backup, /mnt/nas, /mnt/ram
    EXPECT_EQ(Table->Root("D:"), "/data");
    // A letter may be given in either case and with or without a trailing backslash.
    EXPECT_EQ(Table->Root("e:"), "/home");
    EXPECT_EQ(Table->Root("F:\\"), "/media/ann/DVD");
    EXPECT_EQ(Table->Root("G:"), "/media/ann/USB STICK");
    EXPECT_EQ(Table->Root("H:"), "/mnt/backup");
    EXPECT_EQ(Table->Root("I:"), "/mnt/nas");
    EXPECT_EQ(Table->Root("J:"), "/mnt/ram");
    // C: is the root file system, which stays outside the D: onward ordering.
    EXPECT_EQ(Table->Root("C:"), "/");
    // nothing for /proc, /sys, /dev, /boot/efi, the snap, the bind mount, /run/user and gvfs
    std::uint32_t expected = 0;
    for (char c = 'C'; c <= 'J'; ++c)
        expected |= Bit(c);
    // The mask is C: through J:, bits 2 to 9.
    EXPECT_EQ(Table->LogicalDrives(), expected);
    cErrorCode error = 0;
    EXPECT_EQ(Table->Root("K:", &error), "");
    // A letter past the last volume fails with PathNotFound.
    EXPECT_EQ(error, ec::PathNotFound);
}

TEST_F(DriveTableTest, DriveTypesLabelsAndFileSystems)
{
    const struct
    {
        const char* Drive;
        cDriveType Type;
    } cases[] = {
        {"C:", cDriveType::Fixed},
        {"D:", cDriveType::Fixed},
        {"E:", cDriveType::Fixed},
        {"F:", cDriveType::CdRom},
        {"G:", cDriveType::Removable},
        {"H:", cDriveType::Fixed},
        {"I:", cDriveType::Remote},
        {"J:", cDriveType::RamDisk},
        {"K:", cDriveType::NoRootDir},
        {"\\\\nas\\photos", cDriveType::Remote},
        {"\\\\nas\\other", cDriveType::NoRootDir},
        {"bad", cDriveType::Unknown},
    };
    // A letter without a volume, or a share that matches no cifs mount, is NoRootDir, and a string
    // that names no drive is Unknown. The share matches the cifs source //NAS/Photos without
    // regard to case.
    for (const auto& c : cases)
        EXPECT_EQ(Table->DriveType(c.Drive), c.Type) << c.Drive;
    EXPECT_EQ(Table->VolumeLabel("G:"), "USB STICK");
    EXPECT_EQ(Table->FileSystemName("G:"), "vfat");
    EXPECT_EQ(Table->VolumeLabel("E:"), "Home");
    EXPECT_EQ(Table->FileSystemName("C:"), "ext4");
    EXPECT_EQ(Table->VolumeLabel("K:"), "");
}

TEST_F(DriveTableTest, AMediumKeepsItsLetterByUuid)
{
    // the user's table from the settings: the stick is K:
    Table->SetAssignments({{QChar('K'), "1234-abcd", "/media/ann/USB STICK"}});
    // The UUID in the settings is lower case yet still matches 1234-ABCD, so UUIDs compare without
    // case.
    EXPECT_EQ(Table->Root("K:"), "/media/ann/USB STICK");
    EXPECT_EQ(Table->Root("G:"), "/mnt/backup"); // the others were lettered anew around it

    // the stick goes, another one comes: the new one does not take K:
    QByteArray text(Fixture);
    // The device has a new name and mount point and no entry in the facts, so it has no UUID that
    // could match K:.
    text.replace("/dev/sdb1", "/dev/sde1");
    text.replace("USB\\040STICK", "OTHER");
    Mounts->SetText(text);
    cErrorCode error = 0;
    EXPECT_EQ(Table->Root("K:", &error), "");
    // An assigned volume that is absent is NotReady rather than PathNotFound, and K: leaves the
    // mask.
    EXPECT_EQ(error, ec::NotReady);
    EXPECT_EQ(Table->DriveType("K:"), cDriveType::NoRootDir);
    EXPECT_EQ(Table->LogicalDrives() & Bit('K'), 0u);

    // the stick comes back under another mount point and still is K:
    text = Fixture;
    // The same device under a new mount point keeps K:, and the saved LastRoot follows it.
    text.replace("USB\\040STICK", "USB\\040STICK1");
    Mounts->SetText(text);
    EXPECT_EQ(Table->Root("K:"), "/media/ann/USB STICK1");

    // Assignments() holds the table as it would go back to the settings, with the new last root.
    const std::vector<cDriveAssignment> saved = Table->Assignments();
    const auto k =
        std::find_if(saved.begin(), saved.end(), [](const cDriveAssignment& a) { return a.Letter == 'K'; });
    ASSERT_NE(k, saved.end());
    EXPECT_EQ(k->Uuid, "1234-abcd");
    EXPECT_EQ(k->LastRoot, "/media/ann/USB STICK1");
}

TEST_F(DriveTableTest, SettingsEntriesThatMakeNoSenseAreDropped)
{
    // C: (the root), L: (whose UUID repeats k's in another case) and M: (whose folder is relative)
    // are dropped. The lower-case k counts as K:, and the first K: entry wins, so K: is the backup
    // disk.
    Table->SetAssignments({{QChar('C'), "x", ""},
                           {QChar('k'), "uuid-backup", ""},
                           {QChar('K'), "uuid-home", ""},
                           {QChar('L'), "UUID-BACKUP", ""},
                           {QChar('M'), "", "relative/folder"}});
    const std::vector<cDriveAssignment> saved = Table->Assignments();
    for (const cDriveAssignment& a : saved) {
        EXPECT_NE(a.Letter, QChar('C'));
        EXPECT_NE(a.Letter, QChar('L'));
        EXPECT_NE(a.Letter, QChar('M'));
    }
    EXPECT_EQ(Table->Root("K:"), "/mnt/backup");
}

TEST_F(DriveTableTest, WithEveryLetterTakenANewVolumeReusesOneThatIsAway)
{
    std::vector<cDriveAssignment> full;
    // Every letter from D: to Z: goes to an absent volume except Z:, which leaves no letter free.
    for (char c = 'D'; c <= 'Z'; ++c)
        full.push_back({QChar(c), QString("away-%1").arg(c), "/media/x"});
    full.back().Uuid = "uuid-home"; // Z: is /home and present
    Table->SetAssignments(full);
    EXPECT_EQ(Table->Root("Z:"), "/home");
    // the six other volumes took D: to I:, the lowest letters of absent volumes
    EXPECT_EQ(Table->Root("D:"), "/data");
    EXPECT_EQ(Table->Root("I:"), "/mnt/ram");
    // J: keeps its absent volume, so it has no root.
    EXPECT_EQ(Table->Root("J:").isEmpty(), true);
}

TEST_F(DriveTableTest, SharesMapToCifsMountsAndGvfsFolders)
{
    // This is a gvfs share folder name in its escaped form, where %20 is a blank.
    Gvfs.Folder("smb-share:server=fileserver,share=my%20docs,user=ann");
    EXPECT_EQ(Table->Root("\\\\nas\\photos"), "/mnt/nas");
    EXPECT_EQ(Table->Root("\\\\NAS\\PHOTOS\\"), "/mnt/nas");
    EXPECT_EQ(Table->Root("\\\\?\\UNC\\nas\\Photos"), "/mnt/nas");
    const QString docs = Gvfs.Path("smb-share:server=fileserver,share=my%20docs,user=ann");
    EXPECT_EQ(Table->Root("\\\\FILESERVER\\My Docs"), docs);
    cErrorCode error = 0;
    // A known server with an unknown share gives BadNetPath, while a server with no share at all
    // gives BadPathName.
    EXPECT_EQ(Table->Root("\\\\fileserver\\other", &error), "");
    EXPECT_EQ(error, ec::BadNetPath);
    EXPECT_EQ(Table->Root("\\\\lonely", &error), "");
    EXPECT_EQ(error, ec::BadPathName);

    // DriveOf maps a path inside the gvfs folder back to its share, named in lower case with the
    // blank decoded.
    const cDriveRoot inside = Table->DriveOf(docs + "/x/y.txt");
    EXPECT_EQ(inside.Drive, "\\\\fileserver\\my docs");
    EXPECT_EQ(inside.Root, docs);
}

TEST_F(DriveTableTest, DriveOfPicksTheLongestRoot)
{
    // The longest root wins, but only on whole path components, so USB STICKER is not inside USB
    // STICK.
    EXPECT_EQ(Table->DriveOf("/media/ann/USB STICK/a").Drive, "G:");
    EXPECT_EQ(Table->DriveOf("/media/ann/USB STICKER").Drive, "C:");
    EXPECT_EQ(Table->DriveOf("/etc/passwd").Drive, "C:");
    // A mount point belongs to its own drive.
    EXPECT_EQ(Table->DriveOf("/home").Drive, "E:");
}

TEST(DriveTable, AnUnmountedMountPointIsNotTheDrive)
{
    // This is a plain folder on the root disk, where the stick would be mounted.
    TempTree mountPoint;
    mountPoint.File("left-behind.txt", "on the root disk");
    auto source = std::make_unique<cMountInfoText>(
        "27 1 8:1 / / rw - ext4 /dev/sda1 rw\n",
        QHash<QString, cDeviceFacts>{{"/dev/sdb1", {"uuid-usb", "USB", true}}});
    cMountInfoText* mounts = source.get();
    cDriveTable table(std::move(source));
    table.SetAssignments({{QChar('E'), "uuid-usb", mountPoint.Root()}});

    cErrorCode error = 0;
    // The folder exists, but no mount of uuid-usb is listed, so the drive is NotReady.
    EXPECT_EQ(table.Root("E:", &error), "");
    EXPECT_EQ(error, ec::NotReady);
    EXPECT_FALSE(table.IsReady("E:"));
    EXPECT_EQ(table.DriveType("E:"), cDriveType::NoRootDir);
    // FreeSpace returns -2 and sets the error when the drive is not there.
    EXPECT_EQ(table.FreeSpace("E:", error), -2);
    EXPECT_EQ(error, ec::NotReady);
    // The file lies on the root disk, so DriveOf gives C:.
    EXPECT_EQ(table.DriveOf(mountPoint.Path("left-behind.txt")).Drive, "C:");

    // once the volume is mounted there, the folder is the drive
    QByteArray text = "27 1 8:1 / / rw - ext4 /dev/sda1 rw\n31 27 8:17 / ";
    text += QFile::encodeName(mountPoint.Root()) + " rw - vfat /dev/sdb1 rw\n";
    // Now the mount line names sdb1 at that folder, so E: becomes ready and removable.
    mounts->SetText(text);
    EXPECT_EQ(table.Root("E:"), mountPoint.Root());
    EXPECT_EQ(table.DriveType("E:"), cDriveType::Removable);
    EXPECT_GE(table.FreeSpace("E:", error), 0);
    EXPECT_EQ(error, ec::Success);
}

TEST(DriveTable, AFolderEntryIsReadyWhileTheFolderExists)
{
    TempTree tree;
    tree.Folder("d");
    // With an empty mount table, D: comes from the folder entry alone.
    cDriveTable table(std::make_unique<cMountInfoText>(""));
    table.SetAssignments({{QChar('D'), "", tree.Path("d/")}});
    // The trailing slash is dropped from the root.
    EXPECT_EQ(table.Root("D:"), tree.Path("d"));
    EXPECT_EQ(table.DriveType("D:"), cDriveType::Fixed);
    QDir(tree.Path("d")).removeRecursively();
    cErrorCode error = 0;
    EXPECT_EQ(table.Root("D:", &error), "");
    EXPECT_EQ(error, ec::PathNotFound);
    // A letter with no entry gives -2 and PathNotFound.
    EXPECT_EQ(table.FreeSpace("Q:", error), -2);
    EXPECT_EQ(error, ec::PathNotFound);
}

// A stat that hangs on folders named "dead", as on a dead network mount, until the test lets it go
// (or, should the table wait for it, until a bound far above the time limit).
std::mutex DeadLock;
// The condition and flag are shared with StatHangingOnDead, and DeadReleased is set under DeadLock
// before the notify.
std::condition_variable DeadRelease;
bool DeadReleased = false;

// Returns 0 on success or the errno of stat. For a path ending in /dead, it first blocks until
// released or until twenty seconds pass, far beyond the time limit the test sets.
int StatHangingOnDead(const char* path)
{
    if (QDir::cleanPath(QFile::decodeName(path)).endsWith(QStringLiteral("/dead"))) {
        std::unique_lock lock(DeadLock);
        // On a timeout, DeadReleased is set so that later calls do not wait again.
        if (!DeadRelease.wait_for(lock, std::chrono::seconds(20), [] { return DeadReleased; }))
            DeadReleased = true;
    }
    struct stat st
    {
    };
    return ::stat(path, &st) == 0 ? 0 : errno;
}

TEST(DriveTable, AFolderEntryThatDoesNotAnswerIsNotThereWithinTheTimeLimit)
{
    TempTree tree;
    tree.Folder("dead");
    tree.Folder("alive");
    DeadReleased = false;
    // Every folder probe now goes through the hanging stat, until it is reset to nullptr at the
    // end.
    SetProbeStatFunction(&StatHangingOnDead);
    {
        cDriveTable table(std::make_unique<cMountInfoText>(""));
        table.SetAssignments({{QChar('D'), "", tree.Path("dead")}, {QChar('E'), "", tree.Path("alive")}});
        // The hanging probe exceeds this limit, so D: must count as absent instead of stalling
        // LogicalDrives.
        table.SetFolderTimeLimit(300);
        QElapsedTimer timer;
        timer.start();
        const std::uint32_t mask = table.LogicalDrives();
        EXPECT_EQ(mask & Bit('D'), 0u);
        EXPECT_NE(mask & Bit('E'), 0u);
        // While it hangs, every further look at it fails at once.
        cErrorCode error = 0;
        EXPECT_EQ(table.Root("D:", &error), "");
        EXPECT_EQ(error, ec::PathNotFound);
        EXPECT_EQ(table.DriveType("D:"), cDriveType::NoRootDir);
        // All of this stays well under the twenty-second hang, showing that the table did not wait
        // for the stuck stat.
        EXPECT_LT(timer.elapsed(), 5000);
        EXPECT_EQ(table.Root("E:"), tree.Path("alive"));
    }
    {
        // Releasing the blocked stat call lets it finish before the default stat function is
        // restored.
        const std::lock_guard guard(DeadLock);
        DeadReleased = true;
    }
    DeadRelease.notify_all();
    SetProbeStatFunction(nullptr);
}

TEST(DriveTable, MountInfoParsing)
{
    // The input has one line with the optional fields shared: and master: before the separator,
    // one line that cannot be parsed and is skipped, and one line with a subvolume root.
    const std::vector<cMountEntry> entries =
        ParseMountInfo("31 27 8:17 / /media/a\\040b\\134c rw shared:5 master:2 - vfat /dev/sdb1 rw,uid=1000\n"
                       "garbage line\n"
                       "40 27 0:70 /sub /mnt/x rw - ext4 /dev/sdc1 rw\n");
    ASSERT_EQ(entries.size(), 2u);
    // The octal escapes \040 and \134 decode to a blank and a backslash.
    EXPECT_EQ(entries[0].Root, "/media/a b\\c");
    EXPECT_EQ(entries[0].FsType, "vfat");
    EXPECT_EQ(entries[0].Source, "/dev/sdb1");
    EXPECT_EQ(entries[0].Major, 8u);
    EXPECT_EQ(entries[0].Minor, 17u);
    EXPECT_EQ(entries[1].FsRoot, "/sub");
    // SuperOptions are the options that follow the source.
    EXPECT_EQ(entries[1].SuperOptions, "rw");
}

TEST(DriveTable, TheSystemTableAlwaysHasC)
{
    // error starts nonzero, so the check shows that Root sets Success.
    cErrorCode error = 1;
    EXPECT_EQ(DriveTable().Root("C:", &error), "/");
    EXPECT_EQ(error, ec::Success);
    EXPECT_NE(DriveTable().LogicalDrives() & Bit('C'), 0u);
    EXPECT_GE(DriveTable().FreeSpace("C:", error), 0);
}
