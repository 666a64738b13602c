#include "platform/WriteJournal.h"
#include "platform/FaultInjection.h"
#include "support/JournalBytes.h"
#include "support/TempTree.h"

#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <thread>

#include <dirent.h>
#include <fcntl.h>
#include <csignal>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

// The journal of writes in progress: its lines, a journal cut short or damaged, the judgement of a
// listed target, and the file itself.

namespace {
// This start of the machine, as the journal's header names it.
QByteArray BootId()
{
    QFile f(QStringLiteral("/proc/sys/kernel/random/boot_id"));
    return f.open(QIODevice::ReadOnly) ? f.readAll().trimmed() : QByteArray("unknown");
}

// How many descriptors of this process have the file open.
int DescriptorsOf(const struct stat& file)
{
    int n = 0;
    DIR* dir = ::opendir("/proc/self/fd");
    if (!dir)
        return 0;
    while (const dirent* entry = ::readdir(dir)) {
        struct stat st
        {
        };
        if (entry->d_name[0] != '.' && ::fstatat(::dirfd(dir), entry->d_name, &st, 0) == 0 &&
            st.st_dev == file.st_dev && st.st_ino == file.st_ino)
            ++n;
    }
    ::closedir(dir);
    return n;
}

// Written by hand: the header (this start of the machine, content 1 in force; its check value made for
// the boot id), padded to 128 bytes; content 1: the roots, two writes (one in place to a new file, one
// through a temporary file over an existing compressed target, whose size is not known ahead), each
// line with its FNV-1a check value in hex, then the marks (neither begun).
QByteArray Golden()
{
    const QByteArray header = "Nerolt7 journal 3 boot 1 00000000";
    return JournalOfAnotherBoot(header + QByteArray(127 - header.size(), ' ') +
                                    "\n"
                                    "R 1 /d /s a9093d29\n"
                                    "W 11 133500000000000000 - - /d/new.txt - 2de12ce7\n"
                                    "W -1 133500000000000000 5 133400000000000000 /d/a%20b.txt /d/Cpy0123ABCD.tmp ba54224b\n"
                                    "end 1 2 d80f6eef\n"
                                    "B ..\n",
                                BootId());
}

// The second form, as the previous version wrote it (one content, no header of its own).
QByteArray GoldenSecondForm()
{
    return "Nerolt7 journal 2 " + BootId() +
           "\n"
           "R /d /s ed810be6\n"
           "W 11 133500000000000000 - - /d/new.txt - 2de12ce7\n"
           "W -1 133500000000000000 5 133400000000000000 /d/a%20b.txt /d/Cpy0123ABCD.tmp ba54224b\n"
           "end 2 cd85aae4\n"
           "B .+\n";
}

// The first form, as the previous version wrote it (a CRC-16 per line, no roots, no marks).
const QByteArray GoldenFirstForm =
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
    a.Begun = false;
    cJournalEntry b;
    b.Target = "/d/a b.txt";
    b.Size = -1;
    b.Time = FileTime(133500000000000000);
    b.HadTarget = true;
    b.OldSize = 5;
    b.OldTime = FileTime(133400000000000000);
    b.Temporary = "/d/Cpy0123ABCD.tmp";
    b.Begun = false;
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
    EXPECT_EQ(a.Begun, b.Begun);
}
} // namespace

TEST(WriteJournal, LinesAsWrittenByHand)
{
    EXPECT_EQ(FormatJournal(GoldenEntries(), {"/d", "/s"}), Golden());
    cJournalContent read;
    ASSERT_TRUE(ParseJournal(Golden(), read));
    EXPECT_TRUE(read.Whole);
    EXPECT_EQ(read.SameBoot, BootId() != "unknown");
    EXPECT_EQ(read.Roots, QStringList({"/d", "/s"}));
    ASSERT_EQ(read.Entries.size(), 2u);
    ExpectSame(read.Entries[0], GoldenEntries()[0]);
    ExpectSame(read.Entries[1], GoldenEntries()[1]);
    EXPECT_EQ(read.From, 128);
    EXPECT_EQ(read.To, Golden().size());
}

