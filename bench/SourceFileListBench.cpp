// The source dialog's file list on a folder of 100,000 files, beside `ls -f | sort -f` on the same
// folder in the same run: a filling from disk (read, normalise, split, sort, show) and a resort after
// a click on a column header.
//
//   nerolt_source_file_list_bench [--repeat N]
//
// Goals (warm cache): filling <= 1 s; resort <= 0.3 s.

#include "config/SourceFileList.h"
#include "config/ui/SourceDlg.h"
#include "model/Global.h"
#include "platform/NativePath.h"
#include "support/TempDrives.h"

#include "BenchTiming.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTreeView>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int repeat = RepeatOption(app.arguments());

    QTemporaryDir dir;
    const QString folder = dir.path() + QStringLiteral("/files");
    QDir().mkpath(folder);
    std::printf("making 100,000 files in %s ...\n", qPrintable(folder));
    const char* extensions[] = {".txt", ".DOC", ".jpg", ".pdf", "", ".tar.gz", ".Cpp"};
    for (int i = 0; i < 100'000; ++i) {
        QFile f(folder + QStringLiteral("/File %1 Name%2")
                             .arg((i * 7919) % 100'000, 6, 10, QLatin1Char('0'))
                             .arg(QLatin1String(extensions[i % 7])));
        f.open(QIODevice::WriteOnly);
    }
    TempDrives drives({{QChar('D'), dir.path()}});
    IniFileName = FromNativePath(dir.path() + QStringLiteral("/Nerolt7.ini"));
    Parameters.SrcDrive = QStringLiteral("D:");
    Parameters.SearchDirectories.Clear();
    Parameters.SearchDirectories.Add(QStringLiteral("\\files\\"));

    std::vector<double> ls;
    std::vector<double> fill;
    std::vector<double> resort;
    TSourceDlg dialog;
    dialog.show();
    app.processEvents();
    for (int r = 0; r < repeat + 1; ++r) {
        const double l = Seconds([&] {
            QProcess list;
            QProcess sort;
            list.setStandardOutputProcess(&sort);
            list.setWorkingDirectory(folder);
            list.start(QStringLiteral("ls"), {QStringLiteral("-f")});
            sort.start(QStringLiteral("sort"), {QStringLiteral("-f")});
            list.waitForFinished(-1);
            sort.waitForFinished(-1);
            sort.readAllStandardOutput();
        });
        const double fl = Seconds([&] {
            dialog.FillFileList(true);
            app.processEvents();
        });
        const double rs = Seconds([&] {
            dialog.FileLvwColumnClick(fcType);
            app.processEvents();
        });
        if (dialog.FileModel->rowCount() != 100'000)
            std::printf("unexpected: %d rows\n", dialog.FileModel->rowCount());
        if (r == 0)
            continue; // the first round warms the cache
        ls.push_back(l);
        fill.push_back(fl);
        resort.push_back(rs);
    }
    const double l = Median(ls);
    const double fl = Median(fill);
    std::printf("ls -f | sort -f     %8.3f s\n", l);
    std::printf("FillFileList (disk) %8.3f s  (%.2f x ls | sort; goal <= 1 s)\n", fl, fl / l);
    std::printf("resort (header)     %8.3f s  (goal <= 0.3 s)\n", Median(resort));
    return 0;
}
