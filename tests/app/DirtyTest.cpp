/*
 * Checks HandleDirty, which decides whether a changed profile may be dropped: it asks through a
 * scripted message box, then calls a save or a save-as callback. The fixture points p at the
 * global Parameters and marks it as a named, already saved profile with changes. Each callback
 * records its name in Saves, so a test can see which save ran. Ui records every box shown and
 * gives back the answer queued with AnswerNext before each Ask.
 */
#include "app/Dirty.h"

#include "model/Global.h"
#include "support/ScriptedUi.h"

#include <gtest/gtest.h>

namespace {
class Dirty : public ::testing::Test
{
protected:
    void SetUp() override
    {
        p.InitProfile();
        p.FileName = QStringLiteral("C:\\Jobs\\Daily.nrp");
        p.IsNew = false;
        p.IsDirty = true;
    }
    // Both callbacks return saveWorks, so a test chooses whether the save succeeds. Ask returns
    // HandleDirty's verdict on whether the caller may go on.
    bool Ask(bool saveWorks)
    {
        return HandleDirty(
            p, QStringLiteral("Daily.nrp - Nerolt 7"),
            [this, saveWorks] {
                Saves << QStringLiteral("Save");
                return saveWorks;
            },
            [this, saveWorks] {
                Saves << QStringLiteral("SaveAs");
                return saveWorks;
            });
    }
    ScriptedUi Ui;
    QStringList Saves;
    cParameters& p = Parameters;
};

TEST_F(Dirty, NothingChangedAsksNothing)
{
    p.IsDirty = false;
    EXPECT_TRUE(Ask(true));
    EXPECT_TRUE(Ui.Boxes.empty());
}

TEST_F(Dirty, AnswersDecide)
{
    Ui.AnswerNext(mrYes);
    EXPECT_TRUE(Ask(true));
    EXPECT_EQ(Saves, QStringList{QStringLiteral("Save")});
    ASSERT_EQ(Ui.Boxes.size(), 1u);
    EXPECT_EQ(Ui.Boxes[0].Text, QStringLiteral("Save changes to C:\\Jobs\\Daily.nrp?"));
    EXPECT_EQ(Ui.Boxes[0].Caption, QStringLiteral("Daily.nrp - Nerolt 7"));

    Ui.AnswerNext(mrNo);
    EXPECT_TRUE(Ask(true));
    // Answering No saves nothing, so the profile stays dirty even though the caller may go on.
    EXPECT_TRUE(p.IsDirty);

    Ui.AnswerNext(mrCancel);
    EXPECT_FALSE(Ask(true));
    // Cancel returns false and calls no save, so Saves still holds only the entry from the Yes
    // answer.
    EXPECT_EQ(Saves.size(), 1);
}

TEST_F(Dirty, ASaveThatWroteNothingKeepsTheCallerFromDiscardingTheChanges)
{
    Ui.AnswerNext(mrYes);
    EXPECT_FALSE(Ask(false));
}

TEST_F(Dirty, NewFileIsSavedUnderAName)
{
    p.IsNew = true;
    Ui.AnswerNext(mrYes);
    EXPECT_TRUE(Ask(true));
    EXPECT_EQ(Saves, QStringList{QStringLiteral("SaveAs")});
    // A new profile has no file name to show, so the question leaves it out and the save-as
    // callback runs instead of save.
    EXPECT_EQ(Ui.Boxes[0].Text, QStringLiteral("Save changes?"));
}
} // namespace
