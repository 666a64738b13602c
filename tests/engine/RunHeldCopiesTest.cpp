#include "engine/RunTestFixture.h"
#include "engine/transfer/TransferCore.h"
#include "model/ErrorText.h"

#include <QDir>

#include <ostream>

// Safe copies over existing files are written to the disk in batches: a copy whose flush or rename
// fails must still leave its old file whole, leave no temporary file, and take the usual failure path,
// while the copies around it are made and logged in their order.

namespace {
QDateTime Day(int day)
{
    return QDateTime(QDate(2026, 3, day), QTime(12, 0), Qt::UTC);
}

QString Name(int n)
{
    return QStringLiteral("f%1.txt").arg(n, 3, 10, QLatin1Char('0'));
}

QByteArray NewContent(int n)
{
    return "new " + QByteArray::number(n);
}

QByteArray OldContent(int n)
{
    return "old content " + QByteArray::number(n);
}

struct cHeldCase
{
    const char* Name;
    cFaultOp Op;
    int Files;   // f001.txt ... over older files of the same names
    int Failing; // the Nth flush or rename fails (once)
    int Retry = 0;
    int Answer = irNextFile;
};

void PrintTo(const cHeldCase& c, std::ostream* os)
{
    *os << c.Name;
}

class HeldCopiesTest : public RunTest
{
protected:
    void Build(int files)
    {
        for (int n = 1; n <= files; ++n) {
            Src.File(Name(n), NewContent(n));
            Dest.File(Name(n), OldContent(n));
            Src.SetTime(Name(n), Day(5));
            Dest.SetTime(Name(n), Day(1));
        }
    }

    // The copy lines of the log in order: "copied f001.txt", "error f002.txt", "skipped f002.txt".
    QStringList CopyLines() const
    {
        static const QRegularExpression line(
            QStringLiteral("^(File copied forward|ERROR copying|File skipped):\\s+D:\\\\(\\S+)"));
        QStringList out;
        for (const QString& raw : LogText().split(QStringLiteral("\r\n"))) {
            const auto m = line.match(raw.trimmed());
            if (!m.hasMatch())
                continue;
            const QString kind =
                m.captured(1) == QLatin1String("File copied forward") ? QStringLiteral("copied")
                : m.captured(1) == QLatin1String("ERROR copying")     ? QStringLiteral("error")
                                                                      : QStringLiteral("skipped");
            out << kind + QLatin1Char(' ') + m.captured(2);
        }
        return out;
    }

