// Saves pictures of the program's windows into a folder, to look at them as a user would: the main
// window with its sections open, the preview list at three widths, the Source dialog with names that
// carry accents, the later pages of the profile options, the program options, the application picker,
// the log dialogs, and the keyboard focus in the main window, the print dialog, Express Setup and the
// scheduler. Run it through scripts/screenshots.

#include "app/ui/ClickLabel.h"
#include "app/ui/LogDlg.h"
#include "app/ui/LogEmailDlg.h"
#include "app/ui/Main.h"
#include "app/ui/SchedulerDlg.h"
#include "app/ui/SimpleImageButton.h"
#include "config/ui/AppsDlg.h"
#include "config/ui/DirectoryTree.h"
#include "config/ui/ExpressSetupDlg.h"
#include "config/ui/OptionsDlg.h"
#include "config/ui/ProgrammDlg.h"
#include "config/ui/SourceDlg.h"
#include "engine/run/RunPrepare.h"
#include "engine/scan/ScanRun.h"
#include "model/Global.h"
#include "model/RunModel.h"
#include "model/ui/AccessibleNames.h"
#include "preview/ui/Hardcopy.h"
#include "preview/ui/List.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QTextStream>

#include <cstdio>

namespace {
QString Folder;

void Save(QWidget& window, const QString& name)
{
    if (!window.isVisible()) {
        window.show();
        (void)QTest::qWaitForWindowExposed(&window);
    }
    QTest::qWait(200);
    const QString file = QDir(Folder).filePath(name + QStringLiteral(".png"));
    if (!window.grab().save(file))
        std::fprintf(stderr, "cannot write %s\n", qPrintable(file));
    else
        std::printf("%s\n", qPrintable(file));
}

// A native folder as a directory row of drive C: ("/a/b" is "\a\b\").
QString Row(const QString& native)
{
    QString row = QDir::cleanPath(native) + QLatin1Char('/');
    return row.replace(QLatin1Char('/'), QLatin1Char('\\'));
}

cFileInfo Side(std::int64_t size)
{
    cFileInfo i;
    i.LastWriteTime = 133'485'768'000'000'000ULL;
    i.Size = size;
    return i;
}

void MainWindow()
{
    TMainFrm window;
    for (int s = 0; s < 4; ++s)
        window.ExpandSection(TMainFrm::cSection(s));
    Save(window, QStringLiteral("MainFrm"));
}

void Preview()
{
    cParameters& p = Parameters;
    p.ProfileName = QStringLiteral("C:\\Profiles\\Backup.nrp");
    p.ThisTouchSrc = p.ThisTouchDest = true;
    p.ThisSortMode = smPath;
    p.ThisOneLineFiles = false;
    p.Preview.SetDefaults();
    p.Preview.pOpenFolders = true;
    p.SrcDirectories.Clear();
    p.DestDirectories.Clear();
    p.SrcDirectories.AddStrings(
        QStringList{QStringLiteral("\\Ärger\\"), QStringLiteral("\\Ärger\\Übersicht\\")});
    p.DestDirectories.AddStrings(
        QStringList{QStringLiteral("\\Ärger\\"), QStringLiteral("\\Ärger\\Übersicht\\")});
    p.SrcDrive0 = QStringLiteral("D:");
    p.DestDrive0 = QStringLiteral("E:");
    p.SrcFree = p.DestFree = 123'456'789'012;
    Candidates = std::make_unique<cEraseList<cCandidate>>();
    Folders = std::make_unique<cEraseList<cFolder>>();
    for (int i = 0; i < 1234; ++i) {
        const QString name = QStringLiteral("Übersicht %1").arg(i);
        Candidates->Add(std::make_unique<cCandidate>(i % 2, name, QStringLiteral(".txt"), Side(1000 + i),
                                                     cFileInfo(), cfForward | cfContents));
        Candidates->Add(
            std::make_unique<cCandidate>(i % 2, name, QStringLiteral(".doc"), cFileInfo(), Side(20), cfSkip));
        if (i % 3 == 0)
            Candidates->Add(std::make_unique<cCandidate>(i % 2, name, QStringLiteral(".ÄÖÜ"), Side(5),
                                                         Side(6), cfDelete));
    }
    SortCandidates();
    BuildFolders();
    TListDlg dlg;
    for (int width : {1024, 1500, 2000}) {
        dlg.resize(width * dlg.logicalDpiX() / 96, 600);
        Save(dlg, QStringLiteral("ListDlg-%1").arg(width));
    }
    {
        // The print dialog in black and white, a shade stepped down from the keyboard.
        THardcopyDlg print(&dlg, &dlg);
        if (print.InColorChk->isChecked())
            print.InColorChk->click();
        print.show();
        QApplication::setActiveWindow(&print);
        (void)QTest::qWaitForWindowActive(&print);
        print.Block1Pnl->setFocus(Qt::TabFocusReason);
        QTest::keyClick(print.Block1Pnl, Qt::Key_Down);
        Save(print, QStringLiteral("Focus-HardcopyDlg"));
    }
    Candidates.reset();
    Folders.reset();
}

void Source(const QString& tree)
{
    for (const char* name : {"Übersicht.txt", "Ärger.doc", "Öl und Ähnliches.pdf", "ÉÈÊ.txt", "plain.txt"}) {
        QFile file(QDir(tree).filePath(QString::fromUtf8(name)));
        if (file.open(QIODevice::WriteOnly))
            file.write("x");
    }
    Parameters.InitProfile();
    Parameters.SrcDrive = QStringLiteral("C:");
    Parameters.SrcDirectories.Clear();
    Parameters.SrcDirectories.Add(Row(tree));
    TSourceDlg dlg;
    Save(dlg, QStringLiteral("SourceDlg"));
}

void Options()
{
    Parameters.InitProfile();
    Parameters.BeforeExecs.Add(QStringLiteral("C:\\tools\\prepare?--quick"));
    Parameters.BeforeExecs.AddObject(QString(), 5);
    Parameters.DirAes = true;
    Parameters.DirAesKey = QString(32, u'k');
    TOptionsDlg dlg;
    dlg.show();
    for (int page : {8, 9, 10, 11, 16}) {
        dlg.SelectPage(page);
        Save(dlg, QStringLiteral("OptionsDlg-%1").arg(page));
    }
}
// The focus as the keyboard leaves it: on a picture button and on a section heading of the main window,
// on a ticked and selected folder of Express Setup's source tree, on the scheduler's clock while a
// time is typed.
void Focus(const QString& tree)
{
    const auto activate = [](QWidget& window) {
        window.show();
        QApplication::setActiveWindow(&window);
        (void)QTest::qWaitForWindowActive(&window);
    };
    {
        TMainFrm window;
        window.ExpandSection(TMainFrm::scInfo);
        activate(window);
        window.GoBtn->setFocus(Qt::TabFocusReason);
        Save(window, QStringLiteral("Focus-MainFrm-Go"));
        window.Sections[TMainFrm::scTop12].Heading->setFocus(Qt::TabFocusReason);
        Save(window, QStringLiteral("Focus-MainFrm-Heading"));
        // Tab from the Automation heading to its first switch, Space switches it.
        window.ExpandSection(TMainFrm::scAutomation);
        window.Sections[TMainFrm::scAutomation].Heading->setFocus(Qt::TabFocusReason);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
        Save(window, QStringLiteral("Focus-MainFrm-Switch"));
    }
    {
        // The page list moved with the arrow keys shows its page.
        Parameters.InitProfile();
        TOptionsDlg dlg;
        activate(dlg);
        dlg.SelectLst->setFocus(Qt::TabFocusReason);
        QTest::keyClick(dlg.SelectLst, Qt::Key_Down);
        Save(dlg, QStringLiteral("Focus-OptionsDlg-Down"));
    }
    {
        QDir(tree).mkpath(QStringLiteral("Documents/Letters"));
        QDir(tree).mkpath(QStringLiteral("Pictures"));
        Parameters.InitProfile();
        Parameters.SrcDrive = QStringLiteral("C:");
        Parameters.SearchDirectories.Clear();
        Parameters.SearchDirectories.Add(Row(tree + QStringLiteral("/Documents")) + QLatin1Char('*'));
        TExpressSetupDlg dlg;
        activate(dlg);
        dlg.SrcDirectoryTvw->TDirectoryTree::SetSelection(Row(tree + QStringLiteral("/Documents")));
        dlg.SrcDirectoryTvw->setFocus(Qt::TabFocusReason);
        Save(dlg, QStringLiteral("Focus-ExpressSetupDlg"));
    }
    {
        Parameters.FileType = ftProfile;
        Parameters.Scheduleds.Clear();
        Parameters.Scheduleds.AddObject(QString(), qint64(0x7C000000u | 570u));
        Parameters.Scheduleds.AddObject(QString(), qint64(0x03000000u | 1080u));
        TSchedulerDlg dlg;
        activate(dlg);
        dlg.ListBox->setCurrentRow(0);
        dlg.ClockLst->setFocus(Qt::TabFocusReason);
        QTest::keyClicks(dlg.ClockLst, QStringLiteral("07"));
        Save(dlg, QStringLiteral("Focus-SchedulerDlg"));
        // Plus, then 1 and 3: the new entry runs on Monday and Wednesday.
        dlg.PlusBtn->setFocus(Qt::TabFocusReason);
        QTest::keyClick(dlg.PlusBtn, Qt::Key_Space);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_1);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_3);
        Save(dlg, QStringLiteral("Focus-SchedulerDlg-Plus"));
        Parameters.Scheduleds.Clear();
    }
}
// The smaller dialogs whose fields the keyboard and screen readers reach.
void Dialogs()
{
    Parameters.InitProfile();
    Parameters.Programm.pShowTwo = true;
    {
        TProgrammDlg dlg;
        Save(dlg, QStringLiteral("ProgrammDlg"));
    }
    {
        QComboBox app;
        app.setEditable(true);
        TAppsDlg dlg(&app);
        Save(dlg, QStringLiteral("AppsDlg"));
    }
    {
        TLogDlg dlg;
        Save(dlg, QStringLiteral("LogDlg"));
    }
    {
        TLogEmailDlg dlg;
        Save(dlg, QStringLiteral("LogEmailDlg"));
    }
}
} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    InstallControlNaming(app);
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    if (argc < 2) {
        std::fprintf(stderr, "usage: nerolt_screenshots FOLDER\n");
        return 2;
    }
    Folder = QString::fromLocal8Bit(argv[1]);
    QDir().mkpath(Folder);
    // Settings and files of this session stay in a folder of their own.
    QTemporaryDir home;
    qputenv("XDG_CONFIG_HOME", home.filePath(QStringLiteral("config")).toLocal8Bit());
    qputenv("XDG_DATA_HOME", home.filePath(QStringLiteral("data")).toLocal8Bit());
    QDir().mkpath(home.filePath(QStringLiteral("tree")));
    MainWindow();
    Preview();
    Source(home.filePath(QStringLiteral("tree")));
    Options();
    Dialogs();
    Focus(home.filePath(QStringLiteral("tree")));
    return 0;
}
