#include "preview/List.h"
#include "model/CandidateSort.h"
#include "platform/FaultInjection.h"

#include <gtest/gtest.h>

#include <QLocale>

#include <QRandomGenerator>
#include <QRegularExpression>
#include <functional>
#include <thread>

namespace {
// Every side gets this one stamp, so candidates made here differ only in size and in which sides
// exist.
constexpr std::uint64_t Jan1 = 133'485'768'000'000'000ULL;

enum Sides
{
    Pair,
    SrcOnly,
    DestOnly
};

cFileInfo Side(std::int64_t size)
{
    cFileInfo i;
    i.LastWriteTime = Jan1;
    i.Size = size;
    return i;
}

// Every candidate has the extension .txt. A destination-only candidate gets an empty source info,
// a source-only one an empty destination info. flags holds the category together with marks such
// as cfDoubleModification.
std::unique_ptr<cCandidate> Make(int index, const QString& name, Sides sides, std::uint16_t flags,
                                 std::int64_t srcSize = 10, std::int64_t destSize = 10)
{
    return std::make_unique<cCandidate>(index, name, QStringLiteral(".txt"),
                                        sides == DestOnly ? cFileInfo() : Side(srcSize),
                                        sides == SrcOnly ? cFileInfo() : Side(destSize), flags);
}

// Two directory pairs: \A\ with four files, \A\B\ with two; grouped by path, all folders open.
class PreviewListTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // With US English, 1234 formats as "1,234" and sizes use "." as the decimal point, as the
        // totals test expects.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        ResetRunCopies();
        Parameters.ThisTouchSrc = Parameters.ThisTouchDest = true;
        Parameters.ThisSortMode = smPath;
        Parameters.SrcDirectories.AddStrings(QStringList{R"(\A\)", R"(\A\B\)", R"(\C\)"});
        Parameters.DestDirectories.AddStrings(QStringList{R"(\A\)", R"(\A\B\)", R"(\C\)"});
        Candidates = std::make_unique<cEraseList<cCandidate>>();
        Folders = std::make_unique<cEraseList<cFolder>>();
        Candidates->Add(Make(0, QStringLiteral("a1"), Pair, cfForward | cfDoubleModification));
        Candidates->Add(Make(0, QStringLiteral("a2"), SrcOnly, cfForward | cfSizeDifference));
        Candidates->Add(Make(0, QStringLiteral("a3"), DestOnly, cfDelete, 10, 8));
        Candidates->Add(Make(0, QStringLiteral("a4"), Pair, cfSkip, 5, 7));
        Candidates->Add(Make(1, QStringLiteral("b1"), SrcOnly, cfForward));
        Candidates->Add(Make(1, QStringLiteral("b2"), DestOnly, cfBackward | cfDoubleModification));
        Candidates->Add(Make(2, QStringLiteral("c1"), Pair, cfSkip));
        List.FillList(true);
    }
    void TearDown() override
    {
        Candidates.reset();
        Folders.reset();
        ResetRunCopies();
    }
    // The rows as "F:title" and "C:name".
    QStringList Texts() const
    {
        QStringList t;
        for (int i = 0; i < List.Count(); ++i)
            t << (List.IsFolderRow(i) ? QStringLiteral("F:") + List.FolderAt(i)->Title
                                      : QStringLiteral("C:") + List.CandidateAt(i)->Filen);
        return t;
    }
    cCandidate* Named(const QString& name)
    {
        for (const auto& c : *Candidates)
            if (c->Filen == name)
                return c.get();
        return nullptr;
    }
    // Resets the per-run copies of the profile switches. A free space of -1 means unknown, as the
    // totals test shows.
    static void ResetRunCopies()
    {
        cParameters& p = Parameters;
        p.ThisSortMode = smPath;
        p.ThisReverseOrder = p.ThisOneLineFiles = false;
        p.ThisDoubleModificationsFilter = p.ThisSizeDifferencesFilter = p.ThisDifferentPropertiesFilter =
            p.ThisPathTooLongFilter = false;
        p.ThisForwardFilter = p.ThisSkipFilter = p.ThisDeleteFilter = p.ThisBackwardFilter = false;
        p.SrcDirectories.Clear();
        p.DestDirectories.Clear();
        p.CommonDirectory.clear();
        p.Preview.pOpenFolders = true;
        p.SrcFree = p.DestFree = -1;
        p.TimeDifference = p.IgnoreDST = 0;
    }
    cPreviewList List;
};

