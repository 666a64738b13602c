/*
 * Checks the run's preparation step, which must stop before any file is copied or deleted. A table
 * of cases each sets one parameter that provokes a stop and names the log id expected. The shared
 * check also requires that the temporary folder in Home is gone, that Parameters.TAK is emptied
 * and that Canceled is set. The remaining tests cover cases that go on after preparing: an entry
 * without wildcard that does not overlap, a drive that becomes ready after a retry, a refused
 * share login, an unmounted volume and the midnight question. RefusingShare stays registered only
 * while it lives, so it is declared before each Run().
 */
#include "engine/RunTestFixture.h"
#include "platform/NetworkLogin.h"

#include <QDir>

namespace {
// A share that refuses every login, and remembers what it was given.
class RefusingShare : public cNetworkLogin
{
public:
    // Records path, user and password joined by spaces, so a test can match the exact login it was
    // given; every attempt fails with LogonFailure.
    RefusingShare() { SetNetworkLogin(this); }
    ~RefusingShare() override { SetNetworkLogin(nullptr); }
    cErrorCode Connect(const QString& path, const QString& user, const QString& password) override
    {
        Calls << path + QLatin1Char(' ') + user + QLatin1Char(' ') + password;
        return ec::LogonFailure;
    }
    QStringList Calls;
};

// Name becomes the test's name, Id is the log id the stop must write, and Set changes the
// parameters to provoke that stop.
struct cStop
{
    const char* Name;
    const char* Id;
    std::function<void(cParameters&)> Set;
};
} // namespace

class RunPrepareStops : public RunTest, public ::testing::WithParamInterface<cStop>
{
};

TEST_P(RunPrepareStops, StopsBeforeAnythingIsTouched)
{
    RefusingShare share;
    Src.File("a.txt", "alpha");
    // A leftover temporary file and a set TAK, which the run must clean up even though it stops
    // early.
    Home.File("tmp/decoded.bin", "secret");
    Parameters.TAK = QByteArray(32, 'k');
    GetParam().Set(Parameters);

    EXPECT_EQ(Run(), rsErrors);

    // Logged in the run's frame, and the run ends as every run does.
    const QString id = QString::fromUtf8(GetParam().Id);
    // The stop's id must appear between TIMEZONE and CANCELED, so the run still opens and closes
    // as every run does.
    const QStringList frame = {"INIT", "TIMEZONE", id, "CANCELED", "SUMMARY", "EXIT"};
    EXPECT_EQ(Only(LogIds(), frame), frame) << LogText().toStdString();
    EXPECT_EQ(RunCounters.Errors, 1);
    EXPECT_FALSE(Dest.Exists("a.txt"));
    EXPECT_FALSE(Home.Exists("tmp"));
    EXPECT_TRUE(Parameters.TAK.isEmpty());
    EXPECT_TRUE(Canceled);
    EXPECT_FALSE(LogIds().contains("FILECOPIEDFORWARD"));
}

INSTANTIATE_TEST_SUITE_P(
    Stops, RunPrepareStops,
    ::testing::Values(
        cStop{"LabelNotFound", "LABELNOTFOUND",
              [](cParameters& p) { p.DestDrive = "%NEROLT_NO_SUCH_DRIVE%"; }},
        cStop{"BadDrive", "BADDRIVE", [](cParameters& p) { p.SrcDrive = "D"; }},
        cStop{"BadDirectory", "BADDIRECTORY", [](cParameters& p) { p.DestDirectory = "Backup"; }},
        cStop{"NoMasks", "NOTHINGTODO", [](cParameters& p) { p.CompareFiles.Clear(); }},
        cStop{"OnlyDeleteMasksOneWay", "NOTHINGTODO",
              [](cParameters& p) {
                  // With no compare masks left and one delete mask in a one-way run, there is
                  // still nothing to do.
                  p.CompareFiles.Clear();
                  p.DeleteFiles.Add("*.tmp");
              }},
        cStop{"NeitherSideTouched", "NOTHINGTODO", [](cParameters& p) { p.TouchDest = false; }},
        cStop{"DriveNotReady", "DRIVENOTREADY", [](cParameters& p) { p.DestDrive = "G:"; }},
        cStop{"WrongLabel", "WRONGLABEL", [](cParameters& p) { p.CheckLabel = "NO SUCH LABEL 42"; }},
        cStop{"Identical", "IDENTICAL", [](cParameters& p) { p.DestDrive = "D:"; }},
        cStop{"OverlapByPrefix", "OVERLAP",
              [](cParameters& p) {
                  p.DestDrive = "D:";
                  p.DestDirectory = "\\Data\\Backup\\";
                  p.SearchDirectories.Clear();
                  p.SearchDirectories.Add("\\Data\\*");
              }},
        cStop{"OverlapByEquality", "OVERLAP",
              [](cParameters& p) {
                  // Source and destination are the same folder on the same drive.
                  p.DestDrive = "D:";
                  p.DestDirectory = "\\Data\\";
                  p.SearchDirectories.Clear();
                  p.SearchDirectories.Add("\\Data\\");
              }},
        cStop{"LoginRefused", "PASSWORD", [](cParameters& p) { p.DestDrive = "\\\\nas\\backup"; }}),
    [](const ::testing::TestParamInfo<cStop>& info) { return std::string(info.param.Name); });

