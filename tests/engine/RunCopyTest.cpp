#include "engine/RunTestFixture.h"
#include "model/ErrorText.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>

namespace {
QDateTime Day(int day)
{
    return QDateTime(QDate(2026, 3, day), QTime(12, 0), Qt::UTC);
}
} // namespace

// Five changed files in one folder whose destination copies are older; the write of the third fails.
class RunCopyAnswers : public RunTest, public ::testing::WithParamInterface<int>
{
protected:
    void Prepare()
    {
        for (int k = 1; k <= 5; ++k) {
            const QString name = QStringLiteral("f/%1.txt").arg(k);
            Src.File(name, "new" + QByteArray::number(k));
            Dest.File(name, "old" + QByteArray::number(k));
            Src.SetTime(name, Day(5));
            Dest.SetTime(name, Day(1));
        }
        // The first try of the third file fails at its first write.
        Ui.At("SetCopyPair", [this] {
            if (Ui.CopyPairs.back().From.File == "3.txt" && Ui.Interruptions.empty())
                Faults.Inject(cFaultOp::Write, 1, ec::DiskFull);
        });
    }
};

TEST_P(RunCopyAnswers, InTheCopyPhase)
{
    Prepare();
    const int answer = GetParam();
    Ui.AnswerInterruption(answer);
    const int result = Run();
    ASSERT_EQ(Ui.Interruptions.size(), 1u);
    EXPECT_EQ(Ui.Interruptions[0].WorkMode, wmCopy);
    EXPECT_EQ(Ui.Interruptions[0].Pair.From.File, "3.txt");
    EXPECT_FALSE(Ui.Interruptions[0].Hint.isEmpty());
    // The failed write never harms the old copy.
    const QStringList ids = LogIds();
    EXPECT_EQ(ids.count("ERROR"), 1);
    switch (answer) {
    case irRetry:
        EXPECT_EQ(result, rsSuccess);
        EXPECT_EQ(RunCounters.Errors, 0);
        EXPECT_EQ(ids.count("MANUALRETRY"), 1);
        EXPECT_EQ(Dest.Read("f/3.txt"), "new3");
        EXPECT_EQ(RunCounters.FilesForward, 5);
        break;
    case irNextFile:
        EXPECT_EQ(result, rsErrors);
        EXPECT_EQ(Dest.Read("f/3.txt"), "old3");
        EXPECT_EQ(Dest.Read("f/4.txt"), "new4");
        EXPECT_EQ(RunCounters.FilesSkipped, 1);
        EXPECT_EQ(RunCounters.FilesForward, 4);
        break;
    case irNextFolder:
    case irEnd:
        EXPECT_EQ(result, rsErrors);
        EXPECT_EQ(Dest.Read("f/3.txt"), "old3");
        EXPECT_EQ(Dest.Read("f/5.txt"), "old5");
        EXPECT_EQ(RunCounters.FilesSkipped, 3);
        EXPECT_EQ(RunCounters.FilesForward, 2);
        EXPECT_EQ(ids.count("FILESKIPPED"), 3);
        break;
    case irDelete:
        EXPECT_EQ(result, rsErrors);
        // Only the side the run may change goes.
        EXPECT_FALSE(Dest.Exists("f/3.txt"));
        EXPECT_EQ(Src.Read("f/3.txt"), "new3");
        EXPECT_EQ(RunCounters.FilesDeleted, 1);
        EXPECT_EQ(RunCounters.FilesForward, 4);
        break;
    case irQuit:
        EXPECT_EQ(result, rsErrors);
        EXPECT_TRUE(Canceled);
        EXPECT_EQ(Dest.Read("f/3.txt"), "old3");
        EXPECT_EQ(Dest.Read("f/4.txt"), "old4");
        EXPECT_TRUE(ids.contains("CANCELED"));
        break;
    }
    EXPECT_GE(Parameters.TransferSize, 0);
    // Nothing is left beside the targets: no temporary file of a safe copy, whatever its name.
    const QStringList left = QDir(Dest.Path("f")).entryList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QString& name : left)
        EXPECT_TRUE(QRegularExpression(QStringLiteral("^[1-5]\\.txt$")).match(name).hasMatch())
            << name.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Answers, RunCopyAnswers,
                         ::testing::Values(irRetry, irNextFile, irNextFolder, irEnd, irDelete, irQuit));