// Sorts two lists that Fill makes alike, one by CompareCandidates and one by the run's keys, and expects
// one order.
void ExpectTheOrderOfCompareCandidates(const std::function<void(cEraseList<cCandidate>&)>& fill,
                                       cSortMode mode, bool reverse, const TMyStringList& dirs)
{
    cEraseList<cCandidate> a;
    cEraseList<cCandidate> b;
    fill(a);
    fill(b);
    const cCandidateOrder order(mode, reverse, dirs);
    a.Sort([&order](const cCandidate& x, const cCandidate& y) { return CompareCandidates(&x, &y, order); });
    SortCandidatesByKeys(b, mode, reverse, dirs);
    const auto key = [](const cCandidate* c) {
        return QString::number(c->Index) + u':' + c->Filen + c->Ext + u':' + QString::number(c->Size) + u':' +
               QString::number(c->Category());
    };
    ASSERT_EQ(a.Count(), b.Count());
    for (int i = 0; i < a.Count(); ++i)
        ASSERT_EQ(key(a[i]), key(b[i])) << "mode " << int(mode) << " reverse " << reverse << " at " << i;
}

} // namespace

// Filters combine by group: within a group any switch lets a row through, but a row must pass each
// group that has a switch on. Folder rows always stay.
TEST_F(PreviewListTest, FillListKeepsEveryFolderAndFiltersOrWithinAndAcrossGroups)
{
    const QString a = Folders->Items(0)->Title;
    // Three folder rows and seven candidates.
    EXPECT_EQ(List.Count(), 3 + 7);
    // Group B only: Forward or Backward.
    Parameters.ThisForwardFilter = Parameters.ThisBackwardFilter = true;
    List.FillList(false);
    EXPECT_EQ(List.Count(), 3 + 4);
    // And group A: double modification; \C\ shows no file but keeps its row.
    Parameters.ThisDoubleModificationsFilter = true;
    // a1 and b2 are the only rows that are Forward or Backward and also doubly modified. a2 is
    // Forward but only size-different, so it drops out.
    List.FillList(false);
    QStringList expected{QStringLiteral("F:") + a, QStringLiteral("C:a1"),
                         QStringLiteral("F:") + Folders->Items(1)->Title, QStringLiteral("C:b2"),
                         QStringLiteral("F:") + Folders->Items(2)->Title};
    EXPECT_EQ(Texts(), expected);
    // A closed folder shows no files, whatever the filters.
    Folders->Items(0)->Open = false;
    List.FillList(false);
    EXPECT_EQ(List.Count(), 4);
}