// A journal the previous version left (a user upgrading after a kill) is read as it was, marks and all.
TEST(WriteJournal, TheSecondFormIsReadAsBefore)
{
    cJournalContent read;
    ASSERT_TRUE(ParseJournal(GoldenSecondForm(), read));
    EXPECT_TRUE(read.Whole);
    EXPECT_EQ(read.Roots, QStringList({"/d", "/s"}));
    ASSERT_EQ(read.Entries.size(), 2u);
    ExpectSame(read.Entries[0], GoldenEntries()[0]);
    cJournalEntry begun = GoldenEntries()[1];
    begun.Begun = true;
    ExpectSame(read.Entries[1], begun);
}

// A journal left by the previous version (a user upgrading after a kill) is read whole; every write it
// lists may have begun.
TEST(WriteJournal, TheFirstFormIsReadAsBegun)
{
    cJournalContent read;
    ASSERT_TRUE(ParseJournal(GoldenFirstForm, read));
    EXPECT_TRUE(read.Whole);
    EXPECT_TRUE(read.Roots.isEmpty());
    ASSERT_EQ(read.Entries.size(), 2u);
    for (std::size_t k = 0; k < 2; ++k) {
        cJournalEntry expected = GoldenEntries()[k];
        expected.Begun = true;
        ExpectSame(read.Entries[k], expected);
    }
    QByteArray damaged = GoldenFirstForm;
    damaged.replace("/d/new.txt", "/d/old.txt");
    ASSERT_TRUE(ParseJournal(damaged, read));
    EXPECT_FALSE(read.Whole);
}

// A kill or a power loss can cut the file anywhere: every line written whole is read, no other; it is
// whole only with its last byte (the end of its marks); a file without its header is no journal
// (nothing in it is acted on).
TEST(WriteJournal, AJournalCutShortGivesTheLinesWrittenWhole)
{
    const QByteArray golden = Golden();
    // Up to the number the header names, it could be the first write of a file cut off in its header,
    // which names nothing yet.
    const qsizetype number = golden.indexOf(" 1 ") + 1;
    const qsizetype firstEnd = golden.indexOf('\n', golden.indexOf("W 11"));
    const qsizetype secondEnd = golden.indexOf('\n', firstEnd + 1);
    for (qsizetype cut = 0; cut <= golden.size(); ++cut) {
        SCOPED_TRACE(cut);
        cJournalContent read;
        const bool journal = ParseJournal(golden.left(cut), read);
        EXPECT_EQ(journal, cut > 0);
        const std::size_t whole = cut >= secondEnd ? 2 : cut >= firstEnd ? 1 : 0;
        EXPECT_EQ(read.Entries.size(), whole);
        EXPECT_EQ(read.Whole, cut == golden.size() || (cut > 0 && cut <= number));
    }
}

TEST(WriteJournal, ADamagedLineMakesItNotWhole)
{
    struct cCase
    {
        const char* Name;
        QByteArray From;
        QByteArray To;
        std::size_t Entries;
        bool Roots;
    };
    // A content whose first line does not read is not found at all: nothing of it is named.
    const cCase cases[] = {
        {"a path", "/d/new.txt", "/d/old.txt", 1, true},
        {"a check value", "2de12ce7", "2de12ce8", 1, true},
        {"the roots", "R 1 /d /s", "R 1 /d /x", 0, false},
        {"the count of entries", "end 1 2", "end 1 3", 2, true},
    };
    for (const cCase& c : cases) {
        SCOPED_TRACE(c.Name);
        QByteArray damaged = Golden();
        damaged.replace(c.From, c.To);
        cJournalContent read;
        ASSERT_TRUE(ParseJournal(damaged, read));
        EXPECT_FALSE(read.Whole);
        EXPECT_EQ(read.Entries.size(), c.Entries);
        EXPECT_EQ(read.Roots.isEmpty(), !c.Roots);
    }
    cJournalContent read;
    EXPECT_FALSE(ParseJournal("W 11 133500000000000000 - - /d/new.txt - 2de12ce7\n", read));
    EXPECT_FALSE(ParseJournal(QByteArray(), read));
    EXPECT_FALSE(ParseJournal(QByteArray(4096, '\0'), read));
    EXPECT_TRUE(read.Entries.empty());
}

