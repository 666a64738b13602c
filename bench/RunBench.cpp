// Whole runs against the tools users would otherwise use, on the trees of make-tree.sh:
//   one-way: the first copy (against cp -a and rsync), a run with nothing to do, a run after "mutate"
//            (against rsync -a --delete);
//   two-way: the same three runs of a two-way profile that looks orphans up in its snapshot (against
//            unison -batch -times);
//   "big-files": the first copy only, against cp -a, plain cp and rsync.
// Safe copy writes every file to the disk before renaming it (fsync): its cost is shown on its own.
// Usage: nerolt_run_bench [work folder] [make-tree.sh] [preset ...]   (default: large big-files)
// Prints seconds and ratios of one sitting; each preset's tree is made once and left in the work
// folder. Before each timed run the cache is written out (sync, untimed), so that no tool pays for
// the writes of the one before.

#include "BenchOptions.h"
#include "engine/run/Run.h"
#include "model/Global.h"
#include "model/RunModel.h"
#include "platform/DriveTable.h"
#include "platform/Folders.h"
#include "platform/MountTable.h"
#include "support/UnattendedUi.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLocale>
#include <QProcess>
#include <QProcessEnvironment>

#include <cstdio>
#include <memory>

namespace {
QString Work;
QString Script;

double RunProgram(const QString& program, const QStringList& args, const QProcessEnvironment& env = {})
{
    QProcess p;
    if (!env.isEmpty())
        p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p.setStandardOutputFile(QProcess::nullDevice());
    QElapsedTimer t;
    t.start();
    p.start(program, args);
    if (!p.waitForStarted() || !p.waitForFinished(-1) || p.exitCode() != 0) {
        std::fprintf(stderr, "%s %s failed (%d)\n", qPrintable(program), qPrintable(args.join(' ')), p.exitCode());
        std::exit(1);
    }
    return double(t.nsecsElapsed()) / 1e9;
}

// Writes out what the run before left in the cache, outside the timing.
void Settle()
{
    RunProgram(QStringLiteral("sync"), {});
}

QString LoadAverage()
{
    QFile f(QStringLiteral("/proc/loadavg"));
    if (!f.open(QIODevice::ReadOnly))
        return QStringLiteral("?");
    return QString::fromLatin1(f.readLine()).section(QLatin1Char(' '), 0, 2);
}

QString Dir(const QString& name)
{
    return Work + QLatin1Char('/') + name;
}

void Fresh(const QString& name)
{
    QDir(Dir(name)).removeRecursively();
}

void Clone(const QString& from, const QString& to)
{
    Fresh(to);
    RunProgram(QStringLiteral("cp"), {QStringLiteral("-a"), Dir(from), Dir(to)});
}

void Mutate(const QString& name, int seed)
{
    RunProgram(Script, {QStringLiteral("mutate"), Dir(name), QStringLiteral("--seed"), QString::number(seed),
                        QStringLiteral("--age"), QStringLiteral("60")});
}

void Compare(const QString& a, const QString& b)
{
    RunProgram(Script, {QStringLiteral("compare"), Dir(a), Dir(b)});
}

// One run of this program from folder Src to folder Dest.
double Nerolt(const QString& src, const QString& dest, bool twoWay, bool safeCopy)
{
    QDir().mkpath(Dir(dest));
    QDir().mkpath(Dir(QStringLiteral("home/tmp")));
    cDriveTable table(std::make_unique<cMountInfoText>(QByteArray()));
    table.SetAssignments({{QChar('D'), QString(), Dir(src)},
                          {QChar('E'), QString(), Dir(dest)},
                          {QChar('F'), QString(), Dir(QStringLiteral("home"))}});
    SetDriveTable(&table);
    TempDirectory = QStringLiteral("F:\\tmp\\");

    cParameters& p = Parameters;
    p.InitProfile();
    p.IsNew = false;
    p.ProfileName = QStringLiteral("F:\\") + (twoWay ? QStringLiteral("TwoWay") : QStringLiteral("OneWay")) + dest
                    + QStringLiteral(".nrp");
    p.SrcDrive = QStringLiteral("D:");
    p.DestDrive = QStringLiteral("E:");
    p.DestDirectory = QStringLiteral("\\");
    SetBenchOptions(p, twoWay, safeCopy);
    p.SearchDirectories.Add(QStringLiteral("\\*"));
    p.Log.lActive = true;
    p.Log.lFileName = QStringLiteral("F:\\bench-log.txt");

    Settle();
    Running = true;
    QElapsedTimer t;
    t.start();
    const int result = RunProfile(NoContinueCondition, rrManual, false);
    const double s = double(t.nsecsElapsed()) / 1e9;
    Running = false;
    SetDriveTable(nullptr);
    if (result != rsSuccess) {
        std::fprintf(stderr, "run %s -> %s ended with %d (%d errors)\n", qPrintable(src), qPrintable(dest), result,
                     RunCounters.Errors);
        std::exit(1);
    }
    return s;
}

double Rsync(const QString& src, const QString& dest)
{
    Settle();
    return RunProgram(QStringLiteral("rsync"), {QStringLiteral("-a"), QStringLiteral("--delete"), Dir(src) + '/', Dir(dest) + '/'});
}

double Unison(const QString& a, const QString& b)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("UNISON"), Dir(QStringLiteral("unison-home")));
    QDir().mkpath(Dir(b));
    Settle();
    return RunProgram(QStringLiteral("unison"),
                      {Dir(a), Dir(b), QStringLiteral("-batch"), QStringLiteral("-times"), QStringLiteral("-silent")}, env);
}

double Cp(const QString& option, const QString& dest)
{
    Settle();
    return RunProgram(QStringLiteral("cp"), {option, Dir(QStringLiteral("src")), Dir(dest)});
}

