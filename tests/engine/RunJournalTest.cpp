#include "engine/RunTestFixture.h"
#include "engine/streams/CompressedSize.h"
#include "engine/transfer/TransferCore.h"
#include "model/DisplayNames.h"
#include "model/RunStateFiles.h"
#include "platform/NativePath.h"
#include "platform/WriteJournal.h"
#include "support/JournalBytes.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QProcess>

#include <csignal>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// The journal of writes in progress, as users meet it: a run killed in the middle of its copies, the
// half-written file read by another program, then the next two runs. Whatever the times and sizes of
// what the kill left say, it is copied again whole, never copied back, never kept; and only files
// that the journal names are removed as the program's own.

namespace {
QDateTime Day(int day)
{
    return QDateTime(QDate(2026, 3, day), QTime(12, 0), Qt::UTC);
}

QDateTime LastWrite(const QString& nativePath)
{
    return QFileInfo(nativePath).lastModified().toUTC();
}

QByteArray Digest(const QByteArray& data)
{
    return QCryptographicHash::hash(data, QCryptographicHash::Sha1);
}

// What a file holds: itself, or decoded when the destination stores files compressed.
QByteArray Content(const QString& path, bool compressed, const QString& scratch)
{
    if (!compressed) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    QFile::remove(scratch);
    std::int64_t size = 0;
    if (TransferNativeFile(path, scratch, size, ZlibDecompress, AesNone, {}, 0, false, false, false, {}) != 0)
        return "not decompressed";
    QFile f(scratch);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Reads a file as another program would, and sets its access time to now as a reader does where access
// times are kept strictly (relatime may leave it).
void ReadAsAnotherProgram(const QString& path)
{
    QProcess cat;
    cat.setStandardOutputFile(QProcess::nullDevice());
    cat.start(QStringLiteral("cat"), {path});
    ASSERT_TRUE(cat.waitForFinished(30000));
    ASSERT_EQ(cat.exitCode(), 0);
    const timespec times[2] = {{0, UTIME_NOW}, {0, UTIME_OMIT}};
    ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, AT_SYMLINK_NOFOLLOW), 0);
}

struct cKillCase
{
    const char* Name;
    bool SafeCopy;
    bool Compressed;
    bool TwoWay;
    int KillAtBlock; // the progress report of the run's copies at which it is killed (two blocks a file)
};

std::string KillName(const ::testing::TestParamInfo<cKillCase>& info)
{
    return info.param.Name;
}

const cKillCase KillCases[] = {
    // 1: a.bin half written; 2: a.bin's bytes all written, without its stamps; 3: a.bin complete, b.bin
    // half written.
    {"InPlaceOneWayHalf", false, false, false, 1},       {"InPlaceOneWayUnstamped", false, false, false, 2},
    {"InPlaceOneWaySecondFile", false, false, false, 3}, {"InPlaceTwoWayHalf", false, false, true, 1},
    {"InPlaceTwoWayUnstamped", false, false, true, 2},   {"InPlaceTwoWaySecondFile", false, false, true, 3},
    {"CompressedOneWayHalf", false, true, false, 1},     {"CompressedOneWayUnstamped", false, true, false, 2},
    {"CompressedTwoWayHalf", false, true, true, 1},      {"CompressedTwoWaySecondFile", false, true, true, 3},
    {"SafeCopyOneWayHalf", true, false, false, 1},       {"SafeCopyTwoWaySecondFile", true, false, true, 3},
    {"SafeCompressedTwoWayHalf", true, true, true, 1},
};
} // namespace

class RunJournal : public RunTest
{
protected:
    void SetUp() override
    {
        RunTest::SetUp();
        Parameters.Problem4Message = false;
    }

    QString JournalPath() const
    {
        return ToNativePath(RunStateFileName(Parameters, QStringLiteral(".journal")));
    }

    void PlantJournal(const QByteArray& data)
    {
        QDir().mkpath(QFileInfo(JournalPath()).path());
        QFile f(JournalPath());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(data);
    }

    QStringList DestNames() const { return QDir(Dest.Root()).entryList(QDir::Files | QDir::Hidden); }
};

class RunJournalKill : public RunJournal, public ::testing::WithParamInterface<cKillCase>
{
};