// The marks say which writes began; without them (cut off, or not of the right length) every write may
// have.
TEST(WriteJournal, TheMarksSayWhichWritesBegan)
{
    const QByteArray golden = Golden();
    const struct
    {
        QByteArray Marks;
        bool First;
        bool Second;
    } cases[] = {{"B ..\n", false, false},
                 {"B .+\n", false, true},
                 {"B ++\n", true, true},
                 {"B .\n", true, true},
                 {"", true, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Marks.toStdString());
        cJournalContent read;
        ASSERT_TRUE(ParseJournal(golden.left(golden.indexOf("B ")) + c.Marks, read));
        ASSERT_EQ(read.Entries.size(), 2u);
        EXPECT_EQ(read.Entries[0].Begun, c.First);
        EXPECT_EQ(read.Entries[1].Begun, c.Second);
    }
}

// Names that are not UTF-8, and names with spaces or line ends, come back byte for byte.
TEST(WriteJournal, AnyNameComesBack)
{
    cJournalEntry e;
    e.Target = QStringLiteral("/d/line\nend and space ") + QChar(0xF0FF) + QStringLiteral("%.txt");
    e.Time = FileTime(133500000000000000);
    e.Size = 0;
    cJournalContent read;
    ASSERT_TRUE(ParseJournal(FormatJournal({e}, {e.Target}), read));
    ASSERT_EQ(read.Entries.size(), 1u);
    EXPECT_EQ(read.Entries[0].Target, e.Target);
    EXPECT_EQ(read.Roots, QStringList({e.Target}));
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

// A mark is only as durable as the system's cache: after a restart of the machine a write without its
// mark may still have begun, unless its target was changed after the start (by its user).
TEST(WriteJournal, AfterARestartAWriteWithoutItsMarkMayHaveBegun)
{
    TempTree tree;
    const QString before = tree.File("before.txt", "cut short before the restart");
    const QString after = tree.File("after.txt", "edited since the restart");
    const timespec old[2] = {{0, UTIME_OMIT}, {946684800, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(before).constData(), old, 0), 0);
    struct cCase
    {
        QString Target;
        bool Begun;
        bool SameBoot;
        bool MayHave;
    };
    const cCase cases[] = {
        {before, true, true, true},   {before, false, true, false}, {before, false, false, true},
        {after, false, false, false}, {after, true, false, true},
    };
    for (const cCase& c : cases) {
        SCOPED_TRACE(c.Target.toStdString() + (c.Begun ? " begun" : "") + (c.SameBoot ? " same boot" : ""));
        cJournalEntry e;
        e.Target = c.Target;
        e.Begun = c.Begun;
        EXPECT_EQ(JournalWriteMayHaveBegun(e, c.SameBoot), c.MayHave);
    }
}

// A mark is in the file the moment it is made: a run killed right after marking leaves it there, for
// marks on either side of a page of the file and for a content that replaced a longer one.
TEST(WriteJournal, AMarkOutlivesAKillOfItsRun)
{
    TempTree tree;
    const QString path = tree.Path("Run state/p.journal");
    std::vector<cJournalEntry> many;
    for (int k = 0; k < 6000; ++k) {
        cJournalEntry e = GoldenEntries()[0];
        e.Target = QStringLiteral("/d/f%1.txt").arg(k);
        many.push_back(e);
    }
    const std::vector<std::size_t> marked{0, 4095, 4096, 4999};
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        cJournalFile file;
        bool ok = file.Open(path) == 0 && file.Replace(many, {}, true) == 0 && file.MarkBegun(7, many.size()) == 0;
        // The next batch's content is shorter: its marks are at other places.
        many.resize(5000);
        ok = ok && file.Replace(many, {}, false) == 0;
        for (std::size_t k : marked)
            ok = ok && file.MarkBegun(k, many.size()) == 0;
        if (!ok)
            ::_exit(1);
        ::raise(SIGKILL);
        ::_exit(2);
    }
    many.resize(5000);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;
    QFile written(path);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    cJournalContent read;
    ASSERT_TRUE(ParseJournal(written.readAll(), read));
    ASSERT_EQ(read.Entries.size(), many.size());
    for (std::size_t k = 0; k < read.Entries.size(); ++k)
        EXPECT_EQ(read.Entries[k].Begun, std::find(marked.begin(), marked.end(), k) != marked.end()) << k;
    cJournalFile file;
    EXPECT_EQ(file.MarkBegun(0, 1), ec::InvalidHandle) << "no content, no mark";
}

