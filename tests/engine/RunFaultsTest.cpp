#include "engine/RunTestFixture.h"
#include "engine/transfer/TransferCore.h"
#include "support/XdgHome.h"

#include <QDirIterator>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <ostream>
#include <set>

// Whole runs over a failing disk: whatever breaks, the run ends, says what failed, counts it, and
// every file that was on the destination before is still there as it was, or replaced by the whole
// new content.

namespace {
QDateTime Day(int day)
{
    return QDateTime(QDate(2026, 3, day), QTime(12, 0), Qt::UTC);
}

// What a destination file must be after the run.
enum class cAfter
{
    Old,    // the content it had before the run, byte for byte
    New,    // the source's content (as the source is after the run)
    Absent, // not there
};

constexpr qint64 BigSize = 300 * 1024; // large enough for a fault in the middle of its copy
constexpr qint64 OldSize = 100 * 1024;

class RunFaultsTest;

struct cFaultRow
{
    const char* Name;
    bool SafeCopy = true;
    bool Recycle = false;
    bool Ask = false; // the interruption dialog is shown (and answered "next file")
    int Retry = 0;
    // Arms the fault; runs before the run starts.
    std::function<void(RunFaultsTest&)> Arm{};
    // Files (relative to either root) whose copy must fail, each logged "ERROR" and counted.
    QStringList Failing{};
    // Further errors counted (directories that could not be created).
    int OtherErrors = 0;
    // Destination files that differ from the rule "failing: Old or Absent, others: New".
    std::map<QString, cAfter> Exceptions{};
    // The error text the log gives for the first failure.
    const char* Says = nullptr;
    // A temporary file may stay: it was on a disk that went away before it could be removed.
    bool LeftoverAllowed = false;
};

// Rows show by name in the test output.
void PrintTo(const cFaultRow& row, std::ostream* os)
{
    *os << row.Name;
}

class RunFaultsTest : public RunTest, public ::testing::WithParamInterface<cFaultRow>
{
public:
    using RunTest::Dest;
    using RunTest::Src;

    // The run's trees: the first file, a folder with a file to replace and new ones, a subfolder,
    // and a last folder with new files and an unchanged one.
    void Build()
    {
        Src.File("top.txt", "top");
        Src.FileOfSize("keep/old.txt", BigSize, 'n');
        Dest.FileOfSize("keep/old.txt", OldSize, 'o');
        Src.SetTime("keep/old.txt", Day(5));
        Dest.SetTime("keep/old.txt", Day(1));
        Src.FileOfSize("keep/new.txt", BigSize, 'm');
        Src.File("keep/sub/deep.txt", "deep");
        Src.File("other/a.txt", "aaa");
        Src.File("other/b.txt", "bbb");
        for (TempTree* t : {&Src, &Dest}) {
            t->File("other/same.txt", "same");
            t->SetTime("other/same.txt", Day(2));
        }
        DestBefore = Snapshot(Dest);
        SrcBefore = Snapshot(Src);
    }

    // Every file below a root, relative path to content.
    static std::map<QString, QByteArray> Snapshot(const TempTree& tree)
    {
        std::map<QString, QByteArray> files;
        QDirIterator it(tree.Root(), QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            QFile f(path);
            EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
            files[QDir(tree.Root()).relativeFilePath(path)] = f.readAll();
        }
        return files;
    }

    // Runs Action when the copy of the file Rel starts (or, with AfterFirstBlock, when its first block
    // is written), and Done when the next file's copy starts.
    void WhileCopying(const QString& rel, std::function<void()> action, std::function<void()> done = {},
                      bool afterFirstBlock = false)
    {
        auto current = std::make_shared<QString>();
        Ui.At("SetCopyPair", [this, current, rel, action, done, afterFirstBlock, armed = false]() mutable {
            const cPairTexts& pair = Ui.CopyPairs.back();
            *current = QString(pair.From.Dir).remove(0, 3).replace('\\', '/') + pair.From.File;
            if (Ui.CopyWindowMode != wmCopy)
                return;
            if (*current == rel && !armed) {
                armed = true;
                if (!afterFirstBlock)
                    action();
            } else if (armed && *current != rel && done) {
                done();
                done = {};
            }
        });
        if (afterFirstBlock)
            Ui.At("ShowCopyProgress", [current, rel, action, fired = false]() mutable {
                if (*current == rel && !fired) {
                    fired = true;
                    action();
                }
            });
    }