// Each category is tried from Skip and either taken or refused (the candidate stays Skip). The
// cycle step (category 0) moves through the allowed ones: a full-touch pair goes Skip, Delete,
// Backward, Forward.
TEST_F(PreviewListTest, CategoriesPerSideAndTouchSwitches)
{
    struct Case
    {
        Sides sides;
        bool touchSrc, touchDest;
        // Allowed: Forward, Skip, Delete, Backward.
        bool allowed[4];
        // The cycle from Skip, three steps.
        std::uint16_t cycle[3];
    };
    const Case cases[] = {
        {Pair, true, true, {true, true, true, true}, {cfDelete, cfBackward, cfForward}},
        {SrcOnly, true, true, {true, true, true, false}, {cfDelete, cfForward, cfSkip}},
        {DestOnly, true, true, {false, true, true, true}, {cfDelete, cfBackward, cfSkip}},
        // "/backup": only the destination may change.
        {Pair, false, true, {true, true, false, false}, {cfForward, cfSkip, cfForward}},
        {SrcOnly, false, true, {true, true, false, false}, {cfForward, cfSkip, cfForward}},
        {DestOnly, false, true, {false, true, true, false}, {cfDelete, cfSkip, cfDelete}},
        // "/restore": only the source may change.
        {Pair, true, false, {false, true, false, true}, {cfBackward, cfSkip, cfBackward}},
        {SrcOnly, true, false, {false, true, true, false}, {cfDelete, cfSkip, cfDelete}},
        {DestOnly, true, false, {false, true, false, true}, {cfBackward, cfSkip, cfBackward}},
    };
    const std::uint16_t categories[4] = {cfForward, cfSkip, cfDelete, cfBackward};
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message()
                     << "sides " << k.sides << " src " << k.touchSrc << " dest " << k.touchDest);
        Parameters.ThisTouchSrc = k.touchSrc;
        Parameters.ThisTouchDest = k.touchDest;
        auto c = Make(0, QStringLiteral("x"), k.sides, cfSkip | cfContents);
        // Resetting to Skip before each try makes each result depend on that one category alone.
        // The cfContents mark must survive every change.
        for (int i = 0; i < 4; ++i) {
            c->SetCategory(cfSkip);
            SetCandidateCategory(*c, categories[i], Parameters);
            EXPECT_EQ(c->Category(), k.allowed[i] ? categories[i] : cfSkip) << i;
            EXPECT_TRUE(c->Flags & cfContents);
        }
        c->SetCategory(cfSkip);
        for (std::uint16_t expected : k.cycle) {
            SetCandidateCategory(*c, 0, Parameters);
            EXPECT_EQ(c->Category(), expected);
        }
    }
}

TEST_F(PreviewListTest, ForwardOrBackwardCopiesTheContentUnlessOnlyThePropertiesDiffer)
{
    constexpr std::uint64_t Second = 10'000'000;
    struct Case
    {
        const char* what;
        Sides sides;
        std::int64_t destSize;
        // Added to the destination stamp, in units of Second, so 60 * Second is a minute later.
        std::uint64_t destLater; // the destination's stamp after the source's
        std::uint16_t from, to;  // to 0: one step of the cycle
        bool contents;
    };
    const Case cases[] = {
        {"pair proposed for deletion", Pair, 10, 60 * Second, cfDelete, cfForward, true},
        {"pair proposed for deletion, backward", Pair, 10, 60 * Second, cfDelete, cfBackward, true},
        {"pair cycled from Delete", Pair, 10, 60 * Second, cfDelete, 0, true},
        {"equal stamps, other size", Pair, 12, 0, cfSkip, cfForward, true},
        {"source-only file", SrcOnly, 10, 0, cfDelete, cfForward, true},
        {"destination-only file", DestOnly, 10, 0, cfDelete, cfBackward, true},
        {"properties only", Pair, 10, 0, cfDelete, cfForward, false},
        {"properties only, backward", Pair, 10, 0, cfSkip, cfBackward, false},
        {"properties only within the tolerance", Pair, 10, 1 * Second, cfSkip, cfForward, false},
    };
    // With a tolerance of 2, a stamp that is one Second later counts as equal.
    Parameters.TimeDifference = 2;
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        auto c = Make(0, QStringLiteral("x"), k.sides, k.from, 10, k.destSize);
        // Only a pair has both stamps; one-sided candidates keep the shared stamp.
        if (k.sides == Pair)
            c->DestFileInfo.LastWriteTime += k.destLater;
        EXPECT_TRUE(SetCandidateCategory(*c, k.to, Parameters));
        // The cycle from Delete for a pair lands on Backward.
        EXPECT_EQ(c->Category(), k.to ? k.to : cfBackward);
        // A content copy is planned unless both sides exist with equal sizes and stamps within the
        // tolerance, in which case only properties are copied. A pair that was proposed for
        // deletion is copied in full.
        EXPECT_EQ((c->Flags & cfContents) != 0, k.contents);
    }
    // A content copy planned before stays planned.
    auto c = Make(0, QStringLiteral("x"), Pair, cfSkip | cfContents);
    SetCandidateCategory(*c, cfForward, Parameters);
    EXPECT_TRUE(c->Flags & cfContents);
}

