/*
 * Tests how external programs, documents, folders, help pages and web addresses are launched.
 * Parameter templates are split into an argument list, and each value fills its placeholder as
 * exactly one argument. The tests read what the RecordingLauncher recorded as started or opened
 * and what the ScriptedUi recorded as message boxes. TreeDrive maps drive D: onto a temporary
 * folder, so Windows-style paths turn into native ones. The help tests set the global manual path
 * and PdfViewer, then reset both, because later tests would otherwise inherit them.
 */
#include "model/ExternalPrograms.h"
#include "model/Global.h"
#include "model/Help.h"
#include "model/HelpTopics.h"

#include "support/FakeDBus.h"
#include "support/RecordingLauncher.h"
#include "support/ScriptedUi.h"
#include "support/TempDrives.h"
#include "support/TempTree.h"

#include "support/QtPrinters.h"

#include <QFile>
#include <QUrl>

#include <gtest/gtest.h>

namespace {

// Drive D: is the root of a temporary tree while it lives.
struct TreeDrive
{
    // Declared before Drives, so the tree exists when the drive mapping reads its root path, and
    // it is destroyed only after the mapping is gone.
    TempTree Tree;
    // Maps D: to the tree's root, which is what Path(QString()) returns.
    TempDrives Drives{{{QChar('D'), Tree.Path(QString())}}};
};

// Only the profile name is set; every other option keeps its default.
cMessageOptions Options()
{
    cMessageOptions o;
    o.ProfileName = QStringLiteral("D:\\Daily.nrp");
    return o;
}

} // namespace

TEST(BuildArguments, KeepsEveryNameOneArgument)
{
    struct Case
    {
        const char* Parameters;
        QStringList Values;
        QStringList Expected;
    };
    // These values hold blanks, quotes, shell metacharacters and a literal %2, and each must reach
    // the program unchanged as a single argument.
    const QString spaced = QStringLiteral("/data/My Files/a b.txt");
    const QString quoted = QStringLiteral("/data/say \"hi\".txt");
    const QString shelly = QStringLiteral("/data/x; rm -rf ~ $(reboot) `id` %2.txt");
    // An explicit "" in the template stays as an empty argument, but an empty value removes its
    // own argument. An empty template gives no arguments, and %3 with only one value stays as
    // literal text.
    const Case cases[] = {
        {"\"%1\"", {spaced}, {spaced}},
        {"%1", {quoted}, {quoted}},
        {"--select \"%1\" %2", {shelly, "/other"}, {"--select", shelly, "/other"}},
        // A value is not searched again for placeholders.
        {"%1 %2", {"%2", "b"}, {"%2", "b"}},
        {"--left=%1 --right=%2", {spaced, quoted}, {"--left=" + spaced, "--right=" + quoted}},
        // An empty directory leaves its placeholder removed.
        {"\"%1\" \"%2\"", {"/a", ""}, {"/a"}},
        {"-n \"\" %1", {"/a"}, {"-n", "", "/a"}},
        {"", {"/a"}, {}},
        {"%3", {"/a"}, {"%3"}},
    };
    // The template is printed with a failure, so the failing row can be found.
    for (const auto& c : cases)
        EXPECT_EQ(BuildArguments(c.Parameters, c.Values), c.Expected) << c.Parameters;
}

TEST(SplitParameters, QuotesGroupBlanks)
{
    // Blanks separate arguments and quotes are dropped. Quoted text joins the text touching it, so
    // d"e f"g becomes the single argument "de fg".
    EXPECT_EQ(SplitParameters("  a  \"b c\"  d\"e f\"g "), (QStringList{"a", "b c", "de fg"}));
    // This is the reverse direction: only arguments with a blank are quoted, and an empty argument
    // is written as "".
    EXPECT_EQ(ArgumentsText({"a", "b c", ""}), "a \"b c\" \"\"");
}