namespace {

// A batch of the given number of files, named /d/f<from>.txt on, of the golden entries in turn.
std::vector<cJournalEntry> NumberedBatch(int files, int from)
{
    std::vector<cJournalEntry> entries;
    for (int k = 0; k < files; ++k) {
        cJournalEntry e = GoldenEntries()[k % 2];
        e.Target = QStringLiteral("/d/f%1.txt").arg(from + k);
        entries.push_back(e);
    }
    return entries;
}

} // namespace

// A batch is never written over the content in force: cut off anywhere while it is written (a kill
// between pages, or a power cut), the file still reads whole as the content before it, marks and all,
// and the torn batch (none of whose copies began) is dropped. Batches of different sizes go before
// and after the one in force, and the file stays within twice the largest.
TEST(WriteJournal, ABatchCutOffAsItIsWrittenLeavesTheOneBefore)
{
    TempTree tree;
    const QString path = tree.Path("Run state/p.journal");
    const auto batch = NumberedBatch;
    const auto bytes = [&path] {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    cJournalFile file;
    ASSERT_EQ(file.Open(path), 0u);
    QByteArray before = bytes();
    std::vector<cJournalEntry> inForce;
    const int sizes[] = {40, 90, 30, 30, 200, 10, 10};
    for (int round = 0; round < int(std::size(sizes)); ++round) {
        SCOPED_TRACE(round);
        const std::vector<cJournalEntry> next = batch(sizes[round], round * 1000);
        ASSERT_EQ(file.Replace(next, {"/d"}, round % 2 == 0), 0u);
        ASSERT_EQ(file.MarkBegun(1, next.size()), 0u);
        const QByteArray after = bytes();
        cJournalContent read;
        ASSERT_TRUE(ParseJournal(after, read));
        ASSERT_TRUE(read.Whole);
        ASSERT_EQ(read.Entries.size(), next.size());
        EXPECT_EQ(read.Entries[1].Target, next[1].Target);
        EXPECT_TRUE(read.Entries[1].Begun);
        EXPECT_FALSE(read.Entries[2].Begun);
        EXPECT_LE(after.size(), 128 + 2 * 200 * 100) << "the file keeps at most two contents";
        // The new content cut off at every few bytes, the header still naming the one before (or none).
        for (qsizetype cut = read.From; cut < read.To; cut += 37) {
            QByteArray torn = before.leftJustified(std::max(before.size(), cut), '\0');
            torn.replace(read.From, cut - read.From, after.mid(read.From, cut - read.From));
            if (before.isEmpty())
                torn.replace(0, 128, after.left(128).replace(" 1 ", " 0 ")); // written with the content
            cJournalContent left;
            ASSERT_TRUE(ParseJournal(before.isEmpty() ? JournalOfAnotherBoot(torn, BootId()) : torn, left))
                << cut;
            EXPECT_TRUE(left.Whole) << cut;
            ASSERT_EQ(left.Entries.size(), inForce.size()) << cut;
            if (!inForce.empty()) {
                EXPECT_EQ(left.Entries[1].Target, inForce[1].Target);
                EXPECT_TRUE(left.Entries[1].Begun);
            }
        }
        before = after;
        inForce = next;
    }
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
        // Read by a run of another profile, which sees it in use and does not take it.
        cJournalFile reader;
        bool inUse = false;
        ASSERT_EQ(reader.OpenToRead(path, inUse), 0u);
        EXPECT_TRUE(inUse);
        reader.Close();
        ASSERT_EQ(file.Replace(GoldenEntries(), {}, true), 0u);
        ASSERT_EQ(file.MarkBegun(1, 2), 0u);
        QByteArray marked;
        ASSERT_EQ(file.ReadAll(marked), 0u);
        cJournalContent read;
        ASSERT_TRUE(ParseJournal(marked, read));
        ASSERT_EQ(read.Entries.size(), 2u);
        EXPECT_FALSE(read.Entries[0].Begun);
        EXPECT_TRUE(read.Entries[1].Begun);
        ASSERT_EQ(file.ReplaceBytes("short", false), 0u);
        QByteArray data;
        ASSERT_EQ(file.ReadAll(data), 0u);
        EXPECT_EQ(data, "short");
        file.Close();
        ASSERT_EQ(reader.OpenToRead(path, inUse), 0u);
        EXPECT_FALSE(inUse);
        ASSERT_EQ(file.Open(path), 0u) << "a reader takes no lock";
        file.Remove();
        EXPECT_FALSE(QFile::exists(path));
    }
    const QString elsewhere = tree.File("elsewhere", "someone's");
    ASSERT_EQ(::symlink(QFile::encodeName(elsewhere).constData(), QFile::encodeName(path).constData()), 0);
    cJournalFile file;
    EXPECT_EQ(file.Open(path), ec::StoppedOnSymlink);
    EXPECT_EQ(tree.Read("elsewhere"), "someone's");
}