TEST_F(RunTest, AutomaticRetriesComeBeforeTheCountedError)
{
    Src.File("a.txt", "new");
    Parameters.Retry = 2;
    Parameters.Problem4Message = false;
    Faults.Inject(cFaultOp::Write, 1, ec::DiskFull, true);
    EXPECT_EQ(Run(), rsErrors);
    EXPECT_EQ(Only(LogIds(), {"ERROR", "AUTORETRY", "FILESKIPPED"}),
              QStringList({"ERROR", "AUTORETRY", "ERROR", "AUTORETRY", "ERROR", "FILESKIPPED"}));
    EXPECT_TRUE(LogText().contains("try 1 of 2"));
    EXPECT_TRUE(LogText().contains("try 2 of 2"));
    EXPECT_EQ(RunCounters.AutoRetries, 2);
    EXPECT_EQ(RunCounters.Errors, 1);
    EXPECT_TRUE(Ui.Interruptions.empty());
}

TEST_F(RunTest, InterruptSkipsTheAutomaticRetryAndAlwaysAsks)
{
    Src.File("a.txt", "new");
    Dest.File("a.txt", "old");
    Dest.SetTime("a.txt", Day(1));
    Parameters.Retry = 3;
    Parameters.Problem4Message = false;
    Ui.At(
        "ShowCopyProgress", [] { Interrupted = true; }, 1);
    Ui.AnswerInterruption(irRetry);
    EXPECT_EQ(Run(), rsSuccess) << LogText().toStdString();
    EXPECT_EQ(Ui.Interruptions.size(), 1u);
    EXPECT_EQ(RunCounters.AutoRetries, 0);
    EXPECT_EQ(Dest.Read("a.txt"), "new");
    EXPECT_FALSE(Interrupted);
}

TEST_F(RunTest, CancelInTheMiddleOfACopyKeepsTheOldFile)
{
    Src.File("a.txt", "new");
    Src.File("b.txt", "new");
    Dest.File("a.txt", "old");
    Dest.SetTime("a.txt", Day(1));
    Parameters.Problem4Message = false;
    Ui.At(
        "ShowCopyProgress", [] { Canceled = true; }, 1);
    EXPECT_EQ(Run(), rsErrors);
    EXPECT_EQ(Dest.Read("a.txt"), "old");
    EXPECT_FALSE(Dest.Exists("b.txt"));
    EXPECT_TRUE(LogIds().contains("CANCELED"));
    EXPECT_EQ(RunCounters.Errors, 1);
}

struct cFaultCase
{
    const char* Name;
    cFaultOp Op;
    const char* LoggedAs;
    bool OldSurvives;
};

class RunFaults : public RunTest, public ::testing::WithParamInterface<cFaultCase>
{
};