TEST(ExecuteProgram, PassesArgumentsAsAListAndReportsFailures)
{
    RecordingLauncher launcher;
    ScriptedUi ui;
    // The quotes around the program are removed before it starts. Success returns 0 and shows no
    // box.
    EXPECT_EQ(ExecuteProgram("Log - Nerolt 7", "Viewer", "\"/usr/bin/viewer\"", {"/tmp/a b.log", "-x"},
                             "VIEWERNOTFOUND", false),
              0);
    ASSERT_EQ(launcher.Starts.size(), 1u);
    EXPECT_EQ(launcher.Starts[0].Program, "/usr/bin/viewer");
    EXPECT_EQ(launcher.Starts[0].Arguments, (QStringList{"/tmp/a b.log", "-x"}));
    EXPECT_TRUE(ui.Boxes.empty());

    // A start result of 2 makes the start fail, so ExecuteProgram returns -1 and shows one box.
    launcher.StartResult = 2;
    EXPECT_EQ(ExecuteProgram("Log - Nerolt 7", "Viewer", "viewer", {"/tmp/a b.log"}, "VIEWERNOTFOUND", false),
              -1);
    ASSERT_EQ(ui.Boxes.size(), 1u);
    EXPECT_EQ(ui.Boxes[0].Caption, "Log - Nerolt 7");
    // The Parameters line is built by ArgumentsText, so the path with a blank appears quoted.
    EXPECT_EQ(ui.Boxes[0].Text,
              "Cannot execute Viewer:\r\rCommand:\tviewer\rParameters:\t\"/tmp/a b.log\"\r\r"
              "Error 2 - File not found.");
    EXPECT_EQ(ui.Boxes[0].HelpTopic, "VIEWERNOTFOUND");
    // With the last argument true, the failure still returns -1 but adds no box, so the count
    // stays at 1.
    EXPECT_EQ(ExecuteProgram("c", "", "viewer", {}, "", true), -1);
    EXPECT_EQ(ui.Boxes.size(), 1u);
}

TEST(ExecuteProgram, OpensAFolderLikeTheShell)
{
    TreeDrive d;
    d.Tree.Folder("Settings");
    RecordingLauncher launcher;
    ScriptedUi ui;
    // The command names an existing folder after the D: mapping, so the folder is opened with its
    // default application and nothing is started.
    EXPECT_EQ(ExecuteProgram("c", "Explorer", "\"D:\\Settings\"", {}, "", false), 0);
    EXPECT_TRUE(launcher.Starts.empty());
    EXPECT_EQ(launcher.Opens, QStringList{d.Tree.Path("Settings")});
}

TEST(ExecuteProgram, AFolderWithoutFileManagerSaysWhatIsMissing)
{
    TreeDrive d;
    d.Tree.Folder("Settings");
    RecordingLauncher launcher;
    // A failed open with no association must name what is missing, not the generic error 31 text.
    launcher.OpenResult = LaunchNoAssociation;
    ScriptedUi ui;
    EXPECT_EQ(ExecuteProgram("c", "Explorer", "\"D:\\Settings\"", {}, "", false), -1);
    ASSERT_EQ(ui.Boxes.size(), 1u);
    EXPECT_FALSE(ui.Boxes[0].Text.contains("Error 31")) << ui.Boxes[0].Text.toStdString();
    EXPECT_TRUE(ui.Boxes[0].Text.contains("No ")) << ui.Boxes[0].Text.toStdString();
}

TEST(OpenDocument, OpensEvenAnExecutableFileAndNeverRunsIt)
{
    TreeDrive d;
    d.Tree.File("Logs/Daily.log", "x");
    // Sets the owner-execute bit, so the file looks runnable.
    QFile::setPermissions(d.Tree.Path("Logs/Daily.log"), QFile::permissions(d.Tree.Path("Logs/Daily.log")) |
                                                              QFileDevice::ExeOwner);
    RecordingLauncher launcher;
    ScriptedUi ui;
    // Even so, the file is only opened, never started.
    EXPECT_EQ(OpenDocument("c", "Notepad", "D:\\Logs\\Daily.log", "VIEWERNOTFOUND", false), 0);
    EXPECT_TRUE(launcher.Starts.empty());
    EXPECT_EQ(launcher.Opens, QStringList{d.Tree.Path("Logs/Daily.log")});

    // A failed open returns -1, and the box carries the help topic that was passed in.
    launcher.OpenResult = 2;
    EXPECT_EQ(OpenDocument("c", "Notepad", "D:\\Logs\\Daily.log", "VIEWERNOTFOUND", false), -1);
    ASSERT_EQ(ui.Boxes.size(), 1u);
    EXPECT_EQ(ui.Boxes[0].HelpTopic, "VIEWERNOTFOUND");
}

