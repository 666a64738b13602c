#include "engine/RunTestFixture.h"

#include <QDir>

#include <unistd.h>

// Identical files hard-linked in the destination (as deduplicating tools leave a backup disk), safe
// copy off: a copy in place over one name would show under the other too, and the next run would take
// that name's new content for an edit. Such a target is replaced through a temporary file instead, so
// every other name keeps its content; in a mirror and in two-way with the snapshot, over three runs.
namespace {
struct cHardLinkRow
{
    const char* Name;
    bool TwoWay;
};
} // namespace

class RunHardLinkTarget : public RunTest, public ::testing::WithParamInterface<cHardLinkRow>
{
};

TEST_P(RunHardLinkTarget, ItsOtherNamesKeepTheirContent)
{
    cParameters& p = Parameters;
    p.SafeCopy = false;
    if (GetParam().TwoWay) {
        p.TouchSrc = true;
        p.OrphanModeB = omLookup;
    }
    Src.File("a.txt", "same");
    Src.File("b.txt", "same");
    Src.SetTime("a.txt", QDateTime(QDate(2026, 3, 1), QTime(9, 0), Qt::UTC));
    Src.SetTime("b.txt", QDateTime(QDate(2026, 3, 1), QTime(9, 0), Qt::UTC));
    ASSERT_EQ(Run(), rsSuccess) << LogText().toStdString();
    ASSERT_TRUE(QFile::remove(Dest.Path("b.txt")));
    ASSERT_EQ(::link(QFile::encodeName(Dest.Path("a.txt")).constData(),
                     QFile::encodeName(Dest.Path("b.txt")).constData()),
              0);

    Src.File("a.txt", "edited");
    Src.SetTime("a.txt", QDateTime(QDate(2026, 3, 9), QTime(9, 0), Qt::UTC));
    for (int run = 2; run <= 4; ++run) {
        SCOPED_TRACE(run);
        EXPECT_EQ(Run(), rsSuccess) << LastRunLog().toStdString();
        EXPECT_EQ(Dest.Read("a.txt"), "edited");
        EXPECT_EQ(Dest.Read("b.txt"), "same");
        EXPECT_EQ(Src.Read("b.txt"), "same");
        EXPECT_EQ(QDir(Dest.Root()).entryList(QDir::Files | QDir::Hidden), (QStringList{"a.txt", "b.txt"}));
    }
}

INSTANTIATE_TEST_SUITE_P(Table, RunHardLinkTarget,
                         ::testing::Values(cHardLinkRow{"OneWay", false}, cHardLinkRow{"TwoWay", true}),
                         [](const auto& info) { return std::string(info.param.Name); });
