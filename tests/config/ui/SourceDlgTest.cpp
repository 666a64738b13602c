/*
 * Tests the source dialog, where the user picks a drive, directories and file masks for the
 * profile's six source lists. It covers the initial fields, the tree and file list, the add,
 * toggle and remove buttons, and drag and drop. It also covers the checks and questions on OK,
 * Cancel, the Identify, Open and Show items, and names that are not valid Windows names or UTF-8.
 * The fixture builds a small tree under D:, saves the profile's source fields and the settings
 * file name, and leaves one search directory and the "*.*" mask. A replaced modal runner records
 * each question window by class name and answers it through Answer, or with 0 when none is set.
 */
#include "config/ui/SourceDlg.h"

#include "config/SourceFileList.h"
#include "config/ui/DirectoryTree.h"
#include "config/ui/DriveList.h"
#include "config/ui/SourceQuestions.h"
#include "model/Global.h"
#include "model/MessageBox.h"
#include "model/Messages.h"
#include "model/RunModel.h"
#include "model/SettingsTestSupport.h"
#include "model/ui/DialogFrame.h"
#include "model/ui/ModalRun.h"
#include "platform/NativePath.h"
#include "engine/ui/ShowLink.h"
#include "support/RecordingLauncher.h"
#include "support/HangingListing.h"
#include "support/ScriptedUi.h"
#include "support/TempDrives.h"
#include "support/TempTree.h"

#include <QAccessible>
#include <QDir>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>
#include <QStyledItemDelegate>
#include <QTreeView>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
// Builds the program's list type from a Qt string list, so profile lists can be assigned in one
// expression.
TMyStringList ListOf(const QStringList& entries)
{
    TMyStringList list;
    list.AddStrings(entries);
    return list;
}

// The source half of the profile, saved and put back around each test.
struct cSourceFields
{
    QString SrcDrive;
    TMyStringList Lists[6];
    bool IsDirty = false;
    QString SrcDrive0;
    TMyStringList SrcDirectories;

    // The six lists come in a fixed order shared by Take, Give and operator==, so index i always
    // names the same profile list.
    static std::array<TMyStringList*, 6> ListsOf(cParameters& p)
    {
        return {&p.SearchDirectories, &p.ExcludeDirectories, &p.CompareFiles,
                &p.EnforceFiles,      &p.DeleteFiles,        &p.ExcludeFiles};
    }
    // Copies the profile's source fields out with Assign; Give copies them back the same way.
    void Take(cParameters& p)
    {
        SrcDrive = p.SrcDrive;
        for (int i = 0; i < 6; ++i)
            Lists[i].Assign(*ListsOf(p)[static_cast<std::size_t>(i)]);
        IsDirty = p.IsDirty;
        SrcDrive0 = p.SrcDrive0;
        SrcDirectories.Assign(p.SrcDirectories);
    }
    void Give(cParameters& p) const
    {
        p.SrcDrive = SrcDrive;
        for (int i = 0; i < 6; ++i)
            ListsOf(p)[static_cast<std::size_t>(i)]->Assign(Lists[i]);
        p.IsDirty = IsDirty;
        p.SrcDrive0 = SrcDrive0;
        p.SrcDirectories.Assign(SrcDirectories);
    }
    // Compares every saved field, so the Cancel test can show that nothing in the source half
    // changed.
    bool operator==(const cSourceFields& o) const
    {
        for (int i = 0; i < 6; ++i)
            if (!(Lists[i] == o.Lists[i]))
                return false;
        return SrcDrive == o.SrcDrive && IsDirty == o.IsDirty && SrcDrive0 == o.SrcDrive0 &&
               SrcDirectories == o.SrcDirectories;
    }
};

