/*
 * Tests three windows of the preview list against the process-wide Parameters and candidate lists.
 * The first shows the type and opening program of a candidate's file. The second edits a list of
 * entries. The third is the list window, whose command adds a selected file to the excluded files.
 * Each test sets the globals it reads and clears them on the way out, because later tests in the
 * same process see the same state. Modal windows are driven by zero-delay timers, which fire only
 * once exec or a triggered command has entered its event loop, so each timer's body runs with the
 * window already open.
 */
#include "preview/ui/CurrentList.h"
#include "preview/ui/List.h"
#include "engine/ui/ShowLink.h"

#include "engine/run/RunPrepare.h"
#include "engine/scan/ScanRun.h"
#include "model/Global.h"
#include "model/MessageBox.h"
#include "platform/FileTypes.h"
#include "platform/NativePath.h"
#include "support/ScriptedUi.h"
#include "support/XdgHome.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTimer>

namespace {
// A fixed last-write time used for every side built in this file.
constexpr std::uint64_t Jan1 = 133'485'768'000'000'000ULL;

// One side of a candidate with the fixed write time and a size of 5 bytes.
cFileInfo Side()
{
    cFileInfo i;
    i.LastWriteTime = Jan1;
    i.Size = 5;
    return i;
}

void SaveShot(QWidget& w, const char* name)
{
    // Saves a picture of the window only when the screenshot variable names a folder, as
    // <folder>/<name>.png; when it is unset or empty nothing is written and the test runs the
    // same.
    if (const QByteArray dir = qgetenv("NEROLT_SCREENSHOTS"); !dir.isEmpty())
        w.grab().save(QString::fromLocal8Bit(dir) + '/' + QLatin1String(name) + ".png");
}

// The test type as the type database describes it. The database is read once per process and again
// only every few seconds: a type defined by the test itself would be known or not depending on the
// tests before it, so the window is given the type directly.
QString SampleTypeName(const QString& file)
{
    return file.endsWith(".nrsample") ? QStringLiteral("Nerolt sample & more") : QString();
}

// The test type's program as the user's default applications name it.
QString SampleProgram(const QString& file)
{
    // Asks for the default application of the MIME type that SetUp registers; any other extension,
    // or no default, gives an empty string.
    const std::optional<cApplication> app = DefaultApplication("application/x-nerolt-sample");
    return file.endsWith(".nrsample") && app ? FromNativePath(app->Program) : QString();
}

// A source folder with one file of a test type that a test application opens.
class ShowLinkDlgTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // Registers a desktop entry that opens the sample type, and the mimeapps.list written
        // below makes it the default, so SampleProgram finds it.
        Program = Home.Application("sampleview", "PROG %f", "application/x-nerolt-sample;");
        Home.Tree.File("config/mimeapps.list",
                       "[Default Applications]\napplication/x-nerolt-sample=sampleview.desktop\n");
        const QString file = Home.Tree.File("files/Report.nrsample", "sample");
        // The file's folder in native form, up to and including the last slash; its first two
        // characters become the source drive and the rest the only source directory.
        const QString dir = FromNativePath(file.left(file.lastIndexOf('/') + 1));
        // Window titles use the profile's file name: "C:\Profiles\Daily.ini" gives "Daily.ini" in
        // the titles checked below.
        Parameters.ProfileName = QStringLiteral("C:\\Profiles\\Daily.ini");
        Parameters.SrcDrive0 = dir.left(2);
        Parameters.SrcDirectories.Clear();
        Parameters.SrcDirectories.Add(dir.mid(2));
        Parameters.DestDirectories.Clear();
        Parameters.DestDirectories.Add(QStringLiteral("\\"));
    }
    void TearDown() override
    {
        // Clears the globals SetUp filled so the next test starts without them.
        Parameters.SrcDirectories.Clear();
        Parameters.DestDirectories.Clear();
        Parameters.ProfileName.clear();
        Parameters.SrcDrive0.clear();
    }
    XdgHome Home;
    QString Program;
};
} // namespace

