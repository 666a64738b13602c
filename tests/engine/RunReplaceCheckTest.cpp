#include "engine/RunTestFixture.h"
#include "engine/transfer/TransferCore.h"
#include "model/ErrorText.h"
#include "platform/FileTime.h"
#include "support/ScopedEnv.h"

#include <QDir>
#include <QFileInfo>

#include <cstdio>
#include <ctime>
#include <functional>
#include <memory>

// A target is checked against the scan at the moment it is replaced or removed: an editor's save made
// while a run writes is never overwritten, a change of the clock's offset from UTC during a run changes
// nothing, a verification failure never marks a user's later edit, and a copy made again after a failed
// verification is a copy like any other.

namespace {
QDateTime Day(int day)
{
    return QDateTime(QDate(2026, 3, day), QTime(12, 0), Qt::UTC);
}

QDateTime LastWrite(const QString& nativePath)
{
    return QFileInfo(nativePath).lastModified().toUTC();
}

const QByteArray UserContent = "saved by the user";

// An editor's save: a new file written beside the old one, dated, and renamed over it.
void EditorSave(TempTree& tree, const QString& name)
{
    tree.File(name + ".swp", UserContent);
    tree.SetTime(name + ".swp", Day(7));
    ASSERT_EQ(::rename(QFile::encodeName(tree.Path(name + ".swp")).constData(),
                       QFile::encodeName(tree.Path(name)).constData()),
              0);
}
// The local time zone for the life of the object.
class cZone
{
public:
    explicit cZone(const QByteArray& tz) : Env(std::make_unique<ScopedEnv>("TZ", tz)) { ::tzset(); }
    ~cZone()
    {
        Env.reset();
        ::tzset();
    }
    cZone(const cZone&) = delete;
    cZone& operator=(const cZone&) = delete;

private:
    std::unique_ptr<ScopedEnv> Env;
};
} // namespace

class RunReplaceCheck : public RunTest, public ::testing::WithParamInterface<bool>
{
protected:
    void SetUp() override
    {
        RunTest::SetUp();
        Parameters.SafeCopy = GetParam();
        Parameters.Problem4Message = false;
    }

    bool LoggedError(cErrorCode code) const
    {
        return LogText().contains(QStringLiteral("! ") + ErrorCodeToText(code));
    }

    // Retry after a failed verification; Damage changes the copy before it is compared.
    void RetryAfter(const std::function<void()>& damage)
    {
        Src.File("v.txt", "verified content");
        Src.SetTime("v.txt", Day(5));
        Parameters.Verify = true;
        Parameters.Problem4Message = true;
        Ui.At("SetCopyPair", [this, damage] {
            if (Ui.CopyWindowMode == wmVerify && Ui.Interruptions.empty())
                damage();
        });
        Ui.AnswerInterruption(irRetry);
    }
};

struct cSaveCase
{
    const char* Name;
    bool SafeCopy;
    const char* Target;
    bool Held; // saved while its complete copy waits in a batch (when c.txt is copied after it)
};

const cSaveCase SaveCases[] = {
    {"SmallFileSafeCopy", true, "a.txt", false}, {"SmallFileInPlace", false, "a.txt", false},
    {"BigFileSafeCopy", true, "big.bin", false}, {"BigFileInPlace", false, "big.bin", false},
    {"HeldBatchSafeCopy", true, "a.txt", true},
};

class RunEditorSave : public RunTest, public ::testing::WithParamInterface<cSaveCase>
{
};

