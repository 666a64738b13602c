/*
 * Tests the run control that drives a profile or batch run through a host window and a run driver.
 * A fake host records each request it gets as a string in Calls, so tests can check both which
 * calls happened and their order. A scripted driver stands in for the engine: it reads the global
 * Parameters to learn which profile is running, records it, and returns a scripted result,
 * optionally setting the global Canceled flag or running a hook mid-run. The fixture resets the
 * process-wide flags and Parameters before each test and writes profiles and batch files into a
 * Jobs folder of a scratch tree. Each test calls Go or CanClose and then inspects the driver's Ran
 * list, the host's calls, the scripted UI's boxes and countdowns, LastExitCode and the
 * last-successful-run records.
 */
#include "app/RunControl.h"
#include "model/ExternalPrograms.h"

#include "app/BatchLoop.h"
#include "app/Startup.h"
#include "engine/run/Run.h"
#include "model/Global.h"
#include "model/RunModel.h"
#include "model/RunStateFiles.h"
#include "model/SettingsTestSupport.h"
#include "platform/NativePath.h"
#include "platform/Security.h"
#include "support/ScriptedUi.h"

#include <gtest/gtest.h>

#include <map>

#include <sys/stat.h>
#include <unistd.h>

namespace {
// The main window as a record of what the run control asked of it.
class cFakeHost : public cRunHost
{
public:
    // Every recording override appends one string built from its name and arguments, and tests
    // compare whole strings, so changing a format here breaks the Called and indexOf checks.
    QStringList Calls;
    // Returned by Configuring; the tests expect a nonzero count to make Go refuse before touching
    // the host and CanClose refuse with a block reason.
    int ConfiguringCount = 0;
    // Starts as the batch file's label so the batch test can check that the label is put back
    // after an entry's run showed "Jobs.nrb : B.nrp".
    QString Label = QStringLiteral("Jobs.nrb");
    // What HandleDirty returns; the tests treat false as the user refusing, which stops Go before
    // the run and makes CanClose refuse.
    bool DirtyAnswer = true;
    int HandleDirtyCalls = 0;
    // Stays false unless the main window is disabled while the global Running flag is already set.
    bool RunningWhileDisabled = false;

    int Configuring() const override { return ConfiguringCount; }
    void SetGoPressed(bool pressed) override { Calls << QStringLiteral("GoPressed %1").arg(pressed); }
    void StopWatchers(bool armSense2) override { Calls << QStringLiteral("StopWatchers %1").arg(armSense2); }
    void SetTrayAnimated(bool animated) override { Calls << QStringLiteral("TrayAnimated %1").arg(animated); }
    void CreateClickWnd() override { Calls << QStringLiteral("CreateClickWnd"); }
    void ReleaseClickWnd() override { Calls << QStringLiteral("ReleaseClickWnd"); }
    void SetMainEnabled(bool enabled) override
    {
        Calls << QStringLiteral("MainEnabled %1").arg(enabled);
        // Reads the global Running at the moment of the call, so the flag proves that Running is
        // set before the window is disabled.
        if (!enabled && Running)
            RunningWhileDisabled = true;
    }
    void SetTrayRunMenu(bool running) override { Calls << QStringLiteral("TrayRunMenu %1").arg(running); }
    void FocusMain() override { Calls << QStringLiteral("FocusMain"); }
    QString FileNameLabel() const override { return Label; }
    void SetFileNameLabel(const QString& text) override
    {
        Label = text;
        Calls << QStringLiteral("Label ") + text;
    }
    void SetHeartbeatVisible(bool) override {}
    void UpdateFileMenu() override { Calls << QStringLiteral("UpdateFileMenu"); }
    void UpdateInfo() override { Calls << QStringLiteral("UpdateInfo"); }
    void UpdateTopTwelve() override { Calls << QStringLiteral("UpdateTopTwelve"); }
    // Run inside HandleDirty, letting a test act while the question about changes is still open,
    // such as a nested close.
    std::function<void()> DuringDirtyQuestion;
    bool HandleDirty() override
    {
        ++HandleDirtyCalls;
        if (DuringDirtyQuestion)
            DuringDirtyQuestion();
        return DirtyAnswer;
    }
    void ShowLogAfterRun() override { Calls << QStringLiteral("ShowLog"); }
    void SendLogByEmail() override { Calls << QStringLiteral("SendLog"); }
    QString Caption() const override { return QStringLiteral("Jobs.nrb - Nerolt 7"); }
    void EndSession(int flags) override { Calls << QStringLiteral("EndSession %1").arg(flags); }
    void Terminate(int exitCode) override { Calls << QStringLiteral("Terminate %1").arg(exitCode); }
    void BlockShutdown(const QString& reason) override { Calls << QStringLiteral("Block ") + reason; }
    void UnblockShutdown() override { Calls << QStringLiteral("Unblock"); }

    // Matches a whole recorded entry, so the arguments must be part of the string asked for.
    bool Called(const QString& call) const { return Calls.contains(call); }
};

// A driver that records which profile ran and answers each profile with a scripted result.
struct cScriptedDriver
{
    // An unlisted name gets a zero inserted by operator[], and that zero is what the driver
    // returns for it.
    std::map<QString, int> Results; // by the profile's file name without folder
    // A true entry makes the driver set the global Canceled flag before returning, as a cancel by
    // the user would.
    std::map<QString, bool> Cancels;
    QStringList Ran;
    // Called after the name is recorded and before the result is returned, so a test can read or
    // change globals while a run is in progress.
    std::function<void()> During;

