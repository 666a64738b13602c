#include "preview/ui/List.h"

#include "app/ui/WidgetUi.h"
#include "engine/RunTestFixture.h"
#include "engine/run/RunPrepare.h"
#include "engine/scan/ScanRun.h"
#include "model/UiInstallation.h"
#include "model/ui/ToldChanges.h"
#include "preview/ui/PreviewRunFixture.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QListView>
#include <QMenu>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>
#include <QToolButton>

namespace {
const auto Side = PreviewSide;

// Two directory pairs, \A\ with three files and \A\B\ with two, grouped by path and open.
class ListDlgTest : public testing::Test
{
protected:
    void SetUp() override
    {
        SetPreviewRun(QStringLiteral("C:\\Profiles\\Backup.nrp"));
        auto add = [](int index, const char* name, bool src, bool dest, std::uint16_t flags) {
            Candidates->Add(std::make_unique<cCandidate>(index, QLatin1String(name), QStringLiteral(".txt"),
                                                         src ? Side(100) : cFileInfo(),
                                                         dest ? Side(90) : cFileInfo(), flags));
        };
        add(0, "zeta", true, true, cfForward | cfContents);
        add(0, "alpha", true, false, cfForward | cfContents);
        add(0, "mid", false, true, cfDelete);
        add(1, "beta", true, true, cfSkip);
        add(1, "gamma", true, true, cfBackward | cfContents);
        SortCandidates();
        BuildFolders();
        Dlg = std::make_unique<TListDlg>();
        Dlg->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(Dlg.get()));
    }
    void TearDown() override
    {
        Dlg.reset();
        Candidates.reset();
        Folders.reset();
        Parameters.SrcDirectories.Clear();
        Parameters.DestDirectories.Clear();
        Parameters.ProfileName.clear();
    }
    cCandidate* Named(const char* name) const
    {
        for (const auto& c : *Candidates)
            if (c->Filen == QLatin1String(name))
                return c.get();
        return nullptr;
    }
    QRect RowRect(int row) const { return Dlg->List->visualRect(Dlg->List->model()->index(row, 0)); }
    void Mouse(QEvent::Type type, Qt::MouseButton button, QPoint pos)
    {
        QWidget* vp = Dlg->List->viewport();
        QMouseEvent e(type, pos, vp->mapToGlobal(pos), button,
                      type == QEvent::MouseButtonRelease ? Qt::NoButton : button, Qt::NoModifier);
        QApplication::sendEvent(vp, &e);
    }
    void Key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        Dlg->List->setFocus();
        QTest::keyClick(Dlg->List, Qt::Key(key), modifiers);
    }
    std::unique_ptr<TListDlg> Dlg;
};
} // namespace

// Rows: 0 F \A\, 1 alpha, 2 mid, 3 zeta, 4 F \A\B\, 5 beta, 6 gamma

