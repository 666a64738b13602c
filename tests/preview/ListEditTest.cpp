/*
 * Tests of the preview's list-edit commands. Each command turns the selected rows into entries of
 * one profile list (search or exclude directories, compare, enforce, delete or exclude files and
 * types), asks once per new entry whether to recategorise the candidates that entry reaches, and
 * then shows the current list. FakeEditUi plays the file-type dialog and the current-list dialog,
 * while Boxes answers the message boxes in order. The fixture builds four directory pairs and ten
 * candidates, all Skip. Run maps candidate names to sorted rows and calls RunListCommand on the
 * global Parameters, which Reset restores before and after each test.
 */
#include "preview/ListEdit.h"

#include "model/MessageBox.h"
#include "support/ScriptedUi.h"

#include <gtest/gtest.h>

#include <deque>

namespace {
// The two stamps differ only in order, and the by-time rules pick the newer side from that order.
constexpr std::uint64_t Older = 133'485'768'000'000'000ULL;
constexpr std::uint64_t Newer = Older + 36'000'000'000ULL; // an hour later

// Both sides of a candidate have size 10, so only the stamp sets them apart.
cFileInfo Side(std::uint64_t time)
{
    cFileInfo i;
    i.LastWriteTime = time;
    i.Size = 10;
    return i;
}

// The dialogs of the commands, played by the test.
class FakeEditUi : public cListEditUi
{
public:
    // Consumed from the front, one per file-type dialog. When the queue is empty the answer is
    // mrNo.
    std::deque<int> LinkAnswers;
    QStringList LinkExtensions; // the extension of each file-type dialog, in order
    // What the current-list dialog does with the entries; nothing: Cancel.
    std::function<std::optional<QStringList>(const QStringList&)> OnCurrentList = [](const QStringList& e) {
        return std::optional<QStringList>(e);
    };
    // One entry per current-list dialog, in order. The tests compare the whole list or its last
    // entry.
    QStringList CountTexts, Labels;
    // Counts the CategoriesChanged calls, which tell the view to repaint after categories change.
    int Repaints = 0;
    // Goes up on SetBusy(true) and down on SetBusy(false), so balanced calls leave it at zero.
    int BusyDepth = 0;

