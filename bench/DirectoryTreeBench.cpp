// The directory trees on a wide folder, beside find on the same folder in the same run:
// 10,000 subfolders with 3 subfolders each, read with read-ahead (the subfolders' children are read
// too), one subfolder opened, 1,000 entries marked and read back.
//
//   nerolt_directory_tree_bench [--repeat N] [--keep DIR]
//
// Goals (warm cache): Read <= 1 s and <= 3 x find; SetSelections <= 0.2 s.

#include "config/ui/DirectoryTree.h"
#include "support/TempDrives.h"

#include "BenchTiming.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

int main(int argc, char** argv)
{
    // The offscreen platform must be chosen before the QApplication exists, so that the tree can
    // be shown and painted without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int repeat = RepeatOption(app.arguments());

    QTemporaryDir dir;
    const QString root = dir.path();
    std::printf("making 10,000 folders with 3 subfolders each in %s ...\n", qPrintable(root));
    for (int i = 0; i < 10'000; ++i) {
        // Names are padded to five digits, so that i = 42 gives "folder00042", which is the form
        // the selection entries below are built in.
        const QString name = QStringLiteral("folder%1").arg(i, 5, 10, QLatin1Char('0'));
        for (int j = 0; j < 3; ++j)
            QDir(root).mkpath(name + QStringLiteral("/sub%1").arg(j));
    }
    // The tree is read below as drive "D:", which is the drive that this object is given with
    // root.
    TempDrives drives({{QChar('D'), root}});

    std::vector<double> find;
    std::vector<double> read;
    std::vector<double> expand;
    std::vector<double> set;
    std::vector<double> get;
    QStringList entries;
    // Each entry names every tenth folder and one of its three subfolders, with every odd entry
    // ending in "*": i = 7 gives "\folder00070\sub1\*". That makes 1,000 entries, all of which are
    // expected back.
    for (int i = 0; i < 1000; ++i)
        entries << QStringLiteral("\\folder%1\\sub%2\\").arg(i * 10, 5, 10, QLatin1Char('0')).arg(i % 3) +
                       (i % 2 ? QStringLiteral("*") : QString());
    // The loop runs one round more than asked for, because the first round is dropped.
    for (int r = 0; r < repeat + 1; ++r) {
        const double f = Seconds([&] {
            QProcess p;
            // Depths 1 and 2 cover the 10,000 folders and their 30,000 subfolders, which are the
            // same levels that the read-ahead reads.
            p.start(QStringLiteral("find"), {root, "-mindepth", "1", "-maxdepth", "2", "-type", "d"});
            p.waitForFinished(-1);
            p.readAllStandardOutput();
        });
        // A new tree in each round makes every Read start from an empty model.
        TSelectableDirectoryTree tree;
        tree.resize(300, 600);
        tree.show();
        const double rd = Seconds([&] {
            tree.Read(QStringLiteral("D:"));
            app.processEvents();
        });
        const QModelIndex first = tree.model()->index(0, 0, tree.model()->index(0, 0));
        const double ex = Seconds([&] {
            tree.expand(first);
            app.processEvents();
        });
        std::vector<int> ok;
        std::vector<int> failed;
        const double st = Seconds([&] { tree.SetSelections(entries, &ok, &failed); });
        QStringList back;
        const double gt = Seconds([&] { tree.GetSelections(back); });
        // This is checked in every round, including the warm-up round; it prints a warning but
        // does not stop the bench.
        if (failed.size() != 0 || back.size() != 1000)
            std::printf("unexpected: %zu failures, %lld entries back\n", failed.size(),
                        (long long)back.size());
        if (r == 0)
            continue; // the first round warms the cache
        find.push_back(f);
        read.push_back(rd);
        expand.push_back(ex);
        set.push_back(st);
        get.push_back(gt);
    }
    // Each vector holds exactly repeat values, which is at least 1, so Median never indexes an
    // empty vector.
    const double f = Median(find);
    const double rd = Median(read);
    std::printf("find -maxdepth 2   %8.3f s\n", f);
    std::printf("Read (read-ahead)  %8.3f s  (%.2f x find; goal <= 1 s and <= 3 x)\n", rd, rd / f);
    std::printf("expand one folder  %8.4f s\n", Median(expand));
    std::printf("SetSelections 1000 %8.4f s  (goal <= 0.2 s)\n", Median(set));
    std::printf("GetSelections      %8.4f s\n", Median(get));
    return 0;
}