TEST_F(ListDlgTest, WindowShowsTheRunAndItsTotals)
{
    EXPECT_EQ(Dlg->windowTitle(), QStringLiteral("Preview - Backup.nrp - Nerolt 7"));
    EXPECT_EQ(Dlg->Rows().Count(), 7);
    EXPECT_TRUE(Dlg->Sort1Btn->isChecked());
    EXPECT_TRUE(Dlg->Lines2Btn->isChecked());
    EXPECT_EQ(Dlg->ForwardTotalLbl->text(), QStringLiteral("2"));
    EXPECT_EQ(Dlg->ForwardDetailsLbl->text().endsWith(QStringLiteral("=")), true);
    // A screen reader reads each category's counts with their word and their total, in one line.
    for (QLabel* l : {Dlg->ForwardDetailsLbl, Dlg->ForwardTotalLbl}) {
        const QString line = l->accessibleName();
        EXPECT_TRUE(line.startsWith(QStringLiteral("Forward: ")) && line.endsWith(QStringLiteral(" = 2")))
            << line.toStdString();
    }
    EXPECT_TRUE(Dlg->DeleteDetailsLbl->accessibleName().startsWith(QStringLiteral("Delete: ")));
    EXPECT_EQ(QAccessible::queryAccessibleInterface(Dlg->Lines1Btn)->role(), QAccessible::RadioButton);
    EXPECT_EQ(Dlg->TransferLbl->text(),
              QStringLiteral("0.000 MB transfer")
                  .replace(QStringLiteral("0.000"), QLocale().toString(290 / 1048576.0, 'f', 3)));
    // Later commands are there, but off.
    EXPECT_TRUE(Dlg->PrintBtn->isEnabled());
    EXPECT_EQ(Dlg->Rename2Itm->text(), QStringLiteral("Rename source like destination"));
    EXPECT_EQ(Dlg->CloseAllItm->shortcut(), QKeySequence(Qt::ALT | Qt::Key_F12));
    EXPECT_NE(Dlg->findChild<QAction*>(QStringLiteral("ExpandExcludeFilesTypeItm")), nullptr);
    EXPECT_EQ(Dlg->findChild<QAction*>(QStringLiteral("ExpandExcludeFilesTypeItm"))->shortcut(),
              QKeySequence(Qt::ALT | Qt::Key_Delete));
    // The drawn free-space strip reads what it shows.
    const auto spoken = [this] {
        return QAccessible::queryAccessibleInterface(Dlg->PaintBox)->text(QAccessible::Name);
    };
    EXPECT_EQ(spoken(), QStringLiteral("Free space"));
    Parameters.SrcFree = Parameters.DestFree = qint64(1) << 30;
    Dlg->ShowTotals();
    ASSERT_TRUE(Parameters.SrcString.endsWith(QStringLiteral("MB remain")));
    EXPECT_EQ(spoken(),
              QStringLiteral("Free space: D: %1, E: %2").arg(Parameters.SrcString, Parameters.DestString));
    Parameters.SrcFree = Parameters.DestFree = -1;
    Parameters.SrcString.clear();
    Parameters.DestString.clear();
}

// A screen reader reads each row whole: a folder with its counts, a file with its action, name, folder
// and both sides; the list has a name of its own, its hint stays a hint.
TEST_F(ListDlgTest, EachRowReadsItsActionNameFolderAndSides)
{
    QAccessibleInterface* list = QAccessible::queryAccessibleInterface(Dlg->List);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->text(QAccessible::Name), QStringLiteral("Folders and files"));
    EXPECT_EQ(list->text(QAccessible::Description), QStringLiteral("Right-click for commands"));
    ASSERT_NE(list->tableInterface(), nullptr);
    QStringList rows;
    ASSERT_EQ(list->tableInterface()->rowCount(), Dlg->Rows().Count());
    for (int row = 0; row < Dlg->Rows().Count(); ++row)
        rows << list->tableInterface()->cellAt(row, 0)->text(QAccessible::Name);
    const double stamp = Named("alpha")->SrcFileInfo.Stamp();
    const QString when = RowDateText(stamp) + QLatin1Char(' ') + RowTimeText(stamp);
    EXPECT_TRUE(rows.contains(
        QStringLiteral("Forward: alpha.txt in \\A\\; source 100 bytes, %1; destination none").arg(when)))
        << rows.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(rows.contains(
        QStringLiteral("Delete: mid.txt in \\A\\; source none; destination 90 bytes, %1").arg(when)));
    EXPECT_TRUE(rows.contains(
        QStringLiteral("Backward: gamma.txt in \\A\\B\\; source 100 bytes, %1; destination 90 bytes, %1")
            .arg(when)));
    EXPECT_EQ(rows.filter(QStringLiteral(", open: Forward 2, Skip 0, Delete 1, Backward 0")).size(), 1);
    EXPECT_EQ(rows.filter(QStringLiteral(", open: Forward 0, Skip 1, Delete 0, Backward 1")).size(), 1);

    // A changed action is read at once.
    cCandidate* alpha = Named("alpha");
    alpha->Flags = (alpha->Flags & ~cfForward) | cfSkip | cfDoubleModification;
    const int row = int(rows.indexOf(QRegularExpression(QStringLiteral("Forward: alpha.*"))));
    ASSERT_GE(row, 0);
    QAccessibleInterface* cell = list->tableInterface()->cellAt(row, 0);
    EXPECT_TRUE(cell->text(QAccessible::Name).startsWith(QStringLiteral("Skip: alpha.txt")));
    EXPECT_EQ(cell->text(QAccessible::Description), QStringLiteral("Double modification"));
}

