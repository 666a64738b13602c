/*
 * Tests how Exec lines of desktop entries become argument lists, how the user's default
 * application for a file is found, how each kind of PDF viewer is told to open the manual at a
 * named part, and how starting or opening something reports failures. The viewer lists given to
 * PdfViewerCommand take the same form that DesktopExecCommand returns, with "%f" where the file
 * goes. XdgHome and TempTree give a test its own configuration and program folders, and ScopedEnv
 * sets PATH and BROWSER for the checks that follow it.
 */
#include "platform/Launch.h"

#include "support/QtPrinters.h"
#include "support/XdgHome.h"

#include <gtest/gtest.h>

TEST(DesktopExecCommand, UnquotesAndNormalisesFieldCodes)
{
    // The %U field code becomes a single %f, so the command takes one file where the placeholder
    // stands.
    EXPECT_EQ(DesktopExecCommand("evince %U"), (QStringList{"evince", "%f"}));
    // The quoted program path stays one word with its space, %i and %F are dropped, and %% becomes
    // a literal percent sign.
    EXPECT_EQ(DesktopExecCommand("\"/opt/My Viewer/view\" --new %i %f %F 100%%"),
              (QStringList{"/opt/My Viewer/view", "--new", "%f", "100%"}));
    // "@@u" and "@@" are kept as plain words; only the lone %u turns into %f.
    EXPECT_EQ(DesktopExecCommand("flatpak run --command=evince org.gnome.Evince @@u %u @@"),
              (QStringList{"flatpak", "run", "--command=evince", "org.gnome.Evince", "@@u", "%f", "@@"}));
    // The Exec text here is sh -c "echo \\$HOME \"x\"": the two backslashes before $HOME are
    // undone in two steps down to none, \" becomes a quote, and all of it stays one quoted
    // argument.
    EXPECT_EQ(DesktopExecCommand("sh -c \"echo \\\\$HOME \\\"x\\\"\""),
              (QStringList{"sh", "-c", "echo $HOME \"x\""}));
}

TEST(Launcher, DefaultApplicationCommandFromTheUsersDefaults)
{
    XdgHome home;
    // The expected command begins with viewer, the path that Application returns for this entry.
    const QString viewer = home.Application("viewer", R"("PROG" --page=1 %U)");
    home.Tree.File("config/mimeapps.list", "[Default Applications]\napplication/pdf=viewer.desktop;\n");
    cLauncher launcher;
    // mimeapps.list maps application/pdf to viewer.desktop, so the file's type picks that entry,
    // and its Exec line is split as above, with %U turned into %f.
    EXPECT_EQ(launcher.DefaultApplicationCommand(home.Tree.File("doc.pdf", "%PDF-1.4\n")),
              (QStringList{viewer, "--page=1", "%f"}));
}

