/*
 * Checks how cDriveTable caches drive roots while a cRunDriveRoots object lives. Within such a
 * phase, a folder drive found present is remembered until CheckDriveRootsAgain starts the next
 * phase; outside one, every lookup checks again. The fixture maps E: by UUID to a stick mounted
 * through a text mount table, and F: to a plain folder.
 */
#include "platform/DriveTable.h"

#include "support/TempTree.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

// Roots remembered during a run: each phase checks every drive anew, and a change of the mount table
// is seen at once.
namespace {

QByteArray MountText(const QString& stickRoot)
{
    return "27 1 8:1 / / rw - ext4 /dev/sda1 rw\n31 27 8:17 / " + QFile::encodeName(stickRoot) +
           " rw - vfat /dev/sdb1 rw\n";
}

class DriveRootsTest : public ::testing::Test
{
protected:
    DriveRootsTest()
    {
        // The mount table lists the root disk and /dev/sdb1 at the stick's folder, and the facts
        // give sdb1 the UUID assigned to E:.
        auto source = std::make_unique<cMountInfoText>(MountText(Stick.Root()),
                                                       QHash<QString, cDeviceFacts>{{"/dev/sdb1", {"1234-ABCD", "", true}}});
        Mounts = source.get();
        Table = std::make_unique<cDriveTable>(std::move(source));
        Folder = Work.Folder("backup");
        // F: has no UUID, so it is a folder drive whose root is Folder.
        Table->SetAssignments({{QChar('E'), "1234-ABCD", Stick.Root()}, {QChar('F'), QString(), Folder}});
    }

    TempTree Stick;
    TempTree Work;
    QString Folder;
    cMountInfoText* Mounts = nullptr;
    std::unique_ptr<cDriveTable> Table;
};

} // namespace

TEST_F(DriveRootsTest, AFolderThatGoesIsSeenInTheNextPhaseOfARunAndAtOnceOutsideOne)
{
    {
        const cRunDriveRoots run;
        EXPECT_EQ(Table->Root("F:"), Folder);
        ASSERT_TRUE(QDir(Folder).removeRecursively());
        EXPECT_EQ(Table->Root("F:"), Folder); // remembered for this phase
        CheckDriveRootsAgain();
        cErrorCode error = 0;
        EXPECT_EQ(Table->Root("F:", &error), QString());
        EXPECT_EQ(error, ec::PathNotFound);
        // a drive that is not there is never remembered
        Work.Folder("backup");
        // The recreated folder is found again, because its absence was not remembered.
        EXPECT_EQ(Table->Root("F:"), Folder);
    }
    EXPECT_EQ(Table->Root("F:"), Folder);
    ASSERT_TRUE(QDir(Folder).removeRecursively());
    // Outside a phase, each lookup checks again, so the removal shows at once as an empty root.
    EXPECT_EQ(Table->Root("F:"), QString());
}

TEST_F(DriveRootsTest, AnUnmountedVolumeIsNotReadyAtOnceEvenWithinAPhase)
{
    const cRunDriveRoots run;
    EXPECT_EQ(Table->Root("E:"), Stick.Root());
    // Dropping the stick's line makes E: NotReady at once, even within a phase, so mount state is
    // not held the way folders are.
    Mounts->SetText("27 1 8:1 / / rw - ext4 /dev/sda1 rw\n");
    cErrorCode error = 0;
    EXPECT_EQ(Table->Root("E:", &error), QString());
    EXPECT_EQ(error, ec::NotReady);
    Mounts->SetText(MountText(Stick.Root()));
    EXPECT_EQ(Table->Root("E:"), Stick.Root());
}

TEST_F(DriveRootsTest, NewAssignmentsAreUsedAtOnce)
{
    const cRunDriveRoots run;
    EXPECT_EQ(Table->Root("F:"), Folder);
    const QString other = Work.Folder("other");
    // New assignments take effect even within a phase.
    Table->SetAssignments({{QChar('F'), QString(), other}});
    EXPECT_EQ(Table->Root("F:"), other);
}