class SourceDialog : public ::testing::Test
{
protected:
    SourceDialog() : Drives({{QChar('D'), Tree.Root()}})
    {
        Tree.File("Data/b.txt");
        Tree.File("Data/A.doc");
        Tree.File("Data/c.TXT");
        Tree.File("Data/Sub/x.txt");
        Tree.Folder("Music");
        // Taken before any change, so the destructor restores the profile exactly; the settings
        // file name points at the test's scoped file meanwhile.
        Saved.Take(Parameters);
        SavedIni = IniFileName;
        IniFileName = FromNativePath(Ini.NativePath());
        Parameters.SrcDrive = "D:";
        for (TMyStringList* list : cSourceFields::ListsOf(Parameters))
            list->Clear();
        Parameters.SearchDirectories.Add("\\Data\\");
        Parameters.CompareFiles.Add("*.*");
        Parameters.IsDirty = false;
        // Run values the dialog must leave alone; the Identify test checks they are still "E:" and
        // "\Run\".
        Parameters.SrcDrive0 = "E:";
        Parameters.SrcDirectories = ListOf({"\\Run\\"});
        // Questions gets the class name of each modal window in the order shown; 0 is the answer
        // for a window closed some other way.
        SetModalRunner([this](QDialog& d) {
            Questions << d.metaObject()->className();
            return Answer ? Answer(d) : 0;
        });
        // The help handler is replaced by one that does nothing, so help requests show nothing
        // during the tests.
        SetDialogHelpHandler([](const QString&) {});
    }
    ~SourceDialog() override
    {
        SetModalRunner({});
        SetDialogHelpHandler({});
        Saved.Give(Parameters);
        IniFileName = SavedIni;
    }
    static QStringList Entries(const QListWidget* list) { return ListBoxEntries(list); }
    // Selects exactly the rows whose text is in entries and deselects all others.
    static void Select(QListWidget* list, const QStringList& entries)
    {
        list->clearSelection();
        for (int row = 0; row < list->count(); ++row)
            list->item(row)->setSelected(entries.contains(list->item(row)->text()));
    }
    // The rows in model order, each as name plus extension, so sort order can be compared as text.
    static QStringList Files(const TSourceDlg& d)
    {
        QStringList rows;
        for (int row = 0; row < d.FileModel->rowCount(); ++row)
            rows << d.FileModel->Item(row).Filen + d.FileModel->Item(row).Ext;
        return rows;
    }

    TempTree Tree;
    TempDrives Drives;
    cIniScope Ini;
    ScriptedUi Ui;
    cSourceFields Saved;
    QString SavedIni;
    QStringList Questions;
    std::function<int(QDialog&)> Answer;
};

TEST_F(SourceDialog, OpeningShowsTheFirstEntriesAndTheFilesOfTheDirectory)
{
    // An empty search list opens at "\" with "*.*". An entry ending in "\*" is shown in the
    // directory field without the star. A wildcard inside a name is kept as typed. The list itself
    // always shows the entries unchanged.
    const struct
    {
        QStringList Search;
        QStringList Compare;
        const char* Directory;
        const char* File;
    } cases[] = {
        {{}, {}, "\\", "*.*"},
        {{"\\Data\\*"}, {"*.txt"}, "\\Data\\", "*.txt"},
        {{"\\Da*a\\"}, {}, "\\Da*a\\", "*.*"},
    };
    for (const auto& c : cases) {
        Parameters.SearchDirectories = ListOf(c.Search);
        Parameters.CompareFiles = ListOf(c.Compare);
        TSourceDlg d;
        d.show();
        EXPECT_EQ(d.DriveEdt->text(), "D:");
        EXPECT_EQ(d.DirectoryEdt->text(), QLatin1String(c.Directory));
        EXPECT_EQ(d.FileEdt->text(), QLatin1String(c.File));
        EXPECT_EQ(Entries(d.SearchDirectoriesLst), c.Search);
    }
    Parameters.SearchDirectories = ListOf({"\\Data\\*"});
    TSourceDlg d;
    d.show();
    EXPECT_EQ(d.windowTitle(), "Source - " + ApplicationTitle());
    EXPECT_EQ(d.FileLvwPath, "D:\\Data\\");
    // Only the files directly in Data are listed; x.txt in Data\Sub is not.
    EXPECT_EQ(Files(d), QStringList({"A.doc", "b.txt", "c.txt"}));
    EXPECT_EQ(d.DirectoryTvw->Selection(), "\\Data\\");
    EXPECT_EQ(d.DriveLst->IniPrefix, "Src");
    EXPECT_EQ(d.ActiveDirectoryList(), d.SearchDirectoriesLst);
    EXPECT_EQ(d.ActiveMaskList(), d.CompareFilesLst);
    // Only the active list's marker carries a picture, and the search list is active when the
    // dialog opens.
    EXPECT_TRUE(d.MarkerOf(d.ExcludeDirectoriesLst)->pixmap().isNull());
    if (const QByteArray dir = qgetenv("NEROLT_SCREENSHOTS"); !dir.isEmpty()) {
        d.grab().save(QString::fromLocal8Bit(dir) + "/SourceDlg.png");
        d.PageCtl->setCurrentIndex(1);
        d.grab().save(QString::fromLocal8Bit(dir) + "/SourceDlgFiles.png");
    }
}