// An editor saves the target while the run writes it: during its own copy (a small file, or a big one
// between its blocks), with safe copy on and off, or while its safe copy is held in a batch. The save
// stays, the file's copy is an error, the others are made; the next (two-way) run takes the save as
// any newer file.
TEST_P(RunEditorSave, IsNeverOverwritten)
{
    const cSaveCase& c = GetParam();
    Parameters.SafeCopy = c.SafeCopy;
    Parameters.Problem4Message = false;
    Parameters.TouchSrc = true;
    Parameters.OrphanModeB = omLookup;
    const QStringList others = {"b.txt", "c.txt", "d.txt", "e.txt"};
    for (const QString& name : QStringList{"a.txt"} + others) {
        Src.File(name, "new " + name.toUtf8());
        Src.SetTime(name, Day(5));
        Dest.File(name, "old " + name.toUtf8());
        Dest.SetTime(name, Day(1));
    }
    const QString target = c.Target;
    if (target == "big.bin") {
        Src.FileOfSize(target, CopyBlockSize + 4096);
        Src.SetTime(target, Day(5));
        Dest.FileOfSize(target, CopyBlockSize, 'b');
        Dest.SetTime(target, Day(1));
    }
    bool saved = false;
    const auto save = [&] {
        if (!saved) {
            saved = true;
            EditorSave(Dest, target);
        }
    };
    if (c.Held) {
        Ui.At("SetCopyPair", [&] {
            if (Ui.CopyPairs.back().From.File == "c.txt")
                save();
        });
    } else {
        Ui.At("ShowCopyProgress", [&] {
            if (Ui.CopyPairs.back().From.File == target)
                save();
        });
    }
    EXPECT_EQ(Run(), rsErrors) << LogText().toStdString();
    EXPECT_TRUE(saved);
    EXPECT_TRUE(LogText().contains(QStringLiteral("! ") + ErrorCodeToText(ecChangedSinceScan)))
        << LogText().toStdString();
    EXPECT_EQ(Dest.Read(target), UserContent);
    EXPECT_EQ(LastWrite(Dest.Path(target)), Day(7));
    for (const QString& name : others)
        EXPECT_EQ(Dest.Read(name), Src.Read(name)) << name.toStdString();
    const auto names = [](const TempTree& tree) {
        return QDir(tree.Root()).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    };
    EXPECT_EQ(names(Dest), names(Src));

    EXPECT_EQ(Run(), rsSuccess) << LogText().toStdString();
    EXPECT_EQ(Dest.Read(target), UserContent);
    // A save far smaller than its source is a size difference, which the profile's default skips.
    if (target != "big.bin") {
        EXPECT_EQ(Src.Read(target), UserContent);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, RunEditorSave, ::testing::ValuesIn(SaveCases),
                         [](const ::testing::TestParamInfo<cSaveCase>& info) {
                             return std::string(info.param.Name);
                         });

// A night run across the switch to daylight saving time: the scan made its local times with one
// offset, the overwrites and deletions after the switch check them with the same.
TEST_P(RunReplaceCheck, AChangeOfTheUtcOffsetDuringARunChangesNothing)
{
    const cZone zone("CET-1CEST,M3.5.0,M10.5.0/3");
    Clock.Set(QDateTime(QDate(2026, 3, 29), QTime(0, 30), Qt::UTC)); // 01:30 CET, +1 h
    Parameters.OrphanModeD2 = omDelete;
    Src.File("a.txt", "source version");
    Src.SetTime("a.txt", Day(5));
    Dest.File("a.txt", "old version");
    Dest.SetTime("a.txt", Day(1));
    Dest.File("orphan.txt", "orphan");
    Dest.SetTime("orphan.txt", Day(2));
    bool switched = false;
    Ui.At("SetProgressVisible", [&] {
        if (Ui.Info[0] == QStringLiteral("Searching for files to delete") && !switched) {
            switched = true;
            Clock.Set(QDateTime(QDate(2026, 3, 29), QTime(1, 30), Qt::UTC)); // 03:30 CEST, +2 h
            EXPECT_EQ(CurrentUtcOffsetSeconds(), 7200);
        }
    });
    EXPECT_EQ(Run(), rsSuccess) << LogText().toStdString();
    EXPECT_TRUE(switched);
    EXPECT_EQ(Dest.Read("a.txt"), "source version");
    EXPECT_EQ(LastWrite(Dest.Path("a.txt")), Day(5));
    EXPECT_FALSE(Dest.Exists("orphan.txt"));
}

// A file edited after its copy, before the copy is verified: the comparison fails, but the file is the
// user's and keeps its own time (only the run's own copy would be marked as not up to date).
TEST_P(RunReplaceCheck, AVerificationFailureLeavesAUsersEditUnmarked)
{
    Src.File("v.txt", "verified content");
    Src.SetTime("v.txt", Day(5));
    Dest.File("v.txt", "old version");
    Dest.SetTime("v.txt", Day(1));
    Parameters.Verify = true;
    Ui.At("SetCopyPair", [&] {
        if (Ui.CopyWindowMode == wmVerify)
            EditorSave(Dest, "v.txt");
    });
    EXPECT_EQ(Run(), rsErrors);
    EXPECT_TRUE(LogIds().contains("FILENOTVERIFIED"));
    EXPECT_EQ(Dest.Read("v.txt"), UserContent);
    EXPECT_EQ(LastWrite(Dest.Path("v.txt")), Day(7));
}

// Retry after a failed verification copies through the copy phase's own routine: counted and logged as
// a copy, and checked against what the first copy left. A disk that flipped a byte keeps the copy's
// size and time: copied again and verified.
TEST_P(RunReplaceCheck, RetryAfterAFlippedByteCopiesAgainAndCounts)
{
    RetryAfter([this] {
        Dest.File("v.txt", "verified cOntent");
        Dest.SetTime("v.txt", Day(5));
    });
    EXPECT_EQ(Run(), rsSuccess) << LogText().toStdString();
    EXPECT_EQ(Dest.Read("v.txt"), "verified content");
    EXPECT_EQ(LastWrite(Dest.Path("v.txt")), Day(5));
    EXPECT_EQ(RunCounters.FilesForward, 2);
    EXPECT_EQ(RunCounters.FilesVerified, 1);
    EXPECT_EQ(RunCounters.Errors, 0);
}

// A user's save after the copy is not the copy: Retry leaves it where it is.
TEST_P(RunReplaceCheck, RetryAfterAUsersSaveLeavesTheSave)
{
    RetryAfter([this] { EditorSave(Dest, "v.txt"); });
    EXPECT_EQ(Run(), rsErrors) << LogText().toStdString();
    EXPECT_TRUE(LoggedError(ecChangedSinceScan)) << LogText().toStdString();
    EXPECT_EQ(Dest.Read("v.txt"), UserContent);
    EXPECT_EQ(LastWrite(Dest.Path("v.txt")), Day(7));
    EXPECT_EQ(RunCounters.FilesForward, 1);
    EXPECT_EQ(RunCounters.FilesVerified, 0);
}

INSTANTIATE_TEST_SUITE_P(Modes, RunReplaceCheck, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return std::string(info.param ? "SafeCopy" : "InPlace");
                         });
