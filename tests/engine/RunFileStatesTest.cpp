#include "engine/RunTestFixture.h"
#include "model/RunStateFiles.h"
#include "platform/NativePath.h"

// Two-way with the snapshot: a file changed since the last run is one that differs from what the last
// run left, whatever the clock or the file's time says. Each row: a first run leaves a.txt alike on
// both sides; then the clock, the files or both do what the row says; the next two runs must keep
// every edit, and decide what only one side changed by that side.
namespace {

const QDateTime Synced{QDate(2026, 3, 1), QTime(9, 0), Qt::UTC};  // a.txt's time at the first run
const QDateTime Today{QDate(2026, 3, 10), QTime(15, 0), Qt::UTC}; // after the first run
const QDateTime Future{QDate(2027, 6, 1), QTime(9, 0), Qt::UTC};

struct cFileStatesRow
{
    const char* Name;
    bool StartInFuture;     // a.txt is dated in the future on both sides from the start
    bool ClockWasAhead;     // the first run was made while the clock was a year ahead
    const char* SrcContent; // after the first run; nullptr: deleted
    QDateTime SrcTime;      // invalid: left as it is
    const char* DestContent;
    QDateTime DestTime;
    int DoubleModificationsDefault;
    const char* SrcAfter; // what each side holds after the next two runs; nullptr: gone
    const char* DestAfter;
    bool Conflict; // remembered as a conflict
};

class RunFileStatesTest : public RunTest, public ::testing::WithParamInterface<cFileStatesRow>
{
protected:
    void SetUp() override
    {
        RunTest::SetUp();
        cParameters& p = Parameters;
        p.UseUTC = true;
        p.TouchSrc = p.TouchDest = true;
        p.OrphanModeB = omLookup;
        const QDateTime start = GetParam().StartInFuture ? Future : Synced;
        for (TempTree* side : {&Src, &Dest}) {
            side->File("a.txt", "as synchronised");
            side->SetTime("a.txt", start);
            side->File("keep.txt", "kept");
            side->SetTime("keep.txt", Synced);
        }
    }

    static void Change(TempTree& side, const char* content, const QDateTime& time)
    {
        if (!content) {
            ASSERT_TRUE(QFile::remove(side.Path("a.txt")));
            return;
        }
        if (QByteArray(content) != side.Read("a.txt"))
            side.File("a.txt", content);
        if (time.isValid())
            side.SetTime("a.txt", time);
    }

    void ExpectSide(const TempTree& side, const char* content) const
    {
        EXPECT_EQ(side.Exists("a.txt"), content != nullptr);
        if (content) {
            EXPECT_EQ(side.Read("a.txt"), QByteArray(content));
        }
    }

    bool ConflictsKept() const
    {
        return QFile::exists(ToNativePath(RunStateFileName(Parameters, ".conflicts")));
    }
};

} // namespace

TEST_P(RunFileStatesTest, EveryEditIsKept)
{
    const cFileStatesRow& row = GetParam();
    cParameters& p = Parameters;
    p.DoubleModificationsDefault = row.DoubleModificationsDefault;
    // The time the run started, as the program keeps it after a successful run.
    p.LastRun = FileTimeFromQDateTime(Today.addSecs(-3600));
    ASSERT_EQ(Run(), rsSuccess) << LogText().toStdString();
    p.LastRun = FileTimeFromQDateTime(row.ClockWasAhead ? Today.addDays(365) : Today.addSecs(-1800));

    Change(Src, row.SrcContent, row.SrcTime);
    Change(Dest, row.DestContent, row.DestTime);
    Ui.NoWindowSeen = true;
    for (int run = 2; run <= 3; ++run) {
        SCOPED_TRACE(run);
        EXPECT_EQ(Run(), rsSuccess) << LastRunLog().toStdString();
        ExpectSide(Src, row.SrcAfter);
        ExpectSide(Dest, row.DestAfter);
        EXPECT_EQ(ConflictsKept(), row.Conflict);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, RunFileStatesTest,
    ::testing::Values(
        // (a) After a run made while the clock was ahead: an edit against a deletion is a conflict.
        cFileStatesRow{"ClockWasAheadEditAgainstDeletion", false, true, "edited", Today, nullptr, {}, 2,
                       "edited", nullptr, true},
        cFileStatesRow{"ClockWasAheadEditAgainstDeletionKeepNewer", false, true, "edited", Today, nullptr, {},
                       0, "edited", "edited", false},
        // (b) An edit that carries an older time (cp -p, tar, a restore) is an edit.
        cFileStatesRow{"OldTimeEditAgainstDeletion", false, false, "restored", Synced.addDays(-30), nullptr, {},
                       2, "restored", nullptr, true},
        cFileStatesRow{"OldTimeEditAgainstEdit", false, false, "restored", Synced.addDays(-30), "edited", Today,
                       2, "restored", "edited", true},
        cFileStatesRow{"OldTimeEditGoesAcross", false, false, "restored", Synced.addDays(-30), "as synchronised",
                       {}, 0, "restored", "restored", false},
        // (c) A file dated in the future and unchanged since is not the newer version: the edit of
        // today goes across, with "Keep newer version".
        cFileStatesRow{"FutureDatedUnchangedAgainstEdit", true, false, "as synchronised", {}, "edited", Today,
                       0, "edited", "edited", false},
        // A deletion of a copy nobody changed is passed on, also after the clock was ahead.
        cFileStatesRow{"ClockWasAheadDeletion", false, true, "as synchronised", {}, nullptr, {}, 0, nullptr,
                       nullptr, false}),
    [](const ::testing::TestParamInfo<cFileStatesRow>& info) { return std::string(info.param.Name); });