TEST_F(SourceDialog, ShowDirectoryAndShowFileTakeTheCaseOnDisk)
{
    TSourceDlg d;
    d.show();
    // The typed "data", without backslashes and in lower case, is replaced by the directory as it
    // is on disk, "\Data\".
    d.DirectoryEdt->setText("data");
    d.ShowDirectoryBtn->click();
    EXPECT_EQ(d.DirectoryEdt->text(), "\\Data\\");
    EXPECT_EQ(Files(d).size(), 3);
    d.FileEdt->setText("C.txt");
    d.ShowFileBtn->click();
    // The file name likewise takes the case on disk, and row 2, the third of A.doc, b.txt and
    // c.txt, becomes current.
    EXPECT_EQ(d.FileEdt->text(), "c.txt");
    EXPECT_EQ(d.FileLvw->currentIndex().row(), 2);
    // A directory that is not there leaves the file list empty and asks nothing.
    d.DirectoryEdt->setText("\\Nowhere\\");
    d.ShowDirectoryBtn->click();
    EXPECT_TRUE(Files(d).isEmpty());
    EXPECT_TRUE(Ui.Boxes.empty());
}

TEST_F(SourceDialog, AFolderThatDoesNotAnswerShowsNoFilesWithinTheTimeLimit)
{
    const cHangingListing hanging(QStringLiteral("Data"));
    {
        TSourceDlg d;
        // With this limit set before show, opening must finish well under 5000 ms, keeping the
        // path but no files; the inner scope destroys the dialog while the listing still hangs.
        d.SetTimeLimit(300);
        QElapsedTimer timer;
        timer.start();
        d.show();
        EXPECT_LT(timer.elapsed(), 5000);
        EXPECT_EQ(d.FileLvwPath, "D:\\Data\\");
        EXPECT_TRUE(Files(d).isEmpty());
    }
}

TEST_F(SourceDialog, HeaderClicksSortTheFileList)
{
    TSourceDlg d;
    d.show();
    QStringList seen;
    // Sorting by type keeps .doc before .txt; the first click on the name column sorts ascending
    // and a second click on the same column reverses it.
    for (const int column : {fcType, fcName, fcName}) {
        emit d.FileLvw->header()->sectionClicked(column);
        seen << Files(d).join(',');
    }
    EXPECT_EQ(seen, QStringList({"A.doc,b.txt,c.txt", "A.doc,b.txt,c.txt", "c.txt,b.txt,A.doc"}));
}

TEST_F(SourceDialog, ButtonsAddToggleAndRemoveOnTheActiveList)
{
    TSourceDlg d;
    d.show();
    // ListClicked makes a list active; the directory buttons then act on it and its marker takes
    // the picture.
    d.ListClicked(d.ExcludeDirectoriesLst);
    EXPECT_EQ(d.ActiveDirectoryList(), d.ExcludeDirectoriesLst);
    EXPECT_TRUE(d.MarkerOf(d.SearchDirectoriesLst)->pixmap().isNull());
    d.DirectoryEdt->setText("\\Music\\");
    // Adding with subdirectories lists "\Music\*"; the plain Add of the same directory finds that
    // entry and adds nothing.
    d.AddDirectoriesSubsBtn->click();
    d.AddDirectoriesBtn->click(); // the marked form is listed: nothing more
    EXPECT_EQ(Entries(d.ExcludeDirectoriesLst), QStringList({"\\Music\\*"}));
    EXPECT_TRUE(d.ToggleSubdirectoriesBtn->isEnabled());
    // Toggle removes the "*" and Remove deletes the entry, disabling itself once the list is
    // empty.
    d.ToggleSubdirectoriesBtn->click();
    EXPECT_EQ(Entries(d.ExcludeDirectoriesLst), QStringList({"\\Music\\"}));
    d.RemoveDirectoriesBtn->click();
    EXPECT_TRUE(Entries(d.ExcludeDirectoriesLst).isEmpty());
    EXPECT_FALSE(d.RemoveDirectoriesBtn->isEnabled());
    // Insert in the directory text adds with subdirectories.
    d.DirectoryEdt->setText("\\Data\\");
    QTest::keyClick(d.DirectoryEdt, Qt::Key_Insert);
    EXPECT_EQ(Entries(d.ExcludeDirectoriesLst), QStringList({"\\Data\\*"}));

    // Masks: from the text, and from the selected rows of the file list.
    d.PageCtl->setCurrentIndex(1);
    d.ListClicked(d.ExcludeFilesLst);
    d.FileEdt->setText("Report.TXT");
    // A type mask is built from the name's extension in lower case: "Report.TXT" gives "*.txt".
    d.AddFilesTypeBtn->click();
    d.FileLvw->setFocus();
    d.FileLvw->selectAll();
    // With the file list focused and all rows selected, Add takes the rows' names rather than the
    // text.
    d.AddFilesBtn->click();
    EXPECT_EQ(Entries(d.ExcludeFilesLst), QStringList({"*.txt", "A.doc", "b.txt", "c.txt"}));
    // Delete works as Remove.
    Select(d.ExcludeFilesLst, {"*.txt"});
    QTest::keyClick(d.ExcludeFilesLst, Qt::Key_Delete);
    EXPECT_EQ(Entries(d.ExcludeFilesLst), QStringList({"A.doc", "b.txt", "c.txt"}));
}