TEST_P(RunJournalKill, AKilledCopyIsCopiedAgainWholeAndNeverBack)
{
    const cKillCase& k = GetParam();
    cParameters& p = Parameters;
    p.SafeCopy = k.SafeCopy;
    p.DirZlib = k.Compressed;
    if (k.TwoWay) {
        p.TouchSrc = true;
        p.OrphanModeB = omLookup;
    }
    // Sizes far apart would be held by a question of their own: close sizes, and the check on.
    p.SizeDifferencesCompare = true;
    p.SizeDifferencesFactor = 3;
    p.SizeDifferencesWarn = true;
    const qint64 size = CopyBlockSize + 4096;
    for (const char* name : {"a.bin", "b.bin"}) {
        QFile src(Src.File(name, "head"));
        ASSERT_TRUE(src.resize(size));
        ASSERT_TRUE(src.open(QIODevice::ReadWrite));
        src.seek(size - 4);
        src.write(name, 4);
        src.close();
        Src.SetTime(name, Day(5));
        if (k.Compressed) {
            // An older version, stored compressed as the destination keeps its files.
            const QString old = Home.File(QStringLiteral("old"), QByteArray(int(size - 8192), 'o'));
            std::int64_t oldSize = size - 8192;
            ASSERT_EQ(TransferNativeFile(old, Dest.Path(name), oldSize, ZlibCompress, AesNone, {}, 0, false,
                                         false, false, {}),
                      0u);
        } else {
            QFile dest(Dest.File(name, "old version"));
            ASSERT_TRUE(dest.resize(size - 8192));
        }
        Dest.SetTime(name, Day(1));
    }
    const QByteArray srcDigest = Digest(Content(Src.Path("a.bin"), false, {}));

    GTEST_FLAG_SET(death_test_style, "fast");
    EXPECT_EXIT(
        {
            Ui.At(
                "ShowCopyProgress", [] { std::raise(SIGKILL); }, k.KillAtBlock);
            Run();
        },
        ::testing::KilledBySignal(SIGKILL), "");
    // What the kill left is read by another program, and by the scan's own read of a stored header.
    for (const char* name : {"a.bin", "b.bin"}) {
        ReadAsAnotherProgram(Dest.Path(name));
        if (k.Compressed) {
            std::int64_t stored = 0;
            cErrorCode code = 0;
            ReadZlHeader(Dest.Path(name), stored, code);
        }
    }
    if (k.SafeCopy) {
        EXPECT_GE(DestNames().size(), 3) << "the temporary file of the copy cut short is there";
    }
    if (k.Compressed) {
        // As after a power loss: the machine started again, so the marks are not relied on; an
        // unopened target is still known as untouched by its size on disk.
        QFile journal(JournalPath());
        ASSERT_TRUE(journal.open(QIODevice::ReadWrite));
        const QByteArray data = JournalOfAnotherBoot(journal.readAll());
        ASSERT_TRUE(data.contains("another-start"));
        journal.seek(0);
        journal.write(data);
        journal.resize(data.size());
    }

    const QString scratch = Home.Path(QStringLiteral("decoded"));
    for (int run = 2; run <= 3; ++run) {
        SCOPED_TRACE(run);
        EXPECT_EQ(Run(), rsSuccess) << LogText().toStdString();
        EXPECT_TRUE(Ui.CheckDialogs.empty()) << "no question about what the kill left";
        EXPECT_EQ(RunCounters.FilesBackward, 0) << LogText().toStdString();
        if (run == 2 && k.KillAtBlock < 3) {
            EXPECT_FALSE(LogText().contains("b.bin was left half written")) << "b.bin was never begun";
        }
        if (run == 2) {
            // In place, the half-written file is copied again; a complete one is not.
            const int expected = k.KillAtBlock == 3 && !k.SafeCopy ? 1 : 2;
            EXPECT_EQ(RunCounters.FilesForward, expected) << LogText().toStdString();
        } else {
            EXPECT_EQ(RunCounters.FilesForward, 0) << LogText().toStdString();
        }
        for (const char* name : {"a.bin", "b.bin"}) {
            SCOPED_TRACE(name);
            EXPECT_EQ(QFileInfo(Src.Path(name)).size(), size);
            EXPECT_EQ(LastWrite(Src.Path(name)), Day(5));
            EXPECT_EQ(Content(Dest.Path(name), k.Compressed, scratch).size(), size);
            EXPECT_EQ(LastWrite(Dest.Path(name)), Day(5));
        }
        EXPECT_EQ(Digest(Content(Dest.Path("a.bin"), k.Compressed, scratch)), srcDigest);
        EXPECT_EQ(Digest(Content(Src.Path("a.bin"), false, {})), srcDigest);
        EXPECT_EQ(DestNames(), QStringList({"a.bin", "b.bin"})) << "no temporary file is left";
    }
    EXPECT_FALSE(QFile::exists(JournalPath())) << "nothing is left in progress";
}

INSTANTIATE_TEST_SUITE_P(Points, RunJournalKill, ::testing::ValuesIn(KillCases), KillName);

