/*
 * Runs a whole profile with the preview on, where the preview callback plays the user excluding
 * Notes.TXT through the ExpandExcludeFilesItm command. The run must then leave that file uncopied,
 * ask whether to save the changed profile, save it, and let the entry be read back from the
 * written file. The fixture installs a dirty handler that writes Parameters to its FileName, and
 * removes it again in TearDown.
 */
#include "preview/ListEdit.h"

#include "app/Dirty.h"
#include "engine/RunTestFixture.h"
#include "support/KeepListUi.h"

namespace {
// Two source files, keep.txt and Notes.TXT; only the second one is excluded.
class ListEditRun : public RunTest
{
protected:
    void SetUp() override
    {
        RunTest::SetUp();
        Parameters.ShowPreview = true;
        Src.File(QStringLiteral("keep.txt"), "keep");
        Src.File(QStringLiteral("Notes.TXT"), "notes");
        // The dirty handler gets the caption title, a save step that writes Parameters to
        // Parameters.FileName, and a second step that returns false.
        SetHandleDirty([] {
            return HandleDirty(
                Parameters, QStringLiteral("Test.nrp - Nerolt 7"),
                [] { return Parameters.Write(Parameters.FileName); }, [] { return false; });
        });
    }
    void TearDown() override
    {
        // Cleared so that later tests do not reach this fixture's handler, which writes to
        // Parameters.FileName.
        SetHandleDirty({});
        RunTest::TearDown();
    }
};
} // namespace

TEST_F(ListEditRun, ExcludingAFileInThePreviewSkipsItAndOffersTheProfileForSaving)
{
    // Builds the rows without regrouping and finds the one candidate whose Filen is "Notes" (the
    // name without its extension). It runs the exclude-file command on that row with a KeepListUi.
    Ui.OnPreview = [] {
        cPreviewList rows;
        rows.FillList(false);
        std::vector<int> selected;
        for (int i = 0; i < rows.Count(); ++i)
            if (const cCandidate* c = rows.CandidateAt(i); c && c->Filen == QStringLiteral("Notes"))
                selected.push_back(i);
        EXPECT_EQ(selected.size(), 1u);
        KeepListUi dialogs;
        RunListCommand(*FindListCommand(QStringLiteral("ExpandExcludeFilesItm")), rows, selected, Parameters,
                       dialogs);
        return true;
    };
    // LISTEDIT answers the category question of the list command, and HANDLEDIRTY agrees to save
    // the changed profile.
    Ui.Answer(QStringLiteral("LISTEDIT"), mrYes);
    Ui.Answer(QStringLiteral("HANDLEDIRTY"), mrYes);

    EXPECT_EQ(RunProfile(NoContinueCondition, rrManual, true), 0);
    EXPECT_TRUE(Dest.Exists(QStringLiteral("keep.txt")));
    EXPECT_FALSE(Dest.Exists(QStringLiteral("Notes.TXT")));
    EXPECT_TRUE(Ui.BoxIds().contains(QStringLiteral("HANDLEDIRTY")));
    // Saved, and the main window is to show the changed profile.
    EXPECT_FALSE(Parameters.IsDirty);
    EXPECT_TRUE(Parameters.SourceAltered);

    // Cleared first, so only the file that was read can fill the list.
    Parameters.ExcludeFiles.Clear();
    ASSERT_TRUE(Parameters.Read(QStringLiteral("F:\\Test.nrp")));
    // The entry comes back as "Notes.txt", with the extension lowercased as NameEntry forms it.
    EXPECT_EQ(Parameters.ExcludeFiles.ToStringList(), QStringList{QStringLiteral("Notes.txt")});
}
