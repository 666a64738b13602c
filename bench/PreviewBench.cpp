// The preview list on a large run: 200,000 candidates in 8,000 directory pairs, built in memory. Times
// what a user waits for: opening the window (fill, totals, first paint), each sort button, opening and
// closing all folders, Ctrl+A then Forward, one folder toggle and one category change, in one-line and
// two-line display; the candidate sort alone, the comparison per pair against collation keys; the
// list commands on everything (Ctrl+A, "Exclude directories, Add", All at the first question) without
// their dialogs; and the matching of "Rename source like destination" for 50,000 source-only and 50,000
// destination-only selected files, shown in the multiple-renaming dialog.
//
//   QT_QPA_PLATFORM=offscreen nerolt_preview_bench [candidates] [directories] [--window]
//
// With --window only the window is timed (a million rows take minutes in the other parts), with the
// resident memory before the run is built, with the run, with the window open and at its peak.

#include "engine/run/RunPrepare.h"
#include "engine/scan/ScanRun.h"
#include "model/Global.h"
#include "model/RunModel.h"
#include "model/SilentUi.h"
#include "model/Ui.h"
#include "model/CandidateSort.h"
#include "preview/ListCommands.h"
#include "preview/ListEdit.h"
#include "preview/ui/List.h"
#include "preview/ui/MultiRename.h"
#include "support/KeepListUi.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QPushButton>
#include <QRandomGenerator>
#include <QToolButton>

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <functional>
#include <random>
#include <string>

namespace {
constexpr std::uint64_t Jan1 = 133'485'768'000'000'000ULL;

void MakeRun(int candidates, int directories)
{
    cParameters& p = Parameters;
    p.SrcDirectories.Clear();
    p.DestDirectories.Clear();
    for (int d = 0; d < directories; ++d) {
        const QString row =
            QStringLiteral("\\Projekte %1\\Teil %2\\Ordner %3\\").arg(d / 400).arg((d / 20) % 20).arg(d);
        p.SrcDirectories.Add(row);
        p.DestDirectories.Add(row);
    }
    Candidates = std::make_unique<cEraseList<cCandidate>>();
    Folders = std::make_unique<cEraseList<cFolder>>();
    Candidates->SetCapacity(candidates);
    QRandomGenerator random(42);
    const QString exts[] = {QStringLiteral(".txt"), QStringLiteral(".JPG"), QStringLiteral(".docx"),
                            QStringLiteral(".cpp"), QStringLiteral("."),    QStringLiteral(".Übersicht")};
    const QString stems[] = {QStringLiteral("Bericht"), QStringLiteral("bild"), QStringLiteral("Änderung"),
                             QStringLiteral("notes"),   QStringLiteral("Zeta"), QStringLiteral("älter")};
    for (int i = 0; i < candidates; ++i) {
        cFileInfo src;
        cFileInfo dest;
        const int sides = random.bounded(4); // 0, 1 pair; 2 source only; 3 destination only
        if (sides != 3) {
            src.LastWriteTime = Jan1 + random.bounded(1'000'000) * 10'000'000ULL;
            src.Size = random.bounded(10'000'000);
        }
        if (sides != 2) {
            dest.LastWriteTime = Jan1 + random.bounded(1'000'000) * 10'000'000ULL;
            dest.Size = random.bounded(10'000'000);
        }
        const std::uint16_t category = sides == 2   ? cfForward
                                       : sides == 3 ? cfSkip
                                                    : std::uint16_t(1u << random.bounded(4));
        const QString name = stems[random.bounded(6)] + QStringLiteral(" %1").arg(random.bounded(100000));
        Candidates->Add(std::make_unique<cCandidate>(int(i % directories), name, exts[random.bounded(6)], src,
                                                     dest, std::uint16_t(category | cfContents)));
    }
}

// Milliseconds of this process's processor time, all threads together: the sort ranks names on
// several threads, so the wall clock is what the user waits for, and the processor time says how much
// of the machine it took (which is shared with other builds).
double ProcessMs()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

// The processor time of the last step timed by Ms.
double LastCpuMs = 0;

// The wall clock of a step, in milliseconds.
double Ms(const std::function<void()>& step)
{
    QElapsedTimer wall;
    wall.start();
    const double start = ProcessMs();
    step();
    LastCpuMs = ProcessMs() - start;
    return double(wall.nsecsElapsed()) / 1e6;
}

// Resident memory now and at its peak, in MB.
double ResidentMb()
{
    std::ifstream statm("/proc/self/statm");
    long pages = 0;
    long resident = 0;
    statm >> pages >> resident;
    return double(resident) * double(sysconf(_SC_PAGESIZE)) / 1048576.0;
}

double PeakResidentMb()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024.0;
}