    int ShowLink(cCandidate& c) override
    {
        // Recorded before answering, so dialogs answered by the empty-queue default are listed
        // too.
        LinkExtensions << c.Ext;
        if (LinkAnswers.empty())
            return mrNo;
        const int a = LinkAnswers.front();
        LinkAnswers.pop_front();
        return a;
    }
    std::optional<QStringList> ShowCurrentList(const QString& countText, const QString& label,
                                               const QStringList& entries) override
    {
        CountTexts << countText;
        Labels << label;
        return OnCurrentList(entries);
    }
    void CategoriesChanged() override { ++Repaints; }
    void SetBusy(bool busy) override { BusyDepth += busy ? 1 : -1; }
};

// Four directory pairs (\A\, \A\B\, \C\, \AB\) with files of every kind; all Skip at first.
class ListEditTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // Reset runs first, so values left by another test do not reach these candidates.
        Reset();
        cParameters& p = Parameters;
        p.ProfileName = QStringLiteral("C:\\Profiles\\Daily.ini");
        p.SrcDirectories.AddStrings(QStringList{R"(\A\)", R"(\A\B\)", R"(\C\)", R"(\AB\)"});
        p.DestDirectories.AddStrings(QStringList{R"(\A\)", R"(\A\B\)", R"(\C\)", R"(\AB\)"});
        Candidates = std::make_unique<cEraseList<cCandidate>>();
        Folders = std::make_unique<cEraseList<cFolder>>();
        Add(0, "Report", ".TXT", Newer, Older);
        Add(0, "old", ".txt", Older, Newer);
        Add(0, "same", ".jpg", Older, Older);
        Add(0, "srconly", ".jpg", Newer, 0);
        Add(0, "destonly", ".png", 0, Newer);
        Add(0, "noext", "", Older, Older);
        Add(1, "deep", ".txt", Older, Newer);
        Add(2, "gone", ".txt", 0, Newer);
        Add(2, "new", ".txt", Newer, 0);
        Add(3, "ab", ".txt", Older, Newer);
        List.FillList(true);
    }
    void TearDown() override
    {
        // The candidates and folders are released before the profile values are reset.
        Candidates.reset();
        Folders.reset();
        Reset();
    }
    // Restores every Parameters field these tests change: sort mode, touch switches, filters, all
    // six lists, dirty flags and tolerances. SetUp and TearDown both use it.
    static void Reset()
    {
        cParameters& p = Parameters;
        p.ThisSortMode = smPath;
        p.ThisTouchSrc = p.ThisTouchDest = true;
        p.ThisForwardFilter = p.ThisSkipFilter = p.ThisDeleteFilter = p.ThisBackwardFilter = false;
        p.ThisDoubleModificationsFilter = p.ThisSizeDifferencesFilter = p.ThisDifferentPropertiesFilter =
            p.ThisPathTooLongFilter = false;
        p.Preview.pOpenFolders = true;
        p.SrcDirectories.Clear();
        p.DestDirectories.Clear();
        for (auto l :
             {cProfileList::SearchDirectories, cProfileList::ExcludeDirectories, cProfileList::CompareFiles,
              cProfileList::EnforceFiles, cProfileList::DeleteFiles, cProfileList::ExcludeFiles})
            ProfileListOf(p, l).Clear();
        p.IsDirty = p.SourceAltered = p.EnforceBackward = false;
        p.TimeDifference = 2;
        p.IgnoreDST = 0;
        p.ProfileName.clear();
    }
    // A zero stamp means that side has no file, which makes the candidate source-only or
    // destination-only.
    void Add(int index, const char* name, const char* ext, std::uint64_t src, std::uint64_t dest)
    {
        Candidates->Add(std::make_unique<cCandidate>(index, QString::fromUtf8(name), QString::fromUtf8(ext),
                                                     src ? Side(src) : cFileInfo(),
                                                     dest ? Side(dest) : cFileInfo(), cfSkip));
    }
    // Returns the first candidate with that Filen, or nullptr if none has it.
    cCandidate* Named(const QString& name)
    {
        for (const auto& c : *Candidates)
            if (c->Filen == name)
                return c.get();
        return nullptr;
    }
    // Sorted ascending, because a selection reaches the commands in row order.
    std::vector<int> RowsOf(const QStringList& names)
    {
        std::vector<int> rows;
        for (const QString& n : names)
            rows.push_back(List.RowOfObject(Named(n)));
        std::sort(rows.begin(), rows.end());
        return rows;
    }
    // Returns RunListCommand's result. The tests compare it with the number of entries the command
    // added.
    int Run(const char* item, const QStringList& names)
    {
        return RunListCommand(*FindListCommand(QLatin1String(item)), List, RowsOf(names), Parameters,
                              Dialogs);
    }
    // Each candidate's category letter: F, S, D or B.
    QString Category(const char* name)
    {
        switch (Named(QString::fromUtf8(name))->Category()) {
        case cfForward:
            return QStringLiteral("F");
        case cfSkip:
            return QStringLiteral("S");
        case cfDelete:
            return QStringLiteral("D");
        case cfBackward:
            return QStringLiteral("B");
        }
        // Only reached by a category outside the four the switch handles.
        return QStringLiteral("?");
    }

    cPreviewList List;
    FakeEditUi Dialogs;
    ScriptedUi Boxes;
};
} // namespace

