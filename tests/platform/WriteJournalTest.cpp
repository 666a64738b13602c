#include "platform/WriteJournal.h"
#include "support/TempTree.h"

#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

// The journal of writes in progress: its lines, a journal cut short or damaged, the judgement of a
// listed target, and the file itself.

namespace {
// Written by hand: two writes, one in place to a new file and one through a temporary file over an
// existing compressed target (size not known ahead), each line with its CRC-16 (ISO 3309) in hex.
const QByteArray Golden =
    "Nerolt7 journal 1\n"
    "W 11 133500000000000000 - - /d/new.txt - cf2b\n"
    "W -1 133500000000000000 5 133400000000000000 /d/a%20b.txt /d/Cpy0123ABCD.tmp a2e8\n"
    "end 2 28b8\n";

std::vector<cJournalEntry> GoldenEntries()
{
    cJournalEntry a;
    a.Target = "/d/new.txt";
    a.Size = 11;
    a.Time = FileTime(133500000000000000);
    cJournalEntry b;
    b.Target = "/d/a b.txt";
    b.Size = -1;
    b.Time = FileTime(133500000000000000);
    b.HadTarget = true;
    b.OldSize = 5;
    b.OldTime = FileTime(133400000000000000);
    b.Temporary = "/d/Cpy0123ABCD.tmp";
    return {a, b};
}

void ExpectSame(const cJournalEntry& a, const cJournalEntry& b)
{
    EXPECT_EQ(a.Target, b.Target);
    EXPECT_EQ(a.Size, b.Size);
    EXPECT_EQ(a.Time, b.Time);
    EXPECT_EQ(a.HadTarget, b.HadTarget);
    if (a.HadTarget) {
        EXPECT_EQ(a.OldSize, b.OldSize);
        EXPECT_EQ(a.OldTime, b.OldTime);
    }
    EXPECT_EQ(a.Temporary, b.Temporary);
}
} // namespace

TEST(WriteJournal, LinesAsWrittenByHand)
{
    EXPECT_EQ(FormatJournal(GoldenEntries()), Golden);
    std::vector<cJournalEntry> read;
    ASSERT_TRUE(ParseJournal(Golden, read));
    ASSERT_EQ(read.size(), 2u);
    ExpectSame(read[0], GoldenEntries()[0]);
    ExpectSame(read[1], GoldenEntries()[1]);
}

// A kill or a power loss can cut the file anywhere: every line written whole is read, no other, and a
// file without its header is no journal (nothing in it is acted on).
TEST(WriteJournal, AJournalCutShortGivesTheLinesWrittenWhole)
{
    // Where the two entries' lines end (their line ends are not needed).
    const qsizetype firstEnd = Golden.indexOf('\n', Golden.indexOf('\n') + 1);
    const qsizetype secondEnd = Golden.indexOf('\n', firstEnd + 1);
    for (qsizetype cut = 0; cut <= Golden.size(); ++cut) {
        SCOPED_TRACE(cut);
        std::vector<cJournalEntry> read;
        const bool journal = ParseJournal(Golden.left(cut), read);
        EXPECT_EQ(journal, cut >= 17);
        const std::size_t whole = cut >= secondEnd ? 2 : cut >= firstEnd ? 1 : 0;
        EXPECT_EQ(read.size(), whole);
    }
}

TEST(WriteJournal, DamagedLinesAreLeftOutAndWhatFollowsTheEndIsIgnored)
{
    QByteArray damaged = Golden;
    damaged.replace("/d/new.txt", "/d/old.txt");
    std::vector<cJournalEntry> read;
    ASSERT_TRUE(ParseJournal(damaged, read));
    ASSERT_EQ(read.size(), 1u);
    EXPECT_EQ(read[0].Target, "/d/a b.txt");

    // A shorter journal written over a longer one, cut before its length was set.
    const QByteArray shorter = FormatJournal({GoldenEntries()[1]});
    ASSERT_TRUE(ParseJournal(shorter + Golden.mid(shorter.size()), read));
    ASSERT_EQ(read.size(), 1u);
    EXPECT_EQ(read[0].Target, "/d/a b.txt");

    EXPECT_FALSE(ParseJournal("W 11 133500000000000000 - - /d/new.txt - cf2b\n", read));
    EXPECT_FALSE(ParseJournal(QByteArray(4096, '\0'), read));
    EXPECT_TRUE(read.empty());
}