    // The lambda captures this, so the cScriptedDriver must outlive every cRunControl built from
    // its driver.
    cRunDriver Driver()
    {
        return [this](std::uint8_t, std::uint8_t, bool) {
            // Keeps the text after the last backslash, for example "…\\Jobs\\B.nrp" gives "B.nrp";
            // with no backslash lastIndexOf gives -1 and the whole name is kept.
            const QString name = Parameters.ProfileName.mid(Parameters.ProfileName.lastIndexOf(u'\\') + 1);
            Ran << name;
            if (During)
                During();
            // Only ever sets Canceled, never clears it, so a flag set by During stays set.
            if (Cancels[name])
                Canceled = true;
            return Results[name];
        };
    }
};

class RunControl : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // These globals are read and written directly by cRunControl and the driver; a QuitPending
        // left set by one test would make every later Go refuse.
        Mute = false;
        Canceled = false;
        QuitPending = false;
        Running = false;
        // Runs counts the runs that got as far as the driver; several tests check it stays 0 after
        // a refusal.
        p.Runs = 0;
        p.InitProfile();
        p.FillDefaultProfile();
        p.ShowSummary = 2;
        p.Log.lActive = false;
        // Creates the Jobs folder that WriteProfile and MakeBatch write into.
        Ini.Tree.Folder(QStringLiteral("Jobs"));
    }

    // Writes a profile named Name into the Jobs folder; returns its path.
    QString WriteProfile(const QString& name, const std::function<void(cParameters&)>& change = {})
    {
        // The change callback lets a test alter the default settings before they are saved.
        return WriteTestProfile(Ini.Tree, QStringLiteral("Jobs/") + name, change);
    }

    // A saved batch file whose entries are the given profiles with their continue modes.
    void MakeBatch(const std::vector<std::pair<QString, cContinueMode>>& entries)
    {
        // Replaces whatever file is open with an empty batch; after the write Jobs.nrb is the open
        // file in Parameters.
        p.InitBatch();
        // The folder as a native path with a trailing backslash; its first two characters go to
        // bDrives and the rest to bDirectories, since each entry keeps drive and directory apart.
        const QString folder = ModelPath(Ini.Tree, QStringLiteral("Jobs")) + u'\\';
        for (const auto& [name, mode] : entries) {
            p.Batch.bDrives.Add(folder.left(2));
            p.Batch.bDirectories.Add(folder.mid(2));
            // The continue mode travels as the entry's associated object, read when deciding
            // whether the next entry runs.
            p.Batch.bProfiles.AddObject(name, mode);
        }
        // A fatal assertion inside this void helper returns only from the helper, so the calling
        // test goes on.
        ASSERT_TRUE(p.Write(ModelPath(Ini.Tree, QStringLiteral("Jobs/Jobs.nrb"))));
    }

    FileTime LastSuccess(const QString& name)
    {
        // Starts default-constructed; the tests read IsZero as "no successful run recorded" for
        // the name.
        FileTime t;
        ReadLastSuccessfulRun(name, t);
        return t;
    }

    // Supplies the scratch tree, Ini.Tree, that holds every profile, batch and log of a test.
    cIniScope Ini;
    // Collects the boxes, countdowns, summaries and info lines shown during a run and supplies the
    // scripted answers, Shift state and summary choice.
    ScriptedUi Ui;
    cFakeHost Host;
    cScriptedDriver Runs;
    // A reference to the global Parameters, so p is the very object the run control and the driver
    // work on.
    cParameters& p = Parameters;
};

TEST(BatchDecisions, ContinueConditionsByResult)
{
    // Each row is a continue mode, the result of the entry it belongs to, and whether the next
    // entry runs: cmAlways goes on after any result, cmSuccess only after success, cmFailure after
    // anything but success, a cancel counting as a failure.
    const struct
    {
        cContinueMode Mode;
        int Result;
        bool GoesOn;
    } cases[] = {
        {cmAlways, rsSuccess, true},   {cmAlways, rsCanceled, true},   {cmAlways, rsErrors, true},
        {cmSuccess, rsSuccess, true},  {cmSuccess, rsCanceled, false}, {cmSuccess, rsErrors, false},
        {cmFailure, rsSuccess, false}, {cmFailure, rsCanceled, true},  {cmFailure, rsErrors, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(BatchGoesOn(c.Mode, c.Result), c.GoesOn) << int(c.Mode) << " " << c.Result;
    // An unreadable entry counts as a failure, so only cmSuccess stops after it.
    EXPECT_FALSE(BatchGoesOnAfterUnreadable(cmSuccess));
    EXPECT_TRUE(BatchGoesOnAfterUnreadable(cmAlways));
    EXPECT_TRUE(BatchGoesOnAfterUnreadable(cmFailure));
}

// The whole loop for each continue condition of the middle entry and each result it gets: whether
// the third entry runs, whether the batch's last successful run is recorded, and the exit code.
TEST_F(RunControl, BatchLoopByConditionAndResult)
{
    const struct
    {
        cContinueMode Mode;
        int Result;
        bool ThirdRuns;
    } cases[] = {
        {cmAlways, rsSuccess, true},  {cmAlways, rsErrors, true},     {cmSuccess, rsSuccess, true},
        {cmSuccess, rsErrors, false}, {cmSuccess, rsCanceled, false}, {cmFailure, rsSuccess, false},
        {cmFailure, rsErrors, true},
    };
    // Each case writes its files again, erases the success records and uses a fresh driver and
    // host, so no case sees another's state.
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << int(c.Mode) << " result " << c.Result);
        for (const char* name : {"A.nrp", "B.nrp", "C.nrp"})
            WriteProfile(QLatin1String(name));
        MakeBatch({{"A.nrp", cmAlways}, {"B.nrp", c.Mode}, {"C.nrp", cmAlways}});
        // Erased so the check on the batch's record sees only this case's run.
        IniFile.EraseSection(QStringLiteral("Last Successful Run"));
        cScriptedDriver driver;
        // A and C return the driver's default, so B's result alone decides both the continuation
        // and the outcome.
        driver.Results[QStringLiteral("B.nrp")] = c.Result;
        cFakeHost host;
        cRunControl control(host, driver.Driver());

        control.Go(rrManual);

        QStringList expected{QStringLiteral("A.nrp"), QStringLiteral("B.nrp")};
        if (c.ThirdRuns)
            expected << QStringLiteral("C.nrp");
        EXPECT_EQ(driver.Ran, expected);
        // The batch's success is recorded exactly when B succeeded, even with cmFailure where
        // success stops the batch before C.
        EXPECT_EQ(LastSuccess(QStringLiteral("Jobs.nrb")).IsZero(), c.Result != rsSuccess);
        // The exit code follows B's result, for example rsCanceled in the cmSuccess and rsCanceled
        // case.
        EXPECT_EQ(control.LastExitCode, c.Result);
        // The batch file is the open file again, with its own label.
        EXPECT_EQ(p.FileType, ftBatch);
        EXPECT_TRUE(p.FileName.endsWith(QStringLiteral("Jobs.nrb")));
        EXPECT_EQ(host.Label, QStringLiteral("Jobs.nrb"));
        // While B ran, the label showed the batch name followed by the entry's name.
        EXPECT_TRUE(host.Called(QStringLiteral("Label Jobs.nrb : B.nrp")));
        EXPECT_FALSE(p.BatchRunning);
        EXPECT_FALSE(Running);
    }
}