// A copy cut short at a tenth of its source's size is not a size difference to ask about (whose answer
// would skip it, run after run): it is copied again, one-way and two-way, and never copied back although
// it is newer.
TEST_F(RunJournal, ATargetCutShortAtATenthIsCopiedAgain)
{
    for (const bool twoWay : {false, true}) {
        SCOPED_TRACE(twoWay);
        cParameters& p = Parameters;
        p.SafeCopy = false;
        p.TouchSrc = twoWay;
        p.OrphanModeB = omLookup;
        p.SizeDifferencesCompare = true;
        p.SizeDifferencesFactor = 3;
        p.SizeDifferencesWarn = true;
        const QString name = twoWay ? "two.txt" : "one.txt";
        Src.FileOfSize(name, 10000);
        Src.SetTime(name, Day(5));
        Dest.FileOfSize(name, 1000);
        Dest.SetTime(name, Day(9)); // the time of the kill
        cJournalEntry e;
        e.Target = Dest.Path(name);
        e.Size = 10000;
        e.Time = FileTimeFromQDateTime(Day(5));
        PlantJournal(FormatJournal({e}));

        EXPECT_EQ(Run(), rsSuccess) << LogText().toStdString();
        EXPECT_TRUE(Ui.CheckDialogs.empty());
        EXPECT_EQ(RunCounters.FilesForward, 1);
        EXPECT_EQ(RunCounters.FilesBackward, 0);
        EXPECT_EQ(Dest.Read(name), Src.Read(name));
        EXPECT_EQ(QFileInfo(Src.Path(name)).size(), 10000);
        EXPECT_TRUE(
            LogText().contains("was left half written by a copy that was cut short; it is copied again"));
        EXPECT_FALSE(QFile::exists(JournalPath()));
        QFile::remove(Src.Path(name));
        QFile::remove(Dest.Path(name));
    }
}

// A target left half written whose source is gone since: nothing is copied over it, so the log never
// says it is copied again; it says what the run does instead (a mirror deletes it; a backup keeps it,
// and a two-way run does not copy it back).
TEST_F(RunJournal, AHalfWrittenOrphanIsNotSaidToBeCopiedAgain)
{
    struct cCase
    {
        const char* Name;
        bool TwoWay;
        cOrphanMode DestOrphans;
        bool Kept;
        const char* Said;
    };
    const cCase cases[] = {
        {"mirror", false, omDelete, false, nullptr},
        {"backup", false, omSkip, true, "it stays as it is, and nothing is copied from it"},
        {"two-way", true, omSkip, true, "it stays as it is, and nothing is copied from it"},
    };
    for (const cCase& k : cases) {
        SCOPED_TRACE(k.Name);
        cParameters& p = Parameters;
        p.SafeCopy = false;
        p.TouchSrc = k.TwoWay;
        p.OrphanModeD2 = k.DestOrphans;
        p.OrphanModeB = omForwardBackward;
        Src.File("kept.txt", "a source that is not empty is no volume away");
        Dest.FileOfSize("gone.txt", 100);
        Dest.SetTime("gone.txt", Day(9));
        cJournalEntry e;
        e.Target = Dest.Path("gone.txt");
        e.Size = 1000;
        e.Time = FileTimeFromQDateTime(Day(5));
        PlantJournal(FormatJournal({e}));

        Run();
        const QString log = LogText().mid(LogText().lastIndexOf("--- BEGIN"));
        EXPECT_FALSE(log.contains("copied again")) << log.toStdString();
        EXPECT_EQ(QFile::exists(Dest.Path("gone.txt")), k.Kept) << log.toStdString();
        EXPECT_FALSE(QFile::exists(Src.Path("gone.txt")));
        if (k.Said) {
            EXPECT_TRUE(log.contains(k.Said)) << log.toStdString();
        }
        QFile::remove(Dest.Path("gone.txt"));
        QFile::remove(JournalPath());
    }
}

// A copy cut off in place on a volume that is not mounted at the next run: its target is not there to be
// judged, and forgetting it would let the half-written file come back with the volume as a newer file
// than its whole source. It stays listed while the folder is away (an empty mount point), and is copied
// again once it is back, never copied back over the source.
TEST_F(RunJournal, AHalfWrittenTargetOnAVolumeThatIsAwayIsJudgedWhenItIsBack)
{
    cParameters& p = Parameters;
    p.SafeCopy = false;
    p.TouchSrc = true;
    p.OrphanModeB = omLookup;
    Src.FileOfSize("big.txt", 10000, 'a');
    Src.SetTime("big.txt", Day(5));
    ASSERT_EQ(Run(), rsSuccess) << LogText().toStdString();
    ASSERT_EQ(QFileInfo(Dest.Path("big.txt")).size(), 10000);

    // The source changed; its copy was cut off at a tenth, at the time of the kill.
    Src.FileOfSize("big.txt", 12000, 'b');
    Src.SetTime("big.txt", Day(6));
    const QByteArray whole = Src.Read("big.txt");
    Dest.FileOfSize("big.txt", 1200, 'b');
    Dest.SetTime("big.txt", Day(9));
    cJournalEntry e;
    e.Target = Dest.Path("big.txt");
    e.Size = 12000;
    e.Time = FileTimeFromQDateTime(Day(6));
    e.HadTarget = true;
    e.OldSize = 10000;
    e.OldTime = FileTimeFromQDateTime(Day(5));
    PlantJournal(FormatJournal({e}));

    // The volume is not mounted: its mount point is an empty folder, twice.
    const QString away = Home.Path(QStringLiteral("volume"));
    ASSERT_TRUE(QDir().rename(Dest.Root(), away));
    ASSERT_TRUE(QDir().mkpath(Dest.Root()));
    for (int run = 2; run <= 3; ++run) {
        SCOPED_TRACE(run);
        Run();
        EXPECT_EQ(Src.Read("big.txt"), whole) << LogText().toStdString();
        EXPECT_EQ(RunCounters.FilesBackward, 0);
        EXPECT_TRUE(QFile::exists(JournalPath())) << "the target is judged when its volume is back";
    }

    // The volume is back with the half-written file.
    ASSERT_TRUE(QDir(Dest.Root()).removeRecursively());
    ASSERT_TRUE(QDir().rename(away, Dest.Root()));
    EXPECT_EQ(Run(), rsSuccess) << LogText().toStdString();
    EXPECT_TRUE(LogText().contains("was left half written by a copy that was cut short; it is copied again"));
    EXPECT_EQ(RunCounters.FilesBackward, 0);
    EXPECT_EQ(RunCounters.FilesForward, 1);
    EXPECT_EQ(Src.Read("big.txt"), whole);
    EXPECT_EQ(Dest.Read("big.txt"), whole);
    EXPECT_EQ(Run(), rsSuccess) << LogText().toStdString();
    EXPECT_EQ(RunCounters.FilesForward + RunCounters.FilesBackward, 0);
    EXPECT_EQ(Src.Read("big.txt"), whole);
    EXPECT_FALSE(QFile::exists(JournalPath()));
}

