#include "engine/RunTestFixture.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QRegularExpression>

#include <csignal>

// Small new files copied in place go to the copy threads while the run goes on with the next ones:
// the log still tells every folder and every copy in the candidates' order, each once; a copy that
// fails takes the usual path and the copies made after it are made again in their turn; a cancel
// leaves no copy that the log does not tell of.

namespace {
QString Name(int n)
{
    return QStringLiteral("f%1.txt").arg(n, 3, 10, QLatin1Char('0'));
}

QByteArray Content(const QString& folder, int n)
{
    return (folder + QLatin1Char(' ') + QString::number(n) + QLatin1Char(' ')).toUtf8().repeated(n + 1);
}

class CopyAheadTest : public RunTest
{
protected:
    void SetUp() override
    {
        RunTest::SetUp();
        Parameters.SafeCopy = false;
        Parameters.Problem4Message = false;
        Parameters.Retry = 0;
    }

    void Build(const QStringList& folders, int files)
    {
        for (const QString& folder : folders)
            for (int n = 1; n <= files; ++n) {
                Src.File(folder + QLatin1Char('/') + Name(n), Content(folder, n));
                Src.SetTime(folder + QLatin1Char('/') + Name(n),
                            QDateTime(QDate(2026, 3, 5), QTime(12, n), Qt::UTC));
            }
    }

    // The folder and copy lines of the log in order: "folder a", "copied a\f001.txt", "error ...",
    // "skipped ...".
    QStringList Lines() const
    {
        static const QRegularExpression line(QStringLiteral(
            "^(Directory created|File copied forward|ERROR copying|File skipped):\\s+[DE]:\\\\(\\S+)"));
        QStringList out;
        for (const QString& raw : LastRunLog().split(QStringLiteral("\r\n"))) {
            const auto m = line.match(raw.trimmed());
            if (!m.hasMatch())
                continue;
            const QString what = m.captured(1);
            const QString kind = what == QLatin1String("Directory created")     ? QStringLiteral("folder")
                                 : what == QLatin1String("File copied forward") ? QStringLiteral("copied")
                                 : what == QLatin1String("ERROR copying")       ? QStringLiteral("error")
                                                                                : QStringLiteral("skipped");
            QString path = m.captured(2);
            if (path.endsWith(QLatin1Char('\\')))
                path.chop(1);
            out << kind + QLatin1Char(' ') + path;
        }
        return out;
    }

