/*
 * These tests check the desktop-integration helpers on a temporary XDG home or tree. They cover
 * default applications read from mimeapps.list and desktop entries, file types registered as
 * desktop entries, and shortcuts written as executable desktop files. Each test builds its own
 * temporary home or tree, so no files carry over between tests. The commands are given in
 * drive-letter form and must come back as native paths.
 */
#include "model/ShellServices.h"
#include "platform/DesktopFiles.h"
#include "platform/NativePath.h"
#include "support/XdgHome.h"

#include <QFileInfo>

#include <gtest/gtest.h>

TEST(ShellServices, AssociationGivesTheQuotedProgramWithoutTheFileArgument)
{
    XdgHome home;
    // The Exec line quotes the program and ends with a %U field code; the association must drop
    // the field code and give the program path in quotes.
    const QString viewer = home.Application("viewer", R"("PROG" %U)");
    home.Tree.File("config/mimeapps.list", "[Default Applications]\napplication/pdf=viewer.desktop\n");

    QString description = "old";
    QString command = "old";
    // A found association returns 3 here, against 1 for the unknown extension in the next test.
    EXPECT_EQ(GetFileAssociation(".pdf", description, command), 3);
    EXPECT_EQ(description, "PDF document");
    EXPECT_EQ(command, '"' + FromNativePath(viewer) + '"');
    // Unlike the association command, the executable lookup starts from a real file and gives the
    // program path without quotes.
    EXPECT_EQ(FindExecutableFor(FromNativePath(home.Tree.File("doc.pdf", "%PDF-1.4\n"))),
              FromNativePath(viewer));

    // A quoted argument with spaces keeps its quotes in the command, while the %f field code is
    // removed just like %U.
    home.Application("flat", R"(PROG run "org.example.Viewer App" %f)");
    home.Tree.File("config/mimeapps.list", "[Default Applications]\napplication/pdf=flat.desktop\n");
    EXPECT_EQ(GetFileAssociation(".pdf", description, command), 3);
    EXPECT_EQ(command,
              '"' + FromNativePath(home.Tree.Path("bin/flat-prog")) + R"(" run "org.example.Viewer App")");
}

TEST(ShellServices, AssociationOfUnknownExtensionLeavesTheOutputsAlone)
{
    XdgHome home;
    QString description = "old";
    QString command = "old";
    // An unknown extension must only change the return value; both output strings keep their old
    // text.
    EXPECT_EQ(GetFileAssociation(".qqqzz", description, command), 1);
    EXPECT_EQ(description, "old");
    EXPECT_EQ(command, "old");
}

TEST(ShellServices, RegisteredCommandRunsTheProgramWithTheFile)
{
    XdgHome home;
    // The command uses a drive letter, a folder with a space and "%1"; parsing the entry's Exec
    // with one file must give the native program path and that file.
    RegisterFileType(".nrp", "NeroltProfile", "Nerolt Profile", R"("C:\opt\My Apps\nerolt7" "%1")", true);
    const auto entry = ReadDesktopEntry(home.Tree.Path("data/applications/NeroltProfile.desktop"));
    EXPECT_EQ(ParseDesktopExec(entry.value("Exec"), nullptr, {"/x/a.nrp"}),
              (QStringList{"/opt/My Apps/nerolt7", "/x/a.nrp"}));
}

TEST(ShellServices, ShortcutIsADesktopFileThatRunsTheSameCommand)
{
    TempTree tree;
    // The name contains an apostrophe, a percent sign, $HOME, backticks and parentheses, so the
    // Exec line must escape them to parse back to the same path.
    const QString profile = FromNativePath(tree.File("it's 100% $HOME `odd` (copy).nrp"));
    const QString arguments = '"' + profile + "\" /ini2 /backup /mute";
    const QString link = FromNativePath(tree.Path("Daily.nrp.lnk"));

    // A link name ending in .lnk is written as a .desktop file, and the working folder
    // "C:\opt\nerolt\" becomes "/opt/nerolt/".
    const QString written =
        CreateShellLink("C:\\opt\\nerolt\\nerolt7", "C:\\opt\\nerolt\\", arguments, link, "", 0);
    EXPECT_EQ(written, FromNativePath(tree.Path("Daily.nrp.desktop")));
    const QString native = tree.Path("Daily.nrp.desktop");
    // This is an assertion so the test stops early when the file is not executable.
    ASSERT_TRUE(QFileInfo(native).isExecutable());
    const auto entry = ReadDesktopEntry(native);
    EXPECT_EQ(DesktopUnescape(entry.value("Name")), "Daily.nrp");
    EXPECT_EQ(DesktopUnescape(entry.value("Path")), "/opt/nerolt/");
    EXPECT_EQ(ParseDesktopExec(entry.value("Exec")),
              (QStringList{"/opt/nerolt/nerolt7", profile, "/ini2", "/backup", "/mute"}));
}