// A file the journal lists as incomplete whose source is gone is never copied to the other side.
TEST_F(RunJournal, AnIncompleteOrphanIsNeverCopiedBack)
{
    Parameters.TouchSrc = true;
    Parameters.OrphanModeB = omForwardBackward;
    Dest.File("half.txt", "half");
    Dest.SetTime("half.txt", Day(9));
    cJournalEntry e;
    e.Target = Dest.Path("half.txt");
    e.Size = 10;
    e.Time = FileTimeFromQDateTime(Day(5));
    PlantJournal(FormatJournal({e}));
    for (int run = 1; run <= 2; ++run) {
        EXPECT_EQ(Run(), rsSuccess) << LogText().toStdString();
        EXPECT_FALSE(Src.Exists("half.txt")) << run;
        EXPECT_EQ(Dest.Read("half.txt"), "half");
    }
    EXPECT_TRUE(QFile::exists(JournalPath())) << "it stays listed until it is made whole";
}

// Only the journal makes a file the program's own: a user's file named like a temporary file is backed
// up, synchronised and kept like any other, on either side; the one the journal names is removed.
TEST_F(RunJournal, OnlyTemporaryFilesTheJournalNamesAreRemoved)
{
    for (const bool twoWay : {false, true}) {
        SCOPED_TRACE(twoWay);
        Parameters.TouchSrc = twoWay;
        Parameters.OrphanModeB = omLookup;
        Src.File("Cpy12345678.tmp", "the user's, on the source");
        Dest.File("CpyABCDEF01.tmp", "the user's, on the destination");
        Dest.File("Cpy0123ABCD.tmp", "left by a run");
        cJournalEntry e;
        e.Target = Dest.Path("a.txt");
        e.Size = 1;
        e.Time = FileTimeFromQDateTime(Day(5));
        e.Temporary = Dest.Path("Cpy0123ABCD.tmp");
        PlantJournal(FormatJournal({e}));
        for (int run = 1; run <= 2; ++run) {
            SCOPED_TRACE(run);
            EXPECT_EQ(Run(), rsSuccess) << LogText().toStdString();
            EXPECT_FALSE(Dest.Exists("Cpy0123ABCD.tmp"));
            EXPECT_EQ(Src.Read("Cpy12345678.tmp"), "the user's, on the source");
            EXPECT_EQ(Dest.Read("Cpy12345678.tmp"), "the user's, on the source");
            EXPECT_EQ(Dest.Read("CpyABCDEF01.tmp"), "the user's, on the destination");
            EXPECT_EQ(Src.Exists("CpyABCDEF01.tmp"), twoWay);
        }
        EXPECT_EQ(LogText().count("Temporary file deleted:"), twoWay ? 2 : 1);
        for (const char* name : {"Cpy12345678.tmp", "CpyABCDEF01.tmp"}) {
            QFile::remove(Src.Path(name));
            QFile::remove(Dest.Path(name));
        }
    }
}