    std::map<QString, QByteArray> DestBefore;
    std::map<QString, QByteArray> SrcBefore;
    std::optional<XdgHome> Home;
    QString GoneRoot; // where a vanished destination was moved to
};

TEST_P(RunFaultsTest, RunEndsCountsAndKeepsTheDestination)
{
    const cFaultRow& row = GetParam();
    Build();
    Parameters.SafeCopy = row.SafeCopy;
    Parameters.Recycle = row.Recycle;
    if (row.Recycle)
        Home.emplace();
    Parameters.Problem4Message = row.Ask;
    Parameters.Retry = row.Retry;
    Ui.InterruptionDefault = irNextFile;
    row.Arm(*this);

    const int result = Run();
    if (!GoneRoot.isEmpty()) {
        // Nothing may have been written where the destination used to be.
        EXPECT_FALSE(QFileInfo::exists(Dest.Root()));
        ASSERT_TRUE(QDir().rename(GoneRoot, Dest.Root()));
    }
    ClearFaults();
    const QString log = LogText();
    SCOPED_TRACE(log.toStdString());

    // The run ended with the error result, having counted every failure once.
    const bool failing = !row.Failing.isEmpty() || row.OtherErrors > 0;
    EXPECT_EQ(result, failing ? rsErrors : rsSuccess);
    EXPECT_FALSE(Canceled);
    const QStringList ids = LogIds();
    EXPECT_EQ(ids.count("ERROR"), row.Failing.size() * (1 + row.Retry));
    EXPECT_EQ(ids.count("AUTORETRY"), row.Failing.size() * row.Retry);
    EXPECT_EQ(RunCounters.Errors, row.Failing.size() + row.OtherErrors);
    EXPECT_EQ(RunCounters.FilesSkipped, row.Failing.size());
    EXPECT_EQ(Ui.Interruptions.size(), row.Ask ? std::size_t(row.Failing.size()) : 0u);
    for (const QString& rel : row.Failing) {
        const QString native = QString(rel).replace('/', '\\');
        const QRegularExpression line("ERROR copying: +\\S*" + QRegularExpression::escape(native) + "\\b");
        EXPECT_TRUE(line.match(log).hasMatch()) << rel.toStdString();
    }
    if (row.Says) {
        EXPECT_TRUE(log.contains(QString::fromUtf8(row.Says))) << row.Says;
    }

    // The destination: each file as it was before or as the source is now, and no leftovers.
    const auto srcAfter = Snapshot(Src);
    const auto destAfter = Snapshot(Dest);
    std::set<QString> names;
    for (const auto& [rel, bytes] : srcAfter)
        names.insert(rel);
    for (const auto& [rel, bytes] : DestBefore)
        names.insert(rel);
    for (const QString& rel : names) {
        SCOPED_TRACE(rel.toStdString());
        cAfter want =
            row.Failing.contains(rel) ? (DestBefore.count(rel) ? cAfter::Old : cAfter::Absent) : cAfter::New;
        if (const auto e = row.Exceptions.find(rel); e != row.Exceptions.end())
            want = e->second;
        const auto got = destAfter.find(rel);
        switch (want) {
        case cAfter::Old:
            ASSERT_NE(got, destAfter.end());
            EXPECT_EQ(got->second.size(), DestBefore.at(rel).size());
            EXPECT_TRUE(got->second == DestBefore.at(rel));
            break;
        case cAfter::New:
            ASSERT_NE(got, destAfter.end());
            ASSERT_TRUE(srcAfter.count(rel));
            EXPECT_EQ(got->second.size(), srcAfter.at(rel).size());
            EXPECT_TRUE(got->second == srcAfter.at(rel));
            break;
        case cAfter::Absent:
            EXPECT_EQ(got, destAfter.end());
            break;
        }
    }
    for (const auto& [rel, bytes] : destAfter) {
        if (row.LeftoverAllowed && IsSafeCopyTempName(QFileInfo(rel).fileName()))
            continue;
        EXPECT_FALSE(IsSafeCopyTempName(QFileInfo(rel).fileName())) << rel.toStdString();
        EXPECT_TRUE(names.count(rel)) << rel.toStdString();
    }
    // The source is never harmed by a destination fault.
    for (const auto& [rel, bytes] : SrcBefore) {
        if (srcAfter.count(rel) && rel != "keep/old.txt") {
            EXPECT_TRUE(srcAfter.at(rel) == bytes) << rel.toStdString();
        }
    }
}

// The disk fills up 64 KiB into the copy of one file and has room again after it.
std::function<void(RunFaultsTest&)> DiskFullWhileCopying(const char* rel)
{
    return [rel](RunFaultsTest& t) {
        t.WhileCopying(
            rel, [] { InjectDiskFull(64 * 1024); }, ClearFaults);
    };
}

// Safe copies are committed in batches: those before keep/old.txt are still held when the destination
// goes, and fail with it (their temporary files cannot be removed from a lost disk either).
const QStringList AllCopies{"top.txt", "keep/new.txt", "keep/old.txt", "keep/sub/deep.txt", "other/a.txt",
                            "other/b.txt"};

const cFaultRow Rows[] = {
    {.Name = "DiskFullOverAnExistingFile",
     .Arm = DiskFullWhileCopying("keep/old.txt"),
     .Failing = {"keep/old.txt"},
     .Says = "Error 112"},
    {.Name = "DiskFullOverANewFile",
     .Arm = DiskFullWhileCopying("keep/new.txt"),
     .Failing = {"keep/new.txt"}},
    {.Name = "DiskFullWithRetries",
     .Retry = 2,
     .Arm = DiskFullWhileCopying("keep/new.txt"),
     .Failing = {"keep/new.txt"}},
    {.Name = "DiskFullWithoutSafeCopyOnANewFile",
     .SafeCopy = false,
     .Arm = DiskFullWhileCopying("keep/new.txt"),
     .Failing = {"keep/new.txt"}},
    // Without safe copy the old content goes when the copy starts; what must not stay is a truncated
    // file that looks newer than its source.
    {.Name = "DiskFullWithoutSafeCopyOverAnExistingFile",
     .SafeCopy = false,
     .Arm = DiskFullWhileCopying("keep/old.txt"),
     .Failing = {"keep/old.txt"},
     .Exceptions = {{"keep/old.txt", cAfter::Absent}}},
    {.Name = "DestinationFolderDenied",
     .Ask = true,
     .Arm =
         [](RunFaultsTest& t) {
             InjectFolderFault(cFolderFault::Denied, t.Dest.Path("keep"), ec::AccessDenied);
         },
     .Failing = {"keep/old.txt", "keep/new.txt", "keep/sub/deep.txt"},
     .OtherErrors = 1,
     .Says = "Copy safely: Temporary file: Error 5"},
    // An existing file in a folder that refuses new entries can still be written in place.
    {.Name = "DestinationFolderDeniedWithoutSafeCopy",
     .SafeCopy = false,
     .Arm =
         [](RunFaultsTest& t) {
             InjectFolderFault(cFolderFault::Denied, t.Dest.Path("keep"), ec::AccessDenied);
         },
     .Failing = {"keep/new.txt", "keep/sub/deep.txt"},
     .OtherErrors = 1},
    {.Name = "SourceVanishes",
     .Ask = true,
     .Arm =
         [](RunFaultsTest& t) {
             t.WhileCopying("keep/old.txt", [&t] { QFile::remove(t.Src.Path("keep/old.txt")); });
         },
     .Failing = {"keep/old.txt"},
     .Says = "Error 2"},
    {.Name = "SourceVanishesWithoutSafeCopy",
     .SafeCopy = false,
     .Arm =
         [](RunFaultsTest& t) {
             t.WhileCopying("keep/old.txt", [&t] { QFile::remove(t.Src.Path("keep/old.txt")); });
         },
     .Failing = {"keep/old.txt"}},
    {.Name = "SourceGrows",
     .Arm =
         [](RunFaultsTest& t) {
             t.WhileCopying("keep/old.txt", [&t] {
                 QFile f(t.Src.Path("keep/old.txt"));
                 ASSERT_TRUE(f.open(QIODevice::Append));
                 f.write(QByteArray(50000, 'g'));
             });
         }},
    {.Name = "DestinationUnreachable",
     .Arm =
         [](RunFaultsTest& t) {
             t.WhileCopying("keep/old.txt", [&t] {
                 InjectFolderFault(cFolderFault::Unreachable, t.Dest.Root(), ec::NetNameDeleted);
             });
         },
     .Failing = AllCopies,
     .OtherErrors = 3,
     .Says = "Copy safely: Temporary file: Error 64",
     .LeftoverAllowed = true},
    // The share goes in the middle of a copy: the temporary file cannot be removed any more.
    {.Name = "DestinationUnreachableMidCopy",
     .Arm =
         [](RunFaultsTest& t) {
             t.WhileCopying(
                 "keep/old.txt",
                 [&t] { InjectFolderFault(cFolderFault::Unreachable, t.Dest.Root(), ec::NetNameDeleted); },
                 {}, true);
         },
     .Failing = AllCopies,
     .OtherErrors = 3,
     .Says = "Error 64",
     .LeftoverAllowed = true},
    {.Name = "SourceUnreadableMidCopy",
     .Arm =
         [](RunFaultsTest& t) {
             t.WhileCopying(
                 "keep/old.txt",
                 [&t] { InjectFolderFault(cFolderFault::Unreachable, t.Src.Path("keep/old.txt"), ec::Crc); },
                 ClearFaults, true);
         },
     .Failing = {"keep/old.txt"},
     .Says = "Error 23"},
    {.Name = "DestinationUnreachableWithRetries",
     .Retry = 2,
     .Arm =
         [](RunFaultsTest& t) {
             t.WhileCopying("keep/old.txt", [&t] {
                 InjectFolderFault(cFolderFault::Unreachable, t.Dest.Root(), ec::IoDevice);
             });
         },
     .Failing = AllCopies,
     .OtherErrors = 4, // keep\ once more: new.txt is copied again after top.txt's retries
     .LeftoverAllowed = true},
    // The copies held before keep/old.txt are not renamed into the folder that went: it is no longer
    // the destination at its path. Their temporary files stay in it, as on a lost disk.
    {.Name = "DestinationVanishes",
     .Arm =
         [](RunFaultsTest& t) {
             t.WhileCopying("keep/old.txt", [&t] {
                 t.GoneRoot = t.Dest.Root() + "-gone";
                 ASSERT_TRUE(QDir().rename(t.Dest.Root(), t.GoneRoot));
             });
         },
     .Failing = AllCopies,
     .OtherErrors = 3,
     .LeftoverAllowed = true},
    {.Name = "RenameFails",
     // The third rename is keep/old.txt's (top.txt and keep/new.txt come before it).
     .Arm = [](RunFaultsTest&) { InjectFault(cFaultOp::Rename, 3, ec::AccessDenied); },
     .Failing = {"keep/old.txt"},
     .Says = "Copy safely: Rename: Error 5"},
    {.Name = "RenameFailsOnceWhileRecycling",
     .Recycle = true,
     .Arm =
         [](RunFaultsTest& t) {
             t.WhileCopying(
                 "keep/old.txt", [] { InjectFault(cFaultOp::Rename, 1, ec::AccessDenied); }, ClearFaults);
         },
     .Failing = {"keep/old.txt"}},
    {.Name = "RenameKeepsFailingWhileRecycling",
     .Recycle = true,
     .Arm =
         [](RunFaultsTest& t) {
             t.WhileCopying(
                 "keep/old.txt", [] { InjectFault(cFaultOp::Rename, 1, ec::AccessDenied, true); },
                 ClearFaults);
         },
     .Failing = {"keep/old.txt"}},
    // Without safe copy nothing is renamed: the copy goes through.
    {.Name = "RenameFailsWithoutSafeCopy",
     .SafeCopy = false,
     .Arm =
         [](RunFaultsTest& t) {
             t.WhileCopying(
                 "keep/old.txt", [] { InjectFault(cFaultOp::Rename, 1, ec::AccessDenied, true); },
                 ClearFaults);
         }},
};

INSTANTIATE_TEST_SUITE_P(Faults, RunFaultsTest, ::testing::ValuesIn(Rows),
                         [](const ::testing::TestParamInfo<cFaultRow>& info) {
                             return std::string(info.param.Name);
                         });

} // namespace