TEST_F(RunControl, UnreadableEntry)
{
    WriteProfile(QStringLiteral("A.nrp"));
    WriteProfile(QStringLiteral("C.nrp"));
    // Skipped with any condition but "after success".
    MakeBatch({{"A.nrp", cmAlways}, {"Gone.nrp", cmFailure}, {"C.nrp", cmAlways}});
    // Gone.nrp is never written, so that entry cannot be read.
    cRunControl control(Host, Runs.Driver());
    control.Go(rrManual);
    EXPECT_EQ(Runs.Ran, (QStringList{QStringLiteral("A.nrp"), QStringLiteral("C.nrp")}));
    // It is no failure of the batch, but the program's exit code tells of it.
    EXPECT_FALSE(LastSuccess(QStringLiteral("Jobs.nrb")).IsZero());
    EXPECT_EQ(control.LastExitCode, rsErrors);

    // Ends the batch with "after success".
    MakeBatch({{"A.nrp", cmAlways}, {"Gone.nrp", cmSuccess}, {"C.nrp", cmAlways}});
    // The same control is reused; clearing Ran makes the check cover this second Go only.
    Runs.Ran.clear();
    control.Go(rrManual);
    EXPECT_EQ(Runs.Ran, QStringList{QStringLiteral("A.nrp")});
}

// An entry's profile that another user put into a folder that others may write (a Before command of
// theirs would run as this user) is passed over like an unreadable one, and the user is told whose it is.
TEST_F(RunControl, AnotherUsersEntryInASharedFolderIsNotRun)
{
    // Giving a file to another user with chown needs root.
    if (::geteuid() != 0)
        GTEST_SKIP() << "only root can plant another user's file";
    // A logs into Run.log, where the test later expects the notice that B was not run.
    const QString log = ModelPath(Ini.Tree, QStringLiteral("Jobs/Run.log"));
    WriteProfile(QStringLiteral("A.nrp"), [&](cParameters& a) {
        a.Log.lActive = true;
        a.Log.lFileName = log;
    });
    const QString planted = ToNativePath(WriteProfile(QStringLiteral("B.nrp")));
    WriteProfile(QStringLiteral("C.nrp"));
    // Mode 01777 makes Jobs writable by anyone with the sticky bit set, the shared folder this
    // case is about.
    ASSERT_EQ(::chmod(QFile::encodeName(Ini.Tree.Path(QStringLiteral("Jobs"))).constData(), 01777), 0);
    // B now belongs to a user and group other than the one running the test.
    ASSERT_EQ(::chown(QFile::encodeName(planted).constData(), 65534, 65534), 0);
    MakeBatch({{"A.nrp", cmAlways}, {"B.nrp", cmAlways}, {"C.nrp", cmAlways}});
    cRunControl control(Host, Runs.Driver());
    control.Go(rrManual);
    EXPECT_EQ(Runs.Ran, (QStringList{QStringLiteral("A.nrp"), QStringLiteral("C.nrp")}));
    EXPECT_FALSE(Ui.BoxIds().contains(QStringLiteral("FOREIGNFILE"))) << "a batch does not stop to ask";
    // The refusal appears as a single countdown rather than a question: Line2 ends with the file's
    // name and Line3 names its owner in parentheses.
    ASSERT_EQ(Ui.Countdowns.size(), 1u);
    EXPECT_TRUE(Ui.Countdowns[0].Line2.endsWith(QStringLiteral("B.nrp")));
    EXPECT_TRUE(Ui.Countdowns[0].Line3.contains(QStringLiteral("(%1)").arg(UserNameOf(65534))))
        << Ui.Countdowns[0].Line3.toStdString();
    // The batch ran its other entries, yet the exit code still reports errors for the skipped one.
    EXPECT_EQ(control.LastExitCode, rsErrors);
    const QByteArray bytes = Ini.Tree.Read(QStringLiteral("Jobs/Run.log"));
    ASSERT_GE(bytes.size(), 2);
    const QString logged =
        QString::fromUtf16(reinterpret_cast<const char16_t*>(bytes.constData() + 2), (bytes.size() - 2) / 2);
    EXPECT_TRUE(logged.contains(QStringLiteral("B.nrp was not run"))) << logged.toStdString();
    EXPECT_TRUE(logged.contains(QStringLiteral("(%1)").arg(UserNameOf(65534)))) << logged.toStdString();
}

TEST_F(RunControl, AnEntryThatIsABatchFileIsRefusedAndLeavesTheBatchWhole)
{
    WriteProfile(QStringLiteral("A.nrp"));
    WriteProfile(QStringLiteral("C.nrp"));
    // Writes a one-entry batch and then saves that same batch as Inner.nrb, so Inner.nrb is a
    // genuine batch file.
    MakeBatch({{"A.nrp", cmAlways}});
    ASSERT_TRUE(p.Write(ModelPath(Ini.Tree, QStringLiteral("Jobs/Inner.nrb"))));
    // Rebuilds Jobs.nrb with the inner batch as its middle entry.
    MakeBatch({{"A.nrp", cmAlways}, {"Inner.nrb", cmAlways}, {"C.nrp", cmAlways}});
    // Set only in memory after the write, so the check below shows that refusing the inner batch
    // did not reload or replace the open batch's settings.
    p.Batch.bAutoExit = true;
    cRunControl control(Host, Runs.Driver());
    control.Go(rrManual);
    EXPECT_EQ(Runs.Ran, (QStringList{QStringLiteral("A.nrp"), QStringLiteral("C.nrp")}));
    ASSERT_EQ(Ui.Countdowns.size(), 1u);
    EXPECT_TRUE(Ui.Countdowns[0].Line2.endsWith(QStringLiteral("Inner.nrb")));
    // The open batch keeps its own entries and settings.
    EXPECT_EQ(p.FileType, ftBatch);
    EXPECT_EQ(p.Batch.bProfiles.Count(), 3);
    EXPECT_TRUE(p.Batch.bAutoExit);
    EXPECT_TRUE(p.BatchName.endsWith(QStringLiteral("Jobs.nrb")));
    // The last-file setting still names the outer batch, not the refused inner one.
    EXPECT_TRUE(p.Programm.pLastFile.endsWith(QStringLiteral("Jobs.nrb")));
    EXPECT_EQ(control.LastExitCode, rsErrors);
}