// A journal that cannot be read whole may have named any file below its roots: nothing is copied
// from one (an error for each, rc 2), the temporary files its lost lines named are not removed, and it
// is kept under its own name until its user deletes it. Its own profile's journal, cut short or with a
// damaged line, and another profile's.
TEST_F(RunJournal, AJournalThatCannotBeReadWholeHoldsCopiesFromWhatItMayName)
{
    struct cCase
    {
        const char* Name;
        bool Own;
        bool Cut; // else one damaged line
    };
    const cCase cases[] = {{"own, cut short", true, true},
                           {"own, a damaged line", true, false},
                           {"another profile's, a damaged line", false, false}};
    for (const cCase& c : cases) {
        SCOPED_TRACE(c.Name);
        Src.File("a.txt", "the user's");
        Dest.File("Cpy00000001.tmp", "named in a whole line");
        Dest.File("Cpy00000002.tmp", "named in the line cut short");
        std::vector<cJournalEntry> entries(2);
        for (int k = 0; k < 2; ++k) {
            entries[k].Target = Dest.Path("b.txt");
            entries[k].Size = 1;
            entries[k].Time = FileTimeFromQDateTime(Day(5));
            entries[k].Temporary = Dest.Path(QStringLiteral("Cpy0000000%1.tmp").arg(k + 1));
        }
        QByteArray journal = FormatJournal(entries, {Src.Root(), Dest.Root()});
        if (c.Cut)
            journal = journal.left(journal.indexOf("Cpy00000002.tmp") + 5);
        else
            journal.replace("Cpy00000002.tmp", "Cpy00000003.tmp");
        const QString planted =
            c.Own ? JournalPath() : QFileInfo(JournalPath()).path() + QStringLiteral("/other-0123.journal");
        QDir().mkpath(QFileInfo(planted).path());
        {
            QFile f(planted);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write(journal);
        }
        for (int run = 1; run <= 2; ++run) {
            SCOPED_TRACE(run);
            EXPECT_EQ(Run(), rsErrors) << LogText().toStdString();
            EXPECT_TRUE(LogText().contains("cannot be read whole")) << LogText().toStdString();
            EXPECT_TRUE(LogText().contains("a.txt not copied: the journal of writes in progress"));
            EXPECT_FALSE(Dest.Exists("a.txt"));
            EXPECT_EQ(Dest.Read("Cpy00000002.tmp"), "named in the line cut short");
        }
        EXPECT_EQ(Dest.Exists("Cpy00000001.tmp"), !c.Own) << "a whole line of its own journal is acted on";
        // The user deletes the journals that cannot be read whole, once the files are checked.
        const QStringList kept = QDir(QFileInfo(planted).path()).entryList({"*.journal"}, QDir::Files);
        EXPECT_EQ(kept.size(), 1) << kept.join(' ').toStdString();
        for (const QString& name : kept)
            QFile::remove(QFileInfo(planted).path() + u'/' + name);
        EXPECT_EQ(Run(), rsSuccess) << LogText().toStdString();
        EXPECT_EQ(Dest.Read("a.txt"), "the user's");
        for (const char* name : {"a.txt", "Cpy00000001.tmp", "Cpy00000002.tmp"}) {
            QFile::remove(Src.Path(name));
            QFile::remove(Dest.Path(name));
        }
    }
}

// A journal that is no journal at all makes the program remove nothing, and says so.
TEST_F(RunJournal, AnUnreadableJournalRemovesNothing)
{
    Dest.File("Cpy00000002.tmp", "someone's");
    PlantJournal(QByteArray("\0\0\0\0W 1 2 - - ", 14) + Dest.Path("Cpy00000002.tmp").toUtf8());
    EXPECT_EQ(Run(), rsErrors) << LogText().toStdString();
    EXPECT_TRUE(LogText().contains("ERROR: The journal of writes in progress")) << LogText().toStdString();
    EXPECT_TRUE(LogText().contains("cannot be read; nothing is removed for it"));
    EXPECT_EQ(Dest.Read("Cpy00000002.tmp"), "someone's");
}

// A kill leaves the batch recorded ahead: a listed target the run never began is the user's, and an
// edit of it made after the kill is judged like any other change (here: copied to the other side as
// the newer file), while the target whose write began is copied again, never back.
TEST_F(RunJournal, ATargetTheKilledRunNeverBeganIsJudgedLikeAnyOtherFile)
{
    cParameters& p = Parameters;
    p.SafeCopy = false;
    p.TouchSrc = true;
    p.OrphanModeB = omLookup;
    for (const char* name : {"begun.txt", "reached.txt"}) {
        Src.File(name, "the source's version, day 5");
        Src.SetTime(name, Day(5));
    }
    ASSERT_EQ(Run(), rsSuccess) << LogText().toStdString();
    // The source changed; the next run was killed after its batch was recorded, during its first copy.
    for (const char* name : {"begun.txt", "reached.txt"}) {
        Src.File(name, "the source's version, day 6, longer");
        Src.SetTime(name, Day(6));
    }
    std::vector<cJournalEntry> batch(2);
    for (int k = 0; k < 2; ++k) {
        const QString name = k == 0 ? "begun.txt" : "reached.txt";
        batch[k].Target = Dest.Path(name);
        batch[k].Size = 35;
        batch[k].Time = FileTimeFromQDateTime(Day(6));
        batch[k].HadTarget = true;
        batch[k].OldSize = 27;
        batch[k].OldTime = FileTimeFromQDateTime(Day(5));
        batch[k].Begun = k == 0;
    }
    Dest.File("begun.txt", "the source's");
    Dest.SetTime("begun.txt", Day(9));
    PlantJournal(FormatJournal(batch, {Src.Root(), Dest.Root()}));
    // After the kill, the user edits the file the run never reached.
    Dest.File("reached.txt", "the user's edit after the kill");
    Dest.SetTime("reached.txt", Day(10));

    Run();
    EXPECT_FALSE(LogText().contains("reached.txt was left half written")) << LogText().toStdString();
    EXPECT_TRUE(LogText().contains("begun.txt was left half written"));
    EXPECT_EQ(Dest.Read("reached.txt"), "the user's edit after the kill");
    EXPECT_EQ(Src.Read("begun.txt"), "the source's version, day 6, longer");
    EXPECT_EQ(Dest.Read("begun.txt"), "the source's version, day 6, longer");
}

