// Builds what the manual takes from the program itself:
//   nerolt_manual_tool topics FILE      every help topic the program can ask for, with its heading
//   nerolt_manual_tool pictures FOLDER  pictures of the program's own windows, one PDF page each
// The pictures are made offscreen from the windows as they are built, so they never go stale.

#include "app/Startup.h"
#include "app/ui/ConfigurationDialogs.h"
#include "app/ui/Main.h"
#include "config/ui/ExpressSetupDlg.h"
#include "config/ui/OptionsDlg.h"
#include "engine/run/RunPrepare.h"
#include "engine/scan/ScanRun.h"
#include "engine/ui/SummaryDlg.h"
#include "model/Global.h"
#include "model/HelpTopics.h"
#include "model/RunModel.h"
#include "platform/DriveTable.h"
#include "platform/Folders.h"
#include "platform/MountTable.h"
#include "preview/ui/List.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLocale>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <QTextStream>
#include <QTimer>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

int WriteTopics(const QString& fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        std::fprintf(stderr, "Cannot write %s\n", qPrintable(fileName));
        return 1;
    }
    QTextStream out(&file);
    for (const QString& topic : AllHelpTopics())
        out << topic << '\t' << HelpTopicTitle(topic) << '\n';
    return 0;
}

// One picture: the window as it is drawn, on a PDF page of the window's size (96 pixels per inch).
bool SavePicture(QWidget& window, const QString& folder, const QString& name)
{
    window.show();
    for (int i = 0; i < 5; ++i)
        QApplication::processEvents();
    const QPixmap pixmap = window.grab();
    window.hide();
    if (pixmap.isNull())
        return false;
    QPdfWriter writer(folder + '/' + name + ".pdf");
    writer.setCreator(QStringLiteral("Nerolt 7"));
    writer.setResolution(96);
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    writer.setPageSize(QPageSize(QSizeF(pixmap.width() * 0.75, pixmap.height() * 0.75), QPageSize::Point));
    QPainter painter;
    if (!painter.begin(&writer))
        return false;
    painter.drawPixmap(QRect(0, 0, writer.width(), writer.height()), pixmap);
    return painter.end();
}

cFileInfo Side(std::int64_t size, std::uint64_t time)
{
    cFileInfo i;
    i.LastWriteTime = time;
    i.Size = size;
    return i;
}

