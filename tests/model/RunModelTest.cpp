/*
 * Tests the run model: the conversion of file times to calendar stamps, when a file description
 * counts as present, which side a candidate takes its size and stamp from, a folder's starting
 * state, the candidate sort order and the owning list. The helpers build file descriptions and
 * candidates, and render a list as "index:name+ext" strings so that a whole order can be checked
 * in one assertion. The fixture keeps one list, which each Sorted call re-sorts in place, so later
 * calls start from the earlier result.
 */
#include "model/RunModel.h"

#include <gtest/gtest.h>

#include <vector>

namespace {
// 1 January 2000, 12:00:00.500 UTC as a file time.
constexpr std::uint64_t Jan2000Noon = 125911584000000000ULL + 12ULL * 3600 * 10000000 + 5000000;

// Uses a nonzero high half in the default time, so the side exists (see the existence test below).
cFileInfo Side(std::int64_t size, std::uint64_t time)
{
    cFileInfo info;
    info.Attributes = 0x20;
    info.LastWriteTime = time;
    info.Size = size;
    return info;
}

// Fills only the source side; the destination stays empty. The default size of 1 and the shared
// time make candidates tie on size and stamp unless they are given.
std::unique_ptr<cCandidate> Make(int index, const QString& filen, const QString& ext, std::uint16_t flags,
                                 std::int64_t size = 1, std::uint64_t time = Jan2000Noon)
{
    return std::make_unique<cCandidate>(index, filen, ext, Side(size, time), cFileInfo(), flags);
}

// Prints e.g. "2:Beta.a": the directory row index, then the name with its extension.
QStringList Names(const cEraseList<cCandidate>& list)
{
    QStringList names;
    for (int i = 0; i < list.Count(); ++i)
        names << QString::number(list[i]->Index) + ":" + list[i]->Filen + list[i]->Ext;
    return names;
}

TMyStringList Rows(const QStringList& rows)
{
    TMyStringList list;
    list.AddStrings(rows);
    return list;
}
} // namespace

// Time zero, 1 January 1601, is -109205 days. Jan2000Noon gives 36526 days, plus 0.5 for noon,
// plus 0.5/86400 for the half second.
TEST(RunModel, StampIsTheCalendarFormOfTheFileTime)
{
    EXPECT_DOUBLE_EQ(FileTimeToStamp(0), -109205.0);
    EXPECT_DOUBLE_EQ(FileTimeToStamp(Jan2000Noon), 36526.0 + 0.5 + 0.5 / 86400.0);
    // 1 January 1601 at 06:00: before 1899 the time of day counts back from the day.
    EXPECT_DOUBLE_EQ(FileTimeToStamp(6ULL * 3600 * 10000000), -109205.25);
}

// Existence depends only on the high 32 bits: 0xFFFFFFFF is absent, 0x100000000 is present. Clear
// also zeroes Size.
TEST(RunModel, SideExistsWhenTheHighHalfOfItsTimeIsSet)
{
    cFileInfo info = Side(10, 0xFFFFFFFFULL);
    EXPECT_FALSE(info.Exists());
    info.LastWriteTime = 0x100000000ULL;
    EXPECT_TRUE(info.Exists());
    EXPECT_EQ(info.LastWriteTimeHigh(), 1u);
    EXPECT_EQ(info.LastWriteTimeLow(), 0u);
    info.Clear();
    EXPECT_EQ(info.Size, 0);
    EXPECT_FALSE(info.Exists());
}

// With the flag true, the time is stored unchanged. With it false, a zero time must stay zero and
// not be shifted.
TEST(RunModel, FillKeepsUtcAndNeverGivesAMissingTimeALocalOffset)
{
    const cFileInfo utc(0x21, Jan2000Noon, 4096, true);
    EXPECT_EQ(utc.Attributes, 0x21u);
    EXPECT_EQ(utc.LastWriteTime, Jan2000Noon);
    EXPECT_EQ(utc.Size, 4096);
    EXPECT_DOUBLE_EQ(utc.Stamp(), FileTimeToStamp(Jan2000Noon));
    EXPECT_EQ(cFileInfo(0, 0, 0, false).LastWriteTime, 0u);
}