// A run that waits for the journal while the run holding it removes it at its end, or while the file is
// renamed away, takes the file the name reaches afterwards: a journal kept in a file without that name
// would be lost with a kill, and two runs would each hold a lock of their own.
TEST(WriteJournal, AWaitingRunHoldsTheFileTheNameReaches)
{
    for (const bool removed : {true, false}) {
        SCOPED_TRACE(removed ? "removed" : "renamed");
        TempTree tree;
        const QString path = tree.Path("settings/Run state/p.journal");
        const QByteArray bytes = QFile::encodeName(path);
        cJournalFile holder;
        ASSERT_EQ(holder.Open(path), 0u);
        ASSERT_EQ(holder.ReplaceBytes("held", true), 0u);
        struct stat held
        {
        };
        ASSERT_EQ(::stat(bytes.constData(), &held), 0);
        cJournalFile waiter;
        cErrorCode opened = ec::InvalidHandle;
        std::thread run([&] { opened = waiter.Open(path); });
        // The waiter has the held file open: it waits for the lock.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (DescriptorsOf(held) < 2 && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        const bool waiting = DescriptorsOf(held) >= 2;
        if (removed) {
            holder.Remove();
        } else {
            EXPECT_EQ(::rename(bytes.constData(), QFile::encodeName(tree.Path("settings/aside")).constData()), 0);
            holder.Close();
        }
        run.join();
        ASSERT_TRUE(waiting);
        ASSERT_EQ(opened, 0u);
        ASSERT_EQ(waiter.ReplaceBytes("mine", true), 0u);
        EXPECT_EQ(tree.Read("settings/Run state/p.journal"), "mine");
        if (!removed) {
            EXPECT_EQ(tree.Read("settings/aside"), "held");
        }
        cJournalFile reader;
        bool inUse = false;
        ASSERT_EQ(reader.OpenToRead(path, inUse), 0u);
        EXPECT_TRUE(inUse);
    }
}

namespace {
QStringList TargetsOf(const std::vector<cJournalEntry>& entries)
{
    QStringList targets;
    for (const cJournalEntry& e : entries)
        targets += e.Target;
    return targets;
}
} // namespace