TEST_F(RunControl, CancelledEntryAsksWhetherToCancelTheBatch)
{
    for (const char* name : {"A.nrp", "B.nrp", "C.nrp"})
        WriteProfile(QLatin1String(name));
    MakeBatch({{"A.nrp", cmAlways}, {"B.nrp", cmAlways}, {"C.nrp", cmAlways}});
    // A both sets Canceled and returns rsCanceled, as a run the user cancelled would.
    Runs.Cancels[QStringLiteral("A.nrp")] = true;
    Runs.Results[QStringLiteral("A.nrp")] = rsCanceled;
    cRunControl control(Host, Runs.Driver());

    // Answering No lets the batch go on: all three entries run and exactly one question was asked.
    Ui.Answer(QStringLiteral("BATCHCANCELED"), mrNo);
    control.Go(rrManual);
    EXPECT_EQ(Runs.Ran.size(), 3);
    EXPECT_EQ(Ui.BoxIds(), QStringList{QStringLiteral("BATCHCANCELED")});

    // Answering Yes ends the batch after A, and the exit code is the cancel.
    Ui.Answer(QStringLiteral("BATCHCANCELED"), mrYes);
    Runs.Ran.clear();
    control.Go(rrManual);
    EXPECT_EQ(Runs.Ran, QStringList{QStringLiteral("A.nrp")});
    EXPECT_EQ(control.LastExitCode, rsCanceled);

    // With the messages of its group off, nobody is asked and the batch goes on.
    WriteProfile(QStringLiteral("A.nrp"), [](cParameters& q) { q.Problem3Message = false; });
    // Made again so the open file is the batch once more after A was rewritten.
    MakeBatch({{"A.nrp", cmAlways}, {"B.nrp", cmAlways}, {"C.nrp", cmAlways}});
    // Cleared so the check sees only this run's boxes.
    Ui.Boxes.clear();
    Runs.Ran.clear();
    control.Go(rrManual);
    EXPECT_EQ(Runs.Ran.size(), 3);
    EXPECT_TRUE(Ui.BoxIds().isEmpty());
}

// The end of the session during the first entry: that entry ends, nothing else runs, nobody is asked,
// the system is not shut down, and the program ends with the stopped run's result.
TEST_F(RunControl, QuitRequestEndsTheBatchAndTheProgram)
{
    for (const char* name : {"A.nrp", "B.nrp"})
        WriteProfile(QLatin1String(name));
    MakeBatch({{"A.nrp", cmAlways}, {"B.nrp", cmAlways}});
    // Shutdown is configured and exit is not, so the Terminate expected below comes from the quit
    // request alone, and the missing EndSession shows the shutdown was skipped.
    p.Batch.bAutoShutdown = 1;
    p.Batch.bAutoExit = false;
    // Sets both flags while A runs, as an end of the session would.
    Runs.During = [] {
        QuitPending = true;
        Canceled = true;
    };
    Runs.Results[QStringLiteral("A.nrp")] = rsCanceled;
    cRunControl control(Host, Runs.Driver());

    control.Go(rrManual);

    EXPECT_EQ(Runs.Ran, QStringList{QStringLiteral("A.nrp")});
    EXPECT_TRUE(Ui.BoxIds().isEmpty()) << Ui.BoxIds().join(' ').toStdString();
    EXPECT_FALSE(Host.Calls.filter(QStringLiteral("EndSession")).size() > 0) << Host.Calls.join('|').toStdString();
    EXPECT_TRUE(Host.Called(QStringLiteral("Terminate 1"))) << Host.Calls.join('|').toStdString();
    EXPECT_TRUE(Canceled);
    EXPECT_FALSE(Running);

    // No run starts any more.
    Runs.Ran.clear();
    Runs.During = {};
    control.Go(rrManual);
    EXPECT_TRUE(Runs.Ran.isEmpty());
    // SetUp clears it too, but clearing here keeps the flag from outliving the test.
    QuitPending = false;
}

// The end of the session between two entries: the entries that did not run are named on the standard
// error and in the log of the last run, and the program ends as cancelled, not as a success.
TEST_F(RunControl, QuitRequestBetweenEntriesEndsAsCancelledAndNamesWhatDidNotRun)
{
    for (const char* name : {"A.nrp", "B.nrp", "C.nrp"})
        WriteProfile(QLatin1String(name), [](cParameters& profile) { profile.Log.lActive = true; });
    MakeBatch({{"A.nrp", cmAlways}, {"B.nrp", cmAlways}, {"C.nrp", cmAlways}});
    const QString log = ModelPath(Ini.Tree, QStringLiteral("Jobs/A.log"));
    // Pre-creates A's log with two leading bytes that the check later drops before reading the
    // text as UTF-16.
    Ini.Tree.File(QStringLiteral("Jobs/A.log"), QByteArray("\xFF\xFE", 2));
    // A's run ended well; the request came while the loop served events after it.
    Runs.During = [&] {
        // Names A.log as the log this run opened, so the notice about the entries not run is
        // appended there.
        Parameters.Log.lThisFileName = log;
        QuitPending = true;
        Canceled = true;
    };
    cRunControl control(Host, Runs.Driver());

    control.Go(rrManual);

    EXPECT_EQ(Runs.Ran, QStringList{QStringLiteral("A.nrp")});
    EXPECT_TRUE(Host.Called(QStringLiteral("Terminate 1"))) << Host.Calls.join('|').toStdString();
    EXPECT_EQ(control.LastExitCode, rsCanceled);
    const QByteArray bytes = Ini.Tree.Read(QStringLiteral("Jobs/A.log")).mid(2);
    const QString text =
        QString::fromUtf16(reinterpret_cast<const char16_t*>(bytes.constData()), bytes.size() / 2);
    // The entries not run are named in batch order, separated by a comma and a space.
    EXPECT_TRUE(text.contains(QStringLiteral("was stopped because the program was asked to end; not run: "
                                             "B.nrp, C.nrp")))
        << qPrintable(text);
    QuitPending = false;
}

