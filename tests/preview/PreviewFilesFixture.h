/*
 * Provides a gtest fixture that makes a temporary source and destination folder pair and points
 * the global parameters and run log at them. Each test can then add candidates whose files really
 * exist on disk. FakeHost holds the preview list and the selection that list commands read and
 * refill, and counts refills and repaints. FakeDialogs returns preset answers and records what
 * each dialog was given. SetUp must run before Add or Show, because it creates the candidate list
 * and opens the log; TearDown clears the run-time settings and the UI hook again.
 */
#pragma once

#include "support/ScriptedUi.h"
#include "support/TempTree.h"

#include "model/Global.h"
#include "model/Log.h"
#include "model/MessageBox.h"
#include "platform/NativePath.h"
#include "preview/ListCommands.h"

#include <QDir>

#include <gtest/gtest.h>

#include <algorithm>

// A source and a destination folder of one directory pair on a temporary disk, a run log, the preview
// rows over the candidates a test adds, a list host and scripted dialogs.
namespace previewtest {

// Default last-write time for both sides of each candidate that Add creates; with the shared
// default size, the two sides of a pair start out equal in time and size.
constexpr std::uint64_t Jan1 = 133'485'768'000'000'000ULL;

// Stands in for the list window: every row query reads List, the selection is the plain Selected
// vector, and the two counters let a test check how often a command refilled the list or repainted
// the current row.
class FakeHost : public cListHost
{
public:
    cPreviewList List;
    std::vector<int> Selected;
    int Repaints = 0;
    int Fills = 0;
    const cPreviewList& Rows() const override { return List; }
    // Analysed from List on each call, so it reflects Selected as it is at that moment.
    cSelectionAnalysis Selection() const override { return List.AnalyseSelection(Selected); }
    std::vector<int> SelectedRows() const override { return Selected; }
    void SelectRows(const std::vector<int>& rows) override
    {
        Selected = rows;
        // Kept sorted, so a test can compare it with an ascending vector whatever order the
        // command passed.
        std::sort(Selected.begin(), Selected.end());
    }
    void FillList(bool resort, const std::function<void()>& change = {}) override
    {
        ++Fills;
        List.FillList(resort, change);
    }
    void RepaintCurrentRow() override { ++Repaints; }
    // Totals are only recounted; nothing is drawn.
    void ShowTotals() override { List.Recount(); }
    QString WindowTitle() const override { return QStringLiteral("Preview"); }
};

// Each Ask method returns a preset field and stores what it was passed, so a test can script the
// answer first and inspect the request afterwards.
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
        // An unset NewName is handed straight back to the caller.
        n1 = a, n2 = b, AskedOld = oldName;
        return NewName;
    }
    bool AskMultiRename(cMultiRenameData& data) override
    {
        // push_back stores a copy, so later changes the command makes to data are not seen here.
        Multi.push_back(data);
        return MultiAnswer;
    }
    // The comma operator counts the question first and then yields the preset answer.
    bool AskListRemove() override { return ++RemoveAsked, RemoveAnswer; }
    bool AskListUncopy() override { return ++UncopyAsked, UncopyAnswer; }
    void ShowCompareNames(const cCompareNamesData& data) override { Names.push_back(data); }
};

// Selects which of the two folders Add writes the file into.
enum Sides
{
    Pair,
    SrcOnly,
    DestOnly
};

class PreviewFilesTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // The UI hook and the log settings are set before RunLog is created and opened.
        SetUi(&ui);
        ResetRunCopies();
        Parameters.InitProfile();
        Parameters.ThisTouchSrc = Parameters.ThisTouchDest = true;
        Parameters.ThisSortMode = smPath;
        Parameters.ProfileName = QStringLiteral("C:\\Profiles\\Daily.nrp");
        Parameters.Log.SetDefaults();
        Parameters.Log.lActive = true;
        // The log lives inside the temporary tree, so RenamedEntries can read it back.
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
        // Release order mirrors SetUp: the log goes first and the UI hook last.
        RunLog.reset();
        Parameters.Log.lAvailable = false;
        Candidates.reset();
        Folders.reset();
        ResetRunCopies();
        SetUi(nullptr);
    }
    // Clears the filter and order flags and the directory rows, so no test inherits another's run
    // settings.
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
    cCandidate* Add(const QString& name, Sides sides, std::int64_t size = 1, std::uint64_t time = Jan1)
    {
        cFileInfo s, d;
        s.LastWriteTime = d.LastWriteTime = time;
        s.Size = d.Size = size;
        if (sides != DestOnly)
            Tree.File("src/" + name, "S" + name.toUtf8());
        if (sides != SrcOnly)
            Tree.File("dst/" + name, "D" + name.toUtf8());
        QString filen, ext;
        const qsizetype dot = name.lastIndexOf(u'.');
        // The name splits at its last dot: "a.txt" gives "a" and ".txt".
        filen = name.left(dot), ext = name.mid(dot);
        // A destination-only candidate is flagged backward and the others forward; the absent side
        // gets a default cFileInfo.
        const std::uint16_t flag = sides == DestOnly ? cfBackward : cfForward;
        Candidates->Add(std::make_unique<cCandidate>(0, filen, ext, sides == DestOnly ? cFileInfo() : s,
                                                     sides == SrcOnly ? cFileInfo() : d, flag));
        // The list owns the candidate; the returned pointer is valid until TearDown resets it.
        return Candidates->Last();
    }
    void Show(const std::vector<const cCandidate*>& selected)
    {
        // The list is refilled and resorted first, because row numbers depend on the sort, and
        // only then are candidates mapped to rows.
        Host.FillList(true);
        Host.Selected.clear();
        for (const cCandidate* c : selected)
            Host.Selected.push_back(Host.List.RowOfObject(c));
        std::sort(Host.Selected.begin(), Host.Selected.end());
    }
    QStringList Files(const char* side) const
    {
        // Lists both files and subfolders, sorted by name.
        return QDir(Tree.Path(side)).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    }
    int RenamedEntries()
    {
        // The log is closed so that its contents are on disk. It is read as UTF-16 at two bytes
        // per character and reopened, and the count is the number of "File renamed:" entries.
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

} // namespace previewtest