TEST(OpenWithAssociation, FallsBackOnTheOpenProgram)
{
    TreeDrive d;
    d.Tree.File("My Docs/a;b $(x).odd", "x");
    RecordingLauncher launcher;
    launcher.OpenResult = LaunchNoAssociation;
    ScriptedUi ui;
    cMessageOptions o = Options();
    o.pOpenA = QStringLiteral("%TOOLS%/opener");
    o.pOpenB = QStringLiteral("--view \"%1\"");
    // The expander is applied to the fallback program's path, turning %TOOLS% into /opt/tools.
    o.ExpandVariables = [](const QString& s) { return QString(s).replace("%TOOLS%", "/opt/tools"); };

    // The open fails for lack of an association, so the pOpenA program is started with pOpenB
    // filled from the native path. The semicolon and $() in the name stay intact inside one
    // argument.
    OpenWithAssociation(o, "Caption", "D:\\My Docs\\a;b $(x).odd", true, "List");
    const QString native = d.Tree.Path("My Docs/a;b $(x).odd");
    EXPECT_EQ(launcher.Opens, QStringList{native});
    ASSERT_EQ(launcher.Starts.size(), 1u);
    EXPECT_EQ(launcher.Starts[0].Program, "/opt/tools/opener");
    EXPECT_EQ(launcher.Starts[0].Arguments, (QStringList{"--view", native}));
    EXPECT_TRUE(ui.Boxes.empty());
}

TEST(OpenWithAssociation, WithoutAssociationOrOpenProgramSaysSo)
{
    RecordingLauncher launcher;
    launcher.OpenResult = LaunchNoAssociation;
    ScriptedUi ui;
    // Default options have no open program, so only the error box remains, with OK and Help
    // buttons. A native path appears in the text as given.
    OpenWithAssociation(cMessageOptions(), "Caption", "/tmp/x.odd", true, "List");
    EXPECT_TRUE(launcher.Starts.empty());
    ASSERT_EQ(ui.Boxes.size(), 1u);
    EXPECT_EQ(ui.Boxes[0].Text, "Cannot open file\r\r  \"/tmp/x.odd\":\r\rError 31 - General failure.");
    EXPECT_EQ(ui.Boxes[0].Buttons, mbOKHelp);
}

TEST(ShowDirectory, OpensTheDeepestExistingAncestor)
{
    TreeDrive d;
    d.Tree.Folder("Data/Old");
    RecordingLauncher launcher;
    ScriptedUi ui;
    cMessageOptions o = Options();
    o.pShowA = QStringLiteral("filer");
    o.pShowB = QStringLiteral("--new-window \"%1\" %2");
    // Gone\Deeper does not exist, so the call climbs to Data\Old. The second directory is empty,
    // so %2 and its argument disappear.
    ShowDirectory(o, "c", "D:\\Data\\Old\\Gone\\Deeper\\", false);
    ASSERT_EQ(launcher.Starts.size(), 1u);
    EXPECT_EQ(launcher.Starts[0].Program, "filer");
    EXPECT_EQ(launcher.Starts[0].Arguments, (QStringList{"--new-window", d.Tree.Path("Data/Old")}));
    EXPECT_TRUE(ui.Boxes.empty());
}

TEST(ShowDirectory, RefusesBadPathsAndMissingDrives)
{
    TreeDrive d;
    RecordingLauncher launcher;
    ScriptedUi ui;
    cMessageOptions o = Options();
    // Group 3 is the third entry, counted from zero.
    o.Problem[2].Message = false; // a dialog's check is shown anyway
    ShowDirectory(o, "c", "D:\\Data", false);
    ShowDirectory(o, "c", "D:Data\\", true);
    // Only this call gets a "does not exist" box, which quotes the path as the caller wrote it.
    ShowDirectory(o, "c", "Q:\\Data\\", false); // a drive that is not there
    // No program starts: the two bad paths give one BADPATH box between them, and the missing
    // drive gives the other box.
    EXPECT_TRUE(launcher.Starts.empty());
    EXPECT_EQ(ui.BoxIds(), (QStringList{"BADPATH", "ShowDirectory"}));
    EXPECT_EQ(ui.Boxes[1].Text, "The directory\r\r  Q:\\Data\\\r\rdoes not exist.");
}

