/*
 * Shows the preview's file-command dialogs for real and checks them through their widgets: name
 * input, compare names, multi-rename, list remove and uncopy. It can save screenshots of them on
 * request. The later tests drive the list window's menu actions with scripted dialogs, including
 * dialogs that throw. There they check the error report and that the command goes on as after
 * Cancel or No.
 */
#include "model/Global.h"
#include "preview/ListCommands.h"
#include "preview/ui/CompareNames.h"
#include "preview/ui/FileNameInput.h"
#include "preview/ui/ListRemove.h"
#include "preview/ui/MultiRename.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

namespace {

// Saves what a window looks like, for a person to look at (NEROLT_SHOTS names the folder).
void Shot(QWidget& w, const char* name)
{
    // Nothing is saved unless the variable is set, and each picture is written as its name plus
    // ".png".
    const QByteArray dir = qgetenv("NEROLT_SHOTS");
    if (!dir.isEmpty())
        w.grab().save(QDir(QString::fromLocal8Bit(dir)).filePath(QLatin1String(name) + ".png"));
}

class FileCommandDlgs : public testing::Test
{
protected:
    // Window titles include the profile's file name, and the name is cleared afterwards because
    // Parameters is shared by all tests.
    void SetUp() override { Parameters.ProfileName = QStringLiteral("C:\\Profiles\\Daily.nrp"); }
    void TearDown() override { Parameters.ProfileName.clear(); }
};

TEST_F(FileCommandDlgs, NameInputCountsThePathsAndNeedsAName)
{
    TFileNameInputDlg dlg;
    dlg.n1 = 10;
    dlg.n2 = 20;
    dlg.SetName(QStringLiteral("abcde.txt"));
    dlg.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dlg));
    Shot(dlg, "FileNameInput");
    // The title shows the profile's file name, "Daily.nrp".
    EXPECT_EQ(dlg.windowTitle(), "Rename - Daily.nrp - Nerolt 7");
    // The cursor stops in front of the extension and nothing is selected.
    EXPECT_EQ(dlg.InputEdt->cursorPosition(), 5);
    EXPECT_FALSE(dlg.InputEdt->hasSelectedText());
    // The counts add the 9 characters of "abcde.txt" to the path lengths: 10 + 9 = 19 and 20 + 9 =
    // 29. With the name cleared, the first count drops back to 10.
    EXPECT_EQ(dlg.Count1bLbl->text(), "19");
    EXPECT_EQ(dlg.Count2bLbl->text(), "29");
    EXPECT_TRUE(dlg.OKBtn->isEnabled());
    dlg.InputEdt->clear();
    EXPECT_FALSE(dlg.OKBtn->isEnabled());
    EXPECT_EQ(dlg.Count1bLbl->text(), "10");
    EXPECT_TRUE(dlg.Count2aLbl->isVisible());
}

TEST_F(FileCommandDlgs, CompareNamesDrawsTheCommonPartsBlack)
{
    TCompareNamesDlg dlg;
    dlg.Name1Lbl->setText(QStringLiteral("\\Data\\Photos 2024\\Summer\\"));
    dlg.Name2Lbl->setText(QStringLiteral("\\Data\\Photos 2025\\Summer\\"));
    dlg.Type1Lbl->setText(QStringLiteral("Source directory 1:"));
    dlg.Type2Lbl->setText(QStringLiteral("Source directory 2:"));
    dlg.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dlg));
    Shot(dlg, "CompareNames");
    // The common start "\Data\Photos 202" and the common end "\Summer\" are cut out for black
    // drawing, and the differing years lie between them. The 25 characters are counted from the
    // whole name.
    EXPECT_EQ(dlg.Name1aLbl->text(), "\\Data\\Photos 202");
    EXPECT_EQ(dlg.Name2bLbl->text(), "\\Summer\\");
    EXPECT_EQ(dlg.Count1Lbl->text(), "Characters: 25");
    EXPECT_TRUE(dlg.Name1aLbl->isVisible());
    EXPECT_FALSE(dlg.Name1bLbl->isVisible());
    // Right alignment shows the b labels in place of the a labels and aligns the name to the
    // right.
    dlg.RightChk->setChecked(true);
    EXPECT_TRUE(dlg.Name1bLbl->isVisible());
    EXPECT_FALSE(dlg.Name1aLbl->isVisible());
    EXPECT_TRUE(dlg.Name1Lbl->alignment() & Qt::AlignRight);
    EXPECT_FALSE(dlg.Arrow1aLbl->isVisible());

    // Equal names are black all through; without ShowDiff the full names and the path lengths.
    TCompareNamesDlg same;
    // With ShowDiff off, equal names are shown whole, and n3 gives the length of the source path.
    same.ShowDiff = false;
    same.n3 = 40;
    same.Name1Lbl->setText(QStringLiteral("a.txt"));
    same.Name2Lbl->setText(QStringLiteral("a.txt"));
    same.show();
    EXPECT_EQ(same.Name1aLbl->text(), "a.txt");
    EXPECT_EQ(same.Name2bLbl->text(), "a.txt");
    EXPECT_EQ(same.Count3Lbl->text(), "Characters in the source: 40");
}

