#include "engine/RunTestFixture.h"
#include "model/Messages.h"
#include "model/SoundNotes.h"

#include <QDir>

// A file name may hold a line feed or another control character. The file is copied under its exact
// name; the log shows such characters escaped, so that the name stays on its own line and cannot
// forge a line of its own. Backslashes in paths stay as they are.
TEST_F(RunTest, ControlCharactersInANameAreEscapedInTheLogOnly)
{
    const QString name = QStringLiteral("a\nERROR forged\x01\tb.txt");
    Src.File("sub/" + name, "x");

    EXPECT_EQ(Run(), rsSuccess) << LogText().toStdString();

    EXPECT_EQ(Dest.Read("sub/" + name), "x");
    const QString log = LogText();
    EXPECT_TRUE(log.contains("E:\\sub\\a\\nERROR forged\\x01\\tb.txt")) << log.toStdString();
    // Every line ends with CR LF, and no line begins with the forged text.
    const QStringList lines = log.split(QStringLiteral("\r\n"));
    for (const QString& line : lines) {
        EXPECT_FALSE(line.contains(u'\n') || line.contains(u'\r') || line.contains(u'\x01') ||
                     line.contains(u'\t'))
            << line.toStdString();
        EXPECT_FALSE(line.startsWith(QStringLiteral("ERROR forged"))) << line.toStdString();
    }
}

// The run-started sound plays before the run's log is open; that it found no player is told inside
// the run's block of the log, after its first lines.
TEST_F(RunTest, ASoundWithoutPlayerBeforeTheRunIsLoggedInsideIt)
{
    Home.File(QStringLiteral("ding.wav"), "RIFF");
    Ui.SoundPlayer = false;
    ForgetSoundFailures();
    PlayEventSound(MessageOptionsOf(Parameters), true, false, QStringLiteral("F:\\ding.wav"));

    EXPECT_EQ(Run(), rsSuccess) << LogText().toStdString();

    const QString log = LogText();
    const qsizetype begin = log.indexOf(QStringLiteral("--- BEGIN"));
    const qsizetype profile = log.indexOf(QStringLiteral("Profile: "));
    const qsizetype sound = log.indexOf(QStringLiteral("No sound player could be started"));
    const qsizetype end = log.indexOf(QStringLiteral("--- END"));
    ASSERT_GE(begin, 0) << log.toStdString();
    EXPECT_GT(sound, profile) << log.toStdString();
    EXPECT_LT(sound, end) << log.toStdString();
}
