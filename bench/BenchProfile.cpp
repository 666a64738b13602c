// Writes the profile that bench/whole-program runs: a mirror (one-way, orphans in the destination
// deleted) or a two-way sync (orphans looked up in the snapshot) of folder SRC into folder DEST, that
// runs after opening and ends the program after the run, with no preview, no questions and no
// routine log lines, as a user would set up an unattended backup.
// Usage: nerolt_bench_profile PROFILE SRC DEST [--two-way] [--safe-copy] [--log FILE]
//   (PROFILE, SRC, DEST and FILE are absolute native paths; DEST may lie on another volume)

#include "BenchOptions.h"
#include "model/Global.h"
#include "platform/NativePath.h"

#include <QCoreApplication>
#include <QDir>

#include <cstdio>

namespace {
// A folder in the program's form: its drive ("C:", or the letter of the volume mounted there) and its
// directory row ("/a/b" gives "C:" and "\a\b\").
QString Row(const QString& folder, QString* drive = nullptr)
{
    const QString path = FromNativePath(QDir::cleanPath(folder));
    if (drive)
        *drive = path.left(2);
    QString row = path.mid(2);
    if (!row.endsWith(QLatin1Char('\\')))
        row += QLatin1Char('\\');
    return row;
}
} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 4) {
        std::fprintf(stderr, "usage: %s PROFILE SRC DEST [--two-way] [--safe-copy] [--log FILE]\n", argv[0]);
        return 2;
    }
    const bool twoWay = args.contains(QStringLiteral("--two-way"));
    const int logAt = args.indexOf(QStringLiteral("--log"));

    cParameters& p = Parameters;
    p.InitProfile();
    p.FileType = ftProfile;
    p.SrcDrive = QStringLiteral("C:");
    p.DestDirectory = Row(args[3], &p.DestDrive);
    SetBenchOptions(p, twoWay, args.contains(QStringLiteral("--safe-copy")));
    // The tree under SRC maps onto DEST: SRC is cut off every source folder.
    p.ShortenPaths = 2;
    p.PathOffset = Row(args[2]);
    p.SearchDirectories.Add(Row(args[2]) + QStringLiteral("*"));
    p.Log.lActive = logAt > 0;
    if (logAt > 0)
        p.Log.lFileName = FromNativePath(args.value(logAt + 1));
    p.ShowSummary = 2; // never: an unattended run
    p.AutoRun = true;  // run after opening
    p.AutoExit = true; // end the program after the run
    return p.Write(FromNativePath(args[1])) ? 0 : 1;
}