TEST(PdfViewerCommand, EachViewerInTheFormItTakes)
{
    const QString manual = QStringLiteral("/opt/nerolt 7/Nerolt7.pdf");
    const QString heading = QStringLiteral("The run log and log e-mail");
    // Each row holds a viewer command, the part of the manual to open, the expected command, and
    // whether that command lands at the part.
    struct
    {
        QStringList Viewer;
        QString Destination;
        QStringList Command;
        bool AtDestination;
    } cases[] = {
        {{"evince", "%f"}, "Terms", {"evince", "--named-dest=Terms", manual}, true},
        {{"/usr/bin/atril", "%f"}, "Log", {"/usr/bin/atril", "--named-dest=Log", manual}, true},
        {{"xreader", "%f"}, "Log", {"xreader", "--named-dest=Log", manual}, true},
        {{"flatpak", "run", "--command=evince", "org.gnome.Evince", "%f"},
         "Log",
         {"flatpak", "run", "--command=evince", "org.gnome.Evince", "--named-dest=Log", manual},
         true},
        {{"okular", "%f"}, "Terms", {"okular", "file:///opt/nerolt%207/Nerolt7.pdf#Terms"}, true},
        {{"firefox", "%f"}, "Log", {"firefox", "file:///opt/nerolt%207/Nerolt7.pdf#nameddest=Log"}, true},
        {{"chromium", "%f"}, "Log", {"chromium", "file:///opt/nerolt%207/Nerolt7.pdf#nameddest=Log"}, true},
        {{"xpdf"}, "Log", {"xpdf", manual, "+Log"}, true},
        {{"zathura", "%f"}, "Log", {"zathura", "--find=" + heading, manual}, true},
        {{"qpdfview", "--unique", "%f"}, "Log", {"qpdfview", "--unique", "--search", heading, manual}, true},
        {{"mupdf", "%f"}, "Log", {"mupdf", manual}, false},
        {{"someviewer", "%f"}, "Log", {"someviewer", manual}, false},
        {{"evince", "%f"}, "", {"evince", manual}, false},
    };
    // Viewers that take --named-dest get it before the file, okular and browsers get a file URL
    // with the space encoded as %20 and the part as its fragment, xpdf gets +name after the file,
    // zathura and qpdfview search for the heading, and the rest, or an empty part, just open the
    // manual.
    for (const auto& c : cases) {
        const std::string name = c.Viewer.join(' ').toStdString();
        // at starts opposite to the expected value, so the check shows that PdfViewerCommand set
        // it.
        bool at = !c.AtDestination;
        EXPECT_EQ(PdfViewerCommand(c.Viewer, manual, c.Destination, heading, &at), c.Command) << name;
        EXPECT_EQ(at, c.AtDestination) << name;
    }
    // An empty viewer list gives no command at all.
    EXPECT_TRUE(PdfViewerCommand({}, manual, "Log").isEmpty());
}

TEST(Launcher, MissingProgramStartsNothing)
{
    cLauncher launcher;
    // A bare name not found on PATH and a missing absolute path both give FileNotFound, a folder
    // given as the program gives AccessDenied, and an empty name counts as not found.
    EXPECT_EQ(launcher.StartDetached("nerolt-no-such-program-here", {"x"}), ec::FileNotFound);
    EXPECT_EQ(launcher.StartDetached("/nonexistent/program", {}), ec::FileNotFound);
    EXPECT_EQ(launcher.StartDetached("/", {}), ec::AccessDenied);
    EXPECT_EQ(launcher.StartDetached("", {}), ec::FileNotFound);
    EXPECT_EQ(launcher.OpenDefault("/nonexistent/file.txt"), ec::FileNotFound);
}

// Without a file manager or a browser the user is told what is missing, not a bare error code.
TEST(Launcher, NothingToOpenWithSaysWhatIsMissing)
{
    XdgHome home; // no applications at all
    TempTree bin;
    // PATH holds only a link to xdg-open, so the opener is found, but with no applications and
    // BROWSER empty nothing handles a web address or a folder.
    bin.Symlink("xdg-open", "/usr/bin/xdg-open");
    ScopedEnv path("PATH", QFile::encodeName(bin.Root()));
    ScopedEnv browser("BROWSER", "");
    cLauncher launcher;
    const QString address = "https://example.org/";
    EXPECT_EQ(launcher.OpenDefault(address), LaunchNoAssociation);
    // The text names what is missing: an application for web pages, one for folders, or one for
    // the MIME type of a plain text file.
    EXPECT_TRUE(NoApplicationText(address).contains("web pages")) << NoApplicationText(address).toStdString();
    const QString folder = bin.Folder("folder");
    EXPECT_EQ(launcher.OpenDefault(folder), LaunchNoAssociation);
    EXPECT_TRUE(NoApplicationText(folder).contains("for folders")) << NoApplicationText(folder).toStdString();
    const QString text = bin.File("notes.txt", "x");
    EXPECT_TRUE(NoApplicationText(text).contains("text/plain")) << NoApplicationText(text).toStdString();

    TempTree empty;
    // With xdg-open gone from PATH as well, the text points to xdg-utils instead.
    ScopedEnv nothing("PATH", QFile::encodeName(empty.Root()));
    EXPECT_TRUE(NoApplicationText(folder).contains("xdg-utils"));
}
