// The source watchers on a large tree: arming a watcher with its subtree (off the main thread), the
// time from a write in the deepest folder to SourceChanged, the processor time used while nothing
// changes, and the main window's arming of the automation (which stops and starts the watchers) on
// the main thread.
//
//   nerolt_watch_bench TREE [--repeat N]
//   nerolt_watch_bench --folders N [--repeat N]
//
// Make the tree with the shared generator (large: 4,000 folders; the file sizes do not matter here):
//   make-tree.sh gen /tmp/t/large --preset large
// With --folders the bench makes a tree of N empty folders of its own (100 to a folder) in a temporary
// folder, and also times a watch of it that the system's limit of watches stops at 8,192 folders: how
// long it takes to set up, and what each comparison of the folders left out costs.

#include "app/Automation.h"
#include "app/NotifyThread.h"
#include "model/Global.h"
#include "platform/ChangeWatch.h"
#include "platform/InotifyHub.h"
#include "support/TempDrives.h"

#include <QCoreApplication>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <cstdio>
#include <sys/resource.h>
#include <sys/stat.h>
#include <thread>
#include <vector>

namespace {
class IdleTimer : public cAutomationTimer
{
public:
    void Start(int) override { On = true; }
    void Stop() override { On = false; }
    bool Active() const override { return On; }
    bool On = false;
};

class IdleHost : public cAutomationHost
{
public:
    int Configuring() const override { return 0; }
    bool GoStarting() const override { return false; }
    void Go(std::uint8_t) override {}
    void Minimize() override {}
};

double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

double CpuMs()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1000.0 +
           (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1000.0;
}

bool TakeSourceChanged()
{
    const std::lock_guard guard(SourceChangedLock);
    return std::exchange(SourceChanged, false);
}

QString DeepestFolder(const QString& root)
{
    QString deepest = root;
    QDirIterator it(root, QDir::Dirs | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString dir = it.next();
        if (dir.count(u'/') > deepest.count(u'/'))
            deepest = dir;
    }
    return deepest;
}

// N folders, 100 to a folder, breadth first.
bool MakeFolders(const QString& root, int count)
{
    std::vector<QByteArray> parents{QFile::encodeName(root)};
    int made = 0;
    for (std::size_t next = 0; made < count && next < parents.size(); ++next) {
        for (int i = 0; i < 100 && made < count; ++i, ++made) {
            const QByteArray folder = parents[next] + "/d" + QByteArray::number(i);
            if (::mkdir(folder.constData(), 0755) != 0)
                return false;
            parents.push_back(folder);
        }
    }
    return true;
}

// Sets up a watch of the tree in a thread of its own, as the program does; the time in ms.
double ArmOnce(const QString& tree, std::uint32_t filter, int* watched, bool* complete)
{
    double ms = 0;
    std::thread([&] {
        QElapsedTimer t;
        t.start();
        cChangeWatch watch(tree, filter, true);
        watch.Open();
        ms = t.nsecsElapsed() / 1e6;
        *watched = watch.WatchCount();
        *complete = watch.Complete();
    }).join();
    return ms;
}

void Touch(const QString& path)
{
    QFile f(path);
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        f.write("x");
}
} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    int repeat = 5;
    QString tree;
    for (int i = 1; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--repeat") && i + 1 < args.size())
            repeat = std::max(1, args[++i].toInt());
        else if (args[i] == QLatin1String("--folders") && i + 1 < args.size())
            ++i;
        else
            tree = args[i];
    }
    int folderCount = 0;
    for (int i = 1; i + 1 < args.size(); ++i)
        if (args[i] == QLatin1String("--folders"))
            folderCount = args[i + 1].toInt();
    const std::uint32_t filter = NotifyFilterNames;
    if (folderCount > 0) {
        QTemporaryDir dir;
        const QString root = dir.path() + QStringLiteral("/tree");
        QElapsedTimer made;
        made.start();
        if (!QDir().mkpath(root) || !MakeFolders(root, folderCount)) {
            std::fprintf(stderr, "cannot make the folders\n");
            return 1;
        }
        std::printf("made %d folders in %.1f s\n", folderCount, made.nsecsElapsed() / 1e9);
        std::vector<double> arm;
        int watched = 0;
        bool complete = false;
        for (int i = 0; i < repeat; ++i)
            arm.push_back(ArmOnce(root, filter, &watched, &complete));
        std::printf("setting up the watches of %d folders (%d watched%s): median %.0f ms, worst %.0f ms\n",
                    folderCount + 1, watched, complete ? "" : ", incomplete", Median(arm),
                    *std::max_element(arm.begin(), arm.end()));

        // The system's limit of watches reached part-way: the rest is compared at each poll. Setting
        // up takes the first comparison; what is left over the watches themselves is what each later
        // comparison costs.
        const double full = Median(arm);
        std::vector<double> limited;
        for (int i = 0; i < repeat; ++i) {
            LimitInotifyWatches(8192);
            limited.push_back(ArmOnce(root, filter, &watched, &complete));
        }
        LimitInotifyWatches(-1);
        const double comparison = Median(limited) - full * watched / (folderCount + 1);
        std::printf("with the limit at 8,192 watches (%d watched%s): setting up, with the first comparison "
                    "of the %d folders left out, median %.0f ms; one comparison about %.0f ms, so they are "
                    "compared every %.1f s\n",
                    watched, complete ? "" : ", incomplete", folderCount + 1 - watched, Median(limited),
                    comparison, std::max(cChangeWatch::PollMs, int(comparison * 10)) / 1000.0);
        return 0;
    }
    if (tree.isEmpty()) {
        std::fprintf(stderr, "usage: nerolt_watch_bench TREE|--folders N [--repeat N]\n");
        return 2;
    }

    // Arming: one watcher with its subtree, timed in a thread of its own as the program does it.
    std::vector<double> arm;
    int folders = 0;
    for (int i = 0; i < repeat; ++i) {
        std::thread([&] {
            QElapsedTimer t;
            t.start();
            cChangeWatch watch(tree, filter, true);
            watch.Open();
            arm.push_back(t.nsecsElapsed() / 1e6);
            folders = watch.WatchCount();
        }).join();
    }
    std::printf("arming a watcher of %d folders: median %.1f ms (goal under 1000 ms, off the main thread)\n",
                folders, Median(arm));

    // Latency: a write in the deepest folder until SourceChanged is set.
    TempDrives drives({{u'S', tree}});
    const QString deepest = DeepestFolder(tree);
    const QString probe = deepest + QStringLiteral("/nerolt-watch-bench.tmp");
    {
        TNotifyThread watcher(QStringLiteral("S:\\"), filter, true);
        // Written until seen: the watcher sets up its watches on its own.
        QElapsedTimer ready;
        ready.start();
        while (!TakeSourceChanged()) {
            Touch(probe);
            QThread::msleep(20);
            if (ready.hasExpired(30'000)) {
                std::fprintf(stderr, "the watcher saw nothing within 30 s\n");
                return 1;
            }
        }
        QThread::msleep(200);
        TakeSourceChanged();
        std::vector<double> latency;
        for (int i = 0; i < std::max(repeat, 20); ++i) {
            QElapsedTimer t;
            t.start();
            Touch(probe);
            while (!TakeSourceChanged())
                QThread::yieldCurrentThread();
            latency.push_back(t.nsecsElapsed() / 1e6);
            QThread::msleep(20);
            TakeSourceChanged();
        }
        std::printf("write in the deepest folder to SourceChanged: median %.2f ms, worst %.2f ms (goal under "
                    "100 ms)\n",
                    Median(latency), *std::max_element(latency.begin(), latency.end()));

        // Idle: nothing changes for two seconds.
        const double before = CpuMs();
        QThread::sleep(2);
        std::printf("processor time while idle for 2 s: %.2f ms (goal: none)\n", CpuMs() - before);
    }
    QFile::remove(probe);

    // The main window's arming with the whole tree watched: stops the watchers of the last arming
    // (possibly still walking the tree) and starts new ones.
    IdleHost host;
    IdleTimer timers[8];
    cAutomation automation(host, {&timers[0], &timers[1], &timers[2], &timers[3], &timers[4], &timers[5],
                                  &timers[6], &timers[7]});
    cParameters& p = Parameters;
    p.FileType = ftProfile;
    p.AutoMonitor = true;
    p.SrcDrive = QStringLiteral("S:");
    p.SearchDirectories.Clear();
    p.SearchDirectories.Add(QStringLiteral("\\*"));
    std::vector<double> apply;
    for (int i = 0; i < std::max(repeat, 20); ++i) {
        QElapsedTimer t;
        t.start();
        automation.Apply(p);
        apply.push_back(t.nsecsElapsed() / 1e6);
        QThread::msleep(i % 2 ? 300 : 5);
    }
    std::printf(
        "arming the automation on the main thread: median %.2f ms, worst %.2f ms (goal under 20 ms)\n",
        Median(apply), *std::max_element(apply.begin(), apply.end()));
    NotifyThreads.Clear();
    return 0;
}