TEST(ShowTwoDirectories, FillsBothPlaceholders)
{
    TreeDrive d;
    d.Tree.Folder("Src/A");
    d.Tree.Folder("Dst");
    RecordingLauncher launcher;
    ScriptedUi ui;
    cMessageOptions o = Options();
    o.pShowA = QStringLiteral("filer");
    o.pShowB = QStringLiteral("\"%1\" \"%2\"");
    // Each directory climbs on its own, so Dst\Missing becomes Dst while Src\A stays as it is.
    ShowTwoDirectories(o, "c", "D:\\Src\\A\\", "D:\\Dst\\Missing\\", false);
    ASSERT_EQ(launcher.Starts.size(), 1u);
    EXPECT_EQ(launcher.Starts[0].Arguments, (QStringList{d.Tree.Path("Src/A"), d.Tree.Path("Dst")}));

    // When both drives are missing, one box names both paths.
    ShowTwoDirectories(o, "c", "Q:\\Src\\", "R:\\Dst\\", false);
    EXPECT_EQ(ui.BoxIds(), QStringList{"ShowTwoDirectories"});
    EXPECT_EQ(ui.Boxes[0].Text, "The directories\r\r  Q:\\Src\\\r\rand\r\r  R:\\Dst\\\r\rdo not exist.");
}

// The directory program as shipped ("Explorer.exe" with "/e, %1") means the desktop's file manager:
// asked over D-Bus to show the folders, or, when it does not answer, each folder opened with the
// default application. A program the user chose is started as before.
TEST(ShowDirectory, ShippedDefaultShowsTheFoldersOnTheDesktop)
{
    TreeDrive d;
    d.Tree.Folder("Src/A b");
    d.Tree.Folder("Dst");
    RecordingLauncher launcher;
    ScriptedUi ui;
    cMessageOptions o = Options();
    // A default-constructed cProgrammParameters holds the shipped directory program and template.
    const cProgrammParameters shipped;
    o.pShowA = shipped.pShowA;
    o.pShowB = shipped.pShowB;
    // The URIs are percent-encoded, so the blank in "A b" does not appear literally.
    const QString srcUri = QUrl::fromLocalFile(d.Tree.Path("Src/A b")).toString(QUrl::FullyEncoded);
    const QString dstUri = QUrl::fromLocalFile(d.Tree.Path("Dst")).toString(QUrl::FullyEncoded);
    {
        FakeDBus bus;
        // The fake bus answers the desktop file manager's ShowFolders call, so the folders are
        // shown over D-Bus.
        bus.Reply("org.freedesktop.FileManager1.ShowFolders");
        // The missing Gone folder is climbed first, so the bus is sent Src/A b.
        ShowDirectory(o, "c", "D:\\Src\\A b\\Gone\\", false);
        ShowTwoDirectories(o, "c", "D:\\Src\\A b\\", "D:\\Dst\\", false);
        ASSERT_EQ(bus.Calls.size(), 2u);
        EXPECT_EQ(bus.Calls[0].Bus, cBus::Session);
        EXPECT_EQ(bus.Calls[0].Service, "org.freedesktop.FileManager1");
        EXPECT_EQ(bus.Calls[0].Path, "/org/freedesktop/FileManager1");
        // The first argument is a list of folder URIs and the second an empty string.
        EXPECT_EQ(bus.Calls[0].Args, (QVariantList{QStringList{srcUri}, QString()}));
        // Two directories travel in one call as a two-element list.
        EXPECT_EQ(bus.Calls[1].Args, (QVariantList{QStringList{srcUri, dstUri}, QString()}));
        EXPECT_TRUE(launcher.Starts.empty());
        EXPECT_TRUE(launcher.Opens.isEmpty());
    }
    {
        // Without a reply, each folder is opened with the default application instead.
        FakeDBus bus; // no file manager on the bus
        // The upper-case, quoted name still counts as the shipped default.
        o.pShowA = QStringLiteral("\"EXPLORER.EXE\"");
        ShowTwoDirectories(o, "c", "D:\\Src\\A b\\", "D:\\Dst\\", false);
        EXPECT_EQ(launcher.Opens, (QStringList{d.Tree.Path("Src/A b"), d.Tree.Path("Dst")}));
        EXPECT_TRUE(launcher.Starts.empty());
    }
    EXPECT_TRUE(ui.Boxes.empty());

    // A program of that name in a folder of its own is the user's choice.
    FakeDBus bus;
    // The same file name under its own folder is not treated as the default, so it is started
    // directly.
    o.pShowA = QStringLiteral("/opt/tools/Explorer.exe");
    ShowDirectory(o, "c", "D:\\Dst\\", false);
    EXPECT_TRUE(bus.Calls.empty());
    ASSERT_EQ(launcher.Starts.size(), 1u);
    EXPECT_EQ(launcher.Starts[0].Program, "/opt/tools/Explorer.exe");
    // The shipped template "/e, %1" splits into the argument "/e," followed by the folder.
    EXPECT_EQ(launcher.Starts[0].Arguments, (QStringList{"/e,", d.Tree.Path("Dst")}));
}