TEST(ListEditEntries, EntriesOfACandidate)
{
    const cCandidate report(0, QStringLiteral("Report"), QStringLiteral(".TXT"), Side(Older), Side(Older),
                            cfSkip);
    // The name entry keeps the file name's case but lowercases the extension.
    EXPECT_EQ(NameEntry(report), QStringLiteral("Report.txt"));
    EXPECT_EQ(TypeEntry(report), QStringLiteral("*.txt"));
    // Never "*" alone, which would reach every file.
    for (const char* ext : {"", "."}) {
        const cCandidate bare(0, QStringLiteral("README"), QLatin1String(ext), Side(Older), Side(Older),
                              cfSkip);
        // A file with no extension, or only a ".", gives the type entry "*.".
        EXPECT_EQ(TypeEntry(bare), QStringLiteral("*.")) << ext;
    }
    // A line break makes an entry impossible to store, but characters such as < & % do not.
    EXPECT_TRUE(EntryUnstorable(QStringLiteral("a\nb.txt")));
    EXPECT_FALSE(EntryUnstorable(QStringLiteral("<&%1>.txt")));
}

// The noun follows the entry kind (directory, file or file type), in the singular only for exactly
// 1. A count of 0 is plural.
TEST(ListEditEntries, CountTexts)
{
    const struct
    {
        const char* item;
        int n;
        const char* text;
    } cases[] = {
        {"ExpandSearchDirectoriesItm", 0, "0 directories added."},
        {"ExpandSearchDirectoriesSubsItm", 1, "1 directory added."},
        {"ReduceExcludeDirectoriesItm", 2, "2 directories removed."},
        {"ReduceExcludeDirectoriesItm", 1, "1 directory removed."},
        {"ExpandCompareFilesItm", 1, "1 file added."},
        {"ExpandDeleteFilesItm", 2, "2 files added."},
        {"ExpandEnforceFilesTypeItm", 1, "1 file type added."},
        {"ExpandExcludeFilesTypeItm", 0, "0 file types added."},
        {"ReduceCompareFilesItm", 1, "1 file removed."},
        {"ReduceDeleteFilesItm", 2, "2 files removed."},
        {"ReduceExcludeFilesTypeItm", 1, "1 file type removed."},
        {"ReduceEnforceFilesTypeItm", 2, "2 file types removed."},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CountText(*FindListCommand(QLatin1String(c.item)), c.n), QLatin1String(c.text)) << c.item;
    // Identify has its own text, because it can add names and types in one run.
    EXPECT_EQ(IdentifyCountText(0), QStringLiteral("0 files or file types added."));
    EXPECT_EQ(IdentifyCountText(1), QStringLiteral("1 file or file type added."));
    EXPECT_EQ(IdentifyCountText(2), QStringLiteral("2 files or file types added."));
    // The table holds 24 commands in all.
    EXPECT_EQ(ListCommands().size(), 24u);
}

