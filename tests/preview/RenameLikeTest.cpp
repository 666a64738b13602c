/*
 * Tests the command that renames files on one side to the names of matching files on the other,
 * once for each direction: with the parameter true the source files take the destination names.
 * Each test adds candidates with a side, a size and sometimes a stamp, shows them in the list and
 * runs RenameLikeClick with scripted dialogs. It then checks what reached the multi-rename dialog,
 * how many candidates stay in the run and which files are on disk. Cases cover ambiguous sizes,
 * the stamp tolerance, emptied match lists, single pairs, differing properties and a No to the
 * confirmation.
 */
#include "PreviewFilesFixture.h"

#include "model/MessageBox.h"

namespace {
using namespace previewtest;

// Stamps count in steps of 10'000'000 per second, as the comment on c.doc below shows, so this is
// 60 seconds.
constexpr std::uint64_t Minute = 600'000'000ULL;

// Joins each row as "source|destination", so a row with no partner keeps an empty side, as in
// "|d.doc" or "b.doc|". The order of the rows is kept.
QStringList Names(const std::vector<cMultiRenameRow>& rows)
{
    QStringList t;
    for (const cMultiRenameRow& r : rows)
        t << r.Source + u'|' + r.Destination;
    return t;
}

class RenameLikeTest : public PreviewFilesTest, public testing::WithParamInterface<bool>
{
protected:
    bool SourceLikeDest() const { return GetParam(); }
    // Shows every candidate of the run, so the command works on the whole list rather than on a
    // chosen few.
    void ShowAll()
    {
        std::vector<const cCandidate*> all;
        for (const auto& c : *Candidates)
            all.push_back(c.get());
        Show(all);
    }
};

// One source file and two destination files all have size 5, so the source file has two equal
// partners. No pair is unambiguous, all three rows become mismatches, nothing is renamed and the
// run keeps all three.
TEST_P(RenameLikeTest, TwoEqualFilesOfTheOtherSideMatchNone)
{
    Add("x.doc", SrcOnly, 5);
    Add("y.doc", DestOnly, 5);
    Add("z.doc", DestOnly, 5);
    ShowAll();
    RenameLikeClick(Host, Dialogs, SourceLikeDest());
    ASSERT_EQ(Dialogs.Multi.size(), 1u);
    EXPECT_TRUE(Dialogs.Multi[0].Matches.empty());
    EXPECT_EQ(Names(Dialogs.Multi[0].Mismatches).size(), 3);
    EXPECT_EQ(Candidates->Count(), 3);
    EXPECT_EQ(Files("src"), QStringList{"x.doc"});
}

TEST_P(RenameLikeTest, PairsBySizeAndStampWithinTheTolerance)
{
    // The tolerance lets c.doc, one second after a.doc, still match it.
    Parameters.TimeDifference = 2;
    Add("a.doc", SrcOnly, 5);
    Add("b.doc", SrcOnly, 7, Jan1 + Minute);        // its size matches d.doc, its stamp does not
    Add("c.doc", DestOnly, 5, Jan1 + 10'000'000ULL); // one second later: within the tolerance
    Add("d.doc", DestOnly, 7);
    ShowAll();
    RenameLikeClick(Host, Dialogs, SourceLikeDest());
    ASSERT_EQ(Dialogs.Multi.size(), 1u);
    EXPECT_EQ(Names(Dialogs.Multi[0].Matches), QStringList{"a.doc|c.doc"});
    // The order of the unmatched rows depends on the direction: when the source takes the names,
    // the destination-only row comes first.
    EXPECT_EQ(Names(Dialogs.Multi[0].Mismatches), SourceLikeDest() ? QStringList({"|d.doc", "b.doc|"})
                                                                      : QStringList({"b.doc|", "|d.doc"}));
    // The pair leaves the run; the renamed side took the other side's name.
    EXPECT_EQ(Candidates->Count(), 2);
    // With the source taking names, a.doc became c.doc in the source; otherwise c.doc became a.doc
    // in the destination. b.doc and d.doc stay as they were.
    EXPECT_EQ(Files("src"), SourceLikeDest() ? QStringList({"b.doc", "c.doc"}) : QStringList({"a.doc", "b.doc"}));
    EXPECT_EQ(Files("dst"), SourceLikeDest() ? QStringList({"c.doc", "d.doc"}) : QStringList({"a.doc", "d.doc"}));
    // One pair renames one file, so exactly one entry is recorded.
    EXPECT_EQ(RenamedEntries(), 1);
}

// a.doc and c.doc both have size 5 and match, while d.doc's size differs. The dialog then drops
// that one match and still answers OK.
TEST_P(RenameLikeTest, NoPairsKeptRenamesNothingButRebuilds)
{
    Add("a.doc", SrcOnly, 5);
    Add("c.doc", DestOnly, 5);
    Add("d.doc", DestOnly, 9);
    ShowAll();
    struct : FakeDialogs
    {
        bool AskMultiRename(cMultiRenameData& data) override
        {
            EXPECT_EQ(data.Matches.size(), 1u);
            data.Matches.clear();
            return true;
        }
    } dialogs;
    // Taken before the click, so the check counts only the refill done by the command, even though
    // no file was renamed.
    const int fills = Host.Fills;
    RenameLikeClick(Host, dialogs, SourceLikeDest());
    EXPECT_EQ(Host.Fills, fills + 1);
    EXPECT_EQ(Candidates->Count(), 3);
    EXPECT_EQ(Files("src"), QStringList{"a.doc"});
}

// Only a.doc and b.doc are shown, and c.doc is a pair left out of the command. The confirmation is
// answered Yes and the question about removing the pair from the preview also gets Yes.
TEST_P(RenameLikeTest, ASinglePairThatIsIdenticalCanLeaveThePreview)
{
    cCandidate* a = Add("a.doc", SrcOnly, 5);
    cCandidate* b = Add("b.doc", DestOnly, 5);
    Add("c.doc", Pair, 5);
    Show({a, b});
    ui.Answer("DORENAME", mrYes);
    Dialogs.RemoveAnswer = true;
    RenameLikeClick(Host, Dialogs, SourceLikeDest());
    // The renamed side depends on the direction: the source file a.doc becomes b.doc, or the
    // destination file b.doc becomes a.doc.
    EXPECT_EQ(Files(SourceLikeDest() ? "src" : "dst"),
              SourceLikeDest() ? QStringList({"b.doc", "c.doc"}) : QStringList({"a.doc", "c.doc"}));
    EXPECT_EQ(Dialogs.RemoveAsked, 1);
    ASSERT_EQ(Candidates->Count(), 1);
    EXPECT_EQ(Candidates->First()->Filen, "c");
    // The row that moved into the pair's place is selected.
    ASSERT_EQ(Host.Selected.size(), 1u);
    // Once the pair leaves, c.doc's row moves up into its place and becomes the selected row.
    EXPECT_EQ(Host.List.CandidateAt(Host.Selected[0])->Filen, "c");
}

TEST_P(RenameLikeTest, ASinglePairOfOtherSizesStaysAsSkip)
{
    // The last run is set one minute before Jan1, and the expected cfDoubleModification flag
    // depends on this.
    Parameters.LastRun = FileTime(Jan1 - Minute);
    cCandidate* a = Add("a.doc", SrcOnly, 5);
    cCandidate* b = Add("b.doc", DestOnly, 6);
    // The two rows are shown in the reverse order of how they were added.
    Show({b, a});
    ui.Answer("DORENAME", mrYes);
    RenameLikeClick(Host, Dialogs, SourceLikeDest());
    ASSERT_EQ(Candidates->Count(), 1);
    const cCandidate& k = *Candidates->First();
    EXPECT_EQ(k.Flags, cfSkip | cfContents | cfSizeDifference | cfDoubleModification);
    EXPECT_TRUE(k.SrcFileInfo.Exists() && k.DestFileInfo.Exists());
    // Sizes 5 and 6 differ, so neither the remove question nor the uncopy question comes up. The
    // pair stays in the run as a skip with both files present.
    EXPECT_EQ(Dialogs.RemoveAsked + Dialogs.UncopyAsked, 0);
}

TEST_P(RenameLikeTest, DifferentPropertiesOfferToTransferThemOnly)
{
    // The sizes are equal and only the attributes differ, which counts only when properties are
    // compared.
    Parameters.CompareProperties = true;
    cCandidate* a = Add("a.doc", SrcOnly, 5);
    cCandidate* b = Add("b.doc", DestOnly, 5);
    a->SrcFileInfo.Attributes = 0x20;
    b->DestFileInfo.Attributes = 0x21;
    Show({a, b});
    ui.Answer("DORENAME", mrYes);
    Dialogs.UncopyAnswer = true;
    RenameLikeClick(Host, Dialogs, SourceLikeDest());
    EXPECT_EQ(Dialogs.UncopyAsked, 1);
    ASSERT_EQ(Candidates->Count(), 1);
    // When the uncopy question is answered Yes, the pair is left with only its properties to
    // transfer.
    EXPECT_EQ(Candidates->First()->Flags, cfSkip | cfDifferentProperties);
}

TEST_P(RenameLikeTest, NoToTheConfirmationChangesNothing)
{
    cCandidate* a = Add("a.doc", SrcOnly, 5);
    cCandidate* b = Add("b.doc", DestOnly, 5);
    Show({a, b});
    ui.Answer("DORENAME", mrNo);
    RenameLikeClick(Host, Dialogs, SourceLikeDest());
    // After No, both candidates and both files are left as they were.
    EXPECT_EQ(Candidates->Count(), 2);
    EXPECT_EQ(Files("src"), QStringList{"a.doc"});
    EXPECT_EQ(Files("dst"), QStringList{"b.doc"});
}

// Names each instance of the suite after its direction.
INSTANTIATE_TEST_SUITE_P(Directions, RenameLikeTest, testing::Bool(),
                         [](const auto& info) { return info.param ? "SourceLikeDest" : "DestLikeSource"; });

} // namespace
