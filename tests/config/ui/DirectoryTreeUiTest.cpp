/*
 * Tests the directory tree widgets on a temporary tree mapped as drive D:: selection by path,
 * folder pictures that follow expansion, and the marking tree's marks. The fixture creates
 * Music/Rock, Music/Jazz, Photos/2025 and Work. Each test shows a sized tree, reads D:, then works
 * it through its API or through mouse clicks at points taken from visualRect.
 */
#include "config/ui/DirectoryTree.h"

#include "config/ui/PickerPictures.h"

#include "support/TempDrives.h"
#include "support/TempTree.h"

#include <QImage>
#include <QPixmap>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace {
class DirectoryTrees : public ::testing::Test
{
protected:
    DirectoryTrees() : Drives({{QChar('D'), Tree.Root()}})
    {
        for (const char* folder : {"Music/Rock", "Music/Jazz", "Photos/2025", "Work"})
            Tree.Folder(QLatin1String(folder));
    }
    TempTree Tree;
    TempDrives Drives;
};

TEST_F(DirectoryTrees, SelectionFollowsThePathBothWays)
{
    TDirectoryTree tree;
    tree.resize(260, 300);
    tree.show();
    // After Read the root is selected as "\" and expanded.
    tree.Read(QStringLiteral("D:"));
    EXPECT_EQ(tree.Selection(), "\\");
    EXPECT_TRUE(tree.isExpanded(tree.model()->index(0, 0)));
    QSignalSpy changes(tree.selectionModel(), &QItemSelectionModel::currentChanged);
    // The path is matched regardless of case and reported in the tree's spelling, and the change
    // emits currentChanged exactly once.
    tree.SetSelection(QStringLiteral("\\music\\JAZZ\\"));
    EXPECT_EQ(tree.Selection(), "\\Music\\Jazz\\");
    EXPECT_EQ(changes.count(), 1);
    // A path that is not there selects the deepest directory on it.
    tree.SetSelection(QStringLiteral("\\Photos\\2024\\x\\"));
    EXPECT_EQ(tree.Selection(), "\\Photos\\");
    // A right click selects the node under the mouse.
    const QModelIndex work = tree.model()->index(2, 0, tree.model()->index(0, 0));
    QTest::mouseClick(tree.viewport(), Qt::RightButton, {}, tree.visualRect(work).center());
    EXPECT_EQ(tree.Selection(), "\\Work\\");
}

// An expanded directory shows the open folder, a collapsed one the closed folder.
TEST_F(DirectoryTrees, FoldersOpenAndCloseWithTheirNodes)
{
    TDirectoryTree tree;
    tree.resize(260, 300);
    tree.show();
    tree.Read(QStringLiteral("D:"));
    // Decoration pixmaps are compared as images. The ASSERT_NE guarantees the open and closed
    // pictures differ, so the equality checks below mean something.
    auto picture = [&](const QModelIndex& index) {
        return index.data(Qt::DecorationRole).value<QPixmap>().toImage();
    };
    const QImage open = FolderPicture(true).toImage();
    const QImage closed = FolderPicture(false).toImage();
    ASSERT_NE(open, closed);
    const QModelIndex root = tree.model()->index(0, 0);
    const QModelIndex music = tree.model()->index(0, 0, root);
    EXPECT_EQ(picture(root), open);
    EXPECT_EQ(picture(music), closed);
    tree.expand(music);
    EXPECT_EQ(picture(music), open);
    tree.collapse(music);
    EXPECT_EQ(picture(music), closed);
    // Reading the tree again starts with every folder closed but the root.
    tree.expand(music);
    tree.Read(QStringLiteral("D:"));
    EXPECT_EQ(picture(tree.model()->index(0, 0, tree.model()->index(0, 0))), closed);
}

TEST_F(DirectoryTrees, ClickingAMarkMarksTheDirectoryAndShowsItsAncestors)
{
    TSelectableDirectoryTree tree;
    tree.SetLanguage(tlEnglish);
    EXPECT_EQ(tree.toolTip(), "Press Shift to not propagate to subdirectories");
    tree.resize(260, 300);
    tree.show();
    tree.Read(QStringLiteral("D:"));
    tree.SetSelection(QStringLiteral("\\Music\\Rock\\"));
    EXPECT_EQ(tree.MarkOf("\\Music\\Rock\\"), 1);
    EXPECT_EQ(tree.MarkOf("\\Music\\"), 2);
    EXPECT_EQ(tree.Selection(), "\\Music\\Rock\\");

    const QModelIndex root = tree.model()->index(0, 0);
    const QModelIndex photos = tree.model()->index(1, 0, root);
    QSignalSpy marked(&tree, &TSelectableDirectoryTree::MarksChanged);
    // A point 6 px right of the row's left edge lands on the mark. A plain click gives Photos mark
    // 5, a Shift click 4, and each emits MarksChanged.
    const QPoint onMark(tree.visualRect(photos).left() + 6, tree.visualRect(photos).center().y());
    QTest::mouseClick(tree.viewport(), Qt::LeftButton, {}, onMark);
    EXPECT_EQ(tree.MarkOf("\\Photos\\"), 5);
    QTest::mouseClick(tree.viewport(), Qt::LeftButton, Qt::ShiftModifier, onMark);
    EXPECT_EQ(tree.MarkOf("\\Photos\\"), 4);
    EXPECT_EQ(marked.count(), 2);
    // A click on the name selects without marking.
    const QModelIndex work = tree.model()->index(2, 0, root);
    QTest::mouseClick(tree.viewport(), Qt::LeftButton, {}, tree.visualRect(work).center() + QPoint(20, 0));
    EXPECT_EQ(tree.MarkOf("\\Work\\"), 0);

    // Rock is listed by its own path and Photos as "\Photos\2025\*", while unmarked Work is
    // absent.
    QStringList entries;
    tree.GetSelections(entries);
    EXPECT_EQ(entries, QStringList({"\\Music\\Rock\\", "\\Photos\\2025\\*"}));
    tree.expandAll();
    if (const QByteArray dir = qgetenv("NEROLT_SCREENSHOTS"); !dir.isEmpty())
        tree.grab().save(QString::fromLocal8Bit(dir) + "/SelectableDirectoryTvw.png");
    // Clearing the selections returns the root's mark to 0.
    tree.ClearSelections();
    EXPECT_EQ(tree.MarkOf("\\"), 0);
}
} // namespace
