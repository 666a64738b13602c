#include "platform/MountTable.h"
#include "platform/ProcMounts.h"
#include "support/TempTree.h"

#include <gtest/gtest.h>

#include <QDir>

#include <sys/mount.h>

// The mount points the system is set up to mount, and which of them hold nothing now.

TEST(MountConfig, FstabMountPoints)
{
    const QByteArray fstab = "# /etc/fstab: static file system information.\n"
                             "UUID=11 /               ext4    errors=remount-ro 0 1\n"
                             "  UUID=22\t/mnt/nas/  nfs  noauto,user 0 0\n"
                             "UUID=33 none swap sw 0 0\n"
                             "/swapfile swap swap defaults 0 0\n"
                             "//srv/share /mnt/My\\040Share cifs noauto 0 0\n"
                             "broken-line\n"
                             "proc proc proc defaults 0 0\n";
    EXPECT_EQ(ParseFstabMountPoints(fstab), (QStringList{"/", "/mnt/nas", "/mnt/My Share"}));
}

TEST(MountConfig, MountUnitWhere)
{
    EXPECT_EQ(ParseMountUnitWhere("[Unit]\nWhere=/not/here\n[Mount]\nWhat=/dev/sdb1\nWhere = /srv/backup/\n"),
              "/srv/backup");
    EXPECT_EQ(ParseMountUnitWhere("[Mount]\nWhat=/dev/sdb1\nWhereAbouts=/x\n"), "");
}

TEST(MountConfig, UnmountedMountPointAtAPathOrAbove)
{
    const QStringList configured{"/", "/mnt/nas", "/srv/disk"};
    std::vector<cMountEntry> mounted(2);
    mounted[0].Root = "/";
    mounted[1].Root = "/srv/disk";
    struct
    {
        const char* Path;
        const char* Expected;
    } const cases[] = {
        {"/mnt/nas", "/mnt/nas"},             // the folder itself
        {"/mnt/nas/Photos/2026", "/mnt/nas"}, // a folder in it
        {"/mnt/nasty", ""},                   // whole names only
        {"/mnt", ""},                         // above it
        {"/srv/disk/Backup", ""},             // mounted
        {"/home/ann", ""},                    // "/" is mounted
    };
    for (const auto& c : cases)
        EXPECT_EQ(UnmountedMountPointAt(c.Path, configured, mounted), c.Expected) << c.Path;
}

// The system's configuration, pointed at files of a test: a folder named there that is no mount point.
TEST(MountConfig, ConfiguredFilesOfTheSystem)
{
    TempTree tree;
    const QString folder = tree.Folder("vol");
    SetMountConfiguration(tree.File("fstab", "# none\n"), tree.Folder("units"));
    EXPECT_EQ(UnmountedConfiguredMountPoint(folder + "/Data"), "");
    tree.File("units/x-vol.mount", "[Mount]\nWhat=/dev/sdz1\nWhere=" + QFile::encodeName(folder) + "\n");
    EXPECT_EQ(UnmountedConfiguredMountPoint(folder + "/Data"), QDir::cleanPath(folder));
    SetMountConfiguration(QString(), QString());
    EXPECT_EQ(UnmountedConfiguredMountPoint(folder + "/Data"), "");
}

// Paths are compared resolved: a search directory reached through a link lies in the folder that
// fstab names by its real path, and a volume mounted where fstab names it through a link is mounted.
TEST(MountConfig, PathsAreComparedResolved)
{
    TempTree tree;
    const QString real = QDir::cleanPath(tree.Folder("real/vol"));
    tree.Symlink("link", tree.Path("real"));
    const QString viaLink = tree.Path("link/vol");
    EXPECT_EQ(ResolvedNativePath(viaLink + "/not/yet"), real + "/not/yet");
    EXPECT_EQ(ResolvedNativePath(viaLink + "/"), real);

    SetMountConfiguration(tree.File("fstab", "/dev/sdz1 " + QFile::encodeName(real) + " ext4 noauto 0 0\n"),
                          tree.Folder("units"));
    EXPECT_EQ(UnmountedConfiguredMountPoint(viaLink + "/Data"), real);

    SetMountConfiguration(tree.File("fstab", "tmpfs " + QFile::encodeName(viaLink) + " tmpfs noauto 0 0\n"),
                          tree.Folder("units"));
    EXPECT_EQ(UnmountedConfiguredMountPoint(real + "/Data"), real);
    if (::mount("tmpfs", QFile::encodeName(real).constData(), "tmpfs", 0, "size=64k") == 0) {
        EXPECT_EQ(UnmountedConfiguredMountPoint(viaLink + "/Data"), "");
        EXPECT_EQ(UnmountedConfiguredMountPoint(real), "");
        ::umount2(QFile::encodeName(real).constData(), MNT_DETACH);
    }
    SetMountConfiguration(QString(), QString());
}