TEST_F(SourceDialog, DropsMoveBetweenListsAndTheFormDeletes)
{
    Parameters.SearchDirectories = ListOf({"\\Data\\*", "\\Music\\"});
    Parameters.ExcludeDirectories = ListOf({"\\Data\\"});
    Parameters.CompareFiles = ListOf({"*.doc", "*.txt"});
    Parameters.ExcludeFiles = ListOf({"*.txt"});
    TSourceDlg d;
    d.show();
    // Nothing selected: no drag is taken.
    EXPECT_FALSE(d.AcceptsDrop(d.ExcludeDirectoriesLst, d.SearchDirectoriesLst));
    Select(d.SearchDirectoriesLst, {"\\Data\\*", "\\Music\\"});
    // A mask list does not take entries from a directory list.
    EXPECT_FALSE(d.AcceptsDrop(d.CompareFilesLst, d.SearchDirectoriesLst));
    // Dropping moves the entries, the last argument being the Shift state. Exclude ends with one
    // "\Data\" and "\Music\", so the moved "\Data\*" is not listed beside the existing "\Data\".
    // The target becomes the active list.
    d.DropOnList(d.ExcludeDirectoriesLst, d.SearchDirectoriesLst, false);
    EXPECT_TRUE(Entries(d.SearchDirectoriesLst).isEmpty());
    EXPECT_EQ(Entries(d.ExcludeDirectoriesLst), QStringList({"\\Data\\", "\\Music\\"}));
    EXPECT_EQ(d.ActiveDirectoryList(), d.ExcludeDirectoriesLst);

    Select(d.CompareFilesLst, {"*.doc", "*.txt"});
    // "*.txt" was already in Exclude and is listed once after the move.
    d.DropOnList(d.ExcludeFilesLst, d.CompareFilesLst, false);
    EXPECT_EQ(Entries(d.ExcludeFilesLst), QStringList({"*.doc", "*.txt"}));
    EXPECT_TRUE(Entries(d.CompareFilesLst).isEmpty());

    // File rows: as types, or by name with Shift.
    d.FileLvw->selectAll();
    // Without Shift the file rows become their types, already in the list here; with Shift they go
    // in by name.
    d.DropOnList(d.CompareFilesLst, d.FileLvw, false);
    EXPECT_EQ(Entries(d.CompareFilesLst), QStringList({"*.doc", "*.txt"}));
    d.DropOnList(d.DeleteFilesLst, d.FileLvw, true);
    EXPECT_EQ(Entries(d.DeleteFilesLst), QStringList({"A.doc", "b.txt", "c.txt"}));
    // The tree's directory: with subdirectories, or without when Shift is held.
    d.DirectoryTvw->SetSelection("\\Data\\Sub\\");
    d.DropOnList(d.SearchDirectoriesLst, d.DirectoryTvw, false);
    d.DirectoryTvw->SetSelection("\\Music\\");
    d.DropOnList(d.SearchDirectoriesLst, d.DirectoryTvw, true);
    EXPECT_EQ(Entries(d.SearchDirectoriesLst), QStringList({"\\Data\\Sub\\*", "\\Music\\"}));

    Select(d.ExcludeFilesLst, {"*.doc"});
    // Entries dragged from a list onto the form are deleted, whereas file-list rows are not taken
    // there.
    EXPECT_TRUE(d.FormAcceptsDrop(d.ExcludeFilesLst));
    EXPECT_FALSE(d.FormAcceptsDrop(d.FileLvw));
    d.DropOnForm(d.ExcludeFilesLst);
    EXPECT_EQ(Entries(d.ExcludeFilesLst), QStringList({"*.txt"}));
}