// The predicate decides which directories exist; it is passed names without a trailing backslash,
// and a match is returned in that form.
TEST(ClimbToExistingDirectory, StopsAtTheRoot)
{
    const auto none = [](const QString&) { return false; };
    // When nothing exists, the climb stops at the drive root, which keeps its backslash.
    EXPECT_EQ(ClimbToExistingDirectory("C:\\A\\B\\", none), "C:\\");
    EXPECT_EQ(ClimbToExistingDirectory("C:\\A\\B\\", [](const QString& d) { return d == "C:\\A"; }), "C:\\A");
    // A share path climbs all the way down to a lone backslash.
    EXPECT_EQ(ClimbToExistingDirectory("\\\\pc\\share\\x\\", none), "\\"); // ends, at nothing that exists
}

TEST(ShowHelpTopic, OpensTheManualAtItsDestination)
{
    TempTree tree;
    // The file content only starts like a PDF; no viewer ever reads it.
    const QString manual = tree.File("Nerolt7.pdf", "%PDF");
    SetManualPath(manual);
    // Clearing the cached viewer makes ShowHelpTopic look it up again from the launcher's default
    // command.
    PdfViewer.clear();
    RecordingLauncher launcher;
    // With this viewer command, the topic is passed as a --named-dest argument placed before the
    // manual's path.
    launcher.DefaultCommand = {"evince", "%f"};
    ScriptedUi ui;
    ShowHelpTopic("Terms");
    ShowHelpTopic("PERCENTAGE");
    ASSERT_EQ(launcher.Starts.size(), 2u);
    EXPECT_EQ(launcher.Starts[0].Program, "evince");
    EXPECT_EQ(launcher.Starts[0].Arguments, (QStringList{"--named-dest=Terms", manual}));
    EXPECT_EQ(launcher.Starts[1].Arguments, (QStringList{"--named-dest=PERCENTAGE", manual}));
    EXPECT_TRUE(ui.Boxes.empty());

    // When the viewer fails to start, the box shows its command line and the error text.
    launcher.StartResult = 2;
    // The box is answered OK, after which the clipboard holds the text checked below.
    ui.Answer("ShowHelpTopic", mrOk);
    ShowHelpTopic("Terms");
    ASSERT_EQ(ui.Boxes.size(), 1u);
    EXPECT_TRUE(ui.Boxes[0].Text.startsWith("Cannot start the PDF viewer...\r\r  evince %f\r\r... for this "
                                            "reason:\r\r  Error 2 - File not found."));
    EXPECT_EQ(ui.Clipboard, "Cannot find a PDF viewer");
    // Resets both globals, so later tests do not inherit this manual or viewer.
    SetManualPath({});
    PdfViewer.clear();
}