    void ExpectNoTemporaryFile() const
    {
        for (const QString& name : QDir(Dest.Root()).entryList(QDir::Files | QDir::Hidden))
            EXPECT_FALSE(IsSafeCopyTempName(name)) << name.toStdString();
    }
};

class RunHeldCopies : public HeldCopiesTest, public ::testing::WithParamInterface<cHeldCase>
{
};

TEST_P(RunHeldCopies, AFailedCommitKeepsItsOldFileAndTheOthersGoOnInOrder)
{
    const cHeldCase& c = GetParam();
    Build(c.Files);
    Parameters.Retry = c.Retry;
    Ui.InterruptionDefault = c.Answer;
    Faults.Inject(c.Op, c.Failing, ec::AccessDenied);

    const int result = Run();
    ClearFaults();
    SCOPED_TRACE(LogText().toStdString());
    ExpectNoTemporaryFile();

    const bool retried = c.Retry > 0;
    const bool quit = !retried && c.Answer == irQuit;
    QStringList want;
    for (int n = 1; n <= c.Files; ++n) {
        SCOPED_TRACE(Name(n).toStdString());
        if (n == c.Failing) {
            want << "error " + Name(n);
            if (retried)
                want << "copied " + Name(n);
            else if (!quit)
                want << "skipped " + Name(n);
        } else if (!(quit && n > c.Failing)) {
            want << "copied " + Name(n);
        }
        const bool replaced = n < c.Failing || (n == c.Failing ? retried : !quit);
        EXPECT_EQ(Dest.Read(Name(n)), replaced ? NewContent(n) : OldContent(n));
    }
    EXPECT_EQ(CopyLines(), want);
    EXPECT_EQ(LogIds().count("AUTORETRY"), c.Retry);
    EXPECT_EQ(RunCounters.AutoRetries, c.Retry);
    EXPECT_EQ(result, retried ? rsSuccess : rsErrors);
    EXPECT_EQ(RunCounters.Errors, retried ? 0 : 1);
    // The usual question, with the failing file and the code of the step that failed.
    ASSERT_EQ(Ui.Interruptions.size(), retried ? 0u : 1u);
    if (!retried) {
        EXPECT_EQ(Ui.Interruptions[0].Pair.From.File, Name(c.Failing));
        const cErrorCode code =
            c.Op == cFaultOp::Rename ? ecSafeCopyRename | ec::AccessDenied : ec::AccessDenied;
        EXPECT_EQ(Ui.Interruptions[0].Hint, ErrorCodeToText(code));
    }
    EXPECT_EQ(bool(Canceled), quit);
}

// Flushes and renames are counted from the first file; a batch holds 64 files at most, so the cases
// with 70 files fail in the second one.
INSTANTIATE_TEST_SUITE_P(Commits, RunHeldCopies,
                         ::testing::Values(cHeldCase{"FirstFlush", cFaultOp::Flush, 4, 1},
                                           cHeldCase{"ThirdFlush", cFaultOp::Flush, 4, 3},
                                           cHeldCase{"LastFlush", cFaultOp::Flush, 4, 4},
                                           cHeldCase{"FirstRename", cFaultOp::Rename, 4, 1},
                                           cHeldCase{"SecondRename", cFaultOp::Rename, 4, 2},
                                           cHeldCase{"LastRename", cFaultOp::Rename, 4, 4},
                                           cHeldCase{"FlushInTheSecondBatch", cFaultOp::Flush, 70, 66},
                                           cHeldCase{"RenameInTheSecondBatch", cFaultOp::Rename, 70, 65},
                                           cHeldCase{"FlushRetried", cFaultOp::Flush, 4, 2, 1},
                                           cHeldCase{"RenameRetried", cFaultOp::Rename, 4, 3, 1},
                                           cHeldCase{"FlushThenQuit", cFaultOp::Flush, 4, 2, 0, irQuit},
                                           cHeldCase{"RenameThenQuit", cFaultOp::Rename, 4, 2, 0, irQuit}),
                         [](const ::testing::TestParamInfo<cHeldCase>& info) {
                             return std::string(info.param.Name);
                         });

// Read-only targets overwritten by the profile's leave: each held copy's target was made writable for
// it. Whatever the answer to a failed commit, a target that keeps its old content keeps its read-only
// bit too, also those of the held copies after it that were dropped unwritten.
class RunHeldReadOnly : public HeldCopiesTest, public ::testing::WithParamInterface<int>
{
};

TEST_P(RunHeldReadOnly, ATargetLeftOldStaysReadOnly)
{
    const int answer = GetParam();
    constexpr int Files = 4;
    constexpr int Failing = 2;
    Build(Files);
    for (int n = 1; n <= Files; ++n)
        ASSERT_TRUE(QFile::setPermissions(Dest.Path(Name(n)), QFile::ReadOwner | QFile::ReadGroup));
    Parameters.Attributes = 0x1;
    Ui.InterruptionDefault = answer;
    Faults.Inject(cFaultOp::Rename, Failing, ec::AccessDenied);

    Run();
    ClearFaults();
    SCOPED_TRACE(LogText().toStdString());
    ASSERT_EQ(Ui.Interruptions.size(), 1u);
    ExpectNoTemporaryFile();
    for (int n = 1; n <= Files; ++n) {
        SCOPED_TRACE(Name(n).toStdString());
        const bool replaced = n < Failing || answer == irRetry || (answer == irNextFile && n > Failing);
        EXPECT_EQ(Dest.Read(Name(n)), replaced ? NewContent(n) : OldContent(n));
        // A copy takes the source's bits; a target left alone keeps its own.
        EXPECT_EQ(ModeOf(Dest.Path(Name(n))) & 0222, replaced ? 0200u : 0u);
    }
}

std::string AnswerName(const ::testing::TestParamInfo<int>& info)
{
    static const char* const Names[] = {"Retry", "NextFile", "NextFolder", "End", "Delete", "Quit"};
    return Names[info.param - irRetry];
}

INSTANTIATE_TEST_SUITE_P(Answers, RunHeldReadOnly,
                         ::testing::Values(irRetry, irNextFile, irNextFolder, irEnd, irQuit), AnswerName);

// A cancel while copies are held: those complete are committed and logged, the one being copied and
// those after it keep their old content, and no temporary file stays.
TEST_F(RunHeldCopies, CancelWhileCopiesAreHeld)
{
    Build(5);
    Parameters.Problem4Message = false;
    Ui.At("SetCopyPair", [this] {
        if (Ui.CopyPairs.back().From.File == Name(3))
            Canceled = true;
    });
    EXPECT_EQ(Run(), rsErrors);
    SCOPED_TRACE(LogText().toStdString());
    ExpectNoTemporaryFile();
    EXPECT_EQ(CopyLines(), QStringList({"copied " + Name(1), "copied " + Name(2), "error " + Name(3)}));
    for (int n = 1; n <= 5; ++n)
        EXPECT_EQ(Dest.Read(Name(n)), n < 3 ? NewContent(n) : OldContent(n)) << n;
}

// The held copies are committed before a folder is created, so the log keeps the candidates' order.
TEST_F(RunHeldCopies, AFolderIsCreatedAfterTheHeldCopies)
{
    Build(2);
    Src.File("g/new.txt", "in a new folder");
    EXPECT_EQ(Run(), rsSuccess);
    const QStringList ids = Only(LogIds(), {"FILECOPIEDFORWARD", "DIRECTORYCREATED"});
    EXPECT_EQ(
        ids, QStringList({"FILECOPIEDFORWARD", "FILECOPIEDFORWARD", "DIRECTORYCREATED", "FILECOPIEDFORWARD"}))
        << LogText().toStdString();
}
} // namespace
