/*
 * Tests the shortcut writer: ShortcutArguments turns a choice into the switches that follow the
 * profile, and WriteShortcut puts a .desktop entry on the desktop, in autostart or in a chosen
 * folder. The fixture gives each test a temporary XDG tree, a HOME inside it and a program whose
 * folder name holds a blank. Written entries are checked with desktop-file-validate, by the
 * command read back from them, and by their Path and Icon keys.
 */
#include "app/Shortcut.h"

#include "platform/DesktopFiles.h"
#include "platform/NativePath.h"
#include "support/ScopedEnv.h"
#include "support/XdgHome.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <gtest/gtest.h>

namespace {
// What desktop-file-validate says about an entry; empty when it passes.
QString Validate(const QString& entry)
{
    QProcess validate;
    validate.start(QStringLiteral("desktop-file-validate"), {entry});
    // A validator that hangs fails the test after 30 seconds instead of blocking it.
    if (!validate.waitForFinished(30000))
        return QStringLiteral("desktop-file-validate did not finish");
    const QString output =
        QString::fromUtf8(validate.readAllStandardOutput() + validate.readAllStandardError());
    return validate.exitCode() == 0 ? QString()
                                    : output + QStringLiteral(" (exit code %1)").arg(validate.exitCode());
}

class Shortcuts : public ::testing::Test
{
protected:
    XdgHome Home;
    // HOME points into the tree, so the desktop place resolves to home/Desktop there and not in
    // the real home.
    ScopedEnv HomeDir{"HOME", QFile::encodeName(Home.Tree.Folder("home"))};
    // The blank in the folder name means the entry's command line must quote the program path.
    const QString Program = Home.Tree.File("opt/nerolt 7/nerolt7", "#!/bin/true\n");
};
} // namespace

TEST(ShortcutArguments, SwitchesAfterTheFile)
{
    const QString file = QStringLiteral("C:\\Data\\Daily.nrp");
    const struct
    {
        int Ini;
        bool Override;
        const char* Switch;
        bool Mute;
        QStringList Expected;
    } cases[] = {
        {0, false, "/sync", false, {"/Data/Daily.nrp"}},
        {1, false, "/sync", false, {"/Data/Daily.nrp", "/ini1"}},
        {2, true, "/backup", true, {"/Data/Daily.nrp", "/ini2", "/backup", "/mute"}},
        {3, false, "/backup", true, {"/Data/Daily.nrp", "/ini3", "/mute"}},
        {0, true, "/restore", false, {"/Data/Daily.nrp", "/restore"}},
    };
    // The cases show the ini switch appears only for an index above 0, the override switch only
    // when Override is set, and /mute always last; for example {3, false, "/backup", true} yields
    // the file, /ini3 and /mute.
    for (const auto& c : cases) {
        cShortcutChoice choice;
        choice.IniIndex = c.Ini;
        choice.Override = c.Override;
        choice.OverrideSwitch = QLatin1String(c.Switch);
        choice.Mute = c.Mute;
        EXPECT_EQ(ShortcutArguments(file, choice), c.Expected) << c.Ini << c.Switch;
    }
}

TEST_F(Shortcuts, EntriesInEachPlaceRunTheSameCommand)
{
    // Blanks, quotes, "$", "%" and a backquote in the profile's path.
    const QString native = Home.Tree.File("data/it's 100% $HOME `odd` \"q\" (copy).nrp");
    // The profile is passed in the program's path form, while the command read back must hold the
    // native path.
    const QString profile = FromNativePath(native);
    const QString here = Home.Tree.Folder("links here");
    const struct
    {
        cShortcutPlace Place;
        QString Here;
        QString Folder;
    } cases[] = {
        {spDesktop, {}, Home.Tree.Path("home/Desktop")},
        {spStartup, {}, Home.Tree.Path("config/autostart")},
        {spHere, here, here},
        {spHere, FromNativePath(here) + QStringLiteral("\\"), here},
    };
    for (const auto& c : cases) {
        cShortcutChoice choice;
        choice.Place = c.Place;
        choice.Here = c.Here;
        choice.IniIndex = 2;
        choice.Override = true;
        choice.OverrideSwitch = QStringLiteral("/backup");
        choice.Mute = true;
        // Starting at 99 makes the check for 0 prove that WriteShortcut set the code.
        cErrorCode error = 99;
        const QString entry = WriteShortcut(Program, profile, choice, &error);
        const QString expected =
            QDir(c.Folder).filePath(QFileInfo(native).fileName() + QStringLiteral(".desktop"));
        ASSERT_EQ(entry.toStdString(), expected.toStdString()) << " error " << error;
        EXPECT_EQ(error, 0);
        // Qt permission flags use one hex digit per class, so 0x7777 masks them all and 0x7755 is
        // rwxr-xr-x.
        EXPECT_EQ(QFile::permissions(entry) & 0x7777, QFile::Permissions(0x7755));
        EXPECT_EQ(Validate(entry), QString());
        EXPECT_EQ(ShortcutCommand(entry), (QStringList{Program, native, "/ini2", "/backup", "/mute"}));
        const auto keys = ReadDesktopEntry(entry);
        EXPECT_EQ(DesktopUnescape(keys.value("Path")), QFileInfo(Program).absolutePath() + "/");
        EXPECT_EQ(DesktopUnescape(keys.value("Icon")), QStringLiteral("nerolt7"));
    }
}

TEST_F(Shortcuts, FoldersThatCannotTakeTheShortcut)
{
    const QString profile = FromNativePath(Home.Tree.File("data/Daily.nrp"));
    // A folder in the place of the entry: the write fails.
    Home.Tree.Folder("taken/Daily.nrp.desktop");
    const struct
    {
        QString Here;
        cErrorCode Error;
    } cases[] = {
        {QString(), 3},
        {Home.Tree.Path("missing"), 3},
        {QStringLiteral("relative/folder"), 161},
        {Home.Tree.File("a file"), 3},
        {Home.Tree.Path("taken"), 0}, // any failure code, but a failure
    };
    for (const auto& c : cases) {
        cShortcutChoice choice;
        choice.Place = spHere;
        choice.Here = c.Here;
        // Starting at 0 lets the last case's check for a nonzero code prove that a failure was
        // reported.
        cErrorCode error = 0;
        EXPECT_EQ(WriteShortcut(Program, profile, choice, &error), QString()) << c.Here.toStdString();
        if (c.Error != 0)
            EXPECT_EQ(error, c.Error) << c.Here.toStdString();
        else
            EXPECT_NE(error, 0);
    }
}