// A category given to a folder row reaches every candidate of that folder, including those the
// filter hides.
TEST_F(PreviewListTest, FolderCategoryReachesHiddenCandidatesAndTotalsFollow)
{
    // The Skip filter shows only a4 in \A\, yet all four candidates become Delete.
    Parameters.ThisSkipFilter = true;
    List.FillList(false);
    const int folderRow = List.RowOfObject(Folders->Items(0));
    ASSERT_EQ(folderRow, 0);
    List.SetCategoryOfSelection({folderRow}, cfDelete);
    for (const char* name : {"a1", "a2", "a3", "a4"})
        EXPECT_EQ(Named(QLatin1String(name))->Category(), cfDelete) << name;
    EXPECT_EQ(Folders->Items(0)->DeleteCount, 4);
    EXPECT_EQ(Parameters.DeleteCount, 4);
    // Backward refused for the source-only file, kept as it was.
    List.SetCategoryOfSelection({folderRow}, cfBackward);
    EXPECT_EQ(Named(QStringLiteral("a2"))->Category(), cfDelete);
    EXPECT_EQ(Named(QStringLiteral("a1"))->Category(), cfBackward);
}

// Toggling a folder removes or restores only its own candidate rows, and the folder rows below it
// shift to match.
TEST_F(PreviewListTest, ToggleFolderChangesOnlyItsRowsAndFolderRowsFollow)
{
    const int b = List.RowOfObject(Folders->Items(1));
    ASSERT_EQ(b, 5);
    EXPECT_EQ(List.FolderRowOf(b + 2), b);
    List.ToggleFolder(*Folders->Items(0), 0);
    EXPECT_FALSE(Folders->Items(0)->Open);
    EXPECT_EQ(List.Count(), 6);
    EXPECT_EQ(List.RowOfObject(Folders->Items(1)), 1);
    EXPECT_EQ(List.FolderRowOf(2), 1);
    EXPECT_EQ(List.FolderRowOf(5), 4);
    // A row before the first row has no folder, so the result is -1.
    EXPECT_EQ(List.FolderRowOf(-1), -1);
    List.ToggleFolder(*Folders->Items(0), 0);
    EXPECT_EQ(List.Count(), 10);
    EXPECT_EQ(List.FolderRowOf(7), 5);
    // The folder title is matched without regard to case.
    EXPECT_EQ(List.FindFolderRow(Folders->Items(2)->Title.toUpper()), 8);
    EXPECT_EQ(List.FindFolderRow(QStringLiteral("none")), -1);
    EXPECT_EQ(List.RowOfObject(Named(QStringLiteral("c1"))), 9);
}

TEST_F(PreviewListTest, OpenAndCloseCommandsReachTheirFolders)
{
    // Close with subdirectories from a file of \A\: \A\ and \A\B\, not \C\.
    int target = List.SetFoldersOpen(cFolderScope::Subdirectories, false, {2}, 2);
    EXPECT_EQ(target, 0);
    EXPECT_FALSE(Folders->Items(0)->Open);
    EXPECT_FALSE(Folders->Items(1)->Open);
    EXPECT_TRUE(Folders->Items(2)->Open);
    // Nothing changes: nothing to do.
    EXPECT_EQ(List.SetFoldersOpen(cFolderScope::This, false, {0}, 0), -1);
    // Open path from \A\B\: itself and \A\.
    target = List.SetFoldersOpen(cFolderScope::Path, true, {1}, 1);
    EXPECT_TRUE(Folders->Items(0)->Open);
    EXPECT_TRUE(Folders->Items(1)->Open);
    EXPECT_EQ(target, List.RowOfObject(Folders->Items(1)));
    // Close all: the current row's folder is the one to return to.
    target = List.SetFoldersOpen(cFolderScope::All, false, {}, List.RowOfObject(Named(QStringLiteral("c1"))));
    EXPECT_EQ(target, 2);
    EXPECT_EQ(List.Count(), 3);
}

// Sorting by category makes one folder per category present, four here (a1 Forward, a4 Skip, a3
// Delete, b2 Backward). With pOpenFolders off, all of them are closed, whatever was open before.
TEST_F(PreviewListTest, ResortRegroupsAndFoldersTakeTheProfilesOpenStateAgain)
{
    Parameters.Preview.pOpenFolders = false;
    Folders->Items(0)->Open = true;
    Parameters.ThisSortMode = smCategory;
    List.FillList(true);
    EXPECT_EQ(Folders->Count(), 4);
    EXPECT_EQ(List.Count(), 4);
    // The candidates themselves are reordered, with a Forward one first.
    EXPECT_EQ(Candidates->Items(0)->Category(), cfForward);
}

