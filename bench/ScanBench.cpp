// The scan of a run against rsync on the same two trees, in one run: a no-change search of both sides
// (every file pair examined, none to copy) and rsync's dry run, each repeated, medians compared. The
// scan runs both ways, alternated: listing each side ahead on threads of its own (as the program does)
// and listing every folder itself on the run's thread.
//
//   nerolt_scan_bench SRC DEST [--repeat N] [--rsync PATH]
//
// Make the trees with the shared generator (large: 100,000 files) and copy the first to the second:
//   make-tree.sh gen /tmp/t/src --preset large && cp -a /tmp/t/src /tmp/t/dest
// rsync is not needed by the build or the tests; install it by hand for this benchmark.

#include "engine/scan/Scan.h"
#include "platform/DriveTable.h"
#include "support/TempDrives.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <sys/resource.h>
#include <vector>

namespace {

// Hooks that count what would be reported and show nothing.
class SilentHooks : public cScanHooks
{
public:
    int LeftOutCount = 0;
    int Failures = 0;
    void Searching(const QString&, const QString&) override {}
    void ProgressStart(int) override {}
    void ProgressStep(int) override {}
    void ProgressEnd() override {}
    void ShortenPathsWrong(const QString&, const QString&) override { ++Failures; }
    void DirectoryCountNotMatched(int, int) override { ++Failures; }
    void DirectoryNotListed(const QString&, cErrorCode) override { ++Failures; }
    void CaseTwin(const QString&, const QString&) override { ++Failures; }
    void LeftOut(const QString&, cLeftOut) override { ++LeftOutCount; }
    void RootMissing(const QString&) override { ++Failures; }
    void DeletionsHeldBack(const QString&, int) override { ++Failures; }
    void MissingRootKept(const QString&, int) override { ++Failures; }
    void CheckDrivesAlive() override {}
    std::int64_t ReadCompressedSize(const QString&) override { return -1; }
    void AskInvalidStamp(const QString&, const QString&, std::uint64_t) override { ++Failures; }
};

class NoServices : public cDecisionServices
{
public:
    bool FwExistedBefore(const QString&, const QString&) override { return false; }
    bool BwExistedBefore(const QString&, const QString&) override { return false; }
    bool SnapshotListsBelow(bool, const QString&) override { return false; }
    bool SecurityDiffers(const QString&, const QString&, const QString&, const QString&) override { return false; }
};

// CPU seconds (user and system) of this process or of the finished child processes.
double CpuSeconds(int who)
{
    rusage usage{};
    getrusage(who, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

struct Sample
{
    double Seconds = 0;     // the scan
    double Cpu = 0;         // its CPU time
    double SortSeconds = 0; // sorting its candidates
    int Pairs = 0;
    int Candidates = 0;
    int Directories = 0;
};

Sample ScanOnce(bool listAhead, const QString& destDrive = "E:")
{
    cScanSettings settings;
    settings.SrcDrive = "D:";
    settings.DestDrive = destDrive;
    settings.SearchDirectories = {R"(\*)"};
    settings.CompareFiles = {"*.*"};
    settings.ActualDestDirectory = R"(\)";
    settings.Filters.Attributes = 0x6;
    settings.Decisions.TouchDest = true;
    settings.Decisions.OrphanModeD2 = omDelete;
    settings.ListAhead = listAhead;
    SilentHooks hooks;
    NoServices services;
    TMyStringList srcDirectories;
    TMyStringList destDirectories;
    TMyStringList transferDirs;
    cEraseList<cCandidate> candidates;
    RunCounters.Clear();
    Canceled = false;

    const cRunDriveRoots roots; // as in a run: each drive's root is looked for once
    const double cpu = CpuSeconds(RUSAGE_SELF);
    QElapsedTimer timer;
    timer.start();
    cScanner scanner(settings, hooks, services, {srcDirectories, destDirectories, transferDirs, candidates});
    scanner.Run(false);
    Sample s;
    s.Seconds = double(timer.nsecsElapsed()) / 1e9;
    s.Cpu = CpuSeconds(RUSAGE_SELF) - cpu; // the listing threads' too
    if (candidates.Count() > 1) {
        const cCandidateOrder order(smPath, false, srcDirectories);
        candidates.Sort(order);
        s.SortSeconds = double(timer.nsecsElapsed()) / 1e9 - s.Seconds;
    }
    s.Pairs = RunCounters.FilesExamined;
    s.Candidates = candidates.Count();
    s.Directories = RunCounters.DirsSearched;
    if (hooks.Failures)
        std::fprintf(stderr, "scan reported %d failures\n", hooks.Failures);
    return s;
}

// Wall seconds; cpu receives the CPU seconds of all of rsync's processes.
double RsyncOnce(const QString& rsync, const QString& src, const QString& dest, double& cpu)
{
    const double before = CpuSeconds(RUSAGE_CHILDREN);
    QProcess process;
    process.setProgram(rsync);
    process.setArguments({"-a", "--delete", "-n", src + "/", dest + "/"});
    process.setStandardOutputFile(QProcess::nullDevice());
    QElapsedTimer timer;
    timer.start();
    process.start();
    if (!process.waitForFinished(-1) || process.exitCode() != 0) {
        std::fprintf(stderr, "rsync failed: %s\n", qPrintable(process.errorString()));
        return -1;
    }
    const double seconds = double(timer.nsecsElapsed()) / 1e9;
    cpu = CpuSeconds(RUSAGE_CHILDREN) - before;
    return seconds;
}

QString LoadAverage()
{
    QFile file("/proc/loadavg");
    if (!file.open(QIODevice::ReadOnly))
        return "unknown";
    return QString::fromLatin1(file.readAll()).section(' ', 0, 2);
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

long PeakKilobytes(int who)
{
    rusage usage{};
    getrusage(who, &usage);
    return usage.ru_maxrss;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    int repeat = 5;
    QString rsync = QStandardPaths::findExecutable("rsync");
    for (int i = 0; i < args.size(); ++i) {
        if (args[i] == "--repeat" && i + 1 < args.size()) {
            repeat = std::max(1, args[i + 1].toInt());
            args.remove(i, 2);
            --i;
        } else if (args[i] == "--rsync" && i + 1 < args.size()) {
            rsync = args[i + 1];
            args.remove(i, 2);
            --i;
        }
    }
    if (args.size() != 2) {
        std::fprintf(stderr, "usage: nerolt_scan_bench SRC DEST [--repeat N] [--rsync PATH]\n");
        return 2;
    }
    const QString src = QFileInfo(args[0]).absoluteFilePath();
    const QString dest = QFileInfo(args[1]).absoluteFilePath();
    TempDrives drives({{u'D', src}, {u'E', dest}});

    ScanOnce(true); // warm the cache
    struct Way
    {
        const char* Name;
        bool ListAhead;
        std::vector<double> Times;
        std::vector<double> Cpu;
        Sample Last;
    };
    Way ways[] = {{"listing ahead", true, {}, {}, {}}, {"listing itself", false, {}, {}, {}}};
    for (int i = 0; i < repeat; ++i) {
        for (Way& way : ways) {
            way.Last = ScanOnce(way.ListAhead);
            way.Times.push_back(way.Last.Seconds);
            way.Cpu.push_back(way.Last.Cpu);
        }
    }
    const long scanPeak = PeakKilobytes(RUSAGE_SELF);
    const Sample last = ways[0].Last;
    std::printf("scan:  %d directory pairs, %d file pairs, %d candidates; load average %s\n", last.Directories,
                last.Pairs, last.Candidates, qPrintable(LoadAverage()));
    for (const Way& way : ways) {
        const double t = Median(way.Times);
        const double c = Median(way.Cpu);
        std::printf("scan, %s: median %.3f s wall over %d runs, %.0f file pairs/s; %.3f s CPU, %.0f file "
                    "pairs per CPU second\n",
                    way.Name, t, repeat, last.Pairs / t, c, last.Pairs / c);
    }
    std::printf("scan: peak memory %.1f MB\n", scanPeak / 1024.0);
    const double scan = Median(ways[0].Times);
    const double scanCpuMedian = Median(ways[0].Cpu);

    // For comparison: a first run against an empty destination, every file a candidate, sorted by path.
    QTemporaryDir empty;
    TempDrives withEmpty({{u'D', src}, {u'E', dest}, {u'F', empty.path()}});
    const Sample first = ScanOnce(true, "F:");
    std::printf("first run (empty destination): scan %.3f s for %d candidates, sorting them by path %.3f s; "
                "peak memory %.1f MB\n",
                first.Seconds, first.Candidates, first.SortSeconds, PeakKilobytes(RUSAGE_SELF) / 1024.0);

    if (rsync.isEmpty()) {
        std::printf("rsync: not found, no comparison\n");
        return 0;
    }
    double cpu = 0;
    if (RsyncOnce(rsync, src, dest, cpu) < 0) {
        std::printf("rsync: could not be run, no comparison\n");
        return 1;
    }
    std::vector<double> rsyncTimes;
    std::vector<double> rsyncCpu;
    for (int i = 0; i < repeat; ++i) {
        rsyncTimes.push_back(RsyncOnce(rsync, src, dest, cpu));
        rsyncCpu.push_back(cpu);
    }
    const double other = Median(rsyncTimes);
    const double otherCpu = Median(rsyncCpu);
    std::printf(
        "rsync: median %.3f s wall over %d runs (rsync -a --delete -n), %.0f file pairs/s; %.3f s CPU "
        "in all its processes; peak memory %.1f MB\n",
        other, repeat, last.Pairs / other, otherCpu, PeakKilobytes(RUSAGE_CHILDREN) / 1024.0);
    std::printf("ratio: the scan takes %.2f of rsync's wall time (%.2fx as fast) and %.2f of its CPU time\n",
                scan / other, other / scan, scanCpuMedian / otherCpu);
    return 0;
}
