// The printout of a large preview list: 200,000 candidates in 8,000 directory pairs, two-line display
// (about 4,000 A4 pages). Times the pagination, the page image of the first, a middle and the last page,
// and printing to a PDF file (pages per second, and the resident memory before and after).
//
//   QT_QPA_PLATFORM=offscreen nerolt_print_bench [candidates] [pages to print]

#include "model/ui/FileDialogs.h"
#include "engine/run/RunPrepare.h"
#include "engine/scan/ScanRun.h"
#include "model/Global.h"
#include "model/RunModel.h"
#include "platform/NativePath.h"
#include "preview/ui/Hardcopy.h"
#include "preview/ui/List.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QPrinter>
#include <QProgressBar>
#include <QTimer>
#include <QTemporaryDir>

#include <cstdio>
#include <functional>

namespace {
// Base value for every candidate's LastWriteTime; candidate i adds i * 10,000,000 to it, so the
// times rise strictly with the index.
constexpr std::uint64_t Jan1 = 133'485'768'000'000'000ULL;

// Candidate i goes to directory i % directories, so with 8000 directories candidate 8005 lands in
// directory 5; every third candidate (i % 3 == 0) gets cfSkip, the others cfForward | cfContents.
// Source and destination get the same rows, and 400 directories share each "Projekte" folder.
void MakeRun(int candidates, int directories)
{
    cParameters& p = Parameters;
    p.SrcDirectories.Clear();
    p.DestDirectories.Clear();
    for (int d = 0; d < directories; ++d) {
        const QString row = QStringLiteral("\\Projekte %1\\Ordner %2\\").arg(d / 400).arg(d);
        p.SrcDirectories.Add(row);
        p.DestDirectories.Add(row);
    }
    Candidates = std::make_unique<cEraseList<cCandidate>>();
    Folders = std::make_unique<cEraseList<cFolder>>();
    for (int i = 0; i < candidates; ++i) {
        cFileInfo side;
        side.LastWriteTime = Jan1 + i * 10'000'000ULL;
        side.Size = i * 37;
        Candidates->Add(std::make_unique<cCandidate>(i % directories, QStringLiteral("Bericht %1").arg(i),
                                                     QStringLiteral(".txt"), side, side,
                                                     i % 3 ? cfForward | cfContents : cfSkip));
    }
    // The candidates are sorted before the folders are built from them.
    SortCandidates();
    BuildFolders();
}

// Returns wall time in milliseconds, converted from the timer's nanoseconds.
double Ms(const std::function<void()>& f)
{
    QElapsedTimer t;
    t.start();
    f();
    return t.nsecsElapsed() / 1e6;
}

// Returns the VmRSS figure in kB, for example "VmRSS:   123456 kB" gives 123456, or 0 when the
// status file cannot be read or has no such line.
long RssKb()
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toLong();
    return 0;
}
} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const int candidates = argc > 1 ? std::atoi(argv[1]) : 200'000;
    const int toPrint = argc > 2 ? std::atoi(argv[2]) : 400;
    QTemporaryDir dir;
    IniFile.Open(dir.filePath(QStringLiteral("Nerolt7.ini")));
    {
        QFile ini(dir.filePath(QStringLiteral("Nerolt7.ini")));
        ini.open(QIODevice::WriteOnly);
        // Names the printer "PDF file", so that printing goes to the file chosen through
        // SetFileChoosers below.
        ini.write("[Print Format]\nPrinterName=PDF file\n");
    }
    // Opened again so that the ini file is read with the printer line just written.
    IniFile.Open(dir.filePath(QStringLiteral("Nerolt7.ini")));
    Parameters.ProfileName = QStringLiteral("C:\\Profiles\\Bench.nrp");
    Parameters.ThisOneLineFiles = false;
    Parameters.Preview.SetDefaults();
    Parameters.Preview.pOpenFolders = true;
    MakeRun(candidates, 8000);

    TListDlg list;
    list.show();
    QApplication::processEvents();
    THardcopyDlg dlg(&list, nullptr);
    dlg.Printer().setPageSize(QPageSize(QPageSize::A4));
    dlg.UpdatePrinterInfo();
    dlg.resize(900, 700);
    dlg.show();
    QApplication::processEvents();
    dlg.MeasureLayout();

    // The fastest of five runs is kept, so a single slow run does not count.
    double paginate = 1e9;
    for (int i = 0; i < 5; ++i)
        paginate = std::min(paginate, Ms([&] { dlg.Paginate(); }));
    std::printf("rows %d, pages %d\n", list.Rows().Count(), dlg.PagesTotal());
    std::printf("Paginate: %.1f ms\n", paginate);
    // Times the first, middle and last page, for example pages 1, 2000 and 4000 of 4000.
    for (int page : {1, dlg.PagesTotal() / 2, dlg.PagesTotal()}) {
        dlg.PageEdt->setText(QString::number(page));
        double best = 1e9;
        for (int i = 0; i < 3; ++i) {
            // A repaint is requested before each call, so that every timed call of the timer
            // handler paints the page.
            dlg.RequestRepaint();
            best = std::min(best, Ms([&] { dlg.PaintTimerTimer(); }));
        }
        std::printf("page image %d: %.1f ms\n", page, best);
    }

    // Printing: all rows to a PDF file, stopped after toPrint pages by the progress window's flag.
    const QString pdf = dir.filePath(QStringLiteral("bench.pdf"));
    // The file chooser returns the PDF path at once instead of asking.
    SetFileChoosers({}, [pdf](const QString&, const QString&, const QString&) { return FromNativePath(pdf); });
    QTimer watch;
    // An interval of 0 fires the check whenever events are processed, so it only runs while Print
    // lets the event loop run.
    watch.setInterval(0);
    long rssAtStart = 0, rssMid = 0;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (!dlg.InfoWnd)
            return;
        const int done = dlg.InfoWnd->ProgressGge->value();
        // Each guard takes its sample once, because the progress value can stay the same over
        // several timer ticks.
        if (done == 10 && !rssAtStart)
            rssAtStart = RssKb();
        if (done == toPrint / 2 && !rssMid)
            rssMid = RssKb();
        if (done >= toPrint)
            dlg.Stop = true;
    });
    watch.start();
    const long before = RssKb();
    const double printing = Ms([&] { dlg.Print(); });
    watch.stop();
    const long after = RssKb();
    // The rate uses toPrint, so 400 pages in 2000 ms gives 200 pages/s.
    std::printf("printed %d pages in %.0f ms: %.0f pages/s; PDF %lld KB\n", toPrint, printing,
                toPrint * 1000.0 / printing, QFile(pdf).size() / 1024);
    std::printf("resident memory: %ld KB before, %ld KB at page 10, %ld KB at page %d, %ld KB after\n", before,
                rssAtStart, rssMid, toPrint / 2, after);
    return 0;
}
