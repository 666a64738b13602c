// The source watchers on a large tree: arming a watcher with its subtree (off the main thread), the
// time from a write in the deepest folder to SourceChanged, the processor time used while nothing
// changes, and the main window's arming of the automation (which stops and starts the watchers) on
// the main thread.
//
//   nerolt_watch_bench TREE [--repeat N]
//
// Make the tree with the shared generator (large: 4,000 folders; the file sizes do not matter here):
//   make-tree.sh gen /tmp/t/large --preset large

#include "app/Automation.h"
#include "app/NotifyThread.h"
#include "model/Global.h"
#include "platform/ChangeWatch.h"
#include "support/TempDrives.h"

#include <QCoreApplication>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QThread>

#include <algorithm>
#include <cstdio>
#include <sys/resource.h>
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
        else
            tree = args[i];
    }
    if (tree.isEmpty()) {
        std::fprintf(stderr, "usage: nerolt_watch_bench TREE [--repeat N]\n");
        return 2;
    }
    const std::uint32_t filter = NotifyFilterNames;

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