    // Every file the destination holds, relative, sorted.
    QStringList DestFiles() const
    {
        QStringList out;
        QDirIterator it(Dest.Root(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext())
            out << QDir(Dest.Root()).relativeFilePath(it.next());
        out.sort();
        return out;
    }
};

// Three new folders of small files, with a file too big to be copied ahead and a file copied over an
// older one among them: every line comes in the candidates' order, and every copy is whole, with the
// source's time.
TEST_F(CopyAheadTest, TheLogKeepsTheCandidatesOrder)
{
    const QStringList folders{"a", "b", "c"};
    Build(folders, 30);
    Src.FileOfSize("b/" + Name(15), 2 * 1024 * 1024);
    Dest.File("c/" + Name(7), Content("older", 7));
    Src.SetTime("c/" + Name(7), QDateTime(QDate(2026, 3, 5), QTime(12, 0), Qt::UTC));
    Dest.SetTime("c/" + Name(7), QDateTime(QDate(2026, 3, 1), QTime(12, 0), Qt::UTC));

    ASSERT_EQ(Run(), rsSuccess) << LogText().toStdString();
    SCOPED_TRACE(LastRunLog().toStdString());
    QStringList want;
    for (const QString& folder : folders) {
        if (folder != "c")
            want << "folder " + folder;
        for (int n = 1; n <= 30; ++n) {
            const QString rel = folder + '/' + Name(n);
            want << "copied " + folder + '\\' + Name(n);
            EXPECT_EQ(Dest.Read(rel), Src.Read(rel)) << rel.toStdString();
            EXPECT_EQ(QFileInfo(Dest.Path(rel)).lastModified(), QFileInfo(Src.Path(rel)).lastModified());
        }
    }
    EXPECT_EQ(Lines().join('\n').toStdString(), want.join('\n').toStdString());
    EXPECT_EQ(RunCounters.FilesForward, 90);
}

// A copy that fails among copies made ahead: it is an error and is skipped (the problem messages are
// off), the others are each copied and told once, in order, and the failed one leaves nothing.
TEST_F(CopyAheadTest, AFailedCopyLeavesTheOthersInOrder)
{
    for (const QList<int>& failing : {QList<int>{1}, QList<int>{6, 7}, QList<int>{20, 40}}) {
        const QString folder = QStringLiteral("x%1").arg(failing.first());
        SCOPED_TRACE(folder.toStdString());
        Build({folder}, 40);
        for (const int n : failing)
            InjectFolderFault(cFolderFault::Unreachable, Dest.Path(folder + '/' + Name(n)), ec::AccessDenied);
        RunCounters.Clear();
        EXPECT_EQ(Run(), rsErrors);
        ClearFaults();
        SCOPED_TRACE(LastRunLog().toStdString());
        QStringList want{"folder " + folder};
        QStringList files;
        for (int n = 1; n <= 40; ++n) {
            const QString shown = folder + '\\' + Name(n);
            if (failing.contains(n)) {
                want << "error " + shown << "skipped " + shown;
                continue;
            }
            want << "copied " + shown;
            files << folder + '/' + Name(n);
            EXPECT_EQ(Dest.Read(folder + '/' + Name(n)), Content(folder, n)) << n;
        }
        EXPECT_EQ(Lines().join('\n').toStdString(), want.join('\n').toStdString());
        EXPECT_EQ(RunCounters.Errors, failing.size());
        EXPECT_EQ(DestFiles().join('\n').toStdString(), files.join('\n').toStdString());
        QDir(Src.Root()).removeRecursively();
        QDir(Dest.Root()).removeRecursively();
        QDir().mkpath(Src.Root());
        QDir().mkpath(Dest.Root());
    }
}

// A cancel while copies are made ahead: the copies under way end and are told; those not begun are not
// made. The destination holds exactly the files the log tells of, and the next run copies the rest.
TEST_F(CopyAheadTest, ACancelLeavesOnlyWhatTheLogTells)
{
    Build({"a"}, 60);
    bool once = false;
    Ui.At("SetCopyPair", [this, &once] {
        if (!once && Ui.CopyPairs.back().From.File == Name(20))
            Canceled = once = true;
    });
    Run();
    QStringList told;
    for (const QString& line : Lines())
        if (line.startsWith("copied "))
            told << line.mid(7).replace('\\', '/');
    SCOPED_TRACE(LastRunLog().toStdString());
    EXPECT_GE(told.size(), 1);
    EXPECT_LT(told.size(), 60);
    EXPECT_EQ(DestFiles().join('\n').toStdString(), told.join('\n').toStdString());
    for (const QString& rel : told)
        EXPECT_EQ(Dest.Read(rel), Src.Read(rel)) << rel.toStdString();

    Canceled = false;
    EXPECT_EQ(Run(), rsSuccess) << LastRunLog().toStdString();
    EXPECT_EQ(RunCounters.FilesForward, 60 - told.size());
    for (int n = 1; n <= 60; ++n)
        EXPECT_EQ(Dest.Read("a/" + Name(n)), Content("a", n)) << n;
}
// A kill while copies are made ahead, of a two-way run: whatever each copy thread had written, the
// next run copies again what was cut short, never copies a fragment back over its source, and leaves
// both sides whole and equal.
TEST_F(CopyAheadTest, AKillAmongCopiesMadeAheadLeavesNothingHalfDone)
{
    Parameters.TouchSrc = true;
    Parameters.OrphanModeB = omLookup;
    constexpr int Files = 60;
    QList<QByteArray> sources;
    for (int n = 1; n <= Files; ++n) {
        const QString rel = "a/" + Name(n);
        Src.FileOfSize(rel, 200 * 1024 + n, char('a' + n % 20));
        Src.SetTime(rel, QDateTime(QDate(2026, 3, 5), QTime(12, 0), Qt::UTC));
        sources << Src.Read(rel);
    }
    GTEST_FLAG_SET(death_test_style, "fast");
    EXPECT_EXIT(
        {
            Ui.At(
                "ShowCopyProgress", [] { std::raise(SIGKILL); }, 10);
            Run();
        },
        ::testing::KilledBySignal(SIGKILL), "");
    EXPECT_EQ(Run(), rsSuccess) << LastRunLog().toStdString();
    EXPECT_EQ(RunCounters.FilesBackward, 0) << LastRunLog().toStdString();
    // Nine were over and told; of the others, those the copy threads had made whole are not made again.
    EXPECT_LE(RunCounters.FilesForward, Files - 9);
    for (int n = 1; n <= Files; ++n) {
        EXPECT_EQ(Src.Read("a/" + Name(n)), sources[n - 1]) << n;
        EXPECT_EQ(Dest.Read("a/" + Name(n)), sources[n - 1]) << n;
    }
    EXPECT_EQ(Run(), rsSuccess);
    EXPECT_EQ(RunCounters.FilesForward + RunCounters.FilesBackward, 0) << LastRunLog().toStdString();
}
} // namespace