TEST_F(ListEditTest, CommandsTurnTheSelectionIntoEntriesAndAskOncePerNewEntry)
{
    const struct
    {
        const char* item;
        QStringList rows;
        QStringList before; // the list before the command
        QStringList after;
        const char* count;
        const char* label;
        // An empty text means no question was asked, because nothing new entered or left the list.
        const char* question; // the first question's text, empty when none
        // In these cases the All button is offered only where two entries wait for a question,
        // such as *.jpg and *.txt, or two directories removed.
        bool all;             // the All button is offered
    } cases[] = {
        {"ExpandSearchDirectoriesItm",
         {"Report", "old"},
         {},
         {R"(\A\)"},
         "1 directory added.",
         "Current list of directories to be searched:",
         "Do you want to set all files in the directory\r\r  \\A\\\r\rto Forward or Backward, respectively?",
         false},
        {"ExpandExcludeDirectoriesSubsItm",
         {"deep"},
         {},
         {R"(\A\B\*)"},
         "1 directory added.",
         "Current list of directories to be excluded:",
         "Do you want to set all files in the directory\r\r  \\A\\B\\\r\rand all of its subdirectories to "
         "Skip?",
         false},
        {"ExpandCompareFilesItm",
         {"Report"},
         {},
         {"Report.txt"},
         "1 file added.",
         "Current list of files to be compared:",
         "Do you want to set all files with the name\r\r  Report.txt\r\rto Forward or Backward, "
         "respectively?",
         false},
        {"ExpandCompareFilesTypeItm",
         {"Report", "same"},
         {},
         {"*.jpg", "*.txt"},
         "2 file types added.",
         "Current list of files to be compared:",
         "Do you want to set all files with the extension\r\r  .txt\r\rto Forward or Backward, respectively?",
         true},
        {"ExpandEnforceFilesItm",
         {"old"},
         {},
         {"old.txt"},
         "1 file added.",
         "Current list of files to be enforced:",
         "Do you want to set all files with the name\r\r  old.txt\r\rto Forward or Skip, respectively?",
         false},
        {"ExpandDeleteFilesTypeItm",
         {"noext"},
         {},
         {"*."},
         "1 file type added.",
         "Current list of files to be deleted:",
         "Do you want to set all files with the extension\r\r  \r\rto Delete?",
         false},
        {"ExpandExcludeFilesItm",
         {"old"},
         {"old.txt"},
         {"old.txt"},
         "0 files added.",
         "Current list of files to be excluded:",
         "",
         false},
        {"ReduceExcludeFilesItm",
         {"old"},
         {"OLD.TXT", "x.doc"},
         {"x.doc"},
         "1 file removed.",
         "Current list of files to be excluded:",
         "Do you want to set all files with the name\r\r  old.txt\r\rto Forward or Backward, respectively?",
         false},
        {"ReduceDeleteFilesTypeItm",
         {"old"},
         {"*.doc"},
         {"*.doc"},
         "0 file types removed.",
         "Current list of files to be deleted:",
         "",
         false},
        {"ReduceSearchDirectoriesSubsItm",
         {"deep", "gone"},
         {R"(\A\B\*)", R"(\C\*)"},
         {},
         "2 directories removed.",
         "Current list of directories to be searched:",
         "Do you want to set all files in the directory\r\r  \\A\\B\\\r\rand all of its subdirectories to "
         "Skip?",
         true},
    };
    // Each case starts from its own before list, cleared flags and empty records, and the list is
    // cleared again at the end. The removals show that matching ignores case ("OLD.TXT" goes for
    // old.txt). They also show that entries are listed sorted while questions follow the selection
    // (.txt is asked first, yet *.jpg comes first).
    for (const auto& c : cases) {
        SCOPED_TRACE(c.item);
        const cListCommand& command = *FindListCommand(QLatin1String(c.item));
        TMyStringList& list = ProfileListOf(Parameters, command.List);
        list.Clear();
        list.AddStrings(c.before);
        Parameters.IsDirty = Parameters.SourceAltered = false;
        Boxes.Boxes.clear();
        Dialogs.CountTexts.clear();
        Dialogs.Labels.clear();

        Run(c.item, c.rows);
        EXPECT_EQ(list.ToStringList(), c.after);
        EXPECT_EQ(Dialogs.CountTexts, QStringList{QLatin1String(c.count)});
        EXPECT_EQ(Dialogs.Labels, QStringList{QLatin1String(c.label)});
        // A question is asked exactly when the list changed, and only then are IsDirty and
        // SourceAltered set.
        const bool asked = *c.question != 0;
        EXPECT_EQ(Parameters.IsDirty, asked);
        EXPECT_EQ(Parameters.SourceAltered, asked);
        ASSERT_EQ(Boxes.Boxes.empty(), !asked);
        if (asked) {
            const cMessageBox& box = Boxes.Boxes.front();
            EXPECT_EQ(box.Text, QString::fromUtf8(c.question));
            // The caption is the profile's file name, taken from ProfileName, with " - Nerolt 7"
            // appended.
            EXPECT_EQ(box.Caption, QStringLiteral("Daily.ini - Nerolt 7"));
            EXPECT_EQ(box.Type, mtConfirmation);
            EXPECT_EQ(box.HelpTopic, QStringLiteral("List"));
            EXPECT_TRUE(HasButton(box.Buttons, mbYes) && HasButton(box.Buttons, mbNo));
            EXPECT_EQ(HasButton(box.Buttons, mbAll), c.all);
        }
        list.Clear();
    }
}

