#include "support/ScriptedUi.h"
#include "support/TempTree.h"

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
    EXPECT_EQ(RenameNoReplace(t.Path("a.txt"), t.Path("b.txt")), ec::FileExists);
    EXPECT_EQ(t.Read("a.txt"), "A");
    EXPECT_EQ(t.Read("b.txt"), "B");
}

TEST(RenameNoReplace, ChangesTheCaseOfAName)
{
    TempTree t;
    t.File("a.txt", "A");
    EXPECT_EQ(RenameNoReplace(t.Path("a.txt"), t.Path("A.TXT")), ec::Success);
    EXPECT_EQ(QDir(t.Root()).entryList(QDir::Files), QStringList{"A.TXT"});
}

TEST(RenameNoReplace, AHardLinkSpeltInOtherCaseIsAnotherFile)
{
    TempTree t;
    t.File("a.txt", "A");
    ASSERT_EQ(::link(QFile::encodeName(t.Path("a.txt")).constData(), QFile::encodeName(t.Path("A.TXT")).constData()), 0);
    EXPECT_EQ(RenameNoReplace(t.Path("a.txt"), t.Path("A.TXT")), ec::FileExists);
    EXPECT_EQ(t.Read("a.txt"), "A");
    EXPECT_EQ(t.Read("A.TXT"), "A");
}

TEST(RenameNoReplace, PassesTheRenameFault)
{
    TempTree t;
    t.File("a.txt", "A");
    cScopedFaults faults;
    faults.Inject(cFaultOp::Rename, 1, ec::AccessDenied);
    EXPECT_EQ(RenameNoReplace(t.Path("a.txt"), t.Path("b.txt")), ec::AccessDenied);
    EXPECT_TRUE(t.Exists("a.txt"));
    EXPECT_FALSE(t.Exists("b.txt"));
}

// --- The preview's rename command --------------------------------------------------------------------

constexpr std::uint64_t Jan1 = 133'485'768'000'000'000ULL;

class FakeHost : public cListHost
{
public:
    cPreviewList List;
    std::vector<int> Selected;
    int Repaints = 0;
    int Fills = 0;
    const cPreviewList& Rows() const override { return List; }
    cSelectionAnalysis Selection() const override { return List.AnalyseSelection(Selected); }
    std::vector<int> SelectedRows() const override { return Selected; }
    void SelectRows(const std::vector<int>& rows) override
    {
        Selected = rows;
        std::sort(Selected.begin(), Selected.end());
    }
    void FillList(bool resort) override
    {
        ++Fills;
        List.FillList(resort);
    }
    void RepaintCurrentRow() override { ++Repaints; }
    void ShowTotals() override { List.Recount(); }
    QString WindowTitle() const override { return QStringLiteral("Preview"); }
};

class FakeDialogs : public cListDialogs
{
public:
    std::optional<QString> NewName;
    QString AskedOld;
    int n1 = 0, n2 = 0;
    bool MultiAnswer = true;
    std::vector<cMultiRenameData> Multi;
    bool RemoveAnswer = false, UncopyAnswer = false;
    int RemoveAsked = 0, UncopyAsked = 0;
    std::vector<cCompareNamesData> Names;
    std::optional<QString> AskFileName(int a, int b, const QString& oldName) override
    {
        n1 = a, n2 = b, AskedOld = oldName;
        return NewName;
    }
    bool AskMultiRename(cMultiRenameData& data) override
    {
        Multi.push_back(data);
        return MultiAnswer;
    }
    bool AskListRemove() override { return ++RemoveAsked, RemoveAnswer; }
    bool AskListUncopy() override { return ++UncopyAsked, UncopyAnswer; }
    void ShowCompareNames(const cCompareNamesData& data) override { Names.push_back(data); }
};

enum Sides
{
    Pair,
    SrcOnly,
    DestOnly
};