// Asked to end before the run it was started for (the run after opening, a schedule's) has begun, or
// after refusing it for that, the program ends as cancelled and says so; after a run, or with no run
// to come, it ends as it would.
TEST_F(RunControl, QuitRequestBeforeTheAwaitedRunEndsAsCancelled)
{
    // Opens A so Go has a profile to run.
    ASSERT_TRUE(p.Read(WriteProfile(QStringLiteral("A.nrp"))));
    struct cCase
    {
        const char* Name;
        bool Awaited;
        bool GoAfterQuit; // the run's timer fired while the program was ending
        bool RanBefore;
        int ExitCode;
    };
    // "awaited" ends before the awaited run begins; "refused" calls Go after the quit request, so
    // that run is refused; "none to come" has no run pending; "after a run" ends once the awaited
    // run is done.
    for (const cCase& c : {cCase{"awaited", true, false, false, rsCanceled},
                           cCase{"refused", false, true, false, rsCanceled},
                           cCase{"none to come", false, false, false, rsSuccess},
                           cCase{"after a run", true, false, true, rsSuccess}}) {
        SCOPED_TRACE(c.Name);
        cRunControl control(Host, Runs.Driver());
        Runs.Ran.clear();
        // rrAfterOpening is the reason used for the run that follows opening a file.
        if (c.RanBefore)
            control.Go(rrAfterOpening);
        QuitPending = true;
        if (c.GoAfterQuit)
            control.Go(rrAfterOpening);
        ::testing::internal::CaptureStderr();
        const int code = control.EndBeforeRun(15, c.Awaited);
        const std::string err = ::testing::internal::GetCapturedStderr();
        // Cleared before the checks, because a Go in the next case would be refused while it is
        // set.
        QuitPending = false;
        EXPECT_EQ(code, c.ExitCode);
        EXPECT_EQ(Runs.Ran.size(), c.RanBefore ? 1 : 0);
        EXPECT_EQ(err.find("before the run it was started for: the run is cancelled") != std::string::npos,
                  c.ExitCode == rsCanceled)
            << err;
    }
}

TEST_F(RunControl, BatchOverridesApplyToEachProfile)
{
    WriteProfile(QStringLiteral("A.nrp"), [](cParameters& q) {
        q.ShowPreview = true;
        q.ShowSummary = 0;
        q.Problem2Message = true;
        q.Problem2Sound = true;
    });
    MakeBatch({{"A.nrp", cmAlways}});
    // The batch turns the preview off, sets the summary to 2 and silences problem group 2, against
    // A's own settings.
    p.Batch.bChecksOverride = true;
    p.Batch.bShowPreview = false;
    p.Batch.bShowSummary = 2;
    p.Batch.bProblemsOverride = true;
    p.Batch.bProblem2Message = false;
    p.Batch.bProblem2Sound = false;
    bool preview = true;
    int summary = -1;
    bool message = true;
    // Captures the settings as the run sees them, while the overrides are in effect.
    Runs.During = [&] {
        preview = p.ShowPreview;
        summary = p.ShowSummary;
        message = p.Problem2Message || p.Problem2Sound;
    };
    cRunControl(Host, Runs.Driver()).Go(rrManual);
    EXPECT_FALSE(preview);
    EXPECT_EQ(summary, 2);
    EXPECT_FALSE(message);
    // No summary box appears with the batch's summary setting and a successful run.
    EXPECT_TRUE(Ui.Summaries.empty());
}

// A profile saved while a batch runs it (a list edited in its preview) keeps its own settings: the
// batch's overrides hold for the run only.
TEST_F(RunControl, AProfileSavedDuringItsBatchRunKeepsItsOwnSettings)
{
    const QString profile = WriteProfile(QStringLiteral("A.nrp"), [](cParameters& q) {
        q.ShowPreview = true;
        q.ShowSummary = 1;
        q.Problem1Message = false;
        q.Problem4Message = true;
        q.Problem4Sound = true;
    });
    MakeBatch({{"A.nrp", cmAlways}});
    p.Batch.bChecksOverride = true;
    p.Batch.bShowPreview = false;
    p.Batch.bShowSummary = 2;
    p.Batch.bProblemsOverride = true;
    p.Batch.bProblem1Message = true;
    p.Batch.bProblem4Message = false;
    p.Batch.bProblem4Sound = false;
    bool overriddenAfterSaving = false;
    // Edits a list and saves the profile in mid-run, then checks that the in-memory overrides
    // still hold after the save.
    Runs.During = [&] {
        p.ExcludeFiles.Add(QStringLiteral("*.bak"));
        ASSERT_TRUE(p.Write(p.ProfileName));
        overriddenAfterSaving = !p.ShowPreview && p.ShowSummary == 2 && p.Problem1Message && !p.Problem4Message &&
                                !p.Problem4Sound;
    };
    cRunControl(Host, Runs.Driver()).Go(rrManual);
    EXPECT_TRUE(overriddenAfterSaving);

    // Reread from disk, the file has the new exclusion and its own settings, none of the batch's
    // overrides.
    ASSERT_TRUE(p.Read(profile));
    EXPECT_GE(p.ExcludeFiles.IndexOf(QStringLiteral("*.bak")), 0);
    EXPECT_TRUE(p.ShowPreview);
    EXPECT_EQ(p.ShowSummary, 1);
    EXPECT_FALSE(p.Problem1Message);
    EXPECT_TRUE(p.Problem4Message);
    EXPECT_TRUE(p.Problem4Sound);
}