TEST_F(SourceDialog, OkChecksTheDriveAndAsksForEmptyLists)
{
    // Drive and Directory are typed before OK, with an empty search list. DirectoryAnswer and
    // FilesAnswer answer the empty-directories and empty-files questions. CompareEmpty starts the
    // compare list empty. Search is the expected search list and AskedFor the question windows in
    // order. YesEnabled tells whether Yes was enabled in the directory question. "1:" fails the
    // drive check before any question. "d" passes and is stored as "D:". All keeps "\Data\*" and
    // Yes stores "\Data\". No or a closed window keeps the dialog open. A wildcard directory is
    // offered with Yes disabled.
    const struct
    {
        const char* Drive;
        const char* Directory; // with an empty search list
        int DirectoryAnswer;   // 0: the window closed otherwise
        bool CompareEmpty;
        int FilesAnswer;
        bool Accepted;
        QStringList Search;
        QStringList AskedFor; // the question windows shown
        bool YesEnabled;
    } cases[] = {
        {"1:", "\\Data\\*", mrAll, false, 0, false, {}, {}, true},
        {"d", "\\Data\\*", mrAll, false, 0, true, {"\\Data\\*"}, {"TEmptyDirectoriesDlg"}, true},
        {"D:", "\\Data\\*", mrYes, false, 0, true, {"\\Data\\"}, {"TEmptyDirectoriesDlg"}, true},
        {"D:", "\\Data\\*", mrNo, false, 0, false, {}, {"TEmptyDirectoriesDlg"}, true},
        {"D:", "\\Data\\*", 0, false, 0, false, {}, {"TEmptyDirectoriesDlg"}, true},
        {"D:", "\\Da*ta\\", mrAll, false, 0, true, {"\\Da*ta\\"}, {"TEmptyDirectoriesDlg"}, false},
        {"D:",
         "\\Data\\",
         mrAll,
         true,
         mrYes,
         true,
         {"\\Data\\*"},
         {"TEmptyDirectoriesDlg", "TEmptyFilesDlg"},
         true},
        {"D:",
         "\\Data\\",
         mrAll,
         true,
         mrNo,
         false,
         {"\\Data\\*"},
         {"TEmptyDirectoriesDlg", "TEmptyFilesDlg"},
         true},
        {"D:",
         "\\Data\\",
         mrAll,
         true,
         0,
         false,
         {"\\Data\\*"},
         {"TEmptyDirectoriesDlg", "TEmptyFilesDlg"},
         true},
    };
    for (const auto& c : cases) {
        Parameters.SearchDirectories.Clear();
        Parameters.CompareFiles = ListOf(c.CompareEmpty ? QStringList() : QStringList({"*.*"}));
        Parameters.ExcludeFiles = ListOf({"*.tmp"});
        Parameters.IsDirty = false;
        Questions.clear();
        Ui.Boxes.clear();
        QString offered;
        bool yesEnabled = true;
        // Reads the offered directory and the Yes state from the directory question; every other
        // window is the files question.
        Answer = [&](QDialog& q) {
            if (auto* dirs = qobject_cast<TEmptyDirectoriesDlg*>(&q)) {
                offered = dirs->DirectoryLbl->text();
                yesEnabled = dirs->YesBtn->isEnabled();
                return c.DirectoryAnswer;
            }
            return c.FilesAnswer;
        };
        TSourceDlg d;
        d.show();
        d.DriveEdt->setText(QLatin1String(c.Drive));
        d.DirectoryEdt->setText(QLatin1String(c.Directory));
        d.OKBtn->click();
        // The drive and directory label each failure, since the cases share drives.
        const QString label = QLatin1String(c.Drive) + " " + QLatin1String(c.Directory);
        EXPECT_EQ(d.result() == QDialog::Accepted, c.Accepted) << label.toStdString();
        EXPECT_EQ(Questions, c.AskedFor) << label.toStdString();
        EXPECT_EQ(Parameters.IsDirty, c.Accepted) << label.toStdString();
        if (!c.AskedFor.isEmpty()) {
            EXPECT_EQ(yesEnabled, c.YesEnabled) << label.toStdString();
            // The question offers the directory without a trailing "*": "\Data\*" is shown as
            // "\Data\".
            EXPECT_EQ(offered, QString(c.Directory).endsWith("\\*") ? QString(c.Directory).chopped(1)
                                                                    : QString(c.Directory));
        }
        // Once accepted, the profile holds the dialog's lists: "*.*" added by a Yes to the files
        // question, or kept from the start, and the exclude list unchanged.
        if (c.Accepted) {
            EXPECT_EQ(Parameters.SearchDirectories.ToStringList(), c.Search) << label.toStdString();
            EXPECT_EQ(Parameters.SrcDrive, "D:");
            EXPECT_EQ(Parameters.CompareFiles.ToStringList(), QStringList({"*.*"}));
            EXPECT_EQ(Parameters.ExcludeFiles.ToStringList(), QStringList({"*.tmp"}));
        } else {
            // When the dialog stays open, an answered directory question has already put the entry
            // in the list widget, but the profile's search list stays empty.
            EXPECT_EQ(Entries(d.SearchDirectoriesLst), c.Search) << label.toStdString();
            EXPECT_TRUE(Parameters.SearchDirectories.IsEmpty());
        }
        // Of all cases only "1:" is a bad drive: it alone marks the drive field and shows the
        // MISSINGSPECS box.
        const bool badDrive = QLatin1String(c.Drive) == QLatin1String("1:");
        EXPECT_EQ(FieldMarked(d.DriveEdt), badDrive);
        EXPECT_EQ(Ui.BoxIds(), badDrive ? QStringList({"MISSINGSPECS"}) : QStringList());
    }
}