TEST_F(PreviewListTest, SelectionStateAndEnabledItems)
{
    // Rows: 0 F(A) 1 a1 2 a2 3 a3 4 a4 5 F(A\B) 6 b1 7 b2 8 F(C) 9 c1
    struct Case
    {
        std::vector<int> rows;
        std::uint16_t state;
        int index1, index2;
        // True only when both sides exist with equal sizes: a1 has 10 and 10, while a4 has 5 and
        // 7.
        bool sizeEqual;
    };
    const Case cases[] = {
        {{}, 0, -1, -1, false},
        {{1}, ssOneFile | ssBothSides, 1, 1, true},
        {{4}, ssOneFile | ssBothSides, 4, 4, false},
        {{2}, ssOneFile | ssFirstSrcOnly, 2, 2, false},
        {{3}, ssOneFile | ssFirstDestOnly, 3, 3, false},
        {{0}, ssOneFolder | ssOneFolderByPath, -1, -1, false},
        {{0, 5}, ssTwoFolders | ssTwoFoldersByPath, -1, -1, false},
        {{2, 3}, ssTwoFiles | ssTwoOneSided | ssFirstSrcOnly | ssSecondDestOnly | ssSameIndex, 2, 3, false},
        {{3, 6}, ssTwoFiles | ssTwoOneSided | ssFirstDestOnly | ssSecondSrcOnly, 3, 6, false},
        {{1, 2}, ssTwoFiles | ssSameIndex, 1, 2, false},
        {{0, 1}, 0, -1, -1, false},
        {{2, 3, 6, 7}, ssManyOneSided, -1, -1, false},
        {{1, 2, 3}, 0, -1, -1, false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << "rows " << testing::PrintToString(k.rows));
        const cSelectionAnalysis s = List.AnalyseSelection(k.rows);
        EXPECT_EQ(s.SelectionState, k.state);
        EXPECT_EQ(s.SelectionIndex1, k.index1);
        EXPECT_EQ(s.SelectionIndex2, k.index2);
        // The pointer must match the candidate at index 1, including the empty cases where the
        // index is -1.
        EXPECT_EQ(s.SelectionPointer1, List.CandidateAt(k.index1));
        EXPECT_EQ(s.SizeEqual, k.sizeEqual);
    }

    // Nothing selected (a right-click below the last row): nothing to act on; only the directory items
    // of the two trees stay on.
    cEnabling e =
        EnabledItems(List.AnalyseSelection({}), smName, QStringLiteral("fm"), QStringLiteral("cmp"));
    // With nothing selected, only the expand and reduce items for search and exclude directories
    // stay enabled. Every other item must be off.
    const QRegularExpression alwaysOn(
        QStringLiteral("^(Expand|Reduce)(Search|Exclude)Directories(Mnu|Itm|SubsItm)$"));
    for (auto it = e.cbegin(); it != e.cend(); ++it)
        EXPECT_EQ(it.value(), alwaysOn.match(it.key()).hasMatch()) << it.key().toStdString();

    // A source-only and a destination-only file of one pair: rename like the other, compare.
    e = EnabledItems(List.AnalyseSelection({2, 3}), smName, QString(), QStringLiteral("cmp"));
    EXPECT_TRUE(e.value(QStringLiteral("Rename2Itm")));
    EXPECT_TRUE(e.value(QStringLiteral("Rename3Itm")));
    EXPECT_FALSE(e.value(QStringLiteral("Rename1Itm")));
    EXPECT_TRUE(e.value(QStringLiteral("Compare1Itm")));
    EXPECT_FALSE(e.value(QStringLiteral("Compare2Itm")));
    EXPECT_TRUE(e.value(QStringLiteral("Open1Itm")));
    EXPECT_TRUE(e.value(QStringLiteral("OpenBtn")));
    EXPECT_FALSE(e.value(QStringLiteral("OpenSubsItm")));
    // Three one-sided files with both kinds in one pair.
    Candidates->Add(Make(0, QStringLiteral("a5"), DestOnly, cfSkip));
    List.FillList(true);
    e = EnabledItems(List.AnalyseSelection({2, 3, 5}), smPath, QString(), QString());
    EXPECT_TRUE(e.value(QStringLiteral("Rename2Itm")));
    // Different pairs: not renameable.
    e = EnabledItems(List.AnalyseSelection({3, 7}), smPath, QString(), QString());
    EXPECT_FALSE(e.value(QStringLiteral("Rename2Itm")));
    // One folder by type: identify and the type items, not the plain adds.
    Parameters.ThisSortMode = smType;
    e = EnabledItems(List.AnalyseSelection({0}), smType, QString(), QString());
    Parameters.ThisSortMode = smPath;
    EXPECT_TRUE(e.value(QStringLiteral("IdentifyItm")));
    EXPECT_TRUE(e.value(QStringLiteral("ExpandExcludeFilesTypeItm")));
    EXPECT_FALSE(e.value(QStringLiteral("ExpandExcludeFilesItm")));
    EXPECT_TRUE(e.value(QStringLiteral("ExpandFilesMnu")));
    EXPECT_FALSE(e.value(QStringLiteral("ExpandDirectoriesMnu")));
    EXPECT_FALSE(e.value(QStringLiteral("OpenBtn")));
    EXPECT_FALSE(e.value(QStringLiteral("ShowName1Itm")));
    // One folder by path: directory names.
    e = EnabledItems(List.AnalyseSelection({0}), smPath, QString(), QString());
    EXPECT_TRUE(e.value(QStringLiteral("ShowName1Itm")));
    EXPECT_FALSE(e.value(QStringLiteral("ShowName2Itm")));
    EXPECT_FALSE(e.value(QStringLiteral("ShowDir1Itm"))); // no directory program
    // A pair of equal size: compare internally; a file with both sides opens on both.
    e = EnabledItems(List.AnalyseSelection({1}), smPath, QString(), QString());
    EXPECT_TRUE(e.value(QStringLiteral("Compare2Itm")));
    EXPECT_FALSE(e.value(QStringLiteral("Compare1Itm")));
    EXPECT_TRUE(e.value(QStringLiteral("Rename1Itm")));
}

