/*
 * Tests of the preview's file commands, run on a PreviewFilesTest fixture. Most tests add
 * candidates as Pair, SrcOnly or DestOnly, select them with Show, call a click handler on Host,
 * and then check what was captured: starts in a RecordingLauncher, message boxes and the clipboard
 * in ui, or dialog data in Dialogs. The commands covered are the external compare program's
 * arguments, the internal compare (including a zlib-compressed destination), copying paths and
 * names, shortcut names and desktop link files, and the data of the file-name dialog. Tests that
 * change a global (TempDirectory, HOME, XDG_CONFIG_HOME) put it back before they end.
 */
#include "PreviewFilesFixture.h"
#include "support/RecordingLauncher.h"

#include "engine/transfer/Transfer.h"
#include "engine/transfer/TransferCore.h"
#include "model/Global.h"
#include "model/Names.h"
#include "platform/DesktopFiles.h"
#include "platform/NativePath.h"

#include <QProcess>
#include <QStandardPaths>

namespace {
using namespace previewtest;

// Two destination-only files are compared with each other, and they reach the program in reverse
// order of selection.
TEST_F(PreviewFilesTest, TwoDestinationOnlyFilesGoToTheCompareProgramSwapped)
{
    // Collects every program start in Starts while it lives, so the test can read the program name
    // and the argument list that were built.
    RecordingLauncher launcher;
    Parameters.Programm.pCompareA = QStringLiteral("differ");
    // The argument template is filled per argument: "%1" stays joined to "--left=" in one
    // argument, and "%2" becomes a second argument.
    Parameters.Programm.pCompareB = QStringLiteral("--left=%1 %2");
    // The name holds spaces and double quotes to show that the path reaches the program as one
    // argument with no quoting added.
    cCandidate* a = Add("a b \"q\".txt", DestOnly);
    cCandidate* b = Add("b.txt", DestOnly);
    Show({a, b});
    Compare1ItmClick(Host);
    ASSERT_EQ(launcher.Starts.size(), 1u);
    EXPECT_EQ(launcher.Starts[0].Program, "differ");
    // Swapped: b, the second selected, fills %1, and a fills %2, so the list is {"--left=" +
    // dst/b.txt, dst/a b "q".txt}.
    EXPECT_EQ(launcher.Starts[0].Arguments,
              QStringList({"--left=" + Tree.Path("dst/b.txt"), Tree.Path("dst/a b \"q\".txt")}));
}

// With a single pair, the source path fills %1 and the destination path fills %2.
TEST_F(PreviewFilesTest, APairGoesToTheCompareProgramSourceFirst)
{
    RecordingLauncher launcher;
    Parameters.Programm.pCompareA = QStringLiteral("differ");
    Parameters.Programm.pCompareB = QStringLiteral("%1 %2");
    cCandidate* a = Add("a.txt", Pair);
    Show({a});
    Compare1ItmClick(Host);
    ASSERT_EQ(launcher.Starts.size(), 1u);
    EXPECT_EQ(launcher.Starts[0].Arguments, QStringList({Tree.Path("src/a.txt"), Tree.Path("dst/a.txt")}));
}

// The internal compare gives one message box per comparison, and its wording depends on whether
// the bytes match.
TEST_F(PreviewFilesTest, InternalCompareTellsIdenticalFromDifferent)
{
    cCandidate* same = Add("same.txt", Pair);
    // The destination is given the bytes the source side holds ("S" plus the name, which the check
    // on z.txt below also relies on), so this pair matches and other.txt does not.
    Tree.File("dst/same.txt", "Ssame.txt");
    cCandidate* other = Add("other.txt", Pair);
    // Each candidate is shown and compared on its own, so the boxes come in the order same, other.
    for (cCandidate* c : {same, other}) {
        Show({c});
        Compare2ItmClick(Host);
    }
    ASSERT_EQ(ui.Boxes.size(), 2u);
    // Paths in the message are the drive joined to the first directory, the same form the command
    // shows to the user.
    const QString src = Parameters.SrcDrive0 + Parameters.SrcDirectories[0];
    const QString dst = Parameters.DestDrive0 + Parameters.DestDirectories[0];
    // The text is "Files", source path, "and", destination path, "are identical.", with each part
    // separated by a double \r.
    EXPECT_EQ(ui.Boxes[0].Text, "Files\r\r" + src + "same.txt\r\rand\r\r" + dst + "same.txt\r\rare identical.");
    EXPECT_TRUE(ui.Boxes[1].Text.endsWith("are NOT identical."));
}

// The destination is written compressed, and the compare must decode it before it matches the
// source.
TEST_F(PreviewFilesTest, InternalCompareDecodesACompressedDestination)
{
    // Saved here and restored at the end, because the test points the global temp directory into
    // the tree.
    const QString savedTemp = TempDirectory;
    Tree.Folder("temp");
    // The tree path is turned into the program's path form and given a trailing backslash, so the
    // temp directory ends in a separator.
    TempDirectory = FromNativePath(Tree.Path("temp")) + u'\\';
    // Sets the profile's zlib switch, under which the compare has to decode the destination before
    // comparing.
    Parameters.DirZlib = true;
    cCandidate* c = Add("z.txt", Pair);
    std::int64_t size = 9;
    const QString src = Parameters.SrcDrive0 + Parameters.SrcDirectories[0];
    const QString dst = Parameters.DestDrive0 + Parameters.DestDirectories[0];
    // Writes the source to the destination with zlib compression and no encryption; a result of 0
    // is success.
    ASSERT_EQ(TransferFile(src + "z.txt", dst + "z.txt", size, ZlibCompress, AesNone, {}, 0, false, false, true), 0u);
    // Shows that the bytes on disk differ from the source, so an "identical" result can only come
    // from decoding them.
    ASSERT_NE(Tree.Read("dst/z.txt"), "Sz.txt");
    Show({c});
    Compare2ItmClick(Host);
    ASSERT_EQ(ui.Boxes.size(), 1u);
    EXPECT_TRUE(ui.Boxes[0].Text.endsWith("are identical.")) << ui.Boxes[0].Text.toStdString();
    // A destination that cannot be decoded: reported, nothing compared.
    Tree.File("dst/z.txt", "garbage");
    // With undecodable data the only box added is DIRNOTRETRIEVED. The box count of 2 shows that
    // no identical or not-identical box follows it.
    Compare2ItmClick(Host);
    EXPECT_EQ(ui.BoxIds().last(), "DIRNOTRETRIEVED");
    EXPECT_EQ(ui.Boxes.size(), 2u);
    TempDirectory = savedTemp;
}

// CopyClick modes: 1 gives full source and destination paths, 2 gives the directories only, and 3
// gives the names. Lines are joined by \r\n, with no break after the last.
TEST_F(PreviewFilesTest, CopiedNamesHaveNoBreakAfterTheLastLine)
{
    cCandidate* a = Add("a.txt", Pair);
    cCandidate* b = Add("b.txt", SrcOnly);
    Show({a, b});
    const QString src = Parameters.SrcDrive0 + Parameters.SrcDirectories[0];
    const QString dst = Parameters.DestDrive0 + Parameters.DestDirectories[0];
    CopyClick(Host, 1);
    // b is source-only, yet its destination path is still copied: each candidate gives both sides'
    // lines.
    EXPECT_EQ(ui.Clipboard, src + "a.txt\r\n" + dst + "a.txt\r\n" + src + "b.txt\r\n" + dst + "b.txt");
    CopyClick(Host, 2);
    EXPECT_EQ(ui.Clipboard, src + "\r\n" + dst + "\r\n" + src + "\r\n" + dst);
    CopyClick(Host, 3);
    EXPECT_EQ(ui.Clipboard, "a.txt\r\nb.txt");
}

// ShortcutName turns ':' and '\' into '_', appends the name and ".lnk". Without a name, the
// trailing separator of a subdirectory is dropped ("C:\Data\Sub\" gives "C__Data_Sub.lnk"), but a
// root keeps it ("C:\" gives "C__.lnk").
TEST(ShortcutNames, FollowTheDirectory)
{
    EXPECT_EQ(ShortcutName("C:\\Data\\Sub\\", "report.txt"), "C__Data_Sub_report.txt.lnk");
    EXPECT_EQ(ShortcutName("C:\\Data\\Sub\\", QString()), "C__Data_Sub.lnk");
    EXPECT_EQ(ShortcutName("C:\\", QString()), "C__.lnk");
}

// Shortcuts for both sides of a folder row and a file row are written as desktop link files that
// desktop-file-validate accepts.
TEST_F(PreviewFilesTest, ShortcutsAreLinksTheDesktopAccepts)
{
    Tree.Folder("home/Desktop");
    // The values are saved first, so they can be put back right after the shortcuts are written.
    const QByteArray home = qgetenv("HOME"), config = qgetenv("XDG_CONFIG_HOME");
    // HOME and XDG_CONFIG_HOME are pointed into the tree, so DesktopFolder resolves to the tree's
    // home/Desktop and the files land there.
    qputenv("HOME", QFile::encodeName(Tree.Path("home")));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(Tree.Path("home/.config")));
    // Read while the environment is redirected; the value is checked only after the environment is
    // restored.
    const QString desktop = DesktopFolder();
    cCandidate* a = Add("run me.sh", Pair);
    Host.FillList(true);
    Host.Selected = {0, Host.List.RowOfObject(a)}; // the folder row and the file
    // Two rows times two sides gives the four files counted below.
    ShortcutClick(Host, cSidesWanted::Both);
    // Restored before any ASSERT can leave the test early. An XDG_CONFIG_HOME that was not set at
    // all (isNull) is unset again rather than set to empty.
    qputenv("HOME", home);
    config.isNull() ? qunsetenv("XDG_CONFIG_HOME") : qputenv("XDG_CONFIG_HOME", config);