// Names that are not UTF-8, and names with spaces or line ends, come back byte for byte.
TEST(WriteJournal, AnyNameComesBack)
{
    cJournalEntry e;
    e.Target = QStringLiteral("/d/line\nend and space ") + QChar(0xF0FF) + QStringLiteral("%.txt");
    e.Time = FileTime(133500000000000000);
    e.Size = 0;
    std::vector<cJournalEntry> read;
    ASSERT_TRUE(ParseJournal(FormatJournal({e}), read));
    ASSERT_EQ(read.size(), 1u);
    EXPECT_EQ(read[0].Target, e.Target);
}

TEST(WriteJournal, ATargetIsJudgedByWhatItCarries)
{
    TempTree tree;
    const QString path = tree.File("t.txt", "0123456789");
    struct stat st
    {
    };
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &st), 0);
    const FileTime now = FileTimeFromTimespec(st.st_mtim);
    const FileTime other(now.Ticks() - 10'000'000);

    struct cCase
    {
        const char* Name;
        std::int64_t Size;
        FileTime Time;
        bool HadTarget;
        std::int64_t OldSize;
        FileTime OldTime;
        cJournalTarget Judged;
    };
    const cCase cases[] = {
        {"as recorded", 10, now, false, 0, {}, cJournalTarget::Complete},
        {"as recorded, size not known ahead", -1, now, false, 0, {}, cJournalTarget::Complete},
        {"cut short: another size", 20, now, false, 0, {}, cJournalTarget::Incomplete},
        {"cut short: the time of its last write", 10, other, false, 0, {}, cJournalTarget::Incomplete},
        {"never begun: as it was before", 20, other, true, 10, now, cJournalTarget::Untouched},
        {"changed from what it was", 20, other, true, 11, now, cJournalTarget::Incomplete},
    };
    for (const cCase& c : cases) {
        SCOPED_TRACE(c.Name);
        cJournalEntry e;
        e.Target = path;
        e.Size = c.Size;
        e.Time = c.Time;
        e.HadTarget = c.HadTarget;
        e.OldSize = c.OldSize;
        e.OldTime = c.OldTime;
        EXPECT_EQ(JudgeJournalTarget(e), c.Judged);
    }
    cJournalEntry gone;
    gone.Target = tree.Path("gone.txt");
    EXPECT_EQ(JudgeJournalTarget(gone), cJournalTarget::Gone);
}

// Private: a folder of the owner's alone, a file of 0600, never through a link; one run at a time.
TEST(WriteJournal, TheFileIsPrivateAndHeldByOneRun)
{
    TempTree tree;
    const QString path = tree.Path("settings/Run state/p.journal");
    {
        cJournalFile file;
        ASSERT_EQ(file.Open(path), 0u);
        EXPECT_EQ(QFileInfo(tree.Path("settings/Run state")).permissions() & 0x0077, 0);
        struct stat st
        {
        };
        ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0600u);
        cJournalFile second;
        EXPECT_EQ(second.Open(path), ec::SharingViolation);
        ASSERT_EQ(file.Replace(Golden, true), 0u);
        ASSERT_EQ(file.Replace("short", false), 0u);
        QByteArray data;
        ASSERT_EQ(file.ReadAll(data), 0u);
        EXPECT_EQ(data, "short");
        file.Remove();
        EXPECT_FALSE(QFile::exists(path));
    }
    const QString elsewhere = tree.File("elsewhere", "someone's");
    ASSERT_EQ(::symlink(QFile::encodeName(elsewhere).constData(), QFile::encodeName(path).constData()), 0);
    cJournalFile file;
    EXPECT_EQ(file.Open(path), ec::StoppedOnSymlink);
    EXPECT_EQ(tree.Read("elsewhere"), "someone's");
}