// Details put a number before each word, with the singular only for 1. The short form uses O, S, D
// and P. The Delete and Backward details begin with "= ", the others end with it. TransferSize,
// 3.5 MB, shows as "3.500 MB transfer".
TEST(PreviewTotals, WordsShortWordsAndFreeSpace)
{
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    cParameters p;
    p.ForwardCountOrphan = 1;
    p.ForwardCountPair = 2;
    p.ForwardCount = 3;
    p.SkipCountOrphanSrc = 1;
    p.SkipCountOrphanDest = 0;
    p.SkipCountPair = 1234;
    p.SkipCount = 1235;
    p.DeleteCountOrphanSrc = 2;
    p.DeleteCountOrphanDest = 1;
    p.DeleteCountPair = 0;
    p.DeleteCount = 3;
    p.BackwardCountOrphan = 0;
    p.BackwardCountPair = 1;
    p.BackwardCount = 1;
    p.TransferSize = 3 * 1048576 + 524288;
    cTotalsTexts t = TotalsTexts(p, false);
    EXPECT_EQ(t.ForwardDetails, QStringLiteral("1 orphan + 2 pairs ="));
    EXPECT_EQ(t.ForwardTotal, QStringLiteral("3"));
    EXPECT_EQ(t.SkipDetails, QStringLiteral("1 orphan source + 0 orphans destination + 1,234 pairs ="));
    EXPECT_EQ(t.SkipTotal, QStringLiteral("1,235"));
    EXPECT_EQ(t.DeleteDetails, QStringLiteral("= 2 orphans source + 1 orphan destination + 0 pairs"));
    EXPECT_EQ(t.BackwardDetails, QStringLiteral("= 0 orphans + 1 pair"));
    EXPECT_EQ(t.Transfer, QStringLiteral("3.500 MB transfer"));
    t = TotalsTexts(p, true);
    EXPECT_EQ(t.SkipDetails, QStringLiteral("1 O S + 0 O D + 1,234 P ="));
    EXPECT_EQ(t.BackwardDetails, QStringLiteral("= 0 O + 1 P"));

    // The source keeps 2 MB, so it shows "2.000 MB remain". The destination's final value is -1.5
    // MB, so it shows "1.500 MB lacking" and sets DestLacking.
    p.SrcFree = 5 * 1048576;
    p.SrcFinal = 2 * 1048576;
    p.DestFree = 0;
    p.DestFinal = -1572864;
    SetFreeSpaceTexts(p);
    EXPECT_EQ(p.SrcString, QStringLiteral("2.000 MB remain"));
    EXPECT_FALSE(p.SrcLacking);
    EXPECT_EQ(p.DestString, QStringLiteral("1.500 MB lacking"));
    EXPECT_TRUE(p.DestLacking);
    // Unknown (-1) or unreachable (-2): no text, nothing lacking.
    for (qint64 unknown : {-1, -2}) {
        p.DestFree = unknown;
        p.DestFinal = unknown - 100;
        SetFreeSpaceTexts(p);
        EXPECT_TRUE(p.DestString.isEmpty());
        EXPECT_FALSE(p.DestLacking);
    }
}