// One command per case is answered Yes, and the listed candidates must then hold these categories.
// Candidates not listed are not checked.
TEST_F(ListEditTest, EachRuleGivesTheCategoriesOfTheCandidatesConcerned)
{
    const struct
    {
        const char* item;
        const char* row;
        bool enforceBackward;
        std::vector<std::pair<const char*, const char*>> expected;
    } cases[] = {
        // By time, a directory with its subdirectories: whole names only (\AB\ is not below \A\).
        {"ExpandSearchDirectoriesSubsItm",
         "Report",
         false,
         {{"Report", "F"},
          {"old", "B"},
          {"same", "F"},
          {"srconly", "F"},
          {"destonly", "B"},
          {"deep", "B"},
          {"gone", "S"},
          {"ab", "S"}}},
        // The directory alone does not reach \A\B\.
        {"ExpandSearchDirectoriesItm", "Report", false, {{"old", "B"}, {"deep", "S"}}},
        // Enforced: Forward where possible, else Skip or Delete.
        {"ExpandEnforceFilesTypeItm",
         "gone",
         false,
         {{"Report", "F"}, {"old", "F"}, {"gone", "S"}, {"new", "F"}, {"ab", "F"}, {"same", "S"}}},
        {"ExpandEnforceFilesTypeItm", "gone", true, {{"old", "F"}, {"gone", "D"}, {"new", "F"}}},
        {"ExpandDeleteFilesItm", "old", false, {{"old", "D"}, {"Report", "S"}}},
        {"ReduceExcludeFilesTypeItm", "same", false, {{"same", "F"}, {"srconly", "F"}, {"Report", "S"}}},
    };
    // All candidates go back to Skip, and *.jpg is placed in ExcludeFiles again for every case.
    // The lists a case can fill are cleared at the end.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.item);
        for (const auto& cand : *Candidates)
            cand->SetCategory(cfSkip);
        // Decides what an enforced destination-only file becomes: with it off, gone stays Skip;
        // with it on, gone becomes Delete.
        Parameters.EnforceBackward = c.enforceBackward;
        Parameters.ExcludeFiles.Clear();
        Parameters.ExcludeFiles.Add(QStringLiteral("*.jpg"));
        Boxes.AnswerNext(mrYes);
        Run(c.item, {QLatin1String(c.row)});
        for (const auto& [name, category] : c.expected)
            EXPECT_EQ(Category(name), QLatin1String(category)) << name;
        // At least one CategoriesChanged call shows that the view was told to repaint.
        EXPECT_GT(Dialogs.Repaints, 0);
        for (auto l :
             {cProfileList::SearchDirectories, cProfileList::EnforceFiles, cProfileList::DeleteFiles})
            ProfileListOf(Parameters, l).Clear();
    }
}

TEST_F(ListEditTest, RefusedCategoriesKeepTheOldOne)
{
    // A backup run may not change the source: the pair whose destination is newer stays Skip.
    Parameters.ThisTouchSrc = false;
    Boxes.AnswerNext(mrYes);
    // By time, old would go Backward, which changes the source. With ThisTouchSrc off it stays
    // Skip, while Report still goes Forward.
    Run("ExpandSearchDirectoriesItm", {"Report"});
    EXPECT_EQ(Category("old"), QStringLiteral("S"));
    EXPECT_EQ(Category("Report"), QStringLiteral("F"));
}

