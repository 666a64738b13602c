#include "LogTestFixture.h"

#include "model/Messages.h"
#include "model/SoundNotes.h"

#include <gtest/gtest.h>

namespace {
int SoundLines(const QStringList& lines)
{
    int n = 0;
    for (const QString& line : lines)
        n += line.startsWith(QStringLiteral("No sound player could be started: ")) ? 1 : 0;
    return n;
}

// Without a sound player the run's log says so, once per run, also for the run-started sound that
// comes before the log is open; with a player, nothing.
TEST_F(LogTest, ASoundWithoutPlayerIsLoggedOncePerRun)
{
    Tree.File(QStringLiteral("ding.wav"), "RIFF");
    const QString wav = ModelPath(QStringLiteral("ding.wav"));
    const cMessageOptions options = MessageOptionsOf(Parameters);
    Ui.SoundPlayer = false;

    ForgetSoundFailures();
    PlayEventSound(options, true, false, wav);
    OpenLog();
    BeginRunSoundNotes();
    PlayEventSound(options, true, false, wav);
    PlayEventSound(options, true, false, wav);
    EXPECT_EQ(SoundLines(LogLines()), 1) << LogLines().join(u'\n').toStdString();
    EXPECT_EQ(Ui.Sounds.size(), 3);

    // The next run says it again.
    RunLog.reset();
    ForgetSoundFailures();
    OpenLog();
    BeginRunSoundNotes();
    PlayEventSound(options, true, false, wav);
    EXPECT_EQ(SoundLines(LogLines()), 1);

    RunLog.reset();
    Ui.SoundPlayer = true;
    ForgetSoundFailures();
    OpenLog();
    BeginRunSoundNotes();
    PlayEventSound(options, true, false, wav);
    EXPECT_EQ(SoundLines(LogLines()), 0);
}
} // namespace