TEST(CandidateSort, KeysGiveTheOrderOfCompareCandidates)
{
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    TMyStringList dirs;
    dirs.AddStrings(QStringList{R"(\b\)", R"(\A\)", R"(\a\)", R"(\Éa\)", R"(\e\)"});
    // Names and directories mix case, accents, digits, punctuation and ß, so the keys must match
    // the comparator under the locale's ordering.
    const QStringList names{QStringLiteral("zeta"),   QStringLiteral("Zeta"),  QStringLiteral("éclair"),
                            QStringLiteral("eclair"), QStringLiteral("Alpha"), QStringLiteral("a-b"),
                            QStringLiteral("ab"),     QStringLiteral("10"),    QStringLiteral("9"),
                            QStringLiteral("ß")};
    const QStringList exts{QStringLiteral(".TXT"), QStringLiteral(".txt"), QString(), QStringLiteral(".c")};
    QRandomGenerator random(7);
    auto fill = [&](cEraseList<cCandidate>& list) {
        // The seed is reset inside the fill, so both lists get the same 300 candidates.
        random.seed(7);
        for (int i = 0; i < 300; ++i) {
            // Each category is one of four single bits, 1 to 8.
            const std::uint16_t category = std::uint16_t(1u << random.bounded(4));
            list.Add(std::make_unique<cCandidate>(random.bounded(dirs.Count()),
                                                  names[random.bounded(names.size())],
                                                  exts[random.bounded(exts.size())], Side(random.bounded(4)),
                                                  Side(random.bounded(4)), category));
        }
    };
    for (cSortMode mode : {smPath, smName, smType, smSize, smStamp, smCategory})
        for (bool reverse : {false, true})
            ExpectTheOrderOfCompareCandidates(fill, mode, reverse, dirs);
}