// How many objects of a window a screen reader hears say a text.
int TimesRead(QAccessibleInterface* iface, const QString& text)
{
    // Walks the accessible tree depth-first and counts every object whose name equals the text. A
    // null interface counts as zero.
    if (!iface)
        return 0;
    int n = iface->text(QAccessible::Name) == text ? 1 : 0;
    for (int i = 0; i < iface->childCount(); ++i)
        n += TimesRead(iface->child(i), text);
    return n;
}

// Each name reads once, not once more for each part drawn over it; a name that shows a byte as "\\xHH"
// counts that byte once.
TEST_F(FileCommandDlgs, CompareNamesReadsEachNameOnce)
{
    TCompareNamesDlg dlg;
    dlg.ShowDiff = false;
    dlg.Name1Lbl->setText(QStringLiteral("\\Data\\"));
    dlg.Name2Lbl->setText(QStringLiteral("caf\\xe9.txt"));
    // The shown name has 11 characters, but Length2 gives its true length: 3 letters, one byte and
    // ".txt", making 8. The count label takes this value.
    dlg.Length2 = 8;
    dlg.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dlg));
    QAccessibleInterface* window = QAccessible::queryAccessibleInterface(&dlg);
    EXPECT_EQ(TimesRead(window, QStringLiteral("\\Data\\")), 1);
    EXPECT_EQ(TimesRead(window, QStringLiteral("caf\\xe9.txt")), 1);
    EXPECT_EQ(dlg.Count2Lbl->text(), "Characters: 8");
    dlg.RightChk->setChecked(true);
    // After switching to right alignment the name is still heard only once.
    EXPECT_EQ(TimesRead(window, QStringLiteral("caf\\xe9.txt")), 1);
}

TEST_F(FileCommandDlgs, CompareNamesShowsAnArrowWhereALongNameIsCut)
{
    TCompareNamesDlg dlg;
    // A name of 400 characters cannot fit, so an arrow marks the cut. Right alignment moves the
    // arrow from the b label to the a label.
    dlg.Name1Lbl->setText(QString(400, u'x'));
    dlg.Name2Lbl->setText(QStringLiteral("y"));
    dlg.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dlg));
    EXPECT_TRUE(dlg.Arrow1bLbl->isVisible());
    EXPECT_FALSE(dlg.Arrow1aLbl->isVisible());
    EXPECT_FALSE(dlg.Arrow2bLbl->isVisible());
    dlg.RightChk->setChecked(true);
    EXPECT_TRUE(dlg.Arrow1aLbl->isVisible());
}

TEST_F(FileCommandDlgs, MultiRenameKeepsThePairsNotRemoved)
{
    cMultiRenameData data;
    data.SourceGetsNames = true;
    data.Mismatches = {{"", "lonely.doc", nullptr, nullptr}};
    data.Matches = {{"IMG_0001.JPG", "holiday 1.jpg", nullptr, nullptr},
                    {"IMG_0002.JPG", "holiday 2.jpg", nullptr, nullptr},
                    {"IMG_0003.JPG", "holiday 3.jpg", nullptr, nullptr}};
    TMultiRenameDlg dlg;
    // With one mismatch the text is singular, and with three matches it is plural.
    dlg.Fill(data);
    dlg.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dlg));
    Shot(dlg, "MultiRename");
    EXPECT_EQ(dlg.MismatchLbl->text(), "This file doesn't match unambiguously:");
    EXPECT_EQ(dlg.MatchLbl->text(), "These 3 pairs match unambiguously:");
    EXPECT_TRUE(dlg.If2Lbl->isVisible());
    EXPECT_FALSE(dlg.If3Lbl->isVisible());
    // Remove stays off until a match is selected.
    EXPECT_FALSE(dlg.RemoveBtn->isEnabled());
    dlg.MatchLvw->topLevelItem(0)->setSelected(true);
    dlg.MatchLvw->topLevelItem(2)->setSelected(true);
    EXPECT_TRUE(dlg.RemoveBtn->isEnabled());
    dlg.MatchLvw->setFocus();
    // Delete removes both selected rows, so only the middle pair is kept and the text turns
    // singular.
    QTest::keyClick(dlg.MatchLvw, Qt::Key_Delete);
    EXPECT_EQ(dlg.MatchLbl->text(), "This pair matches unambiguously:");
    EXPECT_FALSE(dlg.RemoveBtn->isEnabled());
    const std::vector<cMultiRenameRow> kept = dlg.KeptMatches();
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(kept[0].Source, "IMG_0002.JPG");
    EXPECT_EQ(dlg.MatchLvw->columnWidth(0), dlg.MatchLvw->columnWidth(1));
}