TEST_F(SourceDialog, CancelChangesNothingAndAVariableDrivePasses)
{
    // A drive given as a variable is taken as it is on OK and marks the profile dirty.
    Parameters.SrcDrive = "%NEROLT_DRIVE%";
    cSourceFields before;
    before.Take(Parameters);
    {
        TSourceDlg d;
        d.show();
        d.DriveEdt->setText("E:");
        d.AddDirectoriesSubsBtn->click();
        // Cancel after changing the drive and adding a directory must leave every saved source
        // field equal to before.
        d.CancelBtn->click();
    }
    cSourceFields after;
    after.Take(Parameters);
    EXPECT_TRUE(after == before);
    TSourceDlg d;
    d.show();
    d.OKBtn->click();
    EXPECT_EQ(d.result(), QDialog::Accepted);
    EXPECT_EQ(Parameters.SrcDrive, "%NEROLT_DRIVE%");
    EXPECT_TRUE(Parameters.IsDirty);
}

TEST_F(SourceDialog, IdentifyShowsOneWindowPerExtensionAndKeepsTheRunRows)
{
    QStringList extensions;
    QStringList files;
    Answer = [&](QDialog& q) {
        // A reference dynamic_cast throws for any other window class, so each window must be a
        // link window shown for information only.
        auto& link = dynamic_cast<TShowLinkDlg&>(q);
        EXPECT_TRUE(link.InfoOnly);
        extensions << link.pc->Ext;
        files << CandidatePathOf(*link.pc);
        return int(mrOk);
    };
    TSourceDlg d;
    d.show();
    d.FileLvw->selectAll();
    d.IdentifyItmClick();
    EXPECT_EQ(extensions, QStringList({".doc", ".txt"}));
    // From the last selected row to the first: the last file of an extension is the one shown.
    EXPECT_EQ(files, QStringList({"D:\\Data\\A.doc", "D:\\Data\\c.txt"}));
    // Identifying leaves the run drive and run directories as the fixture set them.
    EXPECT_EQ(Parameters.SrcDrive0, "E:");
    EXPECT_EQ(Parameters.SrcDirectories.ToStringList(), QStringList({"\\Run\\"}));
}

TEST_F(SourceDialog, OpenAndShowDirectoryGoToTheDesktop)
{
    RecordingLauncher launcher;
    TSourceDlg d;
    d.show();
    d.FileLvw->selectAll();
    d.OpenItmClick();
    // One open per selected file, each given as a path with forward slashes.
    EXPECT_EQ(launcher.Opens.size(), 3);
    EXPECT_TRUE(launcher.Opens.value(0).endsWith("/Data/A.doc")) << launcher.Opens.value(0).toStdString();
    // Both "Show directory in file manager" items show the folder with the directory program.
    d.ShowFilesItmClick();
    d.ShowItmClick();
    // Each Show item adds one open or one start, depending on how the directory program runs, so
    // the sum counts both.
    EXPECT_EQ(launcher.Opens.size() + qsizetype(launcher.Starts.size()), 5);
    EXPECT_TRUE(Ui.Boxes.empty());
}

