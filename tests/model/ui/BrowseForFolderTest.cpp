/*
 * Drives BrowseForFolder against a real folder picker: WhenOpen queues an action that runs once
 * the modal QFileDialog is up, while the call itself blocks until that action accepts or rejects
 * it. The tests check the picker's title, whether it lets the user create folders, and what is
 * written back into the folder argument.
 */
#include "model/ui/BrowseForFolder.h"
#include "platform/NativePath.h"
#include "support/TempTree.h"
#include "support/WhenModalOpen.h"

#include <QApplication>
#include <QFileDialog>
#include <QTimer>

#include <functional>

#include <gtest/gtest.h>

namespace {

// Acts on the picker once it is open.
void WhenOpen(std::function<void(QFileDialog&)> act)
{
    WhenModalOpen<QFileDialog>(std::move(act));
}

} // namespace

TEST(BrowseForFolder, PickedFolderComesBackAsAModelPathWithATrailingBackslash)
{
    TempTree tree;
    const QString picked = tree.Folder("Pick Me");
    bool readOnly = true;
    WhenOpen([&](QFileDialog& dialog) {
        EXPECT_EQ(dialog.windowTitle(), "Please select a directory:");
        readOnly = dialog.testOption(QFileDialog::ReadOnly);
        dialog.setDirectory(picked);
        dialog.selectFile(picked);
        static_cast<QDialog&>(dialog).accept();
    });
    QString folder = "old";
    // Passing true allows new folders, so the picker must not be read-only.
    BrowseForFolder(nullptr, CSIDL_DESKTOP, "Please select a directory:", true, folder);
    // The picked native path comes back in the model's form with a backslash appended.
    EXPECT_EQ(folder, FromNativePath(picked) + "\\");
    EXPECT_FALSE(readOnly);
}

TEST(BrowseForFolder, CancelLeavesNothingAndNoNewFolderWithoutPermission)
{
    bool readOnly = false;
    WhenOpen([&](QFileDialog& dialog) {
        readOnly = dialog.testOption(QFileDialog::ReadOnly);
        dialog.reject();
    });
    QString folder = "old";
    BrowseForFolder(nullptr, CSIDL_DESKTOP, "Pick", false, folder);
    // Cancelling empties the argument rather than leaving "old" in it.
    EXPECT_TRUE(folder.isEmpty());
    EXPECT_TRUE(readOnly);
}