TEST_F(FileCommandDlgs, RemoveAndUncopyTakeTheCompareItemsAndRunThem)
{
    QAction internal(QStringLiteral("Compare &internally")), external(QStringLiteral("Compare e&xternally"));
    external.setEnabled(false);
    // The dialog takes the two compare actions: it copies their text without '&' and follows their
    // enabled state.
    TListRemoveDlg remove(nullptr, &internal, &external);
    remove.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&remove));
    Shot(remove, "ListRemove");
    EXPECT_EQ(remove.Compare1Btn->text(), "Compare internally");
    EXPECT_TRUE(remove.Compare1Btn->isEnabled());
    EXPECT_FALSE(remove.Compare2Btn->isEnabled());
    int runs = 0;
    bool disabledMeanwhile = false;
    // Records whether the button was off while the handler ran.
    remove.OnCompareInternally = [&] { ++runs, disabledMeanwhile = !remove.Compare1Btn->isEnabled(); };
    remove.Compare1Btn->click();
    EXPECT_EQ(runs, 1);
    EXPECT_TRUE(disabledMeanwhile);
    // The button is turned back on once the handler returns.
    EXPECT_TRUE(remove.Compare1Btn->isEnabled());
    TListUncopyDlg uncopy(nullptr, &internal, &external);
    uncopy.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&uncopy));
    Shot(uncopy, "ListUncopy");
    EXPECT_TRUE(uncopy.QuestionLbl->text().startsWith("Do you want to mark this file pair"));
    EXPECT_EQ(uncopy.windowTitle(), "Rename - Daily.nrp - Nerolt 7");
}

} // namespace

#include "preview/PreviewFilesFixture.h"
#include "preview/ui/List.h"
#include "preview/ui/ListCommandsUi.h"

namespace {
using previewtest::PreviewFilesTest;

// The window's menu items reach the commands: a rename through the list with scripted dialogs.
TEST_F(PreviewFilesTest, TheListWindowRenamesAndCopiesNames)
{
    cCandidate* a = Add("a.txt", previewtest::Pair);
    Add("b.txt", previewtest::SrcOnly);
    Host.FillList(true);
    Dialogs.NewName = QStringLiteral("c.txt");
    // The list's commands go to the scripted dialogs until this is reset to nullptr. The window is
    // scoped so that it is closed before the reset.
    SetListDialogs(&Dialogs);
    {
        TListDlg dlg;
        dlg.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dlg));
        dlg.SelectRows({dlg.RowOfObject(a)});
        ASSERT_TRUE(dlg.Rename1Itm->isEnabled());
        dlg.Rename1Itm->trigger();
        EXPECT_EQ(Files("src"), QStringList({"b.txt", "c.txt"}));
        EXPECT_EQ(Files("dst"), QStringList{"c.txt"});
        EXPECT_EQ(a->Filen, "c");
        // Copying the name after the rename puts the new name on the clipboard.
        dlg.Copy3Itm->trigger();
        EXPECT_EQ(ui.Clipboard, "c.txt");
    }
    SetListDialogs(nullptr);
}

// Dialogs that fail while they are open.
class FailingDialogs : public previewtest::FakeDialogs
{
public:
    std::optional<QString> AskFileName(int, int, const QString&) override
    {
        throw std::runtime_error("broken");
    }
    bool AskMultiRename(cMultiRenameData&) override { throw std::runtime_error("broken"); }
    bool AskListRemove() override { throw std::runtime_error("broken"); }
    bool AskListUncopy() override { throw std::runtime_error("broken"); }
    void ShowCompareNames(const cCompareNamesData&) override { throw std::runtime_error("broken"); }
};