// A run of a small backup, for the preview list.
void FillSampleRun()
{
    cParameters& p = Parameters;
    p.ProfileName = QStringLiteral("C:\\home\\ann\\Backup.nrp");
    p.ThisTouchSrc = p.ThisTouchDest = true;
    p.ThisSortMode = smPath;
    p.Preview.SetDefaults();
    p.Preview.pOpenFolders = true;
    p.SrcDirectories.Clear();
    p.DestDirectories.Clear();
    p.SrcDirectories.AddStrings(QStringList{R"(\home\ann\Documents\)", R"(\home\ann\Documents\Letters\)"});
    p.DestDirectories.AddStrings(QStringList{R"(\Backup\Documents\)", R"(\Backup\Documents\Letters\)"});
    p.SrcDrive0 = QStringLiteral("C:");
    p.DestDrive0 = QStringLiteral("E:");
    p.SrcFree = p.DestFree = -1;
    Candidates = std::make_unique<cEraseList<cCandidate>>();
    Folders = std::make_unique<cEraseList<cFolder>>();
    const std::uint64_t jan = 133'485'768'000'000'000ULL;
    const std::uint64_t day = 864'000'000'000ULL;
    const cFileInfo none;
    auto add = [&](int dir, const char* name, const char* ext, cFileInfo src, cFileInfo dest, std::uint16_t f) {
        Candidates->Add(std::make_unique<cCandidate>(dir, QLatin1String(name), QLatin1String(ext), src, dest, f));
    };
    add(0, "Budget", ".ods", Side(48'213, jan + 3 * day), Side(47'990, jan), cfForward | cfContents);
    add(0, "Holiday plans", ".odt", Side(20'480, jan + day), none, cfForward | cfContents);
    add(0, "Old notes", ".txt", none, Side(1'024, jan - 40 * day), cfDelete);
    add(0, "Recipes", ".pdf", Side(310'118, jan), Side(310'118, jan - 2 * day), cfSkip);
    add(1, "Bank", ".odt", Side(12'800, jan + 2 * day), Side(12'800, jan), cfForward | cfContents);
    add(1, "Landlord", ".odt", Side(9'216, jan), Side(9'728, jan + 5 * day), cfBackward | cfContents);
    SortCandidates();
    BuildFolders();
}

// A fixed example of a user's folders, so that the pictures are the same wherever the manual is built:
// the building machine's own folders never show. D: holds the user's data, E: a backup medium.
bool MakeExampleTree(const QString& root)
{
    const char* const folders[] = {
        "data/Documents/Letters", "data/Documents/Taxes", "data/Music/Jazz", "data/Pictures/2025",
        "data/Pictures/Holidays", "data/Projects/Garden", "data/Videos", "backup/Backup",
    };
    for (const char* f : folders)
        if (!QDir().mkpath(root + '/' + QLatin1String(f)))
            return false;
    return true;
}

int MakePictures(const QString& folder)
{
    if (!QDir().mkpath(folder)) {
        std::fprintf(stderr, "Cannot create %s\n", qPrintable(folder));
        return 1;
    }
    // The program as if started without a file: the tool's own arguments are no file to open.
    SetProgramInvocation(QCoreApplication::applicationFilePath(), {});
    // Messages go to the silent port (the preset answers): nobody is there to answer a box.
    StartUpSettings();
    RegisterConfigurationDialogs();
    QTemporaryDir example;
    if (!example.isValid() || !MakeExampleTree(example.path())) {
        std::fprintf(stderr, "Cannot create the example folders\n");
        return 1;
    }
    // Only the example's drives: no mounted volume of the building machine is seen.
    cDriveTable drives(std::make_unique<cMountInfoText>(QByteArray()));
    drives.SetAssignments({{QChar('D'), QString(), example.path() + QStringLiteral("/data")},
                           {QChar('E'), QString(), example.path() + QStringLiteral("/backup")}});
    SetDriveTable(&drives);
    bool ok = true;
    {
        TMainFrm main;
        ok = SavePicture(main, folder, QStringLiteral("main")) && ok;
        Parameters.SrcDrive = QStringLiteral("D:");
        Parameters.DestDrive = QStringLiteral("E:");
        Parameters.DestDirectory = QStringLiteral("\\Backup\\");
        TExpressSetupDlg express(&main);
        ok = SavePicture(express, folder, QStringLiteral("express")) && ok;
        TOptionsDlg options(&main);
        ok = SavePicture(options, folder, QStringLiteral("options")) && ok;

        cSummary summary;
        summary.Counters.DirsSearched = 12;
        summary.Counters.FilesExamined = 1'834;
        summary.Counters.FilesForward = 17;
        summary.Counters.FilesDeleted = 2;
        summary.Counters.FilesVerified = 17;
        summary.ShowVerified = true;
        summary.LogAvailable = true;
        TSummaryDlg summaryDlg(summary, QStringLiteral("C:\\home\\ann\\Backup.nrp"), [] {}, &main);
        ok = SavePicture(summaryDlg, folder, QStringLiteral("summary")) && ok;

        FillSampleRun();
        {
            TListDlg list;
            list.resize(900, 560);
            ok = SavePicture(list, folder, QStringLiteral("preview")) && ok;
        }
        Candidates.reset();
        Folders.reset();
    }
    SetDriveTable(nullptr);
    ShutDownSettings();
    if (!ok)
        std::fprintf(stderr, "A picture of a window could not be made\n");
    return ok ? 0 : 1;
}

} // namespace

int main(int argc, char** argv)
{
    const QString mode = argc > 2 ? QString::fromLocal8Bit(argv[1]) : QString();
    const QString target = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QString();
    if (mode == QLatin1String("topics"))
        return WriteTopics(target);
    if (mode != QLatin1String("pictures")) {
        std::fprintf(stderr, "usage: %s topics FILE | pictures FOLDER\n", argv[0]);
        return 2;
    }
    // The windows are drawn offscreen, with settings in a folder of their own: the user's are never read.
    QTemporaryDir home;
    if (!home.isValid())
        return 1;
    for (const char* var : {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME"})
        qputenv(var, QFile::encodeName(home.path() + '/' + QLatin1String(var)));
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QApplication::setApplicationName(ProgramTitle);
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    // A window that waits for an answer would hold the build for ever: it fails instead.
    QTimer::singleShot(std::chrono::minutes(3), [] {
        std::fprintf(stderr, "The pictures of the windows were not finished in time\n");
        std::_Exit(1);
    });
    return MakePictures(QDir(target).absolutePath());
}