// A name the scan left out because of its case twin is not in the list; the window says so.
TEST_F(ListDlgTest, ANameLeftOutForItsCaseTwinIsToldBeforeTheRun)
{
    EXPECT_TRUE(Dlg->ScanInfoLbl->isHidden());
    RunCounters.CaseTwins = 1;
    TListDlg twins;
    RunCounters.CaseTwins = 0;
    EXPECT_FALSE(twins.ScanInfoLbl->isHidden());
    EXPECT_TRUE(twins.ScanInfoLbl->text().contains(QStringLiteral("only in case")));
}

TEST_F(ListDlgTest, TheCurrentSortButtonDoesNothingAnotherResortsAndReopens)
{
    Dlg->ToggleFolder(*Folders->Items(0), 0);
    ASSERT_EQ(Dlg->Rows().Count(), 4);
    Dlg->Sort1Btn->click();
    EXPECT_EQ(Dlg->Rows().Count(), 4);
    EXPECT_FALSE(Folders->Items(0)->Open);
    Dlg->Sort2Btn->click();
    EXPECT_EQ(Parameters.ThisSortMode, smName);
    EXPECT_TRUE(Dlg->Sort2Btn->isChecked());
    for (const auto& f : *Folders)
        EXPECT_TRUE(f->Open);
    EXPECT_EQ(Dlg->Rows().CandidateAt(1)->Filen, QStringLiteral("alpha"));
    EXPECT_EQ(Dlg->Rows().Count(), Folders->Count() + 5);
}