// Source-present cases for forward, forward|backward, skip and delete|contents take the source.
// Backward, and skip or delete without a source, take the destination (200). Contents alone gives
// 0 and 0.
TEST(RunModel, CandidateTakesSizeAndStampFromTheSideItsCategoryNames)
{
    const cFileInfo src = Side(100, Jan2000Noon + 1);
    const cFileInfo dest = Side(200, Jan2000Noon + 2);
    const cFileInfo none;
    struct Case
    {
        std::uint16_t Flags;
        bool SrcExists;
        std::int64_t Size;
        std::uint64_t Stamp;
    };
    const std::vector<Case> cases = {
        {cfForward, true, 100, Jan2000Noon + 1},  {cfForward | cfBackward, true, 100, Jan2000Noon + 1},
        {cfSkip, true, 100, Jan2000Noon + 1},     {cfSkip, false, 200, Jan2000Noon + 2},
        {cfDelete, false, 200, Jan2000Noon + 2},  {cfDelete | cfContents, true, 100, Jan2000Noon + 1},
        {cfBackward, true, 200, Jan2000Noon + 2}, {cfContents, true, 0, 0},
    };
    for (const Case& c : cases) {
        const cCandidate candidate(3, "name", ".txt", c.SrcExists ? src : none, dest, c.Flags);
        EXPECT_EQ(candidate.Size, c.Size) << "flags " << c.Flags;
        EXPECT_EQ(candidate.Stamp, c.Stamp) << "flags " << c.Flags;
    }
}

TEST(RunModel, CandidateCopiesBothSidesAndStampsAMissingSideWith1601)
{
    // The description is copied, so changing src afterwards must not reach the candidate.
    cFileInfo src = Side(100, Jan2000Noon);
    const cCandidate candidate(3, "name", ".txt", src, cFileInfo(), cfForward | cfContents);
    src.Size = 5; // the caller's description stays its own
    EXPECT_EQ(candidate.ID, QChar(u'C'));
    EXPECT_EQ(candidate.SrcFileInfo.Size, 100);
    EXPECT_EQ(candidate.SrcFileInfo.Attributes, 0x20u);
    EXPECT_DOUBLE_EQ(candidate.SrcFileInfo.Stamp(), FileTimeToStamp(Jan2000Noon));
    EXPECT_FALSE(candidate.DestFileInfo.Exists());
    EXPECT_DOUBLE_EQ(candidate.DestFileInfo.Stamp(), -109205.0);
    // The cfContents bit is dropped from the category.
    EXPECT_EQ(candidate.Category(), cfForward);
}

TEST(RunModel, FolderStartsEmpty)
{
    const cFolder folder("\\Data\\", 7, true, 2);
    EXPECT_EQ(folder.ID, QChar(u'F'));
    EXPECT_EQ(folder.First, 7);
    EXPECT_EQ(folder.Last, 0);
    EXPECT_TRUE(folder.Open);
    EXPECT_EQ(folder.DirectoryIndex, 2);
    EXPECT_EQ(
        folder.Flags + folder.ForwardCount + folder.SkipCount + folder.DeleteCount + folder.BackwardCount, 0);
}

// Rows by index: 0 "\B\", 1 "\a\", 2 "\a\x\", 3 "\Dir\", 4 "\dir\". A candidate's Index selects
// its row.
class CompareCandidatesTest : public ::testing::Test
{
protected:
    TMyStringList Directories = Rows({"\\B\\", "\\a\\", "\\a\\x\\", "\\Dir\\", "\\dir\\"});
    cEraseList<cCandidate> List;

    QStringList Sorted(cSortMode mode, bool reverse)
    {
        List.Sort(cCandidateOrder(mode, reverse, Directories));
        return Names(List);
    }
};