    EXPECT_EQ(desktop, Tree.Path("home/Desktop") + u'/');
    const QStringList files = QDir(desktop).entryList(QDir::Files, QDir::Name);
    ASSERT_EQ(files.size(), 4) << files.join(u' ').toStdString();
    // A shortcut's file name begins with the source path, with illegal file-name characters turned
    // into '_'.
    const QString srcPrefix = ReplaceIllegalFileNameChars(Parameters.SrcDrive0 + Parameters.SrcDirectories[0], u'_');
    EXPECT_TRUE(files.contains(srcPrefix + "run me.sh.desktop"));
    for (const QString& f : files) {
        const QMap<QString, QString> keys = ReadDesktopEntry(desktop + f);
        EXPECT_EQ(keys.value("Type"), "Link");
        EXPECT_FALSE(keys.contains("Exec"));
        EXPECT_TRUE(keys.value("URL").startsWith("file:///"));
        QProcess validate;
        // Needs desktop-file-validate on the PATH. It has 30 seconds to finish, and a nonzero exit
        // prints its output.
        validate.start(QStringLiteral("desktop-file-validate"), {desktop + f});
        ASSERT_TRUE(validate.waitForFinished(30000));
        EXPECT_EQ(validate.exitCode(), 0) << validate.readAll().toStdString();
    }
    // No box means that every shortcut was written.
    EXPECT_TRUE(ui.Boxes.empty());
}