TEST_F(ListDlgTest, KeysChangeCategoriesSelectAndFold)
{
    Dlg->SelectRows({6}); // gamma, a pair
    Key(Qt::Key_Insert);
    EXPECT_EQ(Named("gamma")->Category(), cfSkip);
    Key(Qt::Key_Insert, Qt::ShiftModifier);
    EXPECT_EQ(Named("gamma")->Category(), cfForward);
    Key(Qt::Key_Delete);
    EXPECT_EQ(Named("gamma")->Category(), cfDelete);
    Key(Qt::Key_Delete, Qt::ShiftModifier);
    EXPECT_EQ(Named("gamma")->Category(), cfBackward);
    EXPECT_EQ(Dlg->BackwardTotalLbl->text(), QStringLiteral("1"));

    Key(Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(Dlg->SelectedRows().size(), 7u);
    Key(Qt::Key_A, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_TRUE(Dlg->SelectedRows().empty());
    EXPECT_FALSE(Dlg->SkipBtn->isEnabled());

    Dlg->SelectRows({5});
    Key(Qt::Key_F12);
    EXPECT_FALSE(Folders->Items(1)->Open);
    EXPECT_EQ(Dlg->SelectedRows(), std::vector<int>{4});
    Key(Qt::Key_F11);
    EXPECT_TRUE(Folders->Items(1)->Open);
    // Close with subdirectories from \A\ reaches \A\B\.
    Dlg->SelectRows({1});
    Key(Qt::Key_F12, Qt::ShiftModifier);
    EXPECT_EQ(Dlg->Rows().Count(), 2);
    // Open path from \A\B\: \A\B\ and \A\.
    Dlg->SelectRows({1});
    Key(Qt::Key_F11, Qt::ControlModifier);
    EXPECT_EQ(Dlg->Rows().Count(), 7);
    EXPECT_EQ(Dlg->SelectedRows(), std::vector<int>{4});
    Key(Qt::Key_F12, Qt::AltModifier);
    EXPECT_EQ(Dlg->Rows().Count(), 2);
    Key(Qt::Key_F11, Qt::AltModifier);
    EXPECT_EQ(Dlg->Rows().Count(), 7);
}

TEST_F(ListDlgTest, MarginAndArrowActOncePerPressDoubleClickElsewhereOnce)
{
    const QRect r = RowRect(3); // zeta, Forward
    const QPoint margin(r.left() + 4, r.center().y());
    Mouse(QEvent::MouseButtonPress, Qt::LeftButton, margin);
    Mouse(QEvent::MouseButtonRelease, Qt::LeftButton, margin);
    EXPECT_EQ(Named("zeta")->Category(), cfSkip);
    // A double-click on the margin: its second press acts, the double-click adds nothing.
    Mouse(QEvent::MouseButtonDblClick, Qt::LeftButton, margin);
    Mouse(QEvent::MouseButtonRelease, Qt::LeftButton, margin);
    EXPECT_EQ(Named("zeta")->Category(), cfDelete);
    // The arrow.
    const QPoint arrow(Dlg->colArrow + 5, r.center().y());
    Mouse(QEvent::MouseButtonPress, Qt::LeftButton, arrow);
    Mouse(QEvent::MouseButtonRelease, Qt::LeftButton, arrow);
    EXPECT_EQ(Named("zeta")->Category(), cfBackward);
    // Elsewhere a press only selects; the double-click cycles once.
    const QPoint name(r.left() + 60, r.center().y());
    Mouse(QEvent::MouseButtonPress, Qt::LeftButton, name);
    Mouse(QEvent::MouseButtonRelease, Qt::LeftButton, name);
    EXPECT_EQ(Named("zeta")->Category(), cfBackward);
    Mouse(QEvent::MouseButtonDblClick, Qt::LeftButton, name);
    Mouse(QEvent::MouseButtonRelease, Qt::LeftButton, name);
    EXPECT_EQ(Named("zeta")->Category(), cfForward);
    // The margin of a folder row toggles it.
    const QRect f = RowRect(0);
    Mouse(QEvent::MouseButtonPress, Qt::LeftButton, QPoint(f.left() + 4, f.center().y()));
    Mouse(QEvent::MouseButtonRelease, Qt::LeftButton, QPoint(f.left() + 4, f.center().y()));
    EXPECT_FALSE(Folders->Items(0)->Open);
    EXPECT_EQ(Dlg->Rows().Count(), 4);
}

TEST_F(ListDlgTest, RightClickBelowTheLastRowOffersTheFolderCommands)
{
    Dlg->SelectRows({1, 2});
    const QPoint below(50, RowRect(6).bottom() + 20);
    Mouse(QEvent::MouseButtonPress, Qt::RightButton, below);
    EXPECT_TRUE(Dlg->SelectedRows().empty());
    EXPECT_TRUE(Dlg->List2Pop->isVisible());
    EXPECT_FALSE(Dlg->List1Pop->isVisible());
    Dlg->List2Pop->hide();
    // On a row that is not selected: it alone is selected and the full menu opens.
    Mouse(QEvent::MouseButtonPress, Qt::RightButton, RowRect(5).center());
    EXPECT_EQ(Dlg->SelectedRows(), std::vector<int>{5});
    EXPECT_TRUE(Dlg->List1Pop->isVisible());
    EXPECT_TRUE(Dlg->ForwardItm->isEnabled());
    EXPECT_TRUE(Dlg->Rename1Itm->isEnabled());
    for (QAction* a : {Dlg->Open1Itm, Dlg->ShowDir1Itm, Dlg->ShowName2Itm, Dlg->Copy1Itm, Dlg->Shortcut1Itm})
        EXPECT_TRUE(a->isEnabled()) << a->objectName().toStdString();
    EXPECT_TRUE(Dlg->OpenBtn->isEnabled());
    EXPECT_EQ(Dlg->SelectionState, ssOneFile | ssBothSides);
    Dlg->List1Pop->hide();
}

// A screen reader keeps the item chosen in the context menu as its focus after the menu has closed (the
// toolkit tells it nothing of the focus going back to the list): the change is told through that item,
// also for a key on the same row, until the current row moves and the list tells the reader so.
TEST_F(ListDlgTest, AChangeFromTheContextMenuIsToldWhereTheReaderStays)
{
    QAccessibleInterface* menu = QAccessible::queryAccessibleInterface(Dlg->List1Pop);
    QAccessibleInterface* skipItem = menu->child(int(Dlg->List1Pop->actions().indexOf(Dlg->SkipItm)));
    ASSERT_NE(skipItem, nullptr);
    ASSERT_EQ(skipItem->text(QAccessible::Name), QStringLiteral("Skip"));
    Mouse(QEvent::MouseButtonPress, Qt::RightButton, RowRect(1).center());
    ASSERT_TRUE(Dlg->List1Pop->isVisible());
    QTest::keyClick(Dlg->List1Pop, Qt::Key_S);
    EXPECT_FALSE(Dlg->List1Pop->isVisible());
    EXPECT_EQ(Named("alpha")->Category(), cfSkip);
    EXPECT_EQ(LastToldWords(skipItem), QStringLiteral("Skip: alpha.txt"));

    Key(Qt::Key_Insert, Qt::ShiftModifier);
    EXPECT_EQ(Named("alpha")->Category(), cfForward);
    EXPECT_EQ(LastToldWords(skipItem), QStringLiteral("Forward: alpha.txt"));

    Key(Qt::Key_Down);
    Key(Qt::Key_Insert);
    EXPECT_EQ(Named("mid")->Category(), cfSkip);
    EXPECT_EQ(LastToldWords(AccessibleItem(Dlg->List, Dlg->List->currentIndex())),
              QStringLiteral("Skip: mid.txt"));
    EXPECT_EQ(LastToldWords(skipItem), QStringLiteral("Forward: alpha.txt"));
}

// Chosen by the keys or a click (Key_unknown), the focus going back to the list as the menu closes is left
// out once, so that the reader stays on the item that tells the change; closed by Escape, it is told.
TEST_F(ListDlgTest, TheFocusBackFromAChoiceInTheMenuIsLeftOutOnce)
{
    const struct
    {
        Qt::Key key;
        bool chosen;
    } cases[] = {{Qt::Key_Return, true}, {Qt::Key_S, true}, {Qt::Key_Escape, false}, {Qt::Key_unknown, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        Named("alpha")->SetCategory(cfForward);
        Mouse(QEvent::MouseButtonPress, Qt::RightButton, RowRect(1).center());
        ASSERT_TRUE(Dlg->List1Pop->isVisible());
        Dlg->List1Pop->setActiveAction(Dlg->SkipItm);
        QAccessibleEvent focusBack(Dlg->List, QAccessible::Focus);
        std::vector<bool> leftOut;
        const auto watch = QObject::connect(Dlg->List1Pop, &QMenu::aboutToHide, [&] {
            leftOut.push_back(FocusBackFromToldChoice(&focusBack));
            leftOut.push_back(FocusBackFromToldChoice(&focusBack));
        });
        if (c.key == Qt::Key_unknown)
            QTest::mouseClick(Dlg->List1Pop, Qt::LeftButton, {},
                              Dlg->List1Pop->actionGeometry(Dlg->SkipItm).center());
        else
            QTest::keyClick(Dlg->List1Pop, c.key);
        QObject::disconnect(watch);
        EXPECT_FALSE(Dlg->List1Pop->isVisible());
        EXPECT_EQ(leftOut, (std::vector<bool>{c.chosen, false}));
        EXPECT_EQ(Named("alpha")->Category(), c.chosen ? cfSkip : cfForward);
    }
}

TEST_F(ListDlgTest, RowsAlternateTheirColoursAndTheSelectionIsHighlighted)
{
    Parameters.Preview.pBlock1Color = 0x0000FF; // red
    Parameters.Preview.pBlock2Color = 0x00FF00; // green
    Parameters.Preview.pBlock1Default = Parameters.Preview.pBlock2Default = false;
    Dlg = std::make_unique<TListDlg>();
    Dlg->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(Dlg.get()));
    Dlg->SelectRows({2});
    QApplication::processEvents();
    const QImage image = Dlg->List->viewport()->grab().toImage();
    auto at = [&](int row) {
        const QRect r = RowRect(row);
        return image.pixelColor(r.center().x() - 30, r.top());
    };
    EXPECT_EQ(at(0), QColor(255, 0, 0));
    EXPECT_EQ(at(1), QColor(0, 255, 0));
    EXPECT_EQ(at(3), QColor(0, 255, 0));
    EXPECT_EQ(at(4), QColor(255, 0, 0));
    EXPECT_EQ(at(2), Dlg->palette().color(QPalette::Active, QPalette::Highlight));
    // In two-line display a file row is higher than a folder row.
    EXPECT_GT(RowRect(1).height(), RowRect(0).height());
}

// A user at the keyboard alone: the list has the focus as the window opens, Ctrl+A works wherever the
// focus is, and the keys move a visible caret that selects its row.
TEST_F(ListDlgTest, TheKeyboardAloneSelectsRowsAndChangesThem)
{
    QApplication::setActiveWindow(Dlg.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(Dlg.get()));
    EXPECT_EQ(QApplication::focusWidget(), Dlg->List);
    auto press = [&](Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QTest::keyClick(Dlg->windowHandle(), key, modifiers);
    };
    Dlg->OkBtn->setFocus();
    press(Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(Dlg->SelectedRows().size(), 7u);
    EXPECT_EQ(QApplication::focusWidget(), Dlg->List);
    press(Qt::Key_A, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_TRUE(Dlg->SelectedRows().empty());
    press(Qt::Key_Home);
    press(Qt::Key_Down);
    press(Qt::Key_Down);
    EXPECT_EQ(Dlg->SelectedRows(), std::vector<int>{2});
    EXPECT_TRUE(Dlg->SkipBtn->isEnabled());
    press(Qt::Key_Insert);
    EXPECT_EQ(Named("mid")->Category(), cfSkip);
    EXPECT_EQ(Named("alpha")->Category(), cfForward);
    EXPECT_EQ(Named("zeta")->Category(), cfForward);

    // The caret: a frame of the highlight text colour around the selected row.
    QApplication::processEvents();
    const QImage image = Dlg->List->viewport()->grab().toImage();
    const QRect r = RowRect(2);
    const QColor caret = Dlg->List->palette().color(QPalette::Active, QPalette::HighlightedText);
    int dots = 0;
    for (int x = r.left(); x <= r.right(); ++x)
        dots += image.pixelColor(x, r.top()) == caret;
    EXPECT_GT(dots, 10);

    press(Qt::Key_End);
    EXPECT_EQ(Dlg->SelectedRows(), std::vector<int>{6});
    press(Qt::Key_PageUp);
    EXPECT_EQ(Dlg->SelectedRows(), std::vector<int>{0});
}

// The count lines show their whole texts at the narrowest and at a middle width of the window, also
// for counts in the thousands, and are as high as their font; the sizes follow the screen's resolution.
TEST_F(ListDlgTest, CountLinesAreNeverCutOffAndSizesAreScaled)
{
    for (int i = 0; i < 1500; ++i) {
        const QString name = QStringLiteral("n%1").arg(i);
        Candidates->Add(std::make_unique<cCandidate>(i % 2, name, QStringLiteral(".txt"), Side(10),
                                                     cFileInfo(), cfForward | cfContents));
        Candidates->Add(
            std::make_unique<cCandidate>(i % 2, name, QStringLiteral(".dat"), cFileInfo(), Side(10), cfSkip));
        Candidates->Add(
            std::make_unique<cCandidate>(i % 2, name, QStringLiteral(".bin"), Side(10), Side(10), cfDelete));
    }
    SortCandidates();
    BuildFolders();
    Dlg = std::make_unique<TListDlg>();
    Dlg->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(Dlg.get()));
    const int dpi = Dlg->logicalDpiX();
    EXPECT_EQ(Dlg->minimumSize(), QSize(1024 * dpi / 96, 400 * dpi / 96));
    for (int width : {1024, 1500, 2400}) {
        Dlg->resize(width * dpi / 96, Dlg->height());
        QApplication::processEvents();
        EXPECT_LE(Dlg->TopRightPnl->width(), 1000 * dpi / 96);
        for (QLabel* l : Dlg->TopRightPnl->findChildren<QLabel*>()) {
            if (l->text().isEmpty())
                continue;
            EXPECT_LE(l->fontMetrics().horizontalAdvance(l->text()), l->contentsRect().width())
                << width << " " << l->objectName().toStdString() << ": " << l->text().toStdString();
            EXPECT_GE(l->height(), l->fontMetrics().height()) << l->objectName().toStdString();
            EXPECT_GE(l->x(), 0) << l->objectName().toStdString();
            EXPECT_LE(l->x() + l->width(), Dlg->TopRightPnl->width()) << l->objectName().toStdString();
        }
    }
    EXPECT_TRUE(Dlg->SkipDetailsLbl->text().contains(QStringLiteral("1,500")))
        << Dlg->SkipDetailsLbl->text().toStdString();
}

// --- A whole run through the real port ------------------------------------------------------------------

namespace {
class PreviewRun : public RunTest
{
protected:
    void SetUp() override
    {
        RunTest::SetUp();
        Parameters.ShowPreview = true;
        Src.File(QStringLiteral("keep.txt"), "keep");
        Src.File(QStringLiteral("skip.txt"), "skip");
        Main.show();
        WidgetUi.Attach({&Main, {}, {}, {}, {}, {}, {}, {}});
    }
    // Runs Steps in the preview once it is open (the run processes events before it, too).
    void InPreview(std::function<void(TListDlg*)> steps)
    {
        Poll.setInterval(5);
        QObject::connect(&Poll, &QTimer::timeout, [this, steps] {
            if (auto* dlg = qobject_cast<TListDlg*>(QApplication::activeModalWidget())) {
                Poll.stop();
                steps(dlg);
            }
        });
        Poll.start();
    }
    QTimer Poll;
    QWidget Main;
    cWidgetUi WidgetUi;
    cUiInstallation Installed{&WidgetUi};
};
} // namespace

TEST_F(PreviewRun, SkipChosenInThePreviewIsNotCopied)
{
    InPreview([](TListDlg* dlg) {
        const int row = [&] {
            for (int i = 0; i < dlg->Rows().Count(); ++i)
                if (const cCandidate* c = dlg->Rows().CandidateAt(i); c && c->Filen == QStringLiteral("skip"))
                    return i;
            return -1;
        }();
        ASSERT_GE(row, 0);
        dlg->SelectRows({row});
        dlg->SkipBtn->click();
        dlg->OkBtn->click();
    });
    EXPECT_EQ(Run(), 0);
    EXPECT_TRUE(Dest.Exists(QStringLiteral("keep.txt")));
    EXPECT_FALSE(Dest.Exists(QStringLiteral("skip.txt")));
}

TEST_F(PreviewRun, CancelEndsTheRunWithNothingCopied)
{
    InPreview([](TListDlg* dlg) { dlg->CancelBtn->click(); });
    EXPECT_EQ(Run(), 1);
    EXPECT_FALSE(Dest.Exists(QStringLiteral("keep.txt")));
    EXPECT_FALSE(Dest.Exists(QStringLiteral("skip.txt")));
    EXPECT_TRUE(LogText().contains(QStringLiteral("Canceled")));
}