TEST(ShowHelpTopic, MissingManualGivesOneBoxWithoutHelp)
{
    TempTree tree;
    // The path names a file that was never created.
    SetManualPath(tree.Path("Nerolt7.pdf"));
    PdfViewer.clear();
    RecordingLauncher launcher; // no viewer either: the missing manual is all the user is told
    ScriptedUi ui;
    // Only one box appears, with OK alone and no help topic, and nothing is launched or opened.
    ShowHelpTopic("Terms");
    ASSERT_EQ(ui.BoxIds(), QStringList{"ShowHelpTopic"});
    EXPECT_EQ(ui.Boxes[0].Text, "Cannot find the manual...\r\r  " + tree.Path("Nerolt7.pdf") +
                                    "\r\r... in the program directory. Please copy the manual there.");
    EXPECT_EQ(ui.Boxes[0].Buttons, mbOKOnly);
    EXPECT_TRUE(ui.Boxes[0].HelpTopic.isEmpty());
    EXPECT_TRUE(launcher.Starts.empty());
    EXPECT_TRUE(launcher.Opens.isEmpty());
    SetManualPath({});
}

TEST(ShowHelpTopic, WithoutViewerTheManualOpensAndNoBoxLeadsBackToHelp)
{
    TempTree tree;
    const QString manual = tree.File("Nerolt7.pdf", "%PDF");
    SetManualPath(manual);
    PdfViewer.clear();
    RecordingLauncher launcher;
    // No default command is set, so there is no viewer, and the fallback open by association fails
    // with result 2.
    launcher.OpenResult = 2;
    ScriptedUi ui;
    ui.Answer("FindPdfViewer", mrOk);
    ShowHelpTopic("Terms"); // no viewer: told, then the manual opens by association, which fails here
    EXPECT_EQ(ui.Clipboard, "Cannot find a PDF viewer");
    EXPECT_EQ(launcher.Opens, QStringList{manual});
    ASSERT_EQ(ui.BoxIds(), (QStringList{"FindPdfViewer", "OpenWithAssociation"}));
    // Neither box offers a Help button or topic.
    for (const auto& box : ui.Boxes) {
        EXPECT_FALSE(HasButton(box.Buttons, mbHelp)) << box.Id.toStdString();
        EXPECT_TRUE(box.HelpTopic.isEmpty()) << box.Id.toStdString();
    }
    SetManualPath({});
    PdfViewer.clear();
}

TEST(ShowHelpTopic, ViewerWithoutDestinationsGetsTheHeadingOnTheClipboard)
{
    TempTree tree;
    const QString manual = tree.File("Nerolt7.pdf", "%PDF");
    SetManualPath(manual);
    PdfViewer.clear();
    RecordingLauncher launcher;
    // This viewer command gets no destination argument, only the manual's path.
    launcher.DefaultCommand = {"mupdf", "%f"};
    ScriptedUi ui;
    ShowHelpTopic("Terms");
    ASSERT_EQ(launcher.Starts.size(), 1u);
    EXPECT_EQ(launcher.Starts[0].Arguments, QStringList{manual});
    // The topic's heading goes to the clipboard instead, and it must not be empty.
    EXPECT_EQ(ui.Clipboard, HelpTopicTitle("Terms"));
    EXPECT_FALSE(ui.Clipboard.isEmpty());
    EXPECT_TRUE(ui.Boxes.empty());
    SetManualPath({});
    PdfViewer.clear();
}

TEST(OpenWebAddress, AddsTheSchemeAndExplainsFailure)
{
    RecordingLauncher launcher;
    ScriptedUi ui;
    OpenWebAddress("www.example.com/nerolt");
    EXPECT_EQ(launcher.Opens, QStringList{"http://www.example.com/nerolt"});
    // If the open fails, one OpenWebAddress box explains why.
    launcher.OpenResult = LaunchNoAssociation;
    OpenWebAddress("www.example.com");
    EXPECT_EQ(ui.BoxIds(), QStringList{"OpenWebAddress"});
}