// A source and a destination folder of one directory pair on a temporary disk, a run log, and the
// preview rows over the candidates the test adds.
class PreviewFilesTest : public testing::Test
{
protected:
    void SetUp() override
    {
        SetUi(&ui);
        ResetRunCopies();
        Parameters.InitProfile();
        Parameters.ThisTouchSrc = Parameters.ThisTouchDest = true;
        Parameters.ThisSortMode = smPath;
        Parameters.ProfileName = QStringLiteral("C:\\Profiles\\Daily.nrp");
        Parameters.Log.SetDefaults();
        Parameters.Log.lActive = true;
        Parameters.Log.lFileName = FromNativePath(Tree.Path("Run.log"));
        Parameters.Log.lAppend = false;
        Parameters.Log.lDaily = false;
        Parameters.Log.lLimit = false;
        Parameters.Log.lThisFileName.clear();
        Parameters.Log.lAvailable = false;
        Tree.Folder("src");
        Tree.Folder("dst");
        Split(FromNativePath(Tree.Path("src")) + u'\\', Parameters.SrcDrive0, Parameters.SrcDirectories);
        Split(FromNativePath(Tree.Path("dst")) + u'\\', Parameters.DestDrive0, Parameters.DestDirectories);
        Candidates = std::make_unique<cEraseList<cCandidate>>();
        Folders = std::make_unique<cEraseList<cFolder>>();
        RunLog = std::make_unique<cLog>();
        RunLog->Open();
    }
    void TearDown() override
    {
        RunLog.reset();
        Parameters.Log.lAvailable = false;
        Candidates.reset();
        Folders.reset();
        ResetRunCopies();
        SetUi(nullptr);
    }
    static void ResetRunCopies()
    {
        cParameters& p = Parameters;
        p.ThisReverseOrder = p.ThisOneLineFiles = false;
        p.ThisDoubleModificationsFilter = p.ThisSizeDifferencesFilter = p.ThisDifferentPropertiesFilter =
            p.ThisPathTooLongFilter = false;
        p.ThisForwardFilter = p.ThisSkipFilter = p.ThisDeleteFilter = p.ThisBackwardFilter = false;
        p.SrcDirectories.Clear();
        p.DestDirectories.Clear();
        p.Preview.pOpenFolders = true;
    }
    static void Split(const QString& path, QString& drive, TMyStringList& rows)
    {
        drive = path.left(2);
        rows.Clear();
        rows.Add(path.mid(2));
    }
    // A candidate with its files on disk (contents "S"/"D" + name).
    cCandidate* Add(const QString& name, Sides sides, std::int64_t size = 1)
    {
        cFileInfo s, d;
        s.LastWriteTime = d.LastWriteTime = Jan1;
        s.Size = d.Size = size;
        if (sides != DestOnly)
            Tree.File("src/" + name, "S" + name.toUtf8());
        if (sides != SrcOnly)
            Tree.File("dst/" + name, "D" + name.toUtf8());
        QString filen, ext;
        const qsizetype dot = name.lastIndexOf(u'.');
        filen = name.left(dot), ext = name.mid(dot);
        const std::uint16_t flag = sides == DestOnly ? cfBackward : cfForward;
        Candidates->Add(std::make_unique<cCandidate>(0, filen, ext, sides == DestOnly ? cFileInfo() : s,
                                                     sides == SrcOnly ? cFileInfo() : d, flag));
        return Candidates->Last();
    }
    void Show(const std::vector<const cCandidate*>& selected)
    {
        Host.FillList(true);
        Host.Selected.clear();
        for (const cCandidate* c : selected)
            Host.Selected.push_back(Host.List.RowOfObject(c));
        std::sort(Host.Selected.begin(), Host.Selected.end());
    }
    QStringList Files(const char* side) const
    {
        return QDir(Tree.Path(side)).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    }
    int RenamedEntries()
    {
        RunLog->Close();
        QByteArray bytes = Tree.Read("Run.log");
        const QString text = QString::fromUtf16(reinterpret_cast<const char16_t*>(bytes.constData()),
                                                bytes.size() / 2);
        RunLog->Open();
        return int(text.count(QStringLiteral("File renamed:")));
    }

    TempTree Tree;
    ScriptedUi ui;
    FakeHost Host;
    FakeDialogs Dialogs;
};

struct cRename1Case
{
    const char* Name;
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
    const bool srcOwn = k.Selected != DestOnly, destOwn = k.Selected != SrcOnly;
    if (other == "listed")
        Add("b.txt", Pair);
    else if (other == "unlisted")
        Tree.File("src/b.txt", "hidden");
    else if (other == "ownDir")
        Tree.Folder(srcOwn ? "src/b.txt" : "dst/b.txt");
    else if (other == "farDir")
        Tree.Folder(srcOwn ? "dst/b.txt" : "src/b.txt");
    Show({c});
    if (k.FarDirAnswer)
        ui.AnswerNext(k.FarDirAnswer);
    Dialogs.NewName = QStringLiteral("b.txt");