TEST(SourceQuestions, TextsAndDefaultButtons)
{
    TEmptyDirectoriesDlg dirs;
    EXPECT_TRUE(dirs.AllBtn->isDefault());
    EXPECT_EQ(dirs.AllBtn->text(), "Yes, with subdirectories");
    TEmptyFilesDlg files;
    EXPECT_TRUE(files.YesBtn->isDefault());
    EXPECT_EQ(files.QuestionLbl->text(),
              "Do you want to add *.*, i.e. all files, to the list of files to be compared?");
    // A label text with "&" and markup is set only for the screenshot.
    dirs.DirectoryLbl->setText("\\A & <b>B</b>\\");
    if (const QByteArray dir = qgetenv("NEROLT_SCREENSHOTS"); !dir.isEmpty()) {
        dirs.grab().save(QString::fromLocal8Bit(dir) + "/EmptyDirectoriesDlg.png");
        files.grab().save(QString::fromLocal8Bit(dir) + "/EmptyFilesDlg.png");
    }
}
} // namespace

namespace {
// A folder or an empty file made under its exact bytes.
void MakeRaw(const TempTree& tree, const QByteArray& relative, bool folder)
{
    // The raw bytes are joined to the encoded root so the name reaches the disk exactly as given;
    // a failed ASSERT returns only from this helper.
    const QByteArray path = QFile::encodeName(tree.Root()) + '/' + relative;
    if (folder) {
        ASSERT_EQ(::mkdir(path.constData(), 0755), 0) << relative.constData();
        return;
    }
    const int fd = ::open(path.constData(), O_CREAT | O_WRONLY, 0644);
    ASSERT_GE(fd, 0) << relative.constData();
    ::close(fd);
}
} // namespace

// Names with characters a Windows name cannot hold, or a byte that is not UTF-8, show and read as they
// are on disk in the tree, the file list and the lists; a file without an extension has no type. The
// lists keep the program's own form, which is what the profile stores.
TEST_F(SourceDialog, NamesShowAsTheyAreOnDisk)
{
    // Model forms of two folders' names, as the tree holds them; the table below pairs each with
    // the text shown.
    const QString caf = QStringLiteral("caf") + QChar(0xF0E9);
    const QString xy = QStringLiteral("x") + QChar(0xF03A) + u'y' + QChar(0xF03F);
    MakeRaw(Tree, "Data/x:y?", true);
    MakeRaw(Tree, "Data/caf\xe9", true);
    // README has no extension, so its type column is expected empty; rows are compared as
    // "name|type".
    for (const QByteArray file : {"Data/caf\xe9.txt", "Data/README", "Data/R:sum?.txt"})
        MakeRaw(Tree, file, false);
    const QString entry = QStringLiteral("\\Data\\") + caf + QStringLiteral("\\*");
    Parameters.SearchDirectories = ListOf({QStringLiteral("\\Data\\"), entry});
    TSourceDlg d;
    d.show();

    const struct
    {
        QString Model;
        const char* Shown;
    } folders[] = {{xy, "x:y?"}, {caf, "caf\\xe9"}};
    for (const auto& folder : folders) {
        // Selection is by model form, while the tree's current item must show the on-disk name as
        // listed in the table.
        d.DirectoryTvw->SetSelection(QStringLiteral("\\Data\\") + folder.Model + u'\\');
        EXPECT_EQ(d.DirectoryTvw->currentIndex().data().toString(), QString::fromUtf8(folder.Shown));
    }
    d.DirectoryTvw->SetSelection(QStringLiteral("\\Data\\"));

    QStringList rows;
    for (int row = 0; row < d.FileModel->rowCount(); ++row)
        rows << d.FileModel->index(row, fcName).data().toString() + u'|' +
                    d.FileModel->index(row, fcName + 1).data().toString();
    for (const char* shown : {"caf\\xe9|.txt", "README|", "R:sum?|.txt"})
        EXPECT_TRUE(rows.contains(QString::fromUtf8(shown))) << shown << " in " << rows.join(u' ').toStdString();

    // The list keeps the model form. The delegate's display text and the accessible name of row 1
    // both give the shown form, so screen readers read what is seen.
    QListWidget* list = d.SearchDirectoriesLst;
    ASSERT_EQ(Entries(list), QStringList({QStringLiteral("\\Data\\"), entry}));
    const auto* delegate = qobject_cast<QStyledItemDelegate*>(list->itemDelegate());
    ASSERT_NE(delegate, nullptr);
    EXPECT_EQ(delegate->displayText(list->item(1)->text(), QLocale()), "\\Data\\caf\\xe9\\*");
    QAccessibleInterface* spoken = QAccessible::queryAccessibleInterface(list);
    ASSERT_NE(spoken, nullptr);
    ASSERT_NE(spoken->tableInterface(), nullptr);
    EXPECT_EQ(spoken->tableInterface()->cellAt(1, 0)->text(QAccessible::Name), "\\Data\\caf\\xe9\\*");
}

