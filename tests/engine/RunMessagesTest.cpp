#include "engine/run/RunChecks.h"
#include "engine/RunTestFixture.h"

#include <functional>
#include <tuple>

// Every message a run shows follows its problem group: with the group's message off no box appears,
// the preset answer is taken and the run goes the default way, so an unattended run never waits.
namespace {
struct cRunMessage
{
    const char* Name;
    const char* Id;
    int Group;                                // the problem group whose message option is switched
    std::function<void(RunTest&)> Set;        // the profile and trees that bring the message up
    int Result;                               // the run's result with the preset answer
    bool Logged;                              // whether the log names the identifier then
    std::function<void(RunTest&)> Afterwards; // further checks, box or no box
};

void SetGroupMessage(cParameters& p, int group, bool on)
{
    bool* flags[] = {&p.Problem1Message, &p.Problem2Message, &p.Problem3Message, &p.Problem4Message};
    *flags[group - 1] = on;
}
} // namespace

class RunMessages : public RunTest, public ::testing::WithParamInterface<std::tuple<cRunMessage, bool>>
{
public:
    using RunTest::Clock;
    using RunTest::Dest;
    using RunTest::DestFile;
    using RunTest::Src;
};

TEST_P(RunMessages, FollowTheProblemGroup)
{
    const auto& [m, shown] = GetParam();
    m.Set(*this);
    SetGroupMessage(Parameters, m.Group, shown);

    EXPECT_EQ(Run(), m.Result) << LogText().toStdString();

    EXPECT_EQ(Ui.BoxIds().count(QString::fromUtf8(m.Id)), shown ? 1 : 0);
    EXPECT_EQ(LogIds().contains(QString::fromUtf8(m.Id)), m.Logged) << LogText().toStdString();
    if (m.Afterwards)
        m.Afterwards(*this);
}

INSTANTIATE_TEST_SUITE_P(
    Messages, RunMessages,
    ::testing::Combine(
        ::testing::Values(
            cRunMessage{
                "BadDrive", "BADDRIVE", 3, [](RunTest&) { Parameters.SrcDrive = "D"; }, rsErrors, true, {}},
            cRunMessage{"BadDirectory",
                        "BADDIRECTORY",
                        3,
                        [](RunTest&) { Parameters.DestDirectory = "Backup"; },
                        rsErrors,
                        true,
                        {}},
            cRunMessage{"NothingToDo",
                        "NOTHINGTODO",
                        3,
                        [](RunTest&) { Parameters.CompareFiles.Clear(); },
                        rsErrors,
                        true,
                        {}},
            cRunMessage{"Identical",
                        "IDENTICAL",
                        3,
                        [](RunTest&) { Parameters.DestDrive = "D:"; },
                        rsErrors,
                        true,
                        {}},
            // The preset No gives up at once: one question, one error.
            cRunMessage{"DriveNotReady", "DRIVENOTREADY", 3, [](RunTest&) { Parameters.DestDrive = "G:"; },
                        rsErrors, true, [](RunTest&) { EXPECT_EQ(RunCounters.Errors, 1); }},
            // The preset No keeps today as today: yesterday's file stays out of the run.
            cRunMessage{"Midnight", "MIDNIGHT", 3,
                        [](RunTest& t) {
                            auto& r = static_cast<RunMessages&>(t);
                            r.Clock.Set(QDateTime(QDate(2026, 3, 10), QTime(1, 30)));
                            Parameters.AgeMode = amRelative;
                            Parameters.RelativeAge = 0;
                            Parameters.MidnightHours = 3;
                            r.Src.File("a.txt", "alpha");
                            r.Src.SetTime("a.txt", QDateTime(QDate(2026, 3, 9), QTime(12, 0)));
                        },
                        rsSuccess, false,
                        [](RunTest& t) {
                            EXPECT_FALSE(static_cast<RunMessages&>(t).Dest.Exists("a.txt"));
                            EXPECT_EQ(Parameters.Midnight, 0.0);
                        }},
            // The preset No stops a run that would delete everything, before anything is deleted.
            cRunMessage{"Percentage", "PERCENTAGE", 3,
                        [](RunTest& t) {
                            static_cast<RunMessages&>(t).Dest.File("old.txt", "old");
                            // An empty source would be a side that went away.
                            static_cast<RunMessages&>(t).Src.File("new.txt", "new");
                            Parameters.OrphanModeD2 = omDelete;
                            Parameters.Percentage = true;
                            Parameters.PercentageThreshold = 50;
                            Parameters.PercentageCount = 1;
                        },
                        rsCanceled, true,
                        [](RunTest& t) {
                            EXPECT_EQ(static_cast<RunMessages&>(t).DestFile("old.txt"), "old");
                            EXPECT_EQ(RunCounters.Errors, 0);
                        }},
            cRunMessage{"NoFilesFound", "NOFILESFOUND", 1, [](RunTest&) {}, rsSuccess, true, {}}),
        ::testing::Bool()),
    [](const ::testing::TestParamInfo<std::tuple<cRunMessage, bool>>& info) {
        return std::string(std::get<0>(info.param).Name) + (std::get<1>(info.param) ? "Shown" : "Off");
    });

// A name check asked by a run is a problem of group 3 (its sound, its message option); the same check
// from a configuration dialog is always shown. The run's arguments carry the difference.
TEST(RunMessageArgs, NameChecksOfARunFollowTheGroup)
{
    for (const char* id : {"BADDRIVE", "BADDIRECTORY", "BADPATH", "BADFILE", "BADFILEWITHWILDCARDS"})
        EXPECT_TRUE(RunMessageArgs(id, {"x"})[2].IsPresent()) << id;
    // Other messages keep their arguments as they are.
    EXPECT_FALSE(RunMessageArgs("DRIVENOTREADY", {"x"})[2].IsPresent());
    EXPECT_EQ(RunMessageArgs("WRONGLABEL", {"a", "b"})[2].Text(), "b");
}

TEST_F(RunTest, BadDriveOfARunPlaysTheGroupSound)
{
    Parameters.SrcDrive = "D";
    Parameters.Problem3Message = false;
    Parameters.Problem3Sound = true;
    Parameters.Problem3Beep = true;
    Run();
    EXPECT_EQ(Ui.Beeps, 1);
    EXPECT_TRUE(Ui.Boxes.empty());
}