TEST_F(RunTest, EqualEntryWithoutWildcardDoesNotOverlapASubdirectory)
{
    Src.File("Data/a.txt", "alpha");
    Parameters.DestDrive = "D:";
    Parameters.DestDirectory = "\\Data\\Backup\\";
    Parameters.SearchDirectories.Clear();
    Parameters.SearchDirectories.Add("\\Data\\");
    EXPECT_EQ(Run(), rsSuccess) << LogText().toStdString();
    // The files of \Data\ go below the destination directory, not into it.
    EXPECT_EQ(Src.Read("Data/Backup/Data/a.txt"), "alpha");
}

TEST_F(RunTest, DriveNotReadyOnceThenReadyGivesErrorsAlthoughAllIsCopied)
{
    Src.File("a.txt", "alpha");
    const QString destRoot = Dest.Root();
    // The destination appears while the question is open; Yes tries again.
    QDir(destRoot).removeRecursively();
    Ui.Answer("DRIVENOTREADY", mrYes);
    Ui.At("ShowMessageBox:DRIVENOTREADY", [&] { QDir().mkpath(destRoot); });
    EXPECT_EQ(Run(), rsErrors);
    EXPECT_EQ(Dest.Read("a.txt"), "alpha");
    EXPECT_EQ(RunCounters.Errors, 1);
    EXPECT_EQ(RunCounters.FilesForward, 1);
}

TEST_F(RunTest, RefusedShareAsksForALoginOnceThenAsksWhetherToRetry)
{
    RefusingShare share;
    Src.File("a.txt", "alpha");
    Parameters.DestDrive = "\\\\nas\\backup";
    Parameters.DestUserName.clear();
    Parameters.DestPassword.clear();
    // Supplies a login when asked; only one such prompt is expected, after which the refusal leads
    // to the DRIVENOTREADY question rather than a PASSWORD stop.
    Ui.OnLogin = [](cLoginData& d) {
        d.UserName = "ann";
        d.Password = "pw";
        return true;
    };
    EXPECT_EQ(Run(), rsErrors);
    ASSERT_EQ(Ui.Logins.size(), 1u);
    EXPECT_EQ(Ui.Logins[0].RemotePath, "\\\\nas\\backup");
    EXPECT_EQ(Only(LogIds(), {"PASSWORD", "DRIVENOTREADY"}), QStringList({"DRIVENOTREADY"}));
    // The typed login reached the share; the profile keeps its own (empty) values.
    EXPECT_TRUE(share.Calls.contains("\\\\nas\\backup ann pw"));
    EXPECT_TRUE(Parameters.DestUserName.isEmpty());
    // The typed name is kept only for this run, in ThisDestUserName.
    EXPECT_EQ(Parameters.ThisDestUserName, "ann");
    EXPECT_FALSE(LogText().contains("pw"));
}

TEST_F(RunTest, UnmountedVolumeOfTheDestinationStopsTheRunWithoutWritingOrDeleting)
{
    // E: is a volume known by its UUID whose mount point is an empty folder right now.
    TempTree mountPoint;
    // Mount info built from empty text lists no mounted volume, so E:, known by its UUID, resolves
    // to a plain empty folder.
    cDriveTable table(std::make_unique<cMountInfoText>(QByteArray()));
    table.SetAssignments({{QChar('D'), QString(), Src.Root()},
                          {QChar('E'), QStringLiteral("1234-ABCD"), mountPoint.Root()},
                          {QChar('F'), QString(), Home.Root()}});
    SetDriveTable(&table);
    Src.File("a.txt", "alpha");
    Parameters.TouchSrc = true;
    // A two-way run would copy a.txt into the mount point if that folder were taken for the
    // destination.
    Parameters.OrphanModeB = omForwardBackward;
    EXPECT_EQ(Run(), rsErrors);
    // Puts the fixture's own drive table back, so that later code does not use the local table.
    SetDriveTable(&Drives.DriveTable());
    EXPECT_TRUE(LogIds().contains("DRIVENOTREADY"));
    EXPECT_TRUE(QDir(mountPoint.Root()).isEmpty());
    EXPECT_EQ(Src.Read("a.txt"), "alpha");
    EXPECT_EQ(RunCounters.FilesForward + RunCounters.FilesDeleted, 0);
}

TEST_F(RunTest, MidnightQuestionMovesTheAgeLimitBackADay)
{
    // 01:30 falls within the three midnight hours, so the run asks. Answering Yes sets Midnight to
    // 1.0, and with a relative age of 0 the file from noon of 9 March then counts as recent enough
    // to copy.
    Clock.Set(QDateTime(QDate(2026, 3, 10), QTime(1, 30)));
    Parameters.AgeMode = amRelative;
    Parameters.RelativeAge = 0;
    Parameters.MidnightHours = 3;
    Ui.Answer("MIDNIGHT", mrYes);
    Src.File("a.txt", "alpha");
    Src.SetTime("a.txt", QDateTime(QDate(2026, 3, 9), QTime(12, 0)));
    Run();
    EXPECT_TRUE(LogIds().contains("MIDNIGHT"));
    EXPECT_EQ(Parameters.Midnight, 1.0);
    // Yesterday's file is within the limit once the run acts as if it still were yesterday.
    EXPECT_EQ(Dest.Read("a.txt"), "alpha");
}