// An error in a dialog of the list's commands is reported with the dialog's routine and the command
// goes on as after Cancel or No.
TEST_F(PreviewFilesTest, ADialogThatFailsIsReportedAndCountsAsCancelOrNo)
{
    using previewtest::DestOnly;
    using previewtest::SrcOnly;
    struct cCase
    {
        const char* Routine;
        std::vector<std::pair<const char*, previewtest::Sides>> Files;
        // The menu action that starts the command, picked through a pointer to a member of
        // TListDlg.
        QAction* TListDlg::*Item;
        bool DifferentProperties;
    };
    // Two equal single-side files form a single pair, which leads to the remove question after the
    // rename. Differing attributes lead to the uncopy question instead. Three files with an
    // ambiguous size lead to the multi-rename dialog.
    const cCase cases[] = {
        {"FILENAMEINPUT", {{"a.txt", previewtest::Pair}}, &TListDlg::Rename1Itm, false},
        {"MULTIRENAME",
         {{"x.doc", SrcOnly}, {"y.doc", DestOnly}, {"z.doc", DestOnly}},
         &TListDlg::Rename2Itm,
         false},
        {"LISTREMOVE", {{"p.doc", SrcOnly}, {"q.doc", DestOnly}}, &TListDlg::Rename2Itm, false},
        {"LISTUNCOPY", {{"r.doc", SrcOnly}, {"s.doc", DestOnly}}, &TListDlg::Rename2Itm, true},
        {"COMPARENAMES", {{"b.txt", previewtest::Pair}}, &TListDlg::ShowName2Itm, false},
    };
    FailingDialogs failing;
    SetListDialogs(&failing);
    ui.Answer("DORENAME", mrYes);
    for (const cCase& c : cases) {
        // Each case starts with an empty run and no boxes.
        Candidates->Clear();
        ui.Boxes.clear();
        Parameters.CompareProperties = c.DifferentProperties;
        std::vector<cCandidate*> added;
        for (const auto& [name, sides] : c.Files)
            added.push_back(Add(QLatin1String(name), sides));
        if (c.DifferentProperties)
            added[0]->SrcFileInfo.Attributes = 0x21;
        Host.FillList(true);
        {
            TListDlg dlg;
            dlg.show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&dlg));
            std::vector<int> rows;
            for (const cCandidate* a : added)
                rows.push_back(dlg.RowOfObject(a));
            dlg.SelectRows(rows);
            QAction* item = dlg.*c.Item;
            ASSERT_TRUE(item->isEnabled()) << c.Routine;
            item->trigger();
        }
        // The failure must show up as a box with this id, naming the routine whose dialog threw.
        const auto report = std::find_if(ui.Boxes.begin(), ui.Boxes.end(),
                                         [](const auto& b) { return b.Id == "ReportRoutineError"; });
        ASSERT_NE(report, ui.Boxes.end()) << c.Routine;
        EXPECT_TRUE(
            report->Text.contains(QStringLiteral("\"broken\" occurred in routine %1!").arg(c.Routine)))
            << c.Routine << report->Text.toStdString();
        const QString routine = QLatin1String(c.Routine);
        if (routine == "FILENAMEINPUT" || routine == "MULTIRENAME") {
            // Cancel: nothing renamed, nothing left the list.
            EXPECT_EQ(Candidates->Count(), int(c.Files.size())) << c.Routine;
            EXPECT_EQ(RenamedEntries(), 0) << c.Routine;
        } else if (routine == "LISTREMOVE") {
            // No: the renamed pair stays in the preview.
            ASSERT_EQ(Candidates->Count(), 1);
            EXPECT_TRUE(Candidates->First()->SrcFileInfo.Exists() &&
                        Candidates->First()->DestFileInfo.Exists());
        } else if (routine == "LISTUNCOPY") {
            // No: the contents are still to be copied.
            ASSERT_EQ(Candidates->Count(), 1);
            EXPECT_TRUE(Candidates->First()->Flags & cfContents);
        }
    }
    // Restores the shared settings and routing so that later tests are not affected.
    Parameters.CompareProperties = false;
    SetListDialogs(nullptr);
}
} // namespace