// When HOME names a folder the tree never creates, the shortcut cannot be written, and one box
// lists the file that failed.
TEST_F(PreviewFilesTest, ShortcutsThatCannotBeWrittenAreListed)
{
    const QByteArray home = qgetenv("HOME");
    qputenv("HOME", QFile::encodeName(Tree.Path("nohome")));
    cCandidate* a = Add("a.txt", Pair);
    Show({a});
    ShortcutClick(Host, cSidesWanted::Source);
    qputenv("HOME", home);
    ASSERT_EQ(ui.Boxes.size(), 1u);
    EXPECT_TRUE(ui.Boxes[0].Text.contains("a.txt.desktop"));
}

// For one file, the first call fills one dialog entry without a diff, aligned left. Its n3 is the
// length of the full source path.
TEST_F(PreviewFilesTest, FileNamesOfOneFileCountTheFullPaths)
{
    cCandidate* a = Add("a.txt", Pair);
    Show({a});
    ShowName2Click(Host, Dialogs);
    ASSERT_EQ(Dialogs.Names.size(), 1u);
    const cCompareNamesData& d = Dialogs.Names[0];
    EXPECT_EQ(d.Type1, "Source directory:");
    EXPECT_EQ(d.Name2, "a.txt");
    EXPECT_FALSE(d.ShowDiff);
    EXPECT_FALSE(d.RightAligned);
    EXPECT_EQ(d.n3, (Parameters.SrcDrive0 + Parameters.SrcDirectories[0] + "a.txt").size());
    // The second call adds another entry, for the destination directory, with the diff shown and
    // aligned right.
    ShowName1Click(Host, Dialogs);
    ASSERT_EQ(Dialogs.Names.size(), 2u);
    EXPECT_EQ(Dialogs.Names[1].Type2, "Destination directory:");
    EXPECT_TRUE(Dialogs.Names[1].ShowDiff && Dialogs.Names[1].RightAligned);
}

// A name counts its characters as it is on disk: a byte that is not UTF-8 is one character, though
// it shows as "\xHH"; the "." the scan gives a name without an extension is none.
TEST_F(PreviewFilesTest, FileNamesCountTheCharactersOnDisk)
{
    // Model is the name as the candidate stores it, Shown is the text the dialog must show, and
    // Length is the count of characters on disk.
    const struct
    {
        QString Model;
        const char* Shown;
        int Length;
    } names[] = {
        {QStringLiteral("caf") + QChar(0xF0E9) + QStringLiteral(".txt"), "caf\\xe9.txt", 8},
        {QStringLiteral("README."), "README", 6},
        {QStringLiteral("a") + QChar(0xF03A) + QStringLiteral("b.txt"), "a:b.txt", 7},
    };
    for (const auto& name : names) {
        SCOPED_TRACE(name.Shown);
        // Cleared for each row, so the row's entry is always Names[0].
        Dialogs.Names.clear();
        cCandidate* c = Add(name.Model, Pair);
        Show({c});
        ShowName2Click(Host, Dialogs);
        ASSERT_EQ(Dialogs.Names.size(), 1u);
        const cCompareNamesData& d = Dialogs.Names[0];
        EXPECT_EQ(d.Name2, QString::fromUtf8(name.Shown));
        EXPECT_EQ(d.Length2, name.Length);
        // n3 is the directory's length plus the on-disk length. For the first row that is the
        // directory's length plus 8.
        EXPECT_EQ(d.n3, (Parameters.SrcDrive0 + Parameters.SrcDirectories[0]).size() + name.Length);
    }
}

} // namespace
