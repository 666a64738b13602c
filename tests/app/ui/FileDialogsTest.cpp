/*
 * Tests the file-dialog helpers: the accept rule of the executable filter, the settings ChooseFile
 * gives a real QFileDialog, and SetFileChooser, which lets a test answer in place of the dialog.
 * The real-dialog test schedules a zero-delay timer before calling ChooseFile. The dialog runs
 * modally, so the timer fires inside its event loop, reads the dialog's state and rejects it.
 */
#include "model/ui/FileDialogs.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

namespace {
TEST(FileDialogsTest, TheExecutableFilterShowsFoldersAndExecutableFiles)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString tool = dir.filePath(QStringLiteral("tool"));
    const QString text = dir.filePath(QStringLiteral("notes.txt"));
    for (const QString& path : {tool, text}) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    // Only tool gets the owner's execute bit and notes.txt does not, so the filter's answer for
    // the two files follows that permission. The folder bin must pass as a folder.
    QFile::setPermissions(tool, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QDir(dir.path()).mkdir(QStringLiteral("bin"));
    EXPECT_TRUE(ExecutableFilterAccepts(QFileInfo(tool)));
    EXPECT_TRUE(ExecutableFilterAccepts(QFileInfo(dir.filePath(QStringLiteral("bin")))));
    EXPECT_FALSE(ExecutableFilterAccepts(QFileInfo(text)));
    EXPECT_TRUE(IsExecutableFilter(QStringLiteral("*.exe")));
    EXPECT_FALSE(IsExecutableFilter(QStringLiteral("*.*")));
}

TEST(FileDialogsTest, TheProgramDialogAddsNoExtension)
{
    // Starts non-empty, so an empty value afterwards proves the dialog set no default suffix, even
    // though "exe" was passed.
    QString suffix = QStringLiteral("unset");
    QStringList filters;
    QString title;
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        suffix = dialog->defaultSuffix();
        filters = dialog->nameFilters();
        title = dialog->windowTitle();
        // Rejecting closes the modal dialog, so ChooseFile returns, here with an empty string.
        dialog->reject();
    });
    const QString chosen = ChooseFile(
        nullptr, {QStringLiteral("Program"), QStringLiteral("Executable files (*.exe)|*.exe|All files (*.*)|*.*"),
                  QStringLiteral("exe"), QString(), QString()});
    EXPECT_TRUE(chosen.isEmpty());
    EXPECT_EQ(title, "Program");
    EXPECT_TRUE(suffix.isEmpty());
    // The filter string is split at each bar into description and pattern pairs. "Executable files
    // (*.exe)" with *.exe becomes "Executable files (*.exe) (*)", while "All files" keeps its
    // "(*.*)".
    EXPECT_EQ(filters, QStringList({"Executable files (*.exe) (*)", "All files (*.*) (*.*)"}));
}

TEST(FileDialogsTest, TestsAnswerTheBrowseDialog)
{
    cFileChoice seen;
    SetFileChooser([&seen](const cFileChoice& choice) {
        seen = choice;
        return QStringLiteral("C:\\Sounds\\ding.wav");
    });
    const QString chosen =
        ChooseFile(nullptr, {QStringLiteral("Sound"), QStringLiteral("Audio files (*.wav)|*.wav"),
                             QStringLiteral("wav"), QStringLiteral("C:\\Sounds\\"), QStringLiteral("ding.wav")});
    // The hook is cleared right after use, so later tests in the same process get the real dialog
    // again.
    SetFileChooser({});
    EXPECT_EQ(chosen, "C:\\Sounds\\ding.wav");
    EXPECT_EQ(seen.Title, "Sound");
    EXPECT_EQ(seen.Folder, "C:\\Sounds\\");
}
} // namespace