// By default size is largest first and stamp newest first; "small" has the newest time (+3).
// Reverse flips both orders.
TEST_F(CompareCandidatesTest, SizeLargestFirstAndStampNewestFirst)
{
    List.Add(Make(0, "small", ".txt", cfForward, 10, Jan2000Noon + 3));
    List.Add(Make(0, "large", ".txt", cfForward, 30, Jan2000Noon + 1));
    List.Add(Make(0, "middle", ".txt", cfForward, 20, Jan2000Noon + 2));
    EXPECT_EQ(Sorted(smSize, false), QStringList({"0:large.txt", "0:middle.txt", "0:small.txt"}));
    EXPECT_EQ(Sorted(smSize, true), QStringList({"0:small.txt", "0:middle.txt", "0:large.txt"}));
    EXPECT_EQ(Sorted(smStamp, false), QStringList({"0:small.txt", "0:middle.txt", "0:large.txt"}));
    EXPECT_EQ(Sorted(smStamp, true), QStringList({"0:large.txt", "0:middle.txt", "0:small.txt"}));
}

// The extra bits cfDone, cfVerify and cfContents must not change the category's place.
TEST_F(CompareCandidatesTest, CategoryOrderIsForwardSkipDeleteBackward)
{
    List.Add(Make(0, "d", "", cfBackward));
    List.Add(Make(0, "c", "", cfDelete | cfContents));
    List.Add(Make(0, "b", "", cfSkip | cfDone));
    List.Add(Make(0, "a", "", cfForward | cfVerify));
    EXPECT_EQ(Sorted(smCategory, false), QStringList({"0:a", "0:b", "0:c", "0:d"}));
    EXPECT_EQ(Sorted(smCategory, true), QStringList({"0:d", "0:c", "0:b", "0:a"}));
}

// Path is row then name, ignoring case: "\a\alpha" < "\a\x\Beta" < "\B\Zeta". Type uses only the
// extension: a < B < c.
TEST_F(CompareCandidatesTest, PathNameAndTypeCompareAsTheLocaleOrdersIgnoringCase)
{
    List.Add(Make(0, "Zeta", ".B", cfForward));
    List.Add(Make(1, "alpha", ".c", cfForward));
    List.Add(Make(2, "Beta", ".a", cfForward));
    EXPECT_EQ(Sorted(smPath, false), QStringList({"1:alpha.c", "2:Beta.a", "0:Zeta.B"}));
    EXPECT_EQ(Sorted(smName, false), QStringList({"1:alpha.c", "2:Beta.a", "0:Zeta.B"}));
    EXPECT_EQ(Sorted(smType, false), QStringList({"2:Beta.a", "0:Zeta.B", "1:alpha.c"}));
    EXPECT_EQ(Sorted(smType, true), QStringList({"1:alpha.c", "0:Zeta.B", "2:Beta.a"}));
}

// All sizes are 1, so the tie-breaks decide. same.txt in row 1 ("\a\") comes before row 0 ("\B\").
// Reverse flips the tie-breaks too.
TEST_F(CompareCandidatesTest, EqualKeysAreOrderedByNameWithExtensionThenDirectoryIgnoringCase)
{
    // Equal sizes: name with extension decides, then the directory row. "a" comes before "B" when case
    // is ignored, although "B" comes first by character code.
    List.Add(Make(0, "same", ".txt", cfForward));
    List.Add(Make(1, "same", ".txt", cfForward));
    List.Add(Make(0, "B", ".txt", cfForward));
    List.Add(Make(2, "a", ".txt", cfForward));
    List.Add(Make(0, "same", ".doc", cfForward));
    EXPECT_EQ(Sorted(smSize, false),
              QStringList({"2:a.txt", "0:B.txt", "0:same.doc", "1:same.txt", "0:same.txt"}));
    EXPECT_EQ(Sorted(smSize, true),
              QStringList({"0:same.txt", "1:same.txt", "0:same.doc", "0:B.txt", "2:a.txt"}));
}

