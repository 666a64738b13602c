#include "engine/RunTestFixture.h"
#include "support/ScopedEnv.h"

// A run killed between writing a safe copy and renaming it leaves the complete temporary file beside
// its target, which the scan passes over. The next run removes such files where it may change files
// and takes the folder's files, and logs each; a name that only looks like one stays.
TEST_F(RunTest, TemporaryFilesOfAKilledRunAreRemovedByTheNextRun)
{
    Parameters.ExcludeDirectories.Add("\\keep\\");
    Src.File("a.txt", "a");
    Src.File("sub/b.txt", "b");
    Dest.File("Cpy0123ABCD.tmp", "complete copy of a");
    Dest.File("sub/Cpy89ABCDEF.tmp", "complete copy of b");
    Dest.File("cpy0123abcd.tmp", "a file of the user");
    Dest.File("keep/Cpy11111111.tmp", "in a folder the run leaves alone");
    Src.File("Cpy22222222.tmp", "on the side this run may not change");

    EXPECT_EQ(Run(), rsSuccess) << LogText().toStdString();

    EXPECT_FALSE(Dest.Exists("Cpy0123ABCD.tmp"));
    EXPECT_FALSE(Dest.Exists("sub/Cpy89ABCDEF.tmp"));
    EXPECT_EQ(Dest.Read("cpy0123abcd.tmp"), "a file of the user");
    EXPECT_TRUE(Dest.Exists("keep/Cpy11111111.tmp"));
    EXPECT_TRUE(Src.Exists("Cpy22222222.tmp"));
    EXPECT_EQ(Dest.Read("a.txt"), "a");
    EXPECT_EQ(Dest.Read("sub/b.txt"), "b");
    const QString log = LogText();
    EXPECT_EQ(log.count("Temporary file deleted:"), 2) << log.toStdString();
    EXPECT_TRUE(log.contains("E:\\Cpy0123ABCD.tmp")) << log.toStdString();
    EXPECT_TRUE(log.contains("E:\\sub\\Cpy89ABCDEF.tmp")) << log.toStdString();
}

// Only a file that is the program's own can be a leftover: named as its temporary files, on a side the
// run copies into, and not held by the other side as well. Such a file goes to the trash when the
// profile recycles deletions (the name alone cannot prove it is not a user's). A user's file of that
// name on the source of a one-way run is backed up like any other, and its copy stays.
namespace {

enum class cLeftoverPlace
{
    OneWaySource,    // a user's file on the source of a backup
    TwoWayBothSides, // a user's file synchronised before: on both sides
    TwoWayOneSide,   // a leftover on one side of a synchronisation
};

struct cLeftoverCase
{
    const char* Name;
    cLeftoverPlace Place;
    bool Recycle;
};

void PrintTo(const cLeftoverCase& c, std::ostream* os)
{
    *os << c.Name;
}

} // namespace

class RunLeftovers : public RunTest, public ::testing::WithParamInterface<cLeftoverCase>
{
};

TEST_P(RunLeftovers, OnlyTheProgramsOwnTemporaryFilesAreRemoved)
{
    const cLeftoverCase& c = GetParam();
    ScopedEnv data("XDG_DATA_HOME", QFile::encodeName(Home.Path("data")));
    const QString name = QStringLiteral("Cpy0123ABCD.tmp");
    Parameters.Recycle = c.Recycle;
    Parameters.TouchSrc = c.Place != cLeftoverPlace::OneWaySource;
    Src.File("a.txt", "a");
    switch (c.Place) {
    case cLeftoverPlace::OneWaySource:
        Src.File(name, "the user's");
        break;
    case cLeftoverPlace::TwoWayBothSides:
        Src.File(name, "the user's");
        Dest.File(name, "the user's");
        break;
    case cLeftoverPlace::TwoWayOneSide:
        Dest.File(name, "left over");
        break;
    }

    // Twice: a second run must neither remove the backed-up copy nor copy it again.
    for (int run = 1; run <= 2; ++run) {
        EXPECT_EQ(Run(), rsSuccess) << run << LogText().toStdString();
        const QString log = LogText();
        EXPECT_EQ(Dest.Read("a.txt"), "a");
        if (c.Place == cLeftoverPlace::TwoWayOneSide) {
            EXPECT_FALSE(Dest.Exists(name)) << log.toStdString();
            EXPECT_FALSE(Src.Exists(name)) << log.toStdString();
            EXPECT_EQ(log.count("Temporary file deleted:"), 1) << log.toStdString();
            EXPECT_EQ(QFile::exists(Home.Path("data/Trash/files/" + name)), c.Recycle) << log.toStdString();
        } else {
            EXPECT_EQ(Src.Read(name), "the user's") << log.toStdString();
            EXPECT_EQ(Dest.Read(name), "the user's") << log.toStdString();
            EXPECT_FALSE(log.contains("Temporary file deleted:")) << log.toStdString();
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Places, RunLeftovers,
    ::testing::Values(cLeftoverCase{"BackedUpFromTheSource", cLeftoverPlace::OneWaySource, false},
                      cLeftoverCase{"KeptWhenBothSidesHoldIt", cLeftoverPlace::TwoWayBothSides, true},
                      cLeftoverCase{"LeftoverDeleted", cLeftoverPlace::TwoWayOneSide, false},
                      cLeftoverCase{"LeftoverToTheTrash", cLeftoverPlace::TwoWayOneSide, true}),
    [](const ::testing::TestParamInfo<cLeftoverCase>& info) { return std::string(info.param.Name); });
