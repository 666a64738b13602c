// The scan that lists each side ahead on threads of its own against the scan that lists every folder
// itself: the same candidates, rows, reports in the same order, counts and snapshot, on trees that
// hold what makes a listing go wrong.

#include "ScanTestSupport.h"

#include "engine/scan/Snapshot.h"
#include "platform/FaultInjection.h"
#include "support/TempDrives.h"
#include "support/TempTree.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>

namespace {

// What one scan gave: everything a run takes from it, in its order.
struct Outcome
{
    QStringList Events;
    QStringList Candidates; // in list order, with both sides
    QStringList SrcRows;
    QStringList DestRows;
    QStringList TransferDirs;
    QByteArray Snapshot;
    QString Counts;

    bool operator==(const Outcome&) const = default;
};

void PrintTo(const Outcome& o, std::ostream* os)
{
    *os << "\n  " << o.Events.join("\n  ").toStdString() << "\n  --\n  "
        << o.Candidates.join("\n  ").toStdString() << "\n  -- " << o.Counts.toStdString();
}

// One tree pair of the table: what is made on each side, and what the scan is given.
struct Case
{
    const char* Name;
    QStringList Src;  // "path" a file, "path/" a folder, "path>target" a symbolic link
    QStringList Dest;
    QStringList Search = {R"(\Data\*)"};
    QStringList ExcludeDirectories = {};
    QString Expect;  // a report this tree must give (the tree shows what it is meant to)
    std::function<void(TempTree& src, TempTree& dest, RecordingScanHooks& hooks)> Arm = {};
    bool TwoWay = false;
    QString UnmountDestAt = {}; // the destination is a volume, unmounted when this folder is searched
};

void PrintTo(const Case& c, std::ostream* os)
{
    *os << c.Name;
}

void Make(TempTree& tree, const QStringList& entries)
{
    int seconds = 0;
    for (const QString& e : entries) {
        if (e.endsWith('/')) {
            tree.Folder(e);
        } else if (e.contains('>')) {
            tree.Symlink(e.section('>', 0, 0), e.section('>', 1));
        } else {
            tree.File(e, e.toUtf8());
            tree.SetTime(e, TestTime(seconds += 7));
        }
    }
}

// A bushy tree for the threads to race on: 3 levels of folders, a few files each; the destination
// lacks some and has others of its own.
QStringList Bushy(bool dest)
{
    QStringList entries;
    for (int a = 0; a < 4; ++a) {
        for (int b = 0; b < 4; ++b) {
            for (int c = 0; c < 3; ++c) {
                const QString dir = QStringLiteral("Data/a%1/b%2/c%3/").arg(a).arg(b).arg(c);
                if (dest && (a + b + c) % 7 == 0)
                    continue;
                for (int f = 0; f < 2; ++f)
                    entries << dir + QStringLiteral("f%1.txt").arg(f);
                if (dest && (a * b + c) % 5 == 1)
                    entries << dir + QStringLiteral("extra/e.txt");
            }
        }
    }
    return entries;
}

Outcome ScanOnce(const Case& c, bool listAhead, bool snapshotMode)
{
    TempTree src;
    TempTree dest;
    TempDrives drives{{{u'D', src.Root()}, {u'E', dest.Root()}}};
    const cRunDriveRoots roots; // as in a run: a drive's root is looked for once
    Make(src, c.Src);
    Make(dest, c.Dest);
    RecordingScanHooks hooks;
    std::optional<cDriveTable> volumes;
    if (!c.UnmountDestAt.isEmpty()) {
        const QByteArray rootOnly = "27 1 8:1 / / rw - ext4 /dev/sda1 rw\n";
        auto mounts = std::make_unique<cMountInfoText>(
            rootOnly + "31 27 8:17 / " + QFile::encodeName(dest.Root()) + " rw - vfat /dev/sdb1 rw\n",
            QHash<QString, cDeviceFacts>{{"/dev/sdb1", {"uuid-usb", "USB", true}}});
        cMountInfoText* text = mounts.get();
        volumes.emplace(std::move(mounts));
        volumes->SetAssignments({{QChar('D'), QString(), src.Root()}, {QChar('E'), "uuid-usb", dest.Root()}});
        SetDriveTable(&*volumes);
        hooks.WhenSearching = [text, rootOnly, at = c.UnmountDestAt](const QString& path) {
            if (path == at)
                text->SetText(rootOnly);
        };
    }
    const cScopedFaults faults;
    if (c.Arm)
        c.Arm(src, dest, hooks);

    cScanSettings settings;
    settings.SrcDrive = "D:";
    settings.DestDrive = "E:";
    settings.SearchDirectories = c.Search;
    settings.ExcludeDirectories = c.ExcludeDirectories;
    settings.CompareFiles = {"*.*"};
    settings.ActualDestDirectory = R"(\)";
    settings.UseUTC = true;
    settings.TransferDirProperties = true;
    settings.ListAhead = listAhead;
    settings.Decisions.TouchDest = true;
    settings.Decisions.TouchSrc = c.TwoWay;
    settings.Decisions.OrphanModeD2 = omDelete;
    settings.Decisions.OrphanModeB = omForwardBackward;
    NoDecisionServices services;
    ScanResult result;
    Canceled = false;
    RunCounters.Clear();
    cScanner scanner(settings, hooks, services, result.Output());
    scanner.Run(snapshotMode);

    Outcome o;
    o.Events = hooks.Events;
    for (const auto& k : result.Candidates)
        o.Candidates << QStringLiteral("%1 %2%3 [%4] %5 | %6 %7 | %8 %9")
                            .arg(k->Index)
                            .arg(k->Filen, k->Ext, k->DestName)
                            .arg(k->Flags, 0, 16)
                            .arg(k->SrcFileInfo.Size)
                            .arg(k->SrcFileInfo.LastWriteTime)
                            .arg(k->DestFileInfo.Size)
                            .arg(k->DestFileInfo.LastWriteTime);
    o.SrcRows = result.SrcDirectories.ToStringList();
    o.DestRows = result.DestDirectories.ToStringList();
    o.TransferDirs = result.TransferDirs.ToStringList();
    o.Snapshot = cSnapshot::BuildFile(result.Candidates, result.SrcDirectories, result.DestDirectories);
    o.Counts = QStringLiteral("searched %1 examined %2 errors %3 unlisted %4/%5 missing %6 kept %7 canceled %8")
                   .arg(RunCounters.DirsSearched)
                   .arg(RunCounters.FilesExamined)
                   .arg(RunCounters.Errors)
                   .arg(scanner.ListingFailures())
                   .arg(scanner.FirstListingFailure())
                   .arg(scanner.MissingRoots())
                   .arg(scanner.KeptRows().size())
                   .arg(bool(Canceled));
    Canceled = false;
    SetDriveTable(&drives.DriveTable());
    return o;
}

class ScanListingAhead : public ::testing::TestWithParam<Case>
{
};

TEST_P(ScanListingAhead, GivesWhatTheWalkListingItselfGives)
{
    const Case& c = GetParam();
    for (const bool snapshotMode : {false, true}) {
        SCOPED_TRACE(snapshotMode ? "snapshot mode" : "search");
        const Outcome alone = ScanOnce(c, false, snapshotMode);
        ASSERT_TRUE(alone.Events.join('\n').contains(c.Expect) || snapshotMode) << alone.Events.join('\n').toStdString();
        // More than once: the threads' timing differs from run to run, the outcome may not.
        for (int round = 0; round < 2; ++round)
            EXPECT_EQ(ScanOnce(c, true, snapshotMode), alone) << "round " << round;
    }
}

// Hooks whose listing of folders named "hang" hangs, as on a dead network mount, until released.
class HangingScanHooks : public RecordingScanHooks
{
public:
    cErrorCode ListDirectory(const cListingRequest& request, std::vector<cDirEntry>& entries) const override
    {
        if (request.Dir.endsWith(QLatin1String("\\hang\\"))) {
            std::unique_lock lock(Lock);
            Hanging = true;
            Changed.notify_all();
            Changed.wait_for(lock, std::chrono::seconds(20), [this] { return Released; });
        }
        return RecordingScanHooks::ListDirectory(request, entries);
    }
    bool WaitUntilHanging() const
    {
        std::unique_lock lock(Lock);
        return Changed.wait_for(lock, std::chrono::seconds(10), [this] { return Hanging; });
    }
    void Release() const
    {
        const std::lock_guard guard(Lock);
        Released = true;
        Changed.notify_all();
    }

private:
    mutable std::mutex Lock;
    mutable std::condition_variable Changed;
    mutable bool Hanging = false;
    mutable bool Released = false;
};

// A scan cancelled while a folder of its source is being listed ahead on a mount that hangs ends at
// once: the listing it will not use is left behind, as the scan that lists itself would never have
// started it.
TEST(ScanListingAheadEnd, ACancelledScanDoesNotWaitForAListingThatHangs)
{
    TempTree src;
    TempTree dest;
    TempDrives drives{{{u'D', src.Root()}, {u'E', dest.Root()}}};
    const cRunDriveRoots roots;
    Make(src, {"Data/a/f.txt", "Data/hang/h.txt"});
    Make(dest, {"Data/a/f.txt"});
    // The listing left behind comes back to the hooks after the scan.
    static HangingScanHooks hooks;
    std::chrono::steady_clock::time_point canceledAt;
    hooks.WhenSearching = [&](const QString& path) {
        if (path == R"(D:\Data\a\)" && hooks.WaitUntilHanging()) {
            Canceled = true;
            canceledAt = std::chrono::steady_clock::now();
        }
    };
    cScanSettings settings;
    settings.SrcDrive = "D:";
    settings.DestDrive = "E:";
    settings.SearchDirectories = {R"(\Data\*)"};
    settings.CompareFiles = {"*.*"};
    settings.ActualDestDirectory = R"(\)";
    settings.ListAhead = true;
    settings.Decisions.TouchDest = true;
    NoDecisionServices services;
    ScanResult result;
    Canceled = false;
    RunCounters.Clear();
    cScanner scanner(settings, hooks, services, result.Output());
    scanner.Run(false);
    const auto ended = std::chrono::steady_clock::now();
    hooks.WhenSearching = nullptr;
    hooks.Release();

    const bool canceled = Canceled;
    Canceled = false;
    ASSERT_TRUE(canceled) << hooks.Events.join('\n').toStdString();
    EXPECT_LT(ended - canceledAt, std::chrono::seconds(1));
}

const Case Cases[] = {
    {.Name = "PairsOrphansAndOneSidedSubtrees",
     .Src = Bushy(false) + QStringList{"Data/only/src/s.txt", "Data/top.txt"},
     .Dest = Bushy(true) + QStringList{"Data/gone/deep/d.txt", "Data/top.txt"},
     .Expect = R"(SEARCHING D:\Data\a3\b3\c2\ E:\Data\a3\b3\c2\)"},
    {.Name = "TwoWay",
     .Src = Bushy(false),
     .Dest = Bushy(true),
     .Expect = R"(SEARCHING D:\Data\a0\b0\c1\extra\)",
     .TwoWay = true},
    {.Name = "CaseTwins",
     .Src = {"Data/Twin.txt", "Data/twin.txt", "Data/Sub/a.txt", "Data/sub/b.txt", "Data/Sub/Deep/c.txt",
             "Data/Same/x.txt"},
     .Dest = {"Data/twin.txt", "Data/SUB/a.txt", "Data/same/x.txt", "Data/Same/y.txt", "Data/Other/o.txt",
              "Data/OTHER/p.txt"},
     .Expect = "TWIN"},
    {.Name = "MissingRoots",
     .Src = {"Data/a.txt", "Data/in/b.txt", "Other/"},
     .Dest = {"Elsewhere/x.txt", "Other/o.txt", "Other/in/p.txt"},
     .Search = {R"(\Data\*)", R"(\Other\*)", R"(\Third\)"},
     .Expect = "ROOTMISSING"},
    {.Name = "UnreadableFolders",
     .Src = {"Data/a.txt", "Data/locked/l.txt", "Data/open/o.txt", "Data/open/shut/s.txt"},
     .Dest = {"Data/locked/m.txt", "Data/locked/in/n.txt", "Data/open/shut/t.txt", "Data/open/d.txt"},
     .Expect = "NOTLISTED",
     .Arm =
         [](TempTree& src, TempTree& dest, RecordingScanHooks&) {
             InjectFolderFault(cFolderFault::Unreachable, src.Path("Data/locked"), ec::AccessDenied);
             InjectFolderFault(cFolderFault::Unreachable, dest.Path("Data/open/shut"), ec::IoDevice);
         }},
    {.Name = "Links",
     .Src = {"Data/a.txt", "Data/real/r.txt", "Data/file-link.txt>a.txt", "Data/dir-link>real",
             "Data/far>/"},
     .Dest = {"Data/real/r.txt", "Data/dir-link/inside.txt", "Data/a.txt>real/r.txt"},
     .Expect = "LINK"},
    // Listed in its parent, gone when it is listed itself; and a destination-only folder the same way.
    {.Name = "FolderVanishesMidScan",
     .Src = {"Data/a.txt", "Data/gone/g.txt", "Data/gone/deeper/h.txt", "Data/stays/s.txt"},
     .Dest = {"Data/gone/g.txt", "Data/gone/old.txt", "Data/stays/s.txt", "Data/lost/l.txt"},
     .Expect = R"(SEARCHING D:\Data\gone\ E:\Data\gone\)",
     .Arm =
         [](TempTree& src, TempTree& dest, RecordingScanHooks& hooks) {
             const QString srcGone = src.Path("Data/gone");
             const QString destLost = dest.Path("Data/lost");
             hooks.AfterListing = [srcGone, destLost](const QString& listed) {
                 if (listed == R"(D:\Data\)")
                     QDir(srcGone).removeRecursively();
                 if (listed == R"(E:\Data\)")
                     QDir(destLost).removeRecursively();
             };
         }},
    {.Name = "ExcludedAndPatternFolders",
     .Src = {"Data/f.txt", "Data/Img1/a.txt", "Data/Img1/deep/b.txt", "Data/sub/Img2/c.txt", "Data/Skip/d.txt",
             "Data/Skip/Deeper/e.txt", "Data/x.cache/f.txt", "Data/y/z.cache/w/g.txt"},
     .Dest = {"Data/Img1/old.txt", "Data/x.cache/h.txt", "Data/sub/i.txt", "Data/Img3/j.txt"},
     .Search = {R"(\Data\Img*)", R"(\Data\sub\)"},
     .ExcludeDirectories = {R"(\Data\Skip\)", R"(\Data\*.cache)"},
     .Expect = R"(SEARCHING D:\Data\Img1\deep\ E:\Data\Img1\deep\)"},
    // The user cancels while the folders ahead are being listed.
    {.Name = "CanceledMidWalk",
     .Src = Bushy(false),
     .Dest = Bushy(true),
     .Expect = R"(SEARCHING D:\Data\a1\ E:\Data\a1\)",
     .Arm =
         [](TempTree&, TempTree&, RecordingScanHooks& hooks) {
             hooks.WhenSearching = [](const QString& path) {
                 if (path == R"(D:\Data\a1\)")
                     Canceled = true;
             };
         }},
    // The destination is a volume that is unmounted while the scan walks: its folders listed ahead are
    // not taken for the (here still full) mount point, every later folder of it is "not ready".
    {.Name = "DestinationUnmountedMidWalk",
     .Src = Bushy(false),
     .Dest = Bushy(true),
     .Expect = R"(NOTLISTED E:\Data\a1\ 21)",
     .UnmountDestAt = R"(D:\Data\a1\)"},
};

INSTANTIATE_TEST_SUITE_P(Trees, ScanListingAhead, ::testing::ValuesIn(Cases),
                         [](const auto& info) { return std::string(info.param.Name); });

} // namespace