// Each pair is checked in both directions, so the order stays antisymmetric in every mode.
TEST_F(CompareCandidatesTest, CaseTwinsGetTheSameOrderWhateverTheirInsertionOrder)
{
    const auto upper = Make(0, "Read", ".ME", cfForward);
    const auto lower = Make(0, "read", ".me", cfForward);
    const auto otherRow = Make(1, "read", ".me", cfForward);
    const auto twinRow = Make(1, "read", ".me", cfSkip);
    for (cSortMode mode : {smPath, smName, smType, smSize, smStamp, smCategory}) {
        const cCandidateOrder order(mode, false, Directories);
        // Names equal apart from case are split with the upper-case form first.
        EXPECT_LT(CompareCandidates(upper.get(), lower.get(), order), 0) << mode;
        EXPECT_GT(CompareCandidates(lower.get(), upper.get(), order), 0) << mode;
        EXPECT_NE(CompareCandidates(lower.get(), otherRow.get(), order), 0) << mode;
        EXPECT_EQ(CompareCandidates(lower.get(), lower.get(), order), 0) << mode;
        EXPECT_EQ(CompareCandidates(lower.get(), lower.get(), cCandidateOrder(mode, true, Directories)), 0);
    }
    // Only exact duplicates (same row, same name in the same case) compare equal.
    const cCandidateOrder byName(smName, false, Directories);
    // These differ only in flags, so the category plays no part in the name tie-break.
    EXPECT_EQ(CompareCandidates(otherRow.get(), twinRow.get(), byName), 0);
    // Directory rows that differ only in case.
    const auto inDir = Make(3, "x", "", cfForward);
    const auto inLowerDir = Make(4, "x", "", cfForward);
    // Row 3 "\Dir\" sorts before row 4 "\dir\", as with names.
    EXPECT_LT(CompareCandidates(inDir.get(), inLowerDir.get(), byName), 0);
    EXPECT_GT(CompareCandidates(inLowerDir.get(), inDir.get(), byName), 0);

    List.Add(Make(0, "read", ".me", cfForward));
    List.Add(Make(0, "Read", ".ME", cfForward));
    const QStringList first = Sorted(smName, false);
    // Swapping the items and sorting again must give the same result, so the sort does not depend
    // on insertion order.
    List.Exchange(0, 1);
    EXPECT_EQ(Sorted(smName, false), first);
    EXPECT_EQ(first, QStringList({"0:Read.ME", "0:read.me"}));
}

// Tracked records its id when destroyed, which shows when the list frees each item.
TEST(EraseList, OwnsAndFreesItsItems)
{
    struct Tracked
    {
        std::vector<int>* Freed;
        int Id;
        ~Tracked() { Freed->push_back(Id); }
    };
    std::vector<int> freed;
    {
        cEraseList<Tracked> list;
        for (int i = 0; i < 4; ++i)
            list.Add(std::make_unique<Tracked>(Tracked{&freed, i}));
        // Each Tracked{...} temporary is destroyed after make_unique copies it, which pushes its
        // id once.
        freed.clear(); // the temporaries above
        // Delete frees the item at once. Extract hands item 0 out without freeing it.
        list.Delete(1);
        EXPECT_EQ(freed, std::vector<int>({1}));
        std::unique_ptr<Tracked> kept = list.Extract(0);
        // Item 0 was extracted and item 1 deleted, so the list holds [2,3]. Remove finds 3 at
        // index 1, returns 1 and frees it.
        EXPECT_EQ(list.Remove(list.Last()), 1);
        EXPECT_EQ(freed, std::vector<int>({1, 3}));
        list.Add(std::make_unique<Tracked>(Tracked{&freed, 4}));
        freed.clear();
        list.Clear();
        // The list holds [2,4], and Clear frees from the end.
        EXPECT_EQ(freed, std::vector<int>({4, 2})); // the last first
        EXPECT_EQ(list.Count(), 0);
        EXPECT_THROW(list.Delete(0), std::out_of_range);
        freed.clear();
    }
    // The unique_ptr kept goes out of scope here and frees item 0.
    EXPECT_EQ(freed, std::vector<int>({0})); // the extracted item, freed by its new owner
}