TEST_P(RunFaults, KeepTheOldDestinationAndCountTheError)
{
    const cFaultCase& c = GetParam();
    Src.File("a.txt", "new content");
    Dest.File("a.txt", "old content");
    Src.SetTime("a.txt", Day(5));
    Dest.SetTime("a.txt", Day(1));
    Parameters.Problem4Message = false;
    Ui.Answer(QString::fromUtf8(c.LoggedAs), mrNo);
    Faults.Inject(c.Op, 1, ec::AccessDenied, true);
    EXPECT_EQ(Run(), rsErrors);
    EXPECT_TRUE(LogIds().contains(QString::fromUtf8(c.LoggedAs))) << LogText().toStdString();
    EXPECT_GE(RunCounters.Errors, 1);
    if (c.OldSurvives)
        EXPECT_EQ(Dest.Read("a.txt"), "old content");
    else
        EXPECT_EQ(Dest.Read("a.txt"), "new content");
    EXPECT_EQ(QDir(Dest.Root()).entryList(QDir::Files).size(), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Faults, RunFaults,
    ::testing::Values(cFaultCase{"Write", cFaultOp::Write, "ERROR", true},
                      cFaultCase{"Rename", cFaultOp::Rename, "ERROR", true},
                      cFaultCase{"TimeStamp", cFaultOp::SetTimes, "STAMPSNOTCOPIED", false},
                      cFaultCase{"Attributes", cFaultOp::SetAttributes, "ATTRIBUTESNOTCOPIED", false}),
    [](const ::testing::TestParamInfo<cFaultCase>& info) { return std::string(info.param.Name); });

TEST_F(RunTest, ErrorRefutedByComparingIsNotCounted)
{
    Src.File("a.txt", "same");
    Dest.File("a.txt", "same");
    Dest.SetTime("a.txt", Day(1));
    Parameters.VerifyErrors = true;
    Faults.Inject(cFaultOp::Rename, 1, ec::AccessDenied);
    EXPECT_EQ(Run(), rsSuccess) << LogText().toStdString();
    EXPECT_EQ(RunCounters.ErrorsNotConfirmed, 1);
    EXPECT_TRUE(LogIds().contains("ERRORNOTCONFIRMED"));
}

TEST_F(RunTest, ReadOnlyTargetFailsWithoutBeingTouched)
{
    Src.File("a.txt", "new");
    Dest.File("a.txt", "old");
    Dest.SetTime("a.txt", Day(1));
    QFile::setPermissions(Dest.Path("a.txt"), QFile::ReadOwner | QFile::ReadGroup);
    Parameters.Attributes = 0;
    Parameters.Problem4Message = false;
    EXPECT_EQ(Run(), rsErrors);
    EXPECT_EQ(Dest.Read("a.txt"), "old");
    // The copy's error line carries the read-only code's text, and nothing else failed.
    const QStringList lines = LogText().split(QStringLiteral("\r\n"));
    const qsizetype error = lines.indexOf(QRegularExpression(QStringLiteral("\\s*ERROR copying:.*")));
    ASSERT_GE(error, 0) << LogText().toStdString();
    ASSERT_LT(error + 2, lines.size());
    EXPECT_EQ(lines[error + 2].trimmed(), QStringLiteral("! ") + ErrorCodeToText(ecReadOnly))
        << LogText().toStdString();
    EXPECT_EQ(ErrorCodeToText(ecReadOnly), QStringLiteral("File read-only."));
    EXPECT_EQ(RunCounters.Errors, 1);
}

// Verify: the second file's comparison reads wrong.
class RunVerifyAnswers : public RunTest, public ::testing::WithParamInterface<int>
{
};

TEST_P(RunVerifyAnswers, InTheVerifyPhase)
{
    Src.File("v/a.txt", "aaa");
    Src.File("v/b.txt", "bbb");
    Src.File("v/c.txt", "ccc");
    Parameters.Verify = true;
    // The first read of the second file's first comparison fails.
    Ui.At("SetCopyPair", [this] {
        if (Ui.CopyWindowMode == wmVerify && Ui.CopyPairs.back().From.File == "b.txt" &&
            Ui.Interruptions.empty())
            Faults.Inject(cFaultOp::Read, 1, ec::Crc);
    });
    const int answer = GetParam();
    Ui.AnswerInterruption(answer);
    const int result = Run();
    ASSERT_EQ(Ui.Interruptions.size(), 1u) << LogText().toStdString();
    EXPECT_EQ(Ui.Interruptions[0].WorkMode, wmVerify);
    EXPECT_TRUE(Ui.Interruptions[0].Pair.From.Size.isEmpty());
    const QStringList ids = LogIds();
    EXPECT_EQ(ids.count("FILENOTVERIFIED"), 1);
    switch (answer) {
    case irRetry:
        EXPECT_EQ(result, rsSuccess);
        EXPECT_EQ(RunCounters.FilesVerified, 3);
        break;
    case irNextFile:
        EXPECT_EQ(result, rsErrors);
        EXPECT_EQ(RunCounters.FilesVerified, 2);
        break;
    case irNextFolder:
    case irEnd:
        // b.txt and c.txt share the folder row, and they are the last ones.
        EXPECT_EQ(result, rsErrors);
        EXPECT_EQ(RunCounters.FilesVerified, 1);
        break;
    case irDelete:
        EXPECT_EQ(RunCounters.FilesVerified, 2);
        EXPECT_FALSE(Dest.Exists("v/b.txt"));
        EXPECT_EQ(Src.Read("v/b.txt"), "bbb");
        break;
    case irQuit:
        EXPECT_TRUE(Canceled);
        EXPECT_EQ(RunCounters.FilesVerified, 1);
        break;
    }
    EXPECT_GE(Parameters.TransferSize, 0);
}

INSTANTIATE_TEST_SUITE_P(Answers, RunVerifyAnswers,
                         ::testing::Values(irRetry, irNextFile, irNextFolder, irEnd, irDelete, irQuit));

TEST_F(RunTest, InterruptWhileComparingAsksEvenWithTheMessagesOff)
{
    Src.File("a.txt", "aaa");
    Parameters.Verify = true;
    Parameters.Problem4Message = false;
    Ui.At("ShowCopyProgress", [this] {
        if (Ui.CopyWindowMode == wmVerify && Ui.Interruptions.empty())
            Interrupted = true;
    });
    Ui.AnswerInterruption(irRetry);
    EXPECT_EQ(Run(), rsSuccess) << LogText().toStdString();
    ASSERT_EQ(Ui.Interruptions.size(), 1u);
    EXPECT_EQ(Ui.Interruptions[0].WorkMode, wmVerify);
    EXPECT_EQ(RunCounters.FilesVerified, 1);
    EXPECT_FALSE(Interrupted);
}

// A destination folder swapped for a link to another folder between two of its files: the second file
// goes into the folder the copy opened (now under its new name) or nowhere, never through the link.
TEST_F(RunTest, AFolderSwappedForALinkMidCopyIsNeverWrittenThrough)
{
    TempTree outside;
    for (const bool safeCopy : {true, false}) {
        SCOPED_TRACE(safeCopy ? "safe copy" : "in place");
        const QString sub = safeCopy ? "safe" : "plain";
        Src.File(sub + "/a.txt", "new a");
        Src.File(sub + "/b.txt", "new b");
        Src.SetTime(sub + "/a.txt", Day(5));
        Src.SetTime(sub + "/b.txt", Day(5));
        Dest.File(sub + "/a.txt", "old a");
        Dest.SetTime(sub + "/a.txt", Day(1));
        Parameters.SafeCopy = safeCopy;
        Parameters.Problem4Message = false;
        Ui.At(
            "SetCopyPair",
            [&] {
                ASSERT_TRUE(QDir(Dest.Root()).rename(sub, sub + ".moved"));
                Dest.Symlink(sub, outside.Root());
            },
            Ui.Count("SetCopyPair") + 2);
        Run();
        EXPECT_TRUE(
            QDir(outside.Root()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).isEmpty());
        EXPECT_TRUE(QFileInfo(Dest.Path(sub)).isSymLink());
        // A safe copy held for a later rename is not renamed into the folder that left its path.
        const QByteArray a = Dest.Read(sub + ".moved/a.txt");
        EXPECT_TRUE(a == "new a" || (safeCopy && a == "old a")) << a.toStdString();
        if (Dest.Exists(sub + ".moved/b.txt")) {
            EXPECT_EQ(Dest.Read(sub + ".moved/b.txt"), "new b");
        }
    }
}

// A folder swapped for a link two levels above the next file: the folders below it are reached from
// the destination's root one name at a time, so the link is met, refused for that file and never
// followed, whether the folder below it is new or already there (at both ends of the link). A b.txt
// too big to be copied ahead has a.txt over before its turn; a small one is copied on a copy thread
// while a.txt may still be, and the link is never followed either.
TEST_F(RunTest, AFolderSwappedForALinkAboveTheNextFileIsNeverWrittenThrough)
{
    for (const bool safeCopy : {true, false})
        for (const bool deepExists : {true, false})
            for (const bool bigB : {true, false}) {
                SCOPED_TRACE(QStringLiteral("safe copy %1, deep there %2, big b %3")
                                 .arg(safeCopy)
                                 .arg(deepExists)
                                 .arg(bigB)
                                 .toStdString());
                TempTree outside;
                const QString sub = QStringLiteral("sub%1%2%3").arg(safeCopy).arg(deepExists).arg(bigB);
                Src.File(sub + "/a.txt", "new a");
                if (bigB)
                    Src.FileOfSize(sub + "/deep/b.txt", 2 * 1024 * 1024);
                else
                    Src.File(sub + "/deep/b.txt", "new b");
                if (deepExists) {
                    Dest.Folder(sub + "/deep");
                    outside.Folder("deep");
                }
                Parameters.SafeCopy = safeCopy;
                Parameters.Problem4Message = false;
                bool swapped = false;
                Ui.At("SetCopyPair", [&] {
                    if (swapped || Ui.CopyPairs.back().From.File != "b.txt")
                        return;
                    swapped = true;
                    ASSERT_TRUE(QDir(Dest.Root()).rename(sub, sub + ".moved"));
                    Dest.Symlink(sub, outside.Root());
                });
                RunCounters.Clear();
                Run();
                EXPECT_TRUE(swapped);
                QStringList found;
                QDirIterator it(outside.Root(), QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden,
                                QDirIterator::Subdirectories);
                while (it.hasNext())
                    found << it.next();
                EXPECT_EQ(found, deepExists ? QStringList{outside.Path("deep")} : QStringList())
                    << LogText().toStdString();
                if (!safeCopy && bigB) {
                    EXPECT_EQ(Dest.Read(sub + ".moved/a.txt"), "new a");
                }
                EXPECT_FALSE(LogText().contains(
                    QRegularExpression(QStringLiteral("Directory created:\\s*") +
                                       QRegularExpression::escape("E:\\" + sub + "\\deep\\"))))
                    << LogText().toStdString();
                EXPECT_GE(RunCounters.Errors, 1);
            }
}

// A folder replaced by another folder of the same name between two of its files: the second file
// goes into the folder that is at the path now, not into the one the copy had open.
TEST_F(RunTest, AFolderReplacedMidCopyIsOpenedAfresh)
{
    // Written in place, a.txt is done before the folder goes (a safe copy would still be held), for
    // b.txt is too big to be copied ahead (its turn comes once the copies before it are over).
    Parameters.SafeCopy = false;
    Src.File("sub/a.txt", "new a");
    Src.FileOfSize("sub/b.txt", 2 * 1024 * 1024);
    const QByteArray b = Src.Read("sub/b.txt");
    Ui.At(
        "SetCopyPair",
        [&] {
            ASSERT_TRUE(QDir(Dest.Root()).rename("sub", "sub.moved"));
            Dest.Folder("sub");
        },
        2);
    EXPECT_EQ(Run(), rsSuccess) << LogText().toStdString();
    EXPECT_EQ(Dest.Read("sub.moved/a.txt"), "new a");
    EXPECT_EQ(Dest.Read("sub/b.txt"), b);
    EXPECT_FALSE(Dest.Exists("sub.moved/b.txt"));
}

// The copy takes the source's time stamps as they were when it was opened: a source changed while it
// was copied stays newer than its copy, so the next run copies it again.
// A source touched while it is read: the copy may hold no version of it, so it is an error and the
// target never gets the source's old stamp.
TEST_F(RunTest, ASourceChangedDuringItsCopyStaysNewer)
{
    Src.File("a.txt", "new");
    Src.SetTime("a.txt", Day(5));
    Parameters.Problem4Message = false;
    Ui.At(
        "ShowCopyProgress", [this] { Src.SetTime("a.txt", Day(6)); }, 1);
    EXPECT_EQ(Run(), rsErrors);
    EXPECT_FALSE(Dest.Exists("a.txt"));
    EXPECT_EQ(Run(), rsSuccess);
    EXPECT_EQ(QFileInfo(Dest.Path("a.txt")).lastModified(), Day(6));
}
