#include "engine/RunTestFixture.h"
#include "model/RunStateFiles.h"
#include "platform/NativePath.h"
#include "platform/WriteJournal.h"
#include "support/ScopedEnv.h"

#include <QDir>
#include <QFileInfo>

#include <sys/stat.h>

#include <tuple>

namespace {
// The journal a run killed before its renames leaves: the temporary files it had made.
void PlantJournal(const QStringList& temporaries)
{
    std::vector<cJournalEntry> entries;
    for (const QString& t : temporaries) {
        cJournalEntry e;
        e.Target = QFileInfo(t).path() + QStringLiteral("/target");
        e.Size = 1;
        e.Time = FileTime(133500000000000000);
        e.Temporary = t;
        entries.push_back(e);
    }
    const QString path = ToNativePath(RunStateFileName(Parameters, QStringLiteral(".journal")));
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(FormatJournal(entries));
}
} // namespace

// A run killed between writing a safe copy and renaming it leaves the complete temporary file beside
// its target. The next run removes those its journal names, and logs each; a name that only looks
// like one is a user's file and stays.
TEST_F(RunTest, TemporaryFilesOfAKilledRunAreRemovedByTheNextRun)
{
    Parameters.ExcludeDirectories.Add("\\keep\\");
    Src.File("a.txt", "a");
    Src.File("sub/b.txt", "b");
    Dest.File("Cpy0123ABCD.tmp", "complete copy of a");
    Dest.File("sub/Cpy89ABCDEF.tmp", "complete copy of b");
    Dest.File("cpy0123abcd.tmp", "a file of the user");
    Dest.File("keep/Cpy11111111.tmp", "the user's, in a folder the run leaves alone");
    Src.File("Cpy22222222.tmp", "the user's, on the source");
    PlantJournal({Dest.Path("Cpy0123ABCD.tmp"), Dest.Path("sub/Cpy89ABCDEF.tmp")});

    EXPECT_EQ(Run(), rsSuccess) << LogText().toStdString();

    EXPECT_FALSE(Dest.Exists("Cpy0123ABCD.tmp"));
    EXPECT_FALSE(Dest.Exists("sub/Cpy89ABCDEF.tmp"));
    EXPECT_EQ(Dest.Read("cpy0123abcd.tmp"), "a file of the user");
    EXPECT_TRUE(Dest.Exists("keep/Cpy11111111.tmp"));
    EXPECT_TRUE(Src.Exists("Cpy22222222.tmp"));
    EXPECT_EQ(Dest.Read("Cpy22222222.tmp"), "the user's, on the source");
    EXPECT_EQ(Dest.Read("a.txt"), "a");
    EXPECT_EQ(Dest.Read("sub/b.txt"), "b");
    const QString log = LogText();
    EXPECT_EQ(log.count("Temporary file deleted:"), 2) << log.toStdString();
    EXPECT_TRUE(log.contains("E:\\Cpy0123ABCD.tmp")) << log.toStdString();
    EXPECT_TRUE(log.contains("E:\\sub\\Cpy89ABCDEF.tmp")) << log.toStdString();
}

// Only a file that the journal names is a leftover; it goes to the trash when the profile recycles
// deletions. A user's file of that form of name is backed up and synchronised like any other.
namespace {

enum class cLeftoverPlace
{
    OneWaySource,    // a user's file on the source of a backup
    TwoWayBothSides, // a user's file synchronised before: on both sides
    TwoWayOneSide,   // a user's file on one side of a synchronisation
    Journaled,       // a leftover that the journal names, on one side of a synchronisation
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
    Parameters.OrphanModeB = omLookup;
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
        Dest.File(name, "the user's");
        break;
    case cLeftoverPlace::Journaled:
        Dest.File(name, "left over");
        PlantJournal({Dest.Path(name)});
        break;
    }

    // Twice: a second run must neither remove the backed-up copy nor copy it again.
    for (int run = 1; run <= 2; ++run) {
        EXPECT_EQ(Run(), rsSuccess) << run << LogText().toStdString();
        const QString log = LogText();
        EXPECT_EQ(Dest.Read("a.txt"), "a");
        if (c.Place == cLeftoverPlace::Journaled) {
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
                      cLeftoverCase{"SynchronisedFromOneSide", cLeftoverPlace::TwoWayOneSide, false},
                      cLeftoverCase{"LeftoverDeleted", cLeftoverPlace::Journaled, false},
                      cLeftoverCase{"LeftoverToTheTrash", cLeftoverPlace::Journaled, true}),
    [](const ::testing::TestParamInfo<cLeftoverCase>& info) { return std::string(info.param.Name); });

// A safe copy cut off right after it swapped a target out to check it, when that target was a user's
// save made after the scan: the user's file stands under the temporary name and the finished copy under
// its own. The next run puts the user's file back instead of removing it as a leftover.
TEST_F(RunTest, AUsersFileSwappedOutByACutOffCopyIsPutBack)
{
    Parameters.ExcludeFiles.Add("a.txt");
    Dest.File("a.txt", "the finished copy");
    Dest.File("Cpy0123ABCD.tmp", "the user's save");
    const auto stamp = [](const QString& path) {
        struct stat st
        {
        };
        EXPECT_EQ(::stat(path.toLocal8Bit().constData(), &st), 0);
        return std::pair{std::int64_t(st.st_size), FileTimeFromTimespec(st.st_mtim)};
    };
    cJournalEntry e;
    e.Target = Dest.Path("a.txt");
    std::tie(e.Size, e.Time) = stamp(e.Target);
    e.HadTarget = true;
    e.OldSize = 3;
    e.OldTime = FileTime(133500000000000000);
    e.Temporary = Dest.Path("Cpy0123ABCD.tmp");
    const QString path = ToNativePath(RunStateFileName(Parameters, QStringLiteral(".journal")));
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(FormatJournal({e}));
    f.close();

    EXPECT_EQ(Run(), rsSuccess) << LogText().toStdString();

    EXPECT_EQ(Dest.Read("a.txt"), "the user's save");
    EXPECT_FALSE(Dest.Exists("Cpy0123ABCD.tmp"));
    EXPECT_TRUE(LogText().contains("Changed file put back in place of a copy that was cut off:"))
        << LogText().toStdString();
}