// Two profiles write one folder. A copy of the other profile cut short there is never copied back by
// this one: judged from the other's journal, it is copied again, and that journal forgets it. While a
// run of the other profile is going on, what its journal names is not copied from at all.
TEST_F(RunJournal, AFragmentLeftByAnotherProfileNeverWins)
{
    cParameters& p = Parameters;
    p.SafeCopy = false;
    p.TouchSrc = true;
    p.OrphanModeB = omLookup;
    for (const bool live : {true, false}) {
        SCOPED_TRACE(live);
        const QString name = live ? "live.txt" : "whole.txt";
        Src.File(name, "the whole file, day 5");
        Src.SetTime(name, Day(5));
        ASSERT_EQ(Run(), rsSuccess) << LogText().toStdString();
        // The other profile's copy of an older version into the same folder was cut short.
        Dest.File(name, "the whole file, d");
        Dest.SetTime(name, Day(9)); // the time of the kill: newer
        cJournalEntry e;
        e.Target = Dest.Path(name);
        e.Size = 99;
        e.Time = FileTimeFromQDateTime(Day(4));
        const QString other = QFileInfo(JournalPath()).path() + QStringLiteral("/other-0123.journal");
        cJournalFile running;
        ASSERT_EQ(running.Open(other), 0u);
        ASSERT_EQ(running.Replace({e}, {Home.Path("elsewhere"), Dest.Root()}, false), 0u);
        if (!live)
            running.Close();

        const int rc = Run();
        EXPECT_EQ(Src.Read(name), "the whole file, day 5") << LogText().toStdString();
        EXPECT_EQ(RunCounters.FilesBackward, 0);
        if (live) {
            EXPECT_EQ(rc, rsErrors);
            EXPECT_TRUE(LogText().contains(name + " not copied: a run of another profile is writing it"))
                << LogText().toStdString();
            running.Close();
        } else {
            EXPECT_EQ(rc, rsSuccess) << LogText().toStdString();
            EXPECT_TRUE(LogText().contains(name + " was left half written"));
            EXPECT_EQ(Dest.Read(name), "the whole file, day 5");
            EXPECT_FALSE(QFile::exists(other)) << "the other journal forgets what this run made whole";
            EXPECT_EQ(Run(), rsSuccess);
            EXPECT_EQ(RunCounters.FilesForward + RunCounters.FilesBackward, 0);
        }
        QFile::remove(other);
    }
}

// A journal that cannot be kept (a link, a folder, a FIFO, another user's file at its name, a file at
// its folder's name, a full volume) stops the run before anything is written, and says what is in the
// way by its path on this system and what to do, in the log and on the standard error. What a link
// points to stays as it was.
TEST_F(RunJournal, NothingIsWrittenWithoutAJournal)
{
    enum class cWay
    {
        Link,
        Folder,
        Fifo,
        OtherUser,
        FileAtFolder,
        Full,
    };
    const struct
    {
        const char* Name;
        cWay Way;
        const char* Said; // after the path of what is in the way
    } cases[] = {
        {"a link", cWay::Link,
         " is a symbolic link where this file belongs, which is never followed: remove it"},
        {"a folder", cWay::Folder, " is a folder where this file belongs: remove it or move it elsewhere"},
        {"a FIFO", cWay::Fifo,
         " is a special file (a FIFO, socket or device) where this file belongs: remove it"},
        {"another user's file", cWay::OtherUser, " belongs to the user "},
        {"a file at its folder's name", cWay::FileAtFolder,
         " is a file where the folder of this profile's run state belongs: remove it or rename it"},
        {"a full volume", cWay::Full, " is full: free room on it"},
    };
    Src.File("a.txt", "a");
    const QString elsewhere = Home.File("elsewhere", "someone's");
    const QString journal = JournalPath();
    const QString folder = QFileInfo(journal).path();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        QDir(folder).removeRecursively();
        QFile::remove(folder);
        QDir().mkpath(folder);
        QString inTheWay = journal;
        switch (c.Way) {
        case cWay::Link:
            ASSERT_EQ(
                ::symlink(QFile::encodeName(elsewhere).constData(), QFile::encodeName(journal).constData()),
                0);
            break;
        case cWay::Folder:
            QDir().mkpath(journal + "/inside");
            break;
        case cWay::Fifo:
            ASSERT_EQ(::mkfifo(QFile::encodeName(journal).constData(), 0600), 0);
            break;
        case cWay::OtherUser:
            if (::geteuid() != 0)
                continue; // only root can give a file away
            Home.File(QFileInfo(journal).absoluteFilePath().mid(Home.Root().size() + 1), "");
            ASSERT_EQ(::chown(QFile::encodeName(journal).constData(), 65534, 65534), 0);
            break;
        case cWay::FileAtFolder:
            QDir(folder).removeRecursively();
            Home.File(folder.mid(Home.Root().size() + 1), "a file");
            inTheWay = folder;
            break;
        case cWay::Full:
            Faults.JournalCut(0, ec::DiskFull);
            inTheWay = "The volume that holds " + folder;
            break;
        }
        ::testing::internal::CaptureStderr();
        EXPECT_EQ(Run(), rsErrors);
        const std::string err = ::testing::internal::GetCapturedStderr();
        ClearFaults();
        const QString log = LastRunLog();
        SCOPED_TRACE(log.toStdString());
        EXPECT_TRUE(log.contains("ERROR: The journal of writes in progress " + journal +
                                 " cannot be kept, so nothing is written"));
        EXPECT_TRUE(log.contains(inTheWay + c.Said));
        EXPECT_NE(err.find((inTheWay + c.Said).toStdString()), std::string::npos) << err;
        EXPECT_FALSE(Dest.Exists("a.txt"));
        EXPECT_EQ(Home.Read("elsewhere"), "someone's");
    }
}