TEST_F(ListEditTest, NoSkipsOneValueAndAllAnswersTheRest)
{
    for (const auto& cand : *Candidates)
        cand->SetCategory(cfForward);
    Boxes.AnswerNext(mrNo);
    Boxes.AnswerNext(mrAll);
    EXPECT_EQ(Run("ExpandExcludeDirectoriesItm", {"Report", "deep", "gone"}), 3);
    ASSERT_EQ(Boxes.Boxes.size(), 2u);
    EXPECT_TRUE(Boxes.Boxes[1].Text.contains(QStringLiteral("\\A\\B\\")));
    EXPECT_EQ(Category("Report"), QStringLiteral("F"));
    EXPECT_EQ(Category("deep"), QStringLiteral("S"));
    EXPECT_EQ(Category("new"), QStringLiteral("S"));
    // ab lies in \AB\, which no selected directory reaches, so it stays Forward.
    EXPECT_EQ(Category("ab"), QStringLiteral("F"));

    // All at the first question decides every value at once.
    Parameters.ExcludeDirectories.Clear();
    for (const auto& cand : *Candidates)
        cand->SetCategory(cfForward);
    Boxes.Boxes.clear();
    Boxes.AnswerNext(mrAll);
    // All at the first question sets Report, in \A\, to Skip too, and no other box follows.
    Run("ExpandExcludeDirectoriesItm", {"Report", "deep", "gone"});
    EXPECT_EQ(Boxes.Boxes.size(), 1u);
    EXPECT_EQ(Category("Report"), QStringLiteral("S"));
    EXPECT_EQ(Category("new"), QStringLiteral("S"));
}

// A folder row stands for its first candidate only where the entry kind matches the grouping:
// directory entries by path, type entries by type.
TEST_F(ListEditTest, FolderRowsGiveTheirFirstCandidateOnlyInTheirSortMode)
{
    const int folderRow = List.FolderRowOf(List.RowOfObject(Named(QStringLiteral("deep"))));
    ASSERT_TRUE(List.IsFolderRow(folderRow));
    EXPECT_EQ(CandidatesOfSelection(List, {folderRow}, cListEntry::Directory, smPath).size(), 1u);
    EXPECT_TRUE(CandidatesOfSelection(List, {folderRow}, cListEntry::Name, smPath).empty());
    EXPECT_TRUE(CandidatesOfSelection(List, {folderRow}, cListEntry::Type, smPath).empty());
    EXPECT_EQ(CandidatesOfSelection(List, {folderRow}, cListEntry::Type, smType).size(), 1u);
}

// Cancel in the current-list dialog still keeps what the command added, while OK takes the entries
// as the dialog returns them.
TEST_F(ListEditTest, CurrentListOkTakesTheKeptEntriesAndCancelKeepsTheCommandsChange)
{
    Parameters.ExcludeFiles.AddStrings(QStringList{"a.doc", "b.doc", "Report.txt"});
    // Nothing added; the user removes one entry: the profile is marked.
    Dialogs.OnCurrentList = [](QStringList e) {
        e.removeAll(QStringLiteral("a.doc"));
        return std::optional<QStringList>(e);
    };
    // The command adds nothing, since Report.txt is already listed. Yet removing a.doc in the
    // dialog still marks the profile.
    Run("ExpandExcludeFilesItm", {"Report"});
    EXPECT_EQ(Dialogs.CountTexts.last(), QStringLiteral("0 files added."));
    EXPECT_EQ(Parameters.ExcludeFiles.ToStringList(), (QStringList{"b.doc", "Report.txt"}));
    EXPECT_TRUE(Parameters.IsDirty && Parameters.SourceAltered);

    // OK with the list unchanged: nothing marked.
    Parameters.IsDirty = Parameters.SourceAltered = false;
    Run("ExpandExcludeFilesItm", {"Report"});
    EXPECT_FALSE(Parameters.IsDirty);
    EXPECT_EQ(Parameters.ExcludeFiles.ToStringList(), (QStringList{"b.doc", "Report.txt"}));

    Dialogs.OnCurrentList = [](const QStringList&) { return std::optional<QStringList>(); };
    Run("ExpandExcludeFilesItm", {"old"});
    // old.txt is placed between b.doc and Report.txt, so the list keeps its order without regard
    // to case.
    EXPECT_EQ(Parameters.ExcludeFiles.ToStringList(), (QStringList{"b.doc", "old.txt", "Report.txt"}));
}