TEST_F(RunControl, EmptyBatchIsReported)
{
    MakeBatch({});
    cRunControl(Host, Runs.Driver()).Go(rrManual);
    // The empty batch is reported before any window change, so no click window is created.
    EXPECT_EQ(Ui.BoxIds(), QStringList{QStringLiteral("BATCHEMPTY")});
    EXPECT_TRUE(Runs.Ran.isEmpty());
    EXPECT_FALSE(Host.Called(QStringLiteral("CreateClickWnd")));
}

TEST_F(RunControl, GoRefusesWhileAConfigurationDialogIsOpen)
{
    WriteProfile(QStringLiteral("A.nrp"));
    Host.ConfiguringCount = 1;
    cRunControl(Host, Runs.Driver()).Go(rrManual);
    EXPECT_TRUE(Runs.Ran.isEmpty());
    // No host call at all: the refusal happens before the window is touched.
    EXPECT_TRUE(Host.Calls.isEmpty());
}

TEST_F(RunControl, GoWithNoFileOpenRunsNothing)
{
    WriteProfile(QStringLiteral("A.nrp"));
    // A failed read leaves no file open, with the settings of the profile before it still in place.
    EXPECT_FALSE(p.Read(ModelPath(Ini.Tree, QStringLiteral("Jobs/Gone.nrp"))));
    // The failed read leaves the file type unknown, which is what makes Go run nothing.
    ASSERT_EQ(p.FileType, ftUnknown);
    cRunControl(Host, Runs.Driver()).Go(rrManual);
    EXPECT_TRUE(Runs.Ran.isEmpty());
    EXPECT_TRUE(Host.Calls.isEmpty());
    EXPECT_EQ(p.Runs, 0);
}

TEST_F(RunControl, ProfileRunFramesTheWindow)
{
    WriteProfile(QStringLiteral("A.nrp"));
    cRunControl(Host, Runs.Driver()).Go(rrManual);
    EXPECT_EQ(Runs.Ran, QStringList{QStringLiteral("A.nrp")});
    // Running was already set when the main window was disabled.
    EXPECT_TRUE(Host.RunningWhileDisabled);
    EXPECT_EQ(Host.Calls.first(), QStringLiteral("GoPressed 1"));
    EXPECT_EQ(Host.Calls.last(), QStringLiteral("GoPressed 0"));
    const qsizetype catcher = Host.Calls.indexOf(QStringLiteral("CreateClickWnd"));
    const qsizetype disabled = Host.Calls.indexOf(QStringLiteral("MainEnabled 0"));
    const qsizetype enabled = Host.Calls.indexOf(QStringLiteral("MainEnabled 1"));
    const qsizetype released = Host.Calls.indexOf(QStringLiteral("ReleaseClickWnd"));
    // The click window is created first and released last, with the main window disabled and
    // re-enabled between them.
    EXPECT_TRUE(catcher >= 0 && catcher < disabled && disabled < enabled && enabled < released);
    EXPECT_TRUE(Host.Called(QStringLiteral("TrayRunMenu 1")));
    EXPECT_TRUE(Host.Called(QStringLiteral("TrayRunMenu 0")));
    // Without Mute the tray icon is not animated.
    EXPECT_FALSE(Host.Called(QStringLiteral("TrayAnimated 1")));
    // The first info line after the run is the idle text.
    EXPECT_EQ(Ui.Info[0], QStringLiteral("Idle"));
    EXPECT_FALSE(Running);
    EXPECT_EQ(p.Runs, 1);
    EXPECT_FALSE(LastSuccess(QStringLiteral("A.nrp")).IsZero());
}

TEST_F(RunControl, MutedRunAnimatesTheTrayIcon)
{
    WriteProfile(QStringLiteral("A.nrp"));
    // Mute is global; it is cleared right after Go so the checks and later tests see it off.
    Mute = true;
    cRunControl(Host, Runs.Driver()).Go(rrManual);
    Mute = false;
    EXPECT_TRUE(Host.Called(QStringLiteral("TrayAnimated 1")));
    EXPECT_TRUE(Host.Called(QStringLiteral("TrayAnimated 0")));
}

TEST_F(RunControl, SummaryAfterErrorsCanCountTheRunAsSuccess)
{
    // With ShowSummary at 1 a summary appears only after a run with errors, as the checks below
    // expect.
    WriteProfile(QStringLiteral("A.nrp"), [](cParameters& q) { q.ShowSummary = 1; });
    cRunControl control(Host, Runs.Driver());
    control.Go(rrManual);
    EXPECT_TRUE(Ui.Summaries.empty());

    // Erased so the next check sees only the run with errors.
    IniFile.EraseSection(QStringLiteral("Last Successful Run"));
    Runs.Results[QStringLiteral("A.nrp")] = rsErrors;
    control.Go(rrManual);
    EXPECT_EQ(Ui.Summaries.size(), 1u);
    EXPECT_TRUE(LastSuccess(QStringLiteral("A.nrp")).IsZero());
    EXPECT_EQ(control.LastExitCode, rsErrors);

    // The summary's answer can count the run as a success: the success is recorded and the exit
    // code becomes rsSuccess.
    Ui.SummarySuccess = true;
    control.Go(rrManual);
    EXPECT_EQ(Ui.Summaries.size(), 2u);
    EXPECT_FALSE(LastSuccess(QStringLiteral("A.nrp")).IsZero());
    EXPECT_EQ(control.LastExitCode, rsSuccess);
}

TEST_F(RunControl, LogIsShownAndSentByResult)
{
    WriteProfile(QStringLiteral("A.nrp"), [](cParameters& q) {
        q.Log.lActive = true;
        // As the checks show, the "1" settings act after a successful run and the "2" settings
        // after one with errors.
        q.Log.lViewer1 = false;
        q.Log.lViewer2 = true;
        q.Log.lEmail1 = true;
        q.Log.lEmail2 = false;
    });
    cRunControl control(Host, Runs.Driver());
    control.Go(rrManual);
    EXPECT_FALSE(Host.Called(QStringLiteral("ShowLog")));
    EXPECT_TRUE(Host.Called(QStringLiteral("SendLog")));

    Host.Calls.clear();
    Runs.Results[QStringLiteral("A.nrp")] = rsErrors;
    control.Go(rrManual);
    EXPECT_TRUE(Host.Called(QStringLiteral("ShowLog")));
    EXPECT_FALSE(Host.Called(QStringLiteral("SendLog")));
}