    Rename1ItmClick(Host, Dialogs);

    EXPECT_EQ(c->Filen, k.Renamed ? "b" : "a");
    EXPECT_EQ(Tree.Exists("src/a.txt"), srcOwn && !k.Renamed);
    EXPECT_EQ(Tree.Exists("dst/a.txt"), destOwn && !k.Renamed);
    if (k.Renamed) {
        EXPECT_EQ(Tree.Read(srcOwn ? "src/b.txt" : "dst/b.txt"), srcOwn ? "Sa.txt" : "Da.txt");
        EXPECT_EQ(RenamedEntries(), int(srcOwn) + int(destOwn));
    } else {
        EXPECT_EQ(RenamedEntries(), 0);
    }
    const QString box = k.BoxText;
    int boxes = 0;
    for (const cMessageBox& b : ui.Boxes)
        if (b.Text.contains(box))
            ++boxes;
    EXPECT_EQ(box.isEmpty() ? int(ui.Boxes.size()) : boxes, box.isEmpty() ? 0 : 1) << k.Name;
    EXPECT_EQ(int(Host.Selected.size()), k.SelectedAfter);
    if (other == "unlisted") {
        ASSERT_EQ(Candidates->Count(), 2);
        EXPECT_EQ(Candidates->Last()->Flags, cfSkip);
        EXPECT_EQ(Tree.Read("src/b.txt"), "hidden");
    }
}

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
    Dialogs.NewName = QStringLiteral("C:\\x\\readme");
    Rename1ItmClick(Host, Dialogs);
    EXPECT_EQ(Dialogs.AskedOld, "a.txt");
    EXPECT_EQ(Dialogs.n1, (Parameters.SrcDrive0 + Parameters.SrcDirectories[0]).size());
    EXPECT_EQ(c->Filen + c->Ext, "readme.");
    EXPECT_TRUE(Tree.Exists("src/readme"));
    EXPECT_EQ(Host.Repaints, 1);
}

TEST_F(PreviewFilesTest, RefusedNamesChangeNothing)
{
    cCandidate* c = Add("a.txt", Pair);
    Show({c});
    for (const char* name : {"a.txt", "b?.txt"}) {
        ui.Boxes.clear();
        Dialogs.NewName = QString::fromUtf8(name);
        Rename1ItmClick(Host, Dialogs);
        ASSERT_EQ(ui.Boxes.size(), 1u);
        EXPECT_EQ(ui.Boxes[0].Id, QString(name) == "a.txt" ? "NOTRENAMED" : "BADFILE");
    }
    EXPECT_TRUE(ui.Boxes[0].Text.contains("valid file name"));
    EXPECT_EQ(Files("src"), QStringList{"a.txt"});
    EXPECT_EQ(c->Filen, "a");
}

TEST_F(PreviewFilesTest, ChangingTheCaseSkipsTheClashChecks)
{
    cCandidate* c = Add("a.txt", Pair);
    Show({c});
    Dialogs.NewName = QStringLiteral("A.TXT");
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
    faults.Inject(cFaultOp::Rename, 2, ec::AccessDenied);
    Rename1ItmClick(Host, Dialogs);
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
    Parameters.DestDirectories.Add(u'\\' + QString(MaxPathLength, u'x') + u'\\');
    Show({c});
    Dialogs.NewName = QStringLiteral("b.txt");
    Rename1ItmClick(Host, Dialogs);
    EXPECT_EQ(c->Flags & (cfCategories | cfPathTooLong), cfSkip | cfPathTooLong);
}

TEST_F(PreviewFilesTest, LookUpIgnoresCaseAndTakesTheFirstInBinaryOrder)
{
    Tree.File("src/b.TXT", "1");
    Tree.File("src/B.txt", "2");
    Tree.Folder("src/Sub");
    cFileInfo info;
    QString found;
    const QString dir = Parameters.SrcDrive0 + Parameters.SrcDirectories[0];
    ASSERT_TRUE(GetFileInfo(dir, "b.txt", info, found));
    EXPECT_EQ(found, "B.txt");
    EXPECT_EQ(info.Size, 1);
    EXPECT_FALSE(GetFileInfo(dir, "sub", info, found));
    ASSERT_TRUE(GetDirectoryName(dir, "SUB", found));
    EXPECT_EQ(found, "Sub\\");
}

} // namespace