// Names holding \n or \r are left out, and a single warning box lists all of them. The remaining
// entries are asked about as usual.
TEST_F(ListEditTest, NamesWithALineBreakAreNotAddedAndToldOnce)
{
    Add(0, "two\nlines", ".txt", Older, Older);
    Add(0, "more\rlines", ".txt", Older, Older);
    List.FillList(true);
    // Ok closes the warning, and All answers the one question about the storable entries.
    Boxes.AnswerNext(mrOk);
    Boxes.AnswerNext(mrAll);
    EXPECT_EQ(Run("ExpandExcludeFilesItm", {"two\nlines", "more\rlines", "old", "same"}), 2);
    EXPECT_EQ(Parameters.ExcludeFiles.ToStringList(), (QStringList{"old.txt", "same.jpg"}));
    ASSERT_EQ(Boxes.Boxes.size(), 2u);
    EXPECT_EQ(Boxes.Boxes[0].Type, mtWarning);
    EXPECT_TRUE(Boxes.Boxes[0].Text.contains(QStringLiteral("two\nlines")));
    EXPECT_TRUE(Boxes.Boxes[0].Text.contains(QStringLiteral("more\rlines")));
}

// Identify shows one file-type dialog per extension. Yes adds the name, All adds the type. It
// changes categories only in rows that are shown.
TEST_F(ListEditTest, IdentifyAsksOncePerExtensionAndChangesOnlyShownRows)
{
    // hidden and third lie in \C\, which is closed below, so their rows are not shown.
    Add(2, "hidden", ".jpg", Older, Older);
    Add(2, "third", ".JPG", Older, Older);
    List.FillList(true);
    // \C\ is closed: its .jpg files are not shown.
    cFolder* c = nullptr;
    for (const auto& f : *Folders)
        if (f->Title.contains(QStringLiteral("C")))
            c = f.get();
    ASSERT_NE(c, nullptr);
    List.ToggleFolder(*c, List.RowOfObject(c));

    // All answers .jpg, so *.jpg is added; Yes answers .png, so destonly.png is added.
    Dialogs.LinkAnswers = {mrAll, mrYes};
    const int added = RunIdentify(List, RowsOf({"same", "srconly", "destonly"}), Parameters, Dialogs);
    // The .jpg stands for its last selected row.
    EXPECT_EQ(Dialogs.LinkExtensions, (QStringList{".jpg", ".png"}));
    EXPECT_EQ(added, 2);
    EXPECT_EQ(Parameters.ExcludeFiles.ToStringList(), (QStringList{"*.jpg", "destonly.png"}));
    EXPECT_EQ(Category("hidden"), QStringLiteral("S")); // it was Skip before, and stays
    // All candidates, hidden among them, are set Forward, so the next run can show which ones it
    // changes.
    Named(QStringLiteral("hidden"))->SetCategory(cfForward);
    for (const auto& cand : *Candidates)
        cand->SetCategory(cfForward);
    Dialogs.LinkAnswers = {mrAll};
    // *.jpg is already listed, so nothing is added, yet All still sets the shown .jpg rows (same,
    // srconly) to Skip. hidden and third, with .JPG, are not shown and stay Forward.
    RunIdentify(List, RowsOf({"same"}), Parameters, Dialogs);
    EXPECT_EQ(Category("same"), QStringLiteral("S"));
    EXPECT_EQ(Category("srconly"), QStringLiteral("S"));
    EXPECT_EQ(Category("hidden"), QStringLiteral("F"));
    EXPECT_EQ(Category("third"), QStringLiteral("F"));
    EXPECT_EQ(Dialogs.CountTexts.last(), QStringLiteral("0 files or file types added."));
    EXPECT_EQ(Dialogs.Labels.last(), QStringLiteral("Current list of files to be excluded:"));
    EXPECT_TRUE(Parameters.IsDirty && Parameters.SourceAltered);

    // No at every dialog: no current list, nothing marked.
    Parameters.IsDirty = false;
    Dialogs.CountTexts.clear();
    // The empty answer queue gives No to the .txt dialog, so there is no current list and no mark.
    RunIdentify(List, RowsOf({"Report"}), Parameters, Dialogs);
    EXPECT_TRUE(Dialogs.CountTexts.isEmpty());
    EXPECT_FALSE(Parameters.IsDirty);
}