// A kill while the journal wrote its next batch left that batch torn after the one before: the torn
// batch is dropped (none of its copies began), what the batch before marked as begun is copied again,
// and the run goes on by itself: no error, nothing held, nothing on the standard error.
TEST_F(RunJournal, ABatchCutOffAsItWasWrittenIsDroppedAndTheRunGoesOn)
{
    Parameters.SafeCopy = false;
    Src.File("begun.txt", "the whole file, day 5");
    Src.SetTime("begun.txt", Day(5));
    Dest.File("begun.txt", "the wh");
    Dest.SetTime("begun.txt", Day(9)); // the time of the kill
    cJournalEntry begun;
    begun.Target = Dest.Path("begun.txt");
    begun.Size = 21;
    begun.Time = FileTimeFromQDateTime(Day(5));
    begun.Begun = true;
    std::vector<cJournalEntry> next{begun};
    for (int k = 0; k < 3000; ++k) {
        cJournalEntry e = begun;
        e.Target = Dest.Path(QStringLiteral("never%1.txt").arg(k));
        e.Begun = false;
        next.push_back(e);
    }
    QDir().mkpath(QFileInfo(JournalPath()).path());
    QByteArray first;
    QByteArray second;
    {
        cJournalFile file;
        ASSERT_EQ(file.Open(JournalPath()), 0u);
        ASSERT_EQ(file.Replace({begun}, {Dest.Root()}, true), 0u);
        ASSERT_EQ(file.ReadAll(first), 0u);
        ASSERT_EQ(file.Replace(next, {Dest.Root()}, true), 0u);
        ASSERT_EQ(file.ReadAll(second), 0u);
    }
    cJournalContent written;
    ASSERT_TRUE(ParseJournal(second, written));
    ASSERT_EQ(written.From, first.size()) << "the second batch went after the first";
    // Killed half-way through the second batch's write, before its header was written.
    PlantJournal(first.left(128) + second.mid(128, (written.From + written.To) / 2 - 128));

    ::testing::internal::CaptureStderr();
    const int rc = Run();
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(rc, rsSuccess) << LogText().toStdString();
    EXPECT_EQ(err, "");
    EXPECT_FALSE(LogText().contains("cannot be read whole")) << LogText().toStdString();
    EXPECT_TRUE(LogText().contains("begun.txt was left half written by a copy that was cut short; it is copied again"));
    EXPECT_EQ(Dest.Read("begun.txt"), "the whole file, day 5");
    EXPECT_EQ(QDir(QFileInfo(JournalPath()).path()).entryList({"*.journal"}, QDir::Files), QStringList());
    EXPECT_EQ(Run(), rsSuccess);
    EXPECT_EQ(RunCounters.FilesForward, 0);
}

// A one-way run's journal names only the side it writes: a damaged journal of another profile that
// backs up the same source elsewhere holds nothing of this run.
TEST_F(RunJournal, AOneWayJournalNamesOnlyTheSideItWrites)
{
    Src.File("a.txt", "a");
    QStringList roots;
    Ui.At("ShowCopyProgress", [&] {
        QFile f(JournalPath());
        cJournalContent read;
        if (f.open(QIODevice::ReadOnly) && ParseJournal(f.readAll(), read))
            roots = read.Roots;
    });
    ASSERT_EQ(Run(), rsSuccess) << LogText().toStdString();
    EXPECT_EQ(roots, QStringList({QDir::cleanPath(Dest.Root())}));

    cJournalEntry e;
    e.Target = Home.Path("elsewhere/b.txt");
    e.Size = 1;
    e.Time = FileTimeFromQDateTime(Day(5));
    const QByteArray other = FormatJournal({e, e}, {Home.Path("elsewhere")});
    const QString planted = QFileInfo(JournalPath()).path() + QStringLiteral("/other-0123.journal");
    {
        QFile f(planted);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(other.left(other.lastIndexOf("W ") + 10));
    }
    Src.File("b.txt", "b");
    EXPECT_EQ(Run(), rsSuccess) << LogText().toStdString();
    EXPECT_EQ(Dest.Read("b.txt"), "b");
    EXPECT_FALSE(LogText().contains("cannot be read whole"));
}