TEST_F(ShowLinkDlgTest, AsksWithTypeAndProgramAndInformationOnlyIsFortyPixelsLower)
{
    cCandidate c(0, QStringLiteral("Report"), QStringLiteral(".nrsample"), Side(), Side(), cfForward);
    for (const bool infoOnly : {false, true}) {
        SCOPED_TRACE(infoOnly);
        TShowLinkDlg dlg;
        // The hooks replace the window's own lookups, so the type name and program come from the
        // functions above rather than the type database read once per process.
        dlg.Lookup.TypeName = SampleTypeName;
        dlg.Lookup.Program = SampleProgram;
        dlg.pc = &c;
        dlg.InfoOnly = infoOnly;
        dlg.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dlg));
        SaveShot(dlg, infoOnly ? "ShowLinkDlgInfoOnly" : "ShowLinkDlg");
        EXPECT_EQ(dlg.windowTitle(), QStringLiteral("File Type - Daily.ini - Nerolt 7"));
        EXPECT_EQ(dlg.Info1Lbl->text(),
                  QStringLiteral("The type of files with the extension \".nrsample\" is:"));
        EXPECT_EQ(dlg.FriendlyNameLbl->text(), QStringLiteral("Nerolt sample & more"));
        EXPECT_EQ(dlg.ApplicationLbl->text(), FromNativePath(Program));
        // The information-only form drops the question row: 209 less 40 gives 169, while the width
        // stays 744.
        EXPECT_EQ(dlg.height(), infoOnly ? 169 : 209);
        EXPECT_EQ(dlg.width(), 744);
        EXPECT_EQ(dlg.QuestionLbl->isVisible(), !infoOnly);
        EXPECT_EQ(dlg.AllBtn->isVisible(), !infoOnly);
        EXPECT_EQ(dlg.YesBtn->isVisible(), !infoOnly);
        EXPECT_EQ(dlg.NoBtn->isVisible(), !infoOnly);
        EXPECT_EQ(dlg.OKBtn->isVisible(), infoOnly);
        EXPECT_TRUE(dlg.OpenBtn->isVisible());
        // The Open button must stay inside the shortened window.
        EXPECT_LE(dlg.OpenBtn->geometry().bottom(), dlg.height());
        // Focus starts on No when asking and on OK when only informing, so Enter in the asking
        // form answers No.
        EXPECT_EQ(QApplication::focusWidget(), infoOnly ? dlg.OKBtn : dlg.NoBtn);
    }
}

TEST_F(ShowLinkDlgTest, ButtonsGiveTheirResultsAndUnknownTypesSayNotDefined)
{
    // The name holds markup and placeholder characters and the destination side is empty; no
    // lookup hooks are set, so the window uses its own lookups for an extension no type database
    // knows.
    cCandidate c(0, QStringLiteral("a<b>&%1"), QStringLiteral(".qqqzz"), Side(), cFileInfo(), cfForward);
    const struct
    {
        const char* button;
        int result;
    } cases[] = {{"AllBtn", mrAll}, {"YesBtn", mrYes}, {"NoBtn", mrNo}};
    for (const auto& b : cases) {
        TShowLinkDlg dlg;
        dlg.pc = &c;
        // Clicks the button once exec has started its modal loop; findChild finds the button by
        // its object name.
        QTimer::singleShot(0, &dlg,
                           [&dlg, &b] { dlg.findChild<QPushButton*>(QLatin1String(b.button))->click(); });
        EXPECT_EQ(dlg.exec(), b.result) << b.button;
        EXPECT_EQ(dlg.FriendlyNameLbl->text(), QStringLiteral("<not defined>"));
        EXPECT_EQ(dlg.ApplicationLbl->text(), QStringLiteral("<not set>"));
        // Plain text makes "<not defined>" show literally instead of being parsed as a tag.
        EXPECT_EQ(dlg.FriendlyNameLbl->textFormat(), Qt::PlainText);
    }
    // Esc closes without an answer.
    TShowLinkDlg dlg;
    dlg.pc = &c;
    QTimer::singleShot(0, &dlg, [&dlg] { QTest::keyClick(&dlg, Qt::Key_Escape); });
    EXPECT_EQ(dlg.exec(), QDialog::Rejected);
}

TEST(CurrentListDlgTest, RemoveAndDelDeleteTheSelectedEntries)
{
    Parameters.ProfileName = QStringLiteral("C:\\Profiles\\Daily.ini");
    TCurrentListDlg dlg;
    // Entries carry &, <, > and %1, which the list must show unchanged.
    dlg.SetContents(QStringLiteral("1 file added."), QStringLiteral("Current list of files to be excluded:"),
                    {"*.tmp", "a&b<c>.txt", "old.txt", "x%1.doc"});
    dlg.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dlg));
    SaveShot(dlg, "CurrentListDlg");
    EXPECT_EQ(dlg.windowTitle(), QStringLiteral("Current List - Daily.ini - Nerolt 7"));
    EXPECT_EQ(dlg.size(), QSize(472, 361));
    EXPECT_EQ(dlg.CountLbl->text(), QStringLiteral("1 file added."));
    // Remove is enabled only while some entry is selected.
    EXPECT_FALSE(dlg.RemoveBtn->isEnabled());
    EXPECT_TRUE(dlg.OKBtn->isDefault());

    dlg.List->item(0)->setSelected(true);
    dlg.List->item(2)->setSelected(true);
    ASSERT_TRUE(dlg.RemoveBtn->isEnabled());
    // Both selected rows go at once: entries 0 and 2 are removed, leaving the second and fourth.
    dlg.RemoveBtn->click();
    EXPECT_EQ(dlg.Entries(), (QStringList{"a&b<c>.txt", "x%1.doc"}));
    EXPECT_FALSE(dlg.RemoveBtn->isEnabled());
    EXPECT_TRUE(dlg.Removed());

    // Del with Shift does nothing; Del alone removes.
    dlg.List->item(1)->setSelected(true);
    // The list now holds two entries, and the selected index 1 is "x%1.doc".
    QTest::keyClick(dlg.List, Qt::Key_Delete, Qt::ShiftModifier);
    EXPECT_EQ(dlg.List->count(), 2);
    QTest::keyClick(dlg.List, Qt::Key_Delete);
    EXPECT_EQ(dlg.Entries(), QStringList{"a&b<c>.txt"});
    // Clears the profile name set at the top for later tests.
    Parameters.ProfileName.clear();
}