double LoadAverage()
{
    double load[3] = {0, 0, 0};
    return getloadavg(load, 3) > 0 ? load[0] : -1;
}

void Paint(TListDlg& dlg)
{
    dlg.List->viewport()->repaint();
    QApplication::processEvents();
}

// Answers every question with All (Yes where All is not offered).
class cAllUi : public cSilentUi
{
public:
    int ShowMessageBox(const cMessageBox& box) override
    {
        return HasButton(box.Buttons, mbAll) ? mrAll : mrYes;
    }
};

void Row(const char* what, double ms, double goal)
{
    std::printf("%-44s %9.1f ms (processor %7.1f ms)  goal %6.0f ms  %s  load %.1f\n", what, ms, LastCpuMs,
                goal, ms <= goal ? "" : "MISSED", LoadAverage());
}

// count source-only and count destination-only files of one directory pair; every source file has one
// destination file of its size and stamp, in another order; files come in groups of ten of one size
// with stamps a second apart, so that the index by size has buckets to search.
void MultiRenameBench(int count)
{
    Parameters.SrcDirectories.Clear();
    Parameters.DestDirectories.Clear();
    Parameters.SrcDirectories.Add(QStringLiteral("\\Fotos\\"));
    Parameters.DestDirectories.Add(QStringLiteral("\\Fotos\\"));
    Candidates = std::make_unique<cEraseList<cCandidate>>();
    Candidates->SetCapacity(2 * count);
    std::vector<int> order(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i)
        order[size_t(i)] = i;
    std::shuffle(order.begin(), order.end(), std::mt19937(7));
    auto side = [](int i) {
        cFileInfo f;
        f.LastWriteTime = Jan1 + std::uint64_t(i) * 10'000'000ULL;
        f.Size = 1000 + i - i % 10;
        return f;
    };
    for (int i = 0; i < count; ++i)
        Candidates->Add(
            std::make_unique<cCandidate>(0, QStringLiteral("IMG_%1").arg(i, 6, 10, QLatin1Char('0')),
                                         QStringLiteral(".JPG"), side(i), cFileInfo(), cfForward));
    for (int i = 0; i < count; ++i)
        Candidates->Add(std::make_unique<cCandidate>(0, QStringLiteral("Urlaub %1").arg(order[size_t(i)]),
                                                     QStringLiteral(".jpg"), cFileInfo(),
                                                     side(order[size_t(i)]), cfBackward));
    std::vector<cMatchItem> s, d;
    cMultiRenameData data;
    std::unique_ptr<TMultiRenameDlg> dlg;
    const double ms = Ms([&] {
        for (int i = 0; i < Candidates->Count(); ++i)
            (Candidates->Items(i)->SrcFileInfo.Exists() ? s : d).emplace_back(Candidates->Items(i));
        MatchBySizeAndStamp(s, d);
        data = MultiRenameRows(s, d, true);
        dlg = std::make_unique<TMultiRenameDlg>();
        dlg->Fill(data);
        dlg->show();
        QApplication::processEvents();
    });
    std::printf("multiple renaming: %zu pairs, %zu not matched\n", data.Matches.size(),
                data.Mismatches.size());
    Row("match 2 x 50,000 files and show them", ms, 1000);
    dlg.reset();
    Candidates.reset();
    std::printf("\n");
}
} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    // Users sort with their language's collation; without a locale the collator only compares codes.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    const int candidates = argc > 1 ? std::atoi(argv[1]) : 200'000;
    const int directories = argc > 2 ? std::atoi(argv[2]) : 8'000;
    const bool windowOnly = argc > 3 && std::strcmp(argv[3], "--window") == 0;
    // A million rows are a million rows to sort: the goals grow with the list beyond 200,000.
    const double sortGoal = candidates > 200'000 ? 2000 : 1000;
    cParameters& p = Parameters;
    p.ThisTouchSrc = p.ThisTouchDest = true;
    p.SrcFree = p.DestFree = -1;
    p.Preview.pOpenFolders = true;
    p.ProfileName = QStringLiteral("C:\\Bench.nrp");
    std::printf("%d candidates in %d directory pairs, load average %.1f\n\n", candidates, directories,
                LoadAverage());
    if (!windowOnly) {
        MultiRenameBench(50'000);

        // The sort alone, per mode: the comparison of the run driver against the keys.
        // The machine may be shared: the best of three.
        for (cSortMode mode : {smPath, smName, smType, smSize}) {
            double compare = 1e9;
            double keys = 1e9;
            for (int i = 0; i < 3; ++i) {
                MakeRun(candidates, directories);
                compare = std::min(compare, Ms([&] {
                                       const cCandidateOrder order(mode, false, p.SrcDirectories);
                                       Candidates->Sort([&order](const cCandidate& a, const cCandidate& b) {
                                           return CompareCandidates(&a, &b, order);
                                       });
                                   }));
                MakeRun(candidates, directories);
                keys = std::min(
                    keys, Ms([&] { SortCandidatesByKeys(*Candidates, mode, false, p.SrcDirectories); }));
            }
            std::printf("sort mode %d: comparisons %8.1f ms, collation keys %8.1f ms (%.1fx)\n", int(mode),
                        compare, keys, compare / keys);
        }
        std::printf("\n");

        // The list commands on every row; the best of three.
        {
            cAllUi answers;
            SetUi(&answers);
            p.ThisSortMode = smPath;
            for (const char* item :
                 {"ExpandExcludeDirectoriesItm", "ExpandExcludeDirectoriesSubsItm",
                  "ExpandSearchDirectoriesSubsItm", "ExpandExcludeFilesTypeItm", "ExpandCompareFilesItm"}) {
                double best = 1e9;
                for (int i = 0; i < 3; ++i) {
                    MakeRun(candidates, directories);
                    SortCandidates();
                    BuildFolders();
                    cPreviewList rows;
                    rows.FillList(false);
                    std::vector<int> all(size_t(rows.Count()));
                    for (int r = 0; r < rows.Count(); ++r)
                        all[size_t(r)] = r;
                    for (auto l : {cProfileList::SearchDirectories, cProfileList::ExcludeDirectories,
                                   cProfileList::CompareFiles, cProfileList::ExcludeFiles})
                        ProfileListOf(p, l).Clear();
                    KeepListUi dialogs;
                    best = std::min(best, Ms([&] {
                                        RunListCommand(*FindListCommand(QLatin1String(item)), rows, all, p,
                                                       dialogs);
                                    }));
                }
                // Adding every name makes about 170,000 new entries: the sort of the list is most of it.
                Row(item, best, QLatin1String(item) == QLatin1String("ExpandCompareFilesItm") ? 3000 : 1000);
            }
            SetUi(nullptr);
            std::printf("\n");
        }
    }

    for (bool oneLine : {true, false}) {
        std::printf("%s display\n", oneLine ? "One-line" : "Two-line");
        p.ThisOneLineFiles = oneLine;
        p.ThisSortMode = smPath;
        p.ThisReverseOrder = false;
        Candidates.reset();
        Folders.reset();
        const double before = ResidentMb();
        MakeRun(candidates, directories);
        SortCandidates();
        BuildFolders();
        const double run = ResidentMb();
        std::unique_ptr<TListDlg> dlg;
        Row("open (fill, totals, first paint)", Ms([&] {
                dlg = std::make_unique<TListDlg>();
                dlg->show();
                Paint(*dlg);
            }),
            1000);
        const double open = ResidentMb();
        std::printf("resident: %.0f MB before the run, %.0f MB with the run (%.0f bytes a candidate), "
                    "%.0f MB with the window open (%.0f bytes a row); peak so far %.0f MB\n",
                    before, run, (run - before) * 1048576.0 / candidates, open,
                    (open - run) * 1048576.0 / dlg->Rows().Count(), PeakResidentMb());
        // Half a second after it is shown, the window places the names for the first sort on other
        // threads while the user looks at it; a sort waits for what is left of that work.
        QElapsedTimer looking;
        looking.start();
        while (looking.elapsed() < 600)
            QApplication::processEvents(QEventLoop::AllEvents, 50);
        Row("then names placed for the first sort",
            Ms([&] { const_cast<cPreviewList&>(dlg->Rows()).FinishSortPreparation(); }), 10000);
        std::printf(
            "resident with the names placed: %.0f MB (%.0f bytes a row over the run); peak so far %.0f MB\n",
            ResidentMb(), (ResidentMb() - run) * 1048576.0 / dlg->Rows().Count(), PeakResidentMb());
        QToolButton* sorts[] = {dlg->Sort2Btn, dlg->Sort3Btn, dlg->Sort4Btn,
                                dlg->Sort5Btn, dlg->Sort6Btn, dlg->Sort1Btn};
        const char* names[] = {"sort by name",      "sort by type",     "sort by size",
                               "sort by date/time", "sort by category", "sort by path"};
        for (int i = 0; i < 6; ++i)
            Row(names[i], Ms([&] {
                    sorts[i]->click();
                    Paint(*dlg);
                }),
                sortGoal);
        // Every sort again in reverse order, then forward again by path.
        Row("reverse order (by path)", Ms([&] {
                dlg->ReverseBtn->click();
                Paint(*dlg);
            }),
            sortGoal);
        for (int i = 0; i < 5; ++i) {
            const std::string what = std::string(names[i]) + ", reversed";
            Row(what.c_str(), Ms([&] {
                    sorts[i]->click();
                    Paint(*dlg);
                }),
                sortGoal);
        }
        dlg->Sort1Btn->click();
        dlg->ReverseBtn->click();
        std::printf("peak resident %.0f MB\n", PeakResidentMb());
        Row("close all folders", Ms([&] {
                dlg->CloseAllItm->trigger();
                Paint(*dlg);
            }),
            1000);
        Row("open all folders", Ms([&] {
                dlg->OpenAllItm->trigger();
                Paint(*dlg);
            }),
            1000);
        Row("Ctrl+A, then Forward", Ms([&] {
                dlg->List->setFocus();
                QKeyEvent press(QEvent::KeyPress, Qt::Key_A, Qt::ControlModifier);
                QApplication::sendEvent(dlg->List, &press);
                dlg->ForwardBtn->click();
                Paint(*dlg);
            }),
            1000);
        const int middle = dlg->FolderRowOf(dlg->Rows().Count() / 2);
        Row("one folder toggle", Ms([&] {
                dlg->ToggleFolder(*dlg->Rows().FolderAt(middle), middle);
                Paint(*dlg);
            }),
            50);
        dlg->SelectRows({middle + 1});
        Row("one category change", Ms([&] {
                dlg->SkipBtn->click();
                Paint(*dlg);
            }),
            50);
        dlg.reset();
        std::printf("\n");
    }
    Candidates.reset();
    Folders.reset();
    return 0;
}