// A one-way run's own journal damaged with its roots lost (kept aside by the first run after it, and
// found there by every run after that) holds only the side the run writes: what is new or changed in
// the source is backed up, run after run.
TEST_F(RunJournal, ADamagedJournalOfAOneWayRunNeverHoldsItsSource)
{
    cJournalEntry e;
    e.Target = Dest.Path("gone.txt");
    e.Size = 1;
    e.Time = FileTimeFromQDateTime(Day(5));
    QByteArray damaged = FormatJournal({e}, {Dest.Root()});
    damaged.replace("R 1 ", "R 1x"); // the line of roots no longer reads
    PlantJournal(damaged);
    for (int run = 1; run <= 3; ++run) {
        SCOPED_TRACE(run);
        const QString name = QStringLiteral("new%1.txt").arg(run);
        Src.File(name, "new");
        Run();
        const QString log = LastRunLog();
        EXPECT_EQ(Dest.Read(name), "new") << log.toStdString();
        EXPECT_FALSE(log.contains("not copied")) << log.toStdString();
    }
}

// A journal damaged from outside (cut short): the target it still names as begun, a 0-byte fragment
// newer than its source, is the program's own and is copied again, as after a kill; what it can no
// longer name below its folders is held (not copied from, not offered as a conflict to decide). The
// log and the standard error say which journal, which folders and which files, each once.
TEST_F(RunJournal, ADamagedJournalCopiesAgainWhatItNamesAndHoldsOnlyTheRest)
{
    cParameters& p = Parameters;
    p.SafeCopy = false;
    p.TouchSrc = true;
    p.SizeDifferencesCompare = true;
    p.SizeDifferencesFactor = 3;
    p.SizeDifferencesWarn = true;
    Src.File("named.txt", "the whole file, day 5");
    Src.File("other.txt", "the source's other file");
    Dest.File("named.txt", "");
    Dest.File("other.txt", "the oth");
    for (const char* name : {"named.txt", "other.txt"}) {
        Src.SetTime(name, Day(5));
        Dest.SetTime(name, Day(9));
    }
    std::vector<cJournalEntry> entries(2);
    for (int k = 0; k < 2; ++k) {
        entries[k].Target = Dest.Path(k == 0 ? "named.txt" : "other.txt");
        entries[k].Size = k == 0 ? 21 : 23;
        entries[k].Time = FileTimeFromQDateTime(Day(5));
        entries[k].Begun = true;
    }
    const QByteArray whole = FormatJournal(entries, {Src.Root(), Dest.Root()});
    PlantJournal(whole.left(whole.indexOf("other.txt")));

    for (int run = 1; run <= 2; ++run) {
        SCOPED_TRACE(run);
        ::testing::internal::CaptureStderr();
        const int rc = Run();
        const QString err = QString::fromStdString(::testing::internal::GetCapturedStderr());
        const QString log = LogText().mid(LogText().lastIndexOf("--- BEGIN")); // this run's
        EXPECT_EQ(rc, rsErrors) << log.toStdString();
        EXPECT_EQ(Dest.Read("named.txt"), "the whole file, day 5");
        EXPECT_EQ(Src.Read("other.txt"), "the source's other file");
        EXPECT_EQ(Dest.Read("other.txt"), "the oth");
        EXPECT_TRUE(Ui.CheckDialogs.empty()) << "nothing held is a question";
        EXPECT_FALSE(log.contains("named.txt not copied")) << log.toStdString();
        EXPECT_TRUE(log.contains("other.txt not copied: the journal of writes in progress"));
        const QStringList holds = log.split(u'\n').filter("ERROR: The journal of writes in progress");
        ASSERT_EQ(holds.size(), 1) << log.toStdString();
        EXPECT_EQ(holds[0].count("cannot be read whole"), 1) << holds[0].toStdString();
        EXPECT_EQ(holds[0].count("damaged"), 1) << "the name it was kept under";
        EXPECT_TRUE(holds[0].contains(DisplayName(FromNativePath(Dest.Root())))) << holds[0].toStdString();
        EXPECT_TRUE(holds[0].contains("(1 in all)") && holds[0].contains("named.txt"));
        EXPECT_TRUE(err.contains("cannot be read whole") && err.contains("named.txt")) << err.toStdString();
        if (run == 1) {
            EXPECT_TRUE(log.contains("named.txt was left half written by a copy that was cut short; it is copied again"));
            EXPECT_EQ(RunCounters.FilesForward, 1);
        }
    }
}
