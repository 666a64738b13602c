/*
 * Tests RenameNoReplace, the move that refuses to overwrite an existing target, on a temporary
 * tree. The cases cover a changed case, a hard link and an injected fault. The rest drives the
 * preview's single-item rename, Rename1ItmClick, through a table of clashes with listed pairs,
 * unlisted files and folders on the candidate's own side or the far side. Further tests check the
 * name input, refused names, renames that only change the case, putting the source back when the
 * destination half fails, the error text, paths that are too long, and case-insensitive lookup.
 */
#include "PreviewFilesFixture.h"

#include "model/ErrorText.h"
#include "model/Global.h"
#include "model/Log.h"
#include "model/MessageBox.h"
#include "platform/FaultInjection.h"
#include "platform/Folders.h"
#include "platform/NativePath.h"
#include "preview/ListCommands.h"

#include <QDir>
#include <QFile>

#include <unistd.h>

#include <gtest/gtest.h>

namespace {

// --- The move without replacing -----------------------------------------------------------------------

TEST(RenameNoReplace, RefusesAnExistingTargetAndKeepsBoth)
{
    TempTree t;
    t.File("a.txt", "A");
    t.File("b.txt", "B");
    // The target exists, so the call returns FileExists and both contents stay as they were.
    EXPECT_EQ(RenameNoReplace(t.Path("a.txt"), t.Path("b.txt")), ec::FileExists);
    EXPECT_EQ(t.Read("a.txt"), "A");
    EXPECT_EQ(t.Read("b.txt"), "B");
}

TEST(RenameNoReplace, ChangesTheCaseOfAName)
{
    TempTree t;
    t.File("a.txt", "A");
    // When only the case of the name differs, the rename goes ahead, and the folder then lists
    // only the new spelling.
    EXPECT_EQ(RenameNoReplace(t.Path("a.txt"), t.Path("A.TXT")), ec::Success);
    EXPECT_EQ(QDir(t.Root()).entryList(QDir::Files), QStringList{"A.TXT"});
}

TEST(RenameNoReplace, AHardLinkSpeltInOtherCaseIsAnotherFile)
{
    TempTree t;
    t.File("a.txt", "A");
    // ::link makes A.TXT a second directory entry for the same data.
    ASSERT_EQ(::link(QFile::encodeName(t.Path("a.txt")).constData(), QFile::encodeName(t.Path("A.TXT")).constData()), 0);
    // A separate entry counts as an existing target, even though it differs only in case and holds
    // the same data, so the rename is refused.
    EXPECT_EQ(RenameNoReplace(t.Path("a.txt"), t.Path("A.TXT")), ec::FileExists);
    EXPECT_EQ(t.Read("a.txt"), "A");
    EXPECT_EQ(t.Read("A.TXT"), "A");
}

TEST(RenameNoReplace, PassesTheRenameFault)
{
    TempTree t;
    t.File("a.txt", "A");
    cScopedFaults faults;
    // The number picks which rename call fails: here it is the first one. The injected code is
    // returned as it is and no file moves.
    faults.Inject(cFaultOp::Rename, 1, ec::AccessDenied);
    EXPECT_EQ(RenameNoReplace(t.Path("a.txt"), t.Path("b.txt")), ec::AccessDenied);
    EXPECT_TRUE(t.Exists("a.txt"));
    EXPECT_FALSE(t.Exists("b.txt"));
}

// --- The preview's rename command --------------------------------------------------------------------

using namespace previewtest;

struct cRename1Case
{
    const char* Name;
    // Which sides a.txt exists on.
    Sides Selected;
    // What else exists: "listed" another listed candidate b.txt (pair), "unlisted" a file b.txt in the
    // source only, "ownDir"/"farDir" a folder b.txt on the own / far side.
    const char* Other;
    int FarDirAnswer;         // the answer to the far-side folder question
    bool Renamed;             // a.txt became b.txt on the own sides
    const char* BoxText;      // a part of the one box shown, or "" for none
    int SelectedAfter;        // rows selected afterwards
};

class Rename1Table : public PreviewFilesTest, public testing::WithParamInterface<cRename1Case>
{
};

TEST_P(Rename1Table, RenamesOrStopsAtAClash)
{
    const cRename1Case& k = GetParam();
    cCandidate* c = Add("a.txt", k.Selected);
    const QString other = k.Other;
    // A pair owns both sides, a source-only candidate only the source, and a destination-only
    // candidate only the destination.
    const bool srcOwn = k.Selected != DestOnly, destOwn = k.Selected != SrcOnly;
    // The "listed" clash is a candidate in the run, while the "unlisted" one is a source file the
    // run does not know. "ownDir" is a folder on a side where a.txt lives, and "farDir" is one on
    // the other side. For a pair, the source counts as its own side.
    if (other == "listed")
        Add("b.txt", Pair);
    else if (other == "unlisted")
        Tree.File("src/b.txt", "hidden");
    else if (other == "ownDir")
        Tree.Folder(srcOwn ? "src/b.txt" : "dst/b.txt");
    else if (other == "farDir")
        Tree.Folder(srcOwn ? "dst/b.txt" : "src/b.txt");
    Show({c});
    // Zero means the table expects no far-folder question, so no answer is queued.
    if (k.FarDirAnswer)
        ui.AnswerNext(k.FarDirAnswer);
    Dialogs.NewName = QStringLiteral("b.txt");

    Rename1ItmClick(Host, Dialogs);

    EXPECT_EQ(c->Filen, k.Renamed ? "b" : "a");
    EXPECT_EQ(Tree.Exists("src/a.txt"), srcOwn && !k.Renamed);
    EXPECT_EQ(Tree.Exists("dst/a.txt"), destOwn && !k.Renamed);
    if (k.Renamed) {
        // Add writes the side letter followed by the name as the contents. Reading "Sa.txt" from
        // b.txt therefore shows that the old file was moved, not recreated.
        EXPECT_EQ(Tree.Read(srcOwn ? "src/b.txt" : "dst/b.txt"), srcOwn ? "Sa.txt" : "Da.txt");
        // One entry is recorded for each renamed side: two for a pair, one otherwise.
        EXPECT_EQ(RenamedEntries(), int(srcOwn) + int(destOwn));
    } else {
        EXPECT_EQ(RenamedEntries(), 0);
    }
    const QString box = k.BoxText;
    int boxes = 0;
    for (const cMessageBox& b : ui.Boxes)
        if (b.Text.contains(box))
            ++boxes;
    // With no expected text, no box may appear at all. Otherwise exactly one box must contain the
    // text, and other boxes may also appear.
    EXPECT_EQ(box.isEmpty() ? int(ui.Boxes.size()) : boxes, box.isEmpty() ? 0 : 1) << k.Name;
    EXPECT_EQ(int(Host.Selected.size()), k.SelectedAfter);
    // The unlisted b.txt is added to the run as a skip, so the clash can be highlighted, and its
    // contents stay untouched.
    if (other == "unlisted") {
        ASSERT_EQ(Candidates->Count(), 2);
        EXPECT_EQ(Candidates->Last()->Flags, cfSkip);
        EXPECT_EQ(Tree.Read("src/b.txt"), "hidden");
    }
}

// The clashing rows expect two selected rows afterwards, and the other cases expect one. A far
// folder asks a question, and only Yes lets the rename go on.
const cRename1Case Rename1Cases[] = {
    {"pair renamed", Pair, "", 0, true, "", 1},
    {"source renamed", SrcOnly, "", 0, true, "", 1},
    {"destination renamed", DestOnly, "", 0, true, "", 1},
    {"pair vs listed pair", Pair, "listed", 0, false, "There already is a file pair", 2},
    {"source vs listed pair", SrcOnly, "listed", 0, false, "There already is a file\r\r  b.txt\r\rin the source.", 2},
    {"dest vs listed pair", DestOnly, "listed", 0, false, "in the destination.\r\rIt is highlighted", 2},
    {"pair vs unlisted", Pair, "unlisted", 0, false, "in the source. This file was not listed", 2},
    {"source vs unlisted", SrcOnly, "unlisted", 0, false, "already is a file\r\r  b.txt\r\rin the source. This", 2},
    {"dest vs unlisted", DestOnly, "unlisted", 0, false, "After OK, press Ctrl+F6 to rename.", 2},
    {"pair vs own folder", Pair, "ownDir", 0, false, "in use in the source for a directory", 1},
    {"source vs own folder", SrcOnly, "ownDir", 0, false, "in use in the source for a directory", 1},
    {"dest vs own folder", DestOnly, "ownDir", 0, false, "in use in the destination for a directory", 1},
    {"source vs far folder, Yes", SrcOnly, "farDir", mrYes, true, "There is a directory", 1},
    {"source vs far folder, No", SrcOnly, "farDir", mrNo, false, "There is a directory", 1},
    {"dest vs far folder, No", DestOnly, "farDir", mrNo, false, "in the source.\r\rAfter renaming", 1},
};
INSTANTIATE_TEST_SUITE_P(Cases, Rename1Table, testing::ValuesIn(Rename1Cases));

TEST_F(PreviewFilesTest, NameInputGivesTheLengthsAndCutsAPath)
{
    cCandidate* c = Add("a.txt", SrcOnly);
    Show({c});
    // A typed path is cut to its last part, so only "readme" is kept as the new name.
    Dialogs.NewName = QStringLiteral("C:\\x\\readme");
    Rename1ItmClick(Host, Dialogs);
    EXPECT_EQ(Dialogs.AskedOld, "a.txt");
    // The dialog gets the length of the source folder path, which is the drive plus the first
    // directory.
    EXPECT_EQ(Dialogs.n1, (Parameters.SrcDrive0 + Parameters.SrcDirectories[0]).size());
    // The name has no extension, so the name and the extension join as "readme.".
    EXPECT_EQ(c->Filen + c->Ext, "readme.");
    EXPECT_TRUE(Tree.Exists("src/readme"));
    EXPECT_EQ(Host.Repaints, 1);
}

TEST_F(PreviewFilesTest, RefusedNamesChangeNothing)
{
    cCandidate* c = Add("a.txt", Pair);
    Show({c});
    // Each pass starts with no boxes and must show exactly one. The same name gives NOTRENAMED and
    // a name with '?' gives BADFILE.
    for (const char* name : {"a.txt", "b?.txt"}) {
        ui.Boxes.clear();
        Dialogs.NewName = QString::fromUtf8(name);
        Rename1ItmClick(Host, Dialogs);
        ASSERT_EQ(ui.Boxes.size(), 1u);
        EXPECT_EQ(ui.Boxes[0].Id, QString(name) == "a.txt" ? "NOTRENAMED" : "BADFILE");
    }
    // After the loop only the box for the last name, "b?.txt", is left.
    EXPECT_TRUE(ui.Boxes[0].Text.contains("valid file name"));
    EXPECT_EQ(Files("src"), QStringList{"a.txt"});
    EXPECT_EQ(c->Filen, "a");
}

TEST_F(PreviewFilesTest, ChangingTheCaseSkipsTheClashChecks)
{
    cCandidate* c = Add("a.txt", Pair);
    Show({c});
    Dialogs.NewName = QStringLiteral("A.TXT");
    // A change that only affects the case shows no box, and both sides get the new spelling.
    Rename1ItmClick(Host, Dialogs);
    EXPECT_TRUE(ui.Boxes.empty());
    EXPECT_EQ(Files("src"), QStringList{"A.TXT"});
    EXPECT_EQ(Files("dst"), QStringList{"A.TXT"});
    EXPECT_EQ(c->Filen, "A");
}

TEST_F(PreviewFilesTest, AFailedDestinationHalfPutsTheSourceBack)
{
    cCandidate* c = Add("a.txt", Pair);
    Show({c});
    Dialogs.NewName = QStringLiteral("b.txt");
    cScopedFaults faults;
    // The second rename call fails, which is the destination half, after the source has already
    // become b.txt.
    faults.Inject(cFaultOp::Rename, 2, ec::AccessDenied);
    Rename1ItmClick(Host, Dialogs);
    // The source is renamed back, so both sides keep a.txt and no entry is recorded.
    EXPECT_EQ(Files("src"), QStringList{"a.txt"});
    EXPECT_EQ(Files("dst"), QStringList{"a.txt"});
    EXPECT_EQ(c->Filen, "a");
    ASSERT_EQ(ui.Boxes.size(), 1u);
    EXPECT_EQ(ui.Boxes[0].Id, "NOTRENAMED");
    EXPECT_TRUE(ui.Boxes[0].Text.contains("in the destination"));
    EXPECT_EQ(RenamedEntries(), 0);
}

TEST_F(PreviewFilesTest, AnExistingNameGivesItsOwnCode)
{
    Add("a.txt", SrcOnly);
    Tree.File("src/b.txt", "B");
    // The call returns false and shows one box with the text for ecNameExists, and the existing
    // b.txt keeps its contents.
    EXPECT_FALSE(RenameFile(Parameters.SrcDrive0 + Parameters.SrcDirectories[0], "a.txt",
                            Parameters.SrcDrive0 + Parameters.SrcDirectories[0], "b.txt", true));
    ASSERT_EQ(ui.Boxes.size(), 1u);
    EXPECT_TRUE(ui.Boxes[0].Text.contains(ErrorCodeToText(ecNameExists)));
    EXPECT_EQ(Tree.Read("src/b.txt"), "B");
}

TEST_F(PreviewFilesTest, ATooLongPathTurnsTheFileToSkip)
{
    cCandidate* c = Add("a.txt", SrcOnly);
    Parameters.DestDirectories.Clear();
    // A destination folder MaxPathLength characters long pushes the destination path past the
    // limit.
    Parameters.DestDirectories.Add(u'\\' + QString(MaxPathLength, u'x') + u'\\');
    Show({c});
    Dialogs.NewName = QStringLiteral("b.txt");
    Rename1ItmClick(Host, Dialogs);
    // Masking with cfCategories and cfPathTooLong checks only the category and this flag.
    EXPECT_EQ(c->Flags & (cfCategories | cfPathTooLong), cfSkip | cfPathTooLong);
}

TEST_F(PreviewFilesTest, LookUpIgnoresCaseAndTakesTheFirstInBinaryOrder)
{
    // Two spellings of the same name sort as "B.txt" before "b.TXT" in binary order, because 'B'
    // comes before 'b'.
    Tree.File("src/b.TXT", "1");
    Tree.File("src/B.txt", "2");
    Tree.Folder("src/Sub");
    cFileInfo info;
    QString found;
    const QString dir = Parameters.SrcDrive0 + Parameters.SrcDirectories[0];
    ASSERT_TRUE(GetFileInfo(dir, "b.txt", info, found));
    EXPECT_EQ(found, "B.txt");
    // Both files hold one byte, so the size alone does not show which was found. The name check
    // above does that.
    EXPECT_EQ(info.Size, 1);
    // A folder is not found as a file, but GetDirectoryName finds it in any case and returns its
    // spelling with a trailing backslash.
    EXPECT_FALSE(GetFileInfo(dir, "sub", info, found));
    ASSERT_TRUE(GetDirectoryName(dir, "SUB", found));
    EXPECT_EQ(found, "Sub\\");
}

} // namespace