TEST_F(RunControl, TheLogToSendIsTheOneTheRunOpened)
{
    WriteProfile(QStringLiteral("A.nrp"), [](cParameters& q) {
        q.Log.lActive = true;
        q.Log.lViewer1 = true;
        q.Log.lEmail1 = true;
    });
    // The name of the log the run opened, set while the run is going on.
    Runs.During = [] { Parameters.Log.lThisFileName = QStringLiteral("C:\\Logs\\Run of Monday.log"); };
    // Showing the log works the name out afresh, as after midnight for a daily log.
    struct cViewingHost : cFakeHost
    {
        cRunControl* Control = nullptr;
        QString Sent;
        // Showing the log overwrites lThisFileName with a newly worked-out name.
        void ShowLogAfterRun() override { Parameters.Log.lThisFileName = QStringLiteral("C:\\Logs\\Run of Tuesday.log"); }
        // Reads RunLogFileName at sending time; the expected Monday name shows the control kept
        // the run's own log name rather than the name now in Parameters.
        void SendLogByEmail() override { Sent = Control->RunLogFileName; }
    } host;
    cRunControl viewing(host, Runs.Driver());
    // Set after construction and before Go, since SendLogByEmail dereferences it.
    host.Control = &viewing;
    viewing.Go(rrManual);
    EXPECT_EQ(host.Sent, QStringLiteral("C:\\Logs\\Run of Monday.log"));
}

TEST_F(RunControl, ExitAndShutdownAfterTheRunUnlessShiftIsHeld)
{
    WriteProfile(QStringLiteral("A.nrp"), [](cParameters& q) {
        q.AutoExit = true;
        q.AutoShutdown = 2;
    });
    // The run is cancelled, yet exit and shutdown still follow it.
    Runs.Results[QStringLiteral("A.nrp")] = rsCanceled;
    cRunControl control(Host, Runs.Driver());
    control.Go(rrManual);
    EXPECT_TRUE(Host.Called(QStringLiteral("EndSession 0")));
    EXPECT_TRUE(Host.Called(QStringLiteral("Terminate 1")));
    // Running is over before the program is told to end.
    EXPECT_LT(Host.Calls.indexOf(QStringLiteral("ReleaseClickWnd")),
              Host.Calls.indexOf(QStringLiteral("EndSession 0")));

    Host.Calls.clear();
    // Shift held after the run skips both the end of the session and the end of the program.
    Ui.Shift = true;
    control.Go(rrManual);
    EXPECT_FALSE(Host.Called(QStringLiteral("EndSession 0")));
    EXPECT_FALSE(Host.Called(QStringLiteral("Terminate 1")));
}

TEST_F(RunControl, ChangesAreOfferedForSavingBeforeARunThatEndsTheProgram)
{
    WriteProfile(QStringLiteral("A.nrp"), [](cParameters& q) { q.AutoExit = true; });
    // A profile with unsaved changes that ends the program after its run is offered for saving
    // once before the run.
    p.IsDirty = true;
    Host.DirtyAnswer = false;
    cRunControl control(Host, Runs.Driver());
    control.Go(rrManual);
    EXPECT_EQ(Host.HandleDirtyCalls, 1);
    EXPECT_TRUE(Runs.Ran.isEmpty());
    EXPECT_TRUE(p.IsDirty);

    // With the answer yes the run goes ahead and IsDirty is false afterwards, though the fake host
    // does not change it itself.
    Host.DirtyAnswer = true;
    control.Go(rrManual);
    EXPECT_EQ(Runs.Ran.size(), 1);
    EXPECT_FALSE(p.IsDirty);
}

// A close while "Save changes?" is open (Go's own question or a first close's) is refused without a
// second question; the first answer decides.
TEST_F(RunControl, ACloseDuringTheQuestionAboutChangesDoesNotAskAgain)
{
    WriteProfile(QStringLiteral("A.nrp"), [](cParameters& q) { q.AutoExit = true; });
    cRunControl control(Host, Runs.Driver());
    bool closed = true;
    // The nested close happens inside the question and its answer is kept in closed.
    Host.DuringDirtyQuestion = [&] { closed = control.CanClose(false); };

    p.IsDirty = true;
    control.Go(rrManual);
    // The nested close is refused without a second question, and the run still takes place.
    EXPECT_FALSE(closed);
    EXPECT_EQ(Host.HandleDirtyCalls, 1);
    EXPECT_EQ(Runs.Ran.size(), 1);

    // This time CanClose asks the question itself, and the close nested inside it is refused.
    Host.HandleDirtyCalls = 0;
    closed = true;
    // The outer close succeeds because the answer is yes, and it does not set IsExiting.
    EXPECT_TRUE(control.CanClose(false));
    EXPECT_FALSE(closed);
    EXPECT_EQ(Host.HandleDirtyCalls, 1);
    EXPECT_FALSE(control.IsExiting);
}

TEST_F(RunControl, BeforeAndAfterCommandsGetTheirArgumentsApart)
{
    const auto expand = [](const QString& s) {
        // An expansion holding a space and a semicolon shows each expanded value stays a single
        // argument.
        return QString(s).replace(QStringLiteral("%DIR%"), QStringLiteral("/tmp/a b; rm -rf x"));
    };
    // The first '?' ends the program; quoted and unquoted %DIR% both give one argument, so
    // expansion comes after splitting; a later '?' stays part of "-q?x".
    const cCommandLine c = SplitCommand(QStringLiteral("C:\\bin\\tool?--in \"%DIR%\" %DIR% -q?x"), expand);
    EXPECT_EQ(c.Program, QStringLiteral("C:\\bin\\tool"));
    EXPECT_EQ(c.Arguments, (QStringList{QStringLiteral("--in"), QStringLiteral("/tmp/a b; rm -rf x"),
                                        QStringLiteral("/tmp/a b; rm -rf x"), QStringLiteral("-q?x")}));
    // With no '?' the whole text is the program and there are no arguments.
    EXPECT_TRUE(SplitCommand(QStringLiteral("notify"), expand).Arguments.isEmpty());
}

