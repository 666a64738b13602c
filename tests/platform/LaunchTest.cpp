#include "platform/Launch.h"

#include "support/QtPrinters.h"
#include "support/XdgHome.h"

#include <gtest/gtest.h>

TEST(DesktopExecCommand, UnquotesAndNormalisesFieldCodes)
{
    EXPECT_EQ(DesktopExecCommand("evince %U"), (QStringList{"evince", "%f"}));
    EXPECT_EQ(DesktopExecCommand("\"/opt/My Viewer/view\" --new %i %f %F 100%%"),
              (QStringList{"/opt/My Viewer/view", "--new", "%f", "100%"}));
    EXPECT_EQ(DesktopExecCommand("flatpak run --command=evince org.gnome.Evince @@u %u @@"),
              (QStringList{"flatpak", "run", "--command=evince", "org.gnome.Evince", "@@u", "%f", "@@"}));
    EXPECT_EQ(DesktopExecCommand("sh -c \"echo \\\\$HOME \\\"x\\\"\""),
              (QStringList{"sh", "-c", "echo $HOME \"x\""}));
}

TEST(Launcher, DefaultApplicationCommandFromTheUsersDefaults)
{
    XdgHome home;
    const QString viewer = home.Application("viewer", R"("PROG" --page=1 %U)");
    home.Tree.File("config/mimeapps.list", "[Default Applications]\napplication/pdf=viewer.desktop;\n");
    cLauncher launcher;
    EXPECT_EQ(launcher.DefaultApplicationCommand(home.Tree.File("doc.pdf", "%PDF-1.4\n")),
              (QStringList{viewer, "--page=1", "%f"}));
}

TEST(PdfViewerCommand, NamedDestinationWhereTheViewerTakesOne)
{
    const QString manual = QStringLiteral("/opt/nerolt 7/Nerolt7.pdf");
    EXPECT_EQ(PdfViewerCommand({"evince", "%f"}, manual, "Terms"),
              (QStringList{"evince", "--named-dest=Terms", manual}));
    EXPECT_EQ(PdfViewerCommand({"okular", "%f"}, manual, "Terms"),
              (QStringList{"okular", "file:///opt/nerolt%207/Nerolt7.pdf#Terms"}));
    EXPECT_EQ(PdfViewerCommand({"firefox", "%f"}, manual, "Log"),
              (QStringList{"firefox", "file:///opt/nerolt%207/Nerolt7.pdf#nameddest=Log"}));
    EXPECT_EQ(PdfViewerCommand({"xpdf"}, manual, "Log"), (QStringList{"xpdf", manual, "+Log"}));
    EXPECT_EQ(PdfViewerCommand({"zathura", "%f"}, manual, "Log"), (QStringList{"zathura", manual}));
    EXPECT_EQ(PdfViewerCommand({"evince", "%f"}, manual, ""), (QStringList{"evince", manual}));
    EXPECT_TRUE(PdfViewerCommand({}, manual, "Log").isEmpty());
}

TEST(Launcher, MissingProgramStartsNothing)
{
    cLauncher launcher;
    EXPECT_EQ(launcher.StartDetached("nerolt-no-such-program-here", {"x"}), ec::FileNotFound);
    EXPECT_EQ(launcher.StartDetached("/nonexistent/program", {}), ec::FileNotFound);
    EXPECT_EQ(launcher.StartDetached("/", {}), ec::AccessDenied);
    EXPECT_EQ(launcher.StartDetached("", {}), ec::FileNotFound);
    EXPECT_EQ(launcher.OpenDefault("/nonexistent/file.txt"), ec::FileNotFound);
}