void Row(const char* what, double ours, const char* other, double theirs)
{
    std::printf("%-34s %8.2f s   %-22s %8.2f s   ratio %5.2f\n", what, ours, other, theirs, ours / theirs);
    std::fflush(stdout);
}

void Prepare(const QString& preset)
{
    QDir().mkpath(Work);
    if (!QDir(Dir(QStringLiteral("tree"))).exists())
        RunProgram(Script, {QStringLiteral("gen"), Dir(QStringLiteral("tree")), QStringLiteral("--preset"), preset});
    // Every tool starts from the same pristine copy; the trees are read once first so that every
    // tool meets a warm cache.
    Clone(QStringLiteral("tree"), QStringLiteral("src"));
    for (const char* d : {"cp", "cp-plain", "rsync", "nerolt", "nerolt-safe", "home", "A-n", "B-n", "A-u", "B-u",
                          "unison-home"})
        Fresh(QString::fromLatin1(d));
    QDir().mkpath(Dir(QStringLiteral("unison-home")));
}

// A few large files: the speed of the bytes alone.
void FirstCopyOnly(const QString& preset)
{
    std::printf("First copy (%s)\n", qPrintable(preset));
    const double cp = Cp(QStringLiteral("-a"), QStringLiteral("cp"));
    const double cpPlain = Cp(QStringLiteral("-r"), QStringLiteral("cp-plain"));
    const double rsync = Rsync(QStringLiteral("src"), QStringLiteral("rsync"));
    const double ours = Nerolt(QStringLiteral("src"), QStringLiteral("nerolt"), false, false);
    Row("first copy", ours, "cp -a", cp);
    Row("first copy", ours, "cp -r", cpPlain);
    Row("first copy", ours, "rsync -a --delete", rsync);
    Compare(QStringLiteral("src"), QStringLiteral("nerolt"));
}

void WholeRuns(const QString& preset)
{
    std::printf("One-way (%s)\n", qPrintable(preset));
    const double cp = Cp(QStringLiteral("-a"), QStringLiteral("cp"));
    const double rsync1 = Rsync(QStringLiteral("src"), QStringLiteral("rsync"));
    const double ours1 = Nerolt(QStringLiteral("src"), QStringLiteral("nerolt"), false, false);
    Row("first copy", ours1, "cp -a", cp);
    Row("first copy", ours1, "rsync -a --delete", rsync1);
    const double rsync2 = Rsync(QStringLiteral("src"), QStringLiteral("rsync"));
    const double ours2 = Nerolt(QStringLiteral("src"), QStringLiteral("nerolt"), false, false);
    Row("no-change run", ours2, "rsync -a --delete", rsync2);
    // The same destination twice, to run the change once without and once with safe copy.
    Clone(QStringLiteral("nerolt"), QStringLiteral("nerolt-safe"));
    Mutate(QStringLiteral("src"), 7);
    const double rsync3 = Rsync(QStringLiteral("src"), QStringLiteral("rsync"));
    const double ours3 = Nerolt(QStringLiteral("src"), QStringLiteral("nerolt"), false, false);
    const double ours3safe = Nerolt(QStringLiteral("src"), QStringLiteral("nerolt-safe"), false, true);
    Row("after mutate", ours3, "rsync -a --delete", rsync3);
    Row("after mutate, safe copy", ours3safe, "rsync -a --delete", rsync3);
    Compare(QStringLiteral("src"), QStringLiteral("nerolt"));
    Compare(QStringLiteral("src"), QStringLiteral("nerolt-safe"));

    std::printf("Two-way (%s)\n", qPrintable(preset));
    Clone(QStringLiteral("tree"), QStringLiteral("A-n"));
    Clone(QStringLiteral("tree"), QStringLiteral("A-u"));
    const double uni1 = Unison(QStringLiteral("A-u"), QStringLiteral("B-u"));
    const double two1 = Nerolt(QStringLiteral("A-n"), QStringLiteral("B-n"), true, false);
    Row("first sync", two1, "unison -batch -times", uni1);
    const double uni2 = Unison(QStringLiteral("A-u"), QStringLiteral("B-u"));
    const double two2 = Nerolt(QStringLiteral("A-n"), QStringLiteral("B-n"), true, false);
    Row("no-change sync", two2, "unison -batch -times", uni2);
    Mutate(QStringLiteral("A-n"), 11);
    Mutate(QStringLiteral("A-u"), 11);
    const double uni3 = Unison(QStringLiteral("A-u"), QStringLiteral("B-u"));
    const double two3 = Nerolt(QStringLiteral("A-n"), QStringLiteral("B-n"), true, false);
    Row("after mutate", two3, "unison -batch -times", uni3);
    Compare(QStringLiteral("A-n"), QStringLiteral("B-n"));
}
} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    const QStringList args = app.arguments();
    const QString base = args.value(1, QStringLiteral("/tmp/nerolt-run-bench"));
    Script = args.value(2, QStringLiteral("/work/shared/perf/make-tree.sh"));
    QStringList presets = args.mid(3);
    if (presets.isEmpty())
        presets = {QStringLiteral("large"), QStringLiteral("big-files")};
    SetProgramInvocation(QStringLiteral("/usr/bin/nerolt7"), {});
    UnattendedUi ui;

    for (const QString& preset : presets) {
        Work = base + QLatin1Char('/') + preset;
        Prepare(preset);
        std::printf("load average before %s: %s\n", qPrintable(preset), qPrintable(LoadAverage()));
        if (preset == QLatin1String("big-files"))
            FirstCopyOnly(preset);
        else
            WholeRuns(preset);
        std::printf("load average after %s: %s\n", qPrintable(preset), qPrintable(LoadAverage()));
    }
    return 0;
}