// A run of a profile that is running already, by any name of its file (here a hard link), is refused
// before anything of it happens, its log included: the running one keeps it. The standard error says
// why, a box too where it can be seen, and the program ends with errors. Once the other run is over,
// the profile runs.
TEST_F(RunControl, ARunOfAProfileThatIsRunningIsRefusedBeforeAnythingOfIt)
{
    // Points the settings folder into the scratch tree so the run-state lock works there.
    SettingsDirectory = ModelPath(Ini.Tree, QStringLiteral("settings")) + u'\\';
    const QString path = WriteProfile(QStringLiteral("A.nrp"));
    // A hard link gives the same file a second name.
    ASSERT_EQ(::link(QFile::encodeName(Ini.Tree.Path(QStringLiteral("Jobs/A.nrp"))).constData(),
                     QFile::encodeName(Ini.Tree.Path(QStringLiteral("Jobs/Link.nrp"))).constData()),
              0);
    // A second parameter set naming the link takes the run-state lock, standing for a run already
    // in progress; Take returns 0 on success.
    cParameters other;
    other.IsNew = false;
    other.ProfileName = ModelPath(Ini.Tree, QStringLiteral("Jobs/Link.nrp"));
    cRunStateLock running;
    ASSERT_EQ(running.Take(other), 0);

    cRunControl control(Host, Runs.Driver());
    // A leftover log name; the empty RunLogFileName checked below shows the refused run took up no
    // log.
    p.Log.lThisFileName = QStringLiteral("left from before");
    ::testing::internal::CaptureStderr();
    control.Go(rrManual);
    const QString said = QString::fromStdString(::testing::internal::GetCapturedStderr());
    EXPECT_TRUE(Runs.Ran.isEmpty());
    EXPECT_EQ(control.LastExitCode, rsErrors);
    EXPECT_EQ(p.Runs, 0);
    EXPECT_TRUE(control.RunLogFileName.isEmpty());
    EXPECT_TRUE(said.contains(QStringLiteral("A.nrp: ERROR: Another run of this profile is going on")))
        << said.toStdString();
    EXPECT_EQ(Ui.BoxIds(), QStringList{QStringLiteral("RUNNINGALREADY")});
    EXPECT_FALSE(Host.Called(QStringLiteral("ShowLog")));

    // Once the other run releases the lock, the same profile runs normally.
    running.Release();
    control.Go(rrManual);
    EXPECT_EQ(Runs.Ran, QStringList{QStringLiteral("A.nrp")});
    EXPECT_EQ(control.LastExitCode, rsSuccess);
    // Both names lead to the same run-state stem, which is how the run under the link was
    // recognised.
    EXPECT_EQ(RunStateStemOf(path), RunStateStemOf(other.ProfileName));
    // Cleared so the global does not reach later tests.
    SettingsDirectory.clear();
}

// The block is held while its reason lasts: the run that refused the close, the question about
// unsaved changes. A refusal never leaves it behind to stop a later shutdown.
TEST_F(RunControl, CanCloseTellsTheSystemWhyNot)
{
    WriteProfile(QStringLiteral("A.nrp"));
    cRunControl control(Host, Runs.Driver());
    // A close tried mid-run is refused and posts its reason, which stays unreleased while the run
    // lasts.
    Runs.During = [&] {
        EXPECT_FALSE(control.CanClose(false));
        EXPECT_TRUE(Host.Called(QStringLiteral("Block A run is being executed.")));
        EXPECT_FALSE(Host.Called(QStringLiteral("Unblock"))) << "held while the run lasts";
    };
    control.Go(rrManual);
    ASSERT_EQ(Runs.Ran.size(), 1);
    // Exactly one Unblock, coming after the block, once the run is over.
    EXPECT_EQ(Host.Calls.filter(QStringLiteral("Unblock")).size(), 1);
    EXPECT_LT(Host.Calls.indexOf(QStringLiteral("Block A run is being executed.")),
              Host.Calls.indexOf(QStringLiteral("Unblock")));
    Runs.During = {};

    Host.Calls.clear();
    // An open configuration window blocks and unblocks straight away, since the refusal needs no
    // waiting.
    Host.ConfiguringCount = 1;
    EXPECT_FALSE(control.CanClose(false));
    EXPECT_EQ(Host.Calls, QStringList({QStringLiteral("Block A configuration window is open."),
                                       QStringLiteral("Unblock")}));
    Host.ConfiguringCount = 0;

    Host.Calls.clear();
    // The block covers the question about changes and is released once the answer is no.
    Host.DirtyAnswer = false;
    EXPECT_FALSE(control.CanClose(false));
    EXPECT_EQ(Host.Calls, QStringList({QStringLiteral("Block Wants to know if changes are to be saved."),
                                       QStringLiteral("Unblock")}));

    Host.Calls.clear();
    Host.DirtyAnswer = true;
    // With the answer yes the close is allowed and the block is released.
    EXPECT_TRUE(control.CanClose(false));
    EXPECT_TRUE(Host.Called(QStringLiteral("Unblock")));
    EXPECT_FALSE(control.IsExiting);

    // A file that hooks into the shutdown announces its run once.
    p.AutoHook = true;
    Host.Calls.clear();
    // The first close with AutoHook refuses and announces the automatic run; the second is
    // allowed, so the announcement happens once.
    EXPECT_FALSE(control.CanClose(true));
    EXPECT_TRUE(Host.Called(QStringLiteral("Block An automatic run on shutdown wants to start.")));
    EXPECT_EQ(Host.Calls.last(), QStringLiteral("Unblock"));
    EXPECT_TRUE(control.CanClose(true));
    // Reset so later tests do not see the hook.
    p.AutoHook = false;
}
} // namespace