// A kill at any byte of a new content's writing (the file cut, the content written, the header
// rewritten) leaves in force either the content before it or the new one, never an older one, and
// never a journal that reads as damaged. From the file as it is, a new content is written with every
// write cut off at each byte in turn.
TEST(WriteJournal, AKillAtAnyByteOfItsWritingLeavesTheContentBeforeOrTheNewOne)
{
    const auto batch = NumberedBatch;
    // What the file holds before, by the contents written into it in turn; then what it is damaged to.
    struct cCase
    {
        const char* Name;
        std::vector<int> Before;
        bool Damage; // the content in force altered: the file starts again
        int Next;
    };
    const cCase cases[] = {
        {"a new file", {}, false, 3},
        {"before the content in force", {5, 2}, false, 1},
        {"after the content in force", {2}, false, 6},
        {"a damaged file with older contents whole", {2, 3, 2}, true, 1},
    };
    for (const cCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TempTree tree;
        const QString path = tree.Path("Run state/p.journal");
        QByteArray before;
        std::vector<cJournalEntry> inForce;
        {
            cJournalFile file;
            ASSERT_EQ(file.Open(path), 0u);
            for (std::size_t k = 0; k < c.Before.size(); ++k) {
                inForce = batch(c.Before[k], int(k) * 100);
                ASSERT_EQ(file.Replace(inForce, {"/d"}, false), 0u);
            }
            ASSERT_EQ(file.ReadAll(before), 0u);
        }
        if (c.Damage) {
            cJournalContent read;
            ASSERT_TRUE(ParseJournal(before, read));
            before[read.From + 3] = 'x'; // its first line no longer reads
            ASSERT_TRUE(ParseJournal(before, read));
            ASSERT_FALSE(read.Whole);
            inForce.clear(); // kept elsewhere by the caller
        }
        const std::vector<cJournalEntry> next = batch(c.Next, 900);
        // Every byte of the first and of the header's writes, every few bytes of the content between.
        const std::int64_t header =
            FormatJournal(next, {"/d"}).size() - 128 + (c.Before.empty() || c.Damage ? 128 : 0);
        const auto step = [header](std::int64_t bytes) { return bytes < 160 || bytes >= header - 8 ? 1 : 7; };
        bool newOne = false;
        bool headerCut = false;
        for (std::int64_t bytes = 0;; bytes += step(bytes)) {
            SCOPED_TRACE(bytes);
            tree.File("Run state/p.journal", before);
            cJournalFile file;
            ASSERT_EQ(file.Open(path), 0u);
            QByteArray read;
            ASSERT_EQ(file.ReadAll(read), 0u);
            cErrorCode code = 0;
            {
                cScopedFaults faults;
                faults.JournalCut(bytes);
                code = file.Replace(next, {"/d"}, false);
            }
            file.Close();
            const QByteArray left = tree.Read("Run state/p.journal");
            cJournalContent content;
            if (!left.isEmpty()) {
                ASSERT_TRUE(ParseJournal(left, content));
                ASSERT_TRUE(content.Whole);
            }
            const QStringList targets = TargetsOf(content.Entries);
            if (targets == TargetsOf(next)) {
                newOne = true;
                headerCut = headerCut || code != 0; // cut off in the header's write
            } else {
                EXPECT_FALSE(newOne) << "an older content after the new one";
                EXPECT_EQ(targets, TargetsOf(inForce));
            }
            if (code == 0) {
                EXPECT_TRUE(newOne);
                break;
            }
        }
        EXPECT_TRUE(headerCut) << "a header cut off as it was rewritten was tried";
    }
}

// The first content of the last form goes after a journal of an earlier form, and its header over that
// form's first line: cut off anywhere in that header, the new content is in force.
TEST(WriteJournal, AHeaderCutOffOverAnEarlierFormLeavesTheNewContent)
{
    TempTree tree;
    const QString path = tree.Path("Run state/p.journal");
    std::vector<cJournalEntry> next = GoldenEntries();
    next[0].Target = "/d/next.txt";
    for (std::int64_t cut = 0; cut < 128; ++cut) {
        SCOPED_TRACE(cut);
        tree.File("Run state/p.journal", GoldenSecondForm());
        cJournalFile file;
        ASSERT_EQ(file.Open(path), 0u);
        QByteArray read;
        ASSERT_EQ(file.ReadAll(read), 0u);
        const qsizetype content = FormatJournal(next, {"/d"}).size() - 128;
        {
            cScopedFaults faults;
            faults.JournalCut(content + cut);
            ASSERT_NE(file.Replace(next, {"/d"}, false), 0u);
        }
        file.Close();
        cJournalContent left;
        ASSERT_TRUE(ParseJournal(tree.Read("Run state/p.journal"), left));
        EXPECT_TRUE(left.Whole);
        EXPECT_EQ(TargetsOf(left.Entries), TargetsOf(next));
    }
}