TEST_F(SourceDialog, SelectedNamesShowAsOnDiskAndAreStoredUnchanged)
{
    const struct
    {
        // Disk is the raw name, Model its form in the lists and profile, Shown the text in the
        // field. Typed tells whether typing Shown finds the same name again. README's model form
        // ends in a dot.
        QByteArray Disk;
        QString Model;
        const char* Shown;
        // Typed as shown into a field that showed another name, the text finds the name ('?' typed
        // stays a wildcard; "\xe9" typed is a backslash and "xe9", as in a folder called "xfce4").
        bool Typed;
    } folders[] = {{"x:y", QStringLiteral("x\uF03Ay"), "x:y", true},
                   {"wh?", QStringLiteral("wh\uF03F"), "wh?", false},
                   {"caf\xe9", QStringLiteral("caf\uF0E9"), "caf\\xe9", false},
                   {"trail ", QStringLiteral("trail\uF020"), "trail ", true}},
      files[] = {{"R?sum?.txt", QStringLiteral("R\uF03Fsum\uF03F.txt"), "R?sum?.txt", false},
                 {"caf\xe9.txt", QStringLiteral("caf\uF0E9.txt"), "caf\\xe9.txt", true},
                 {"README", QStringLiteral("README."), "README", false}};
    for (const auto& folder : folders)
        MakeRaw(Tree, "Data/" + folder.Disk, true);
    for (const auto& file : files)
        MakeRaw(Tree, "Data/" + file.Disk, false);
    TSourceDlg d;
    d.show();

    // The fixture's entries stay; the lists sort what they hold.
    QStringList directories = Parameters.SearchDirectories.ToStringList();
    for (const auto& folder : folders) {
        const QString model = QStringLiteral("\\Data\\") + folder.Model + u'\\';
        const QString shown = QStringLiteral("\\Data\\") + QString::fromUtf8(folder.Shown) + u'\\';
        d.DirectoryTvw->SetSelection(model);
        EXPECT_EQ(d.DirectoryEdt->text(), shown);
        d.AddDirectoriesBtn->click();
        directories << model;
        if (folder.Typed) {
            // Selecting the root first makes the field show another name, so typing Shown and Show
            // must find the folder again by its model form.
            d.DirectoryTvw->SetSelection(QStringLiteral("\\"));
            d.DirectoryEdt->setText(shown);
            d.ShowDirectoryBtn->click();
            EXPECT_EQ(d.DirectoryTvw->Selection(), model) << folder.Shown;
        }
    }

    d.DirectoryTvw->SetSelection(QStringLiteral("\\Data\\"));
    d.PageCtl->setCurrentIndex(1);
    QStringList masks = Parameters.CompareFiles.ToStringList();
    for (const auto& file : files) {
        int row = 0;
        // Rows are found by model form, since names are not unique once shown.
        while (row < d.FileModel->rowCount() &&
               d.FileModel->Item(row).Filen + d.FileModel->Item(row).Ext != file.Model)
            ++row;
        ASSERT_LT(row, d.FileModel->rowCount()) << file.Shown;
        d.FileLvw->setCurrentIndex(d.FileModel->index(row, fcName));
        EXPECT_EQ(d.FileEdt->text(), QString::fromUtf8(file.Shown));
        emit d.FileEdt->textEdited(d.FileEdt->text()); // Add takes the text, not the rows
        d.AddFilesBtn->click();
        masks << file.Model;
        if (file.Typed) {
            d.FileEdt->setText(QString::fromUtf8(file.Shown));
            // The text typed as shown is stored back in its model form.
            EXPECT_EQ(d.FileEdt->Stored(), file.Model);
        }
    }

    d.OKBtn->click();
    ASSERT_EQ(d.result(), QDialog::Accepted);
    // The lists sort what they hold, so comparing sorted copies checks only that the stored
    // strings are the model forms, unchanged.
    const auto sorted = [](QStringList list) {
        list.sort();
        return list;
    };
    EXPECT_EQ(sorted(Parameters.SearchDirectories.ToStringList()), sorted(directories));
    EXPECT_EQ(sorted(Parameters.CompareFiles.ToStringList()), sorted(masks));
}