TEST(CurrentListDlgTest, OkGivesTheKeptEntriesCancelNothing)
{
    // The timer finds the modal dialog that ShowCurrentListDialog opened; ASSERT_NE inside the
    // lambda only returns from the lambda.
    QTimer::singleShot(0, [] {
        auto* dlg = qobject_cast<TCurrentListDlg*>(QApplication::activeModalWidget());
        ASSERT_NE(dlg, nullptr);
        dlg->List->item(1)->setSelected(true);
        dlg->RemoveBtn->click();
        dlg->OKBtn->click();
    });
    // Removing entry 1 ("b") and pressing OK returns the kept list {"a"}.
    EXPECT_EQ(
        ShowCurrentListDialog(nullptr, "0 files added.", "Current list of files to be compared:", {"a", "b"}),
        QStringList{"a"});
    QTimer::singleShot(0, [] {
        auto* dlg = qobject_cast<TCurrentListDlg*>(QApplication::activeModalWidget());
        ASSERT_NE(dlg, nullptr);
        dlg->List->item(1)->setSelected(true);
        dlg->RemoveBtn->click();
        dlg->CancelBtn->click();
    });
    // Cancel gives a result that tests false, even after a removal.
    EXPECT_FALSE(ShowCurrentListDialog(nullptr, "0 files added.",
                                       "Current list of files to be compared:", {"a", "b"}));
}

TEST(ListEditInPreview, TheCommandsAreEnabledByTheSelectionAndRunFromTheMenu)
{
    cParameters& p = Parameters;
    p.ProfileName = QStringLiteral("C:\\Profiles\\Daily.ini");
    p.ThisTouchSrc = p.ThisTouchDest = true;
    p.ThisSortMode = smPath;
    p.Preview.SetDefaults();
    p.Preview.pOpenFolders = true;
    p.SrcDirectories.Add(QStringLiteral("\\A\\"));
    p.DestDirectories.Add(QStringLiteral("\\A\\"));
    p.ExcludeFiles.Clear();
    p.IsDirty = false;
    Candidates = std::make_unique<cEraseList<cCandidate>>();
    Folders = std::make_unique<cEraseList<cFolder>>();
    Candidates->Add(std::make_unique<cCandidate>(0, QStringLiteral("a"), QStringLiteral(".txt"), Side(),
                                                 Side(), cfForward | cfContents));
    // Sorting and building folders fill the lists the list window takes its rows from.
    SortCandidates();
    BuildFolders();
    ScriptedUi boxes;
    // Answers the message identified as LISTEDIT with Yes, so the command goes on without a
    // visible box.
    boxes.Answer(QStringLiteral("LISTEDIT"), mrYes);
    {
        TListDlg dlg;
        dlg.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dlg));
        // Selects row 1; the three commands checked below must be enabled for this selection.
        dlg.SelectRows({1});
        auto* exclude = dlg.findChild<QAction*>(QStringLiteral("ExpandExcludeFilesItm"));
        ASSERT_NE(exclude, nullptr);
        EXPECT_TRUE(exclude->isEnabled());
        EXPECT_TRUE(dlg.IdentifyItm->isEnabled());
        EXPECT_TRUE(dlg.findChild<QAction*>(QStringLiteral("ReduceSearchDirectoriesItm"))->isEnabled());

        QString count;
        // The exclude command opens the current-list window modally; this timer reads its count
        // line and accepts it.
        QTimer::singleShot(0, [&count] {
            auto* list = qobject_cast<TCurrentListDlg*>(QApplication::activeModalWidget());
            ASSERT_NE(list, nullptr);
            count = list->CountLbl->text();
            list->OKBtn->click();
        });
        exclude->trigger();
        EXPECT_EQ(count, QStringLiteral("1 file added."));
        // Accepting adds the file's name with its extension to the excluded files, turns the
        // candidate to cfSkip and marks the profile changed.
        EXPECT_EQ(p.ExcludeFiles.ToStringList(), QStringList{QStringLiteral("a.txt")});
        EXPECT_EQ(Candidates->Items(0)->Category(), cfSkip);
        EXPECT_TRUE(p.IsDirty);
    }
    // Clears every global the test set, after the window's block has destroyed it.
    Candidates.reset();
    Folders.reset();
    p.SrcDirectories.Clear();
    p.DestDirectories.Clear();
    p.ExcludeFiles.Clear();
    p.IsDirty = p.SourceAltered = false;
    p.ProfileName.clear();
}