// A list longer than the sort places its names at once (the run's sort places them a batch of whole
// groups at a time): the order is still that of CompareCandidates, by path (many small groups, batches
// ending between them) and by size (two groups, each larger than a batch).
TEST(CandidateSort, ALongListGetsTheOrderOfCompareCandidates)
{
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    TMyStringList dirs;
    for (int d = 0; d < 3000; ++d)
        dirs.Add(QStringLiteral("\\d%1\\").arg(d % 1500) + (d < 1500 ? QString() : QStringLiteral("x\\")));
    QRandomGenerator random(11);
    auto fill = [&](cEraseList<cCandidate>& list) {
        random.seed(11);
        for (int i = 0; i < 70'000; ++i)
            list.Add(std::make_unique<cCandidate>(
                random.bounded(dirs.Count()), QStringLiteral("N%1").arg(random.bounded(200000)),
                random.bounded(2) ? QStringLiteral(".txt") : QStringLiteral(".Txt"), Side(random.bounded(2)),
                cFileInfo(), cfForward));
    };
    for (cSortMode mode : {smPath, smSize})
        ExpectTheOrderOfCompareCandidates(fill, mode, false, dirs);
}

// The names' places kept from one sort, or placed ahead of the first, serve a sort only while the list is
// what that sort left or the preparation saw.
TEST(CandidateSort, KeptNamePlacesGiveWayToRenamedRemovedAndMovedCandidates)
{
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    TMyStringList dirs;
    dirs.AddStrings(QStringList{R"(\b\)", R"(\a\)", R"(\c\)"});
    const std::function<void(cEraseList<cCandidate>&)> changes[] = {
        [](cEraseList<cCandidate>& list) { list[150]->Filen = QStringLiteral("0 first"); },
        [](cEraseList<cCandidate>& list) { list[7]->Ext = QStringLiteral(".zzz"); },
        [](cEraseList<cCandidate>& list) { list.Delete(3); },
        [](cEraseList<cCandidate>& list) { list.Exchange(0, 200); },
        [](cEraseList<cCandidate>&) {},
    };
    for (bool prepared : {false, true}) {
        for (const auto& change : changes) {
            cEraseList<cCandidate> list;
            QRandomGenerator random(5);
            for (int i = 0; i < 300; ++i)
                list.Add(std::make_unique<cCandidate>(
                    random.bounded(3), QStringLiteral("n%1").arg(random.bounded(90)), QStringLiteral(".t"),
                    Side(random.bounded(4)), Side(random.bounded(4)), cfForward));
            cSortCache cache;
            cSortPreparation preparation;
            // With preparation, the name places are gathered ahead of time. Without it, the first
            // sort by path fills the cache. Either way, the change then makes part of that work
            // out of date.
            if (prepared)
                preparation.Start(list);
            else
                SortCandidatesByKeys(list, smPath, false, dirs, &cache);
            change(list);
            // Called in both branches, so an unstarted preparation is allowed to finish.
            preparation.Finish(cache);
            SortCandidatesByKeys(list, smCategory, false, dirs, &cache);
            const cCandidateOrder order(smCategory, false, dirs);
            // Every neighbouring pair must already be in the order of CompareCandidates.
            for (int i = 1; i < list.Count(); ++i)
                ASSERT_LE(CompareCandidates(list[i - 1], list[i], order), 0)
                    << qPrintable(list[i - 1]->Filen) << " / " << qPrintable(list[i]->Filen);
        }
    }
}

// The names placed ahead on another thread, where no thread can be started for the work: nothing
// ends the program, and the sort does the work itself.
TEST(CandidateSort, APreparationThatCannotStartItsThreadsLeavesTheWorkToTheSort)
{
    // Skipped where there are fewer than two hardware threads, since the preparation starts no
    // thread there.
    if (std::thread::hardware_concurrency() < 2)
        GTEST_SKIP() << "the ranking starts no thread on this machine";
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    TMyStringList dirs;
    dirs.AddStrings(QStringList{R"(\a\)"});
    cEraseList<cCandidate> list;
    QRandomGenerator random(9);
    for (int i = 0; i < 25'000; ++i)
        list.Add(std::make_unique<cCandidate>(0, QStringLiteral("n%1").arg(random.bounded(5000)), QStringLiteral(".t"),
                                              Side(0), Side(0), cfForward));
    cSortCache cache;
    {
        cScopedFaults faults;
        // Makes starting a thread fail with NotEnoughMemory while faults is in scope.
        faults.Inject(cFaultOp::ThreadStart, 1, ec::NotEnoughMemory, true);
        cSortPreparation preparation;
        preparation.Start(list);
        preparation.Finish(cache);
    }
    // The failed preparation leaves no name classes in the cache, so the sort below has to do that
    // work itself.
    EXPECT_TRUE(cache.NameClass.empty());
    SortCandidatesByKeys(list, smName, false, dirs, &cache);
    const cCandidateOrder order(smName, false, dirs);
    for (int i = 1; i < list.Count(); ++i)
        ASSERT_LE(CompareCandidates(list[i - 1], list[i], order), 0);
}
