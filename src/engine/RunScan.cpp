/*
 * Runs the scan of a run. MakeScanSettings copies the run parameters into a scan settings record.
 * cRunScanHooks turns the scanner's reports into log lines, messages and progress in the main
 * window. cRunDecisionServices answers the decisions' questions from the last run's snapshot and
 * from file security. Scan joins these with the run's directory lists and candidates and runs the
 * scanner once. SearchRunFiles clears the lists, sets the common directory, scans and stops the
 * run when the two directory lists differ in length; WriteRunSnapshot scans again in snapshot mode
 * and saves the result, keeping only that scan's error count.
 */
#include "engine/RunScan.h"
#include "engine/CompressedSize.h"
#include "engine/RunPrepare.h"
#include "engine/Scan.h"
#include "engine/Snapshot.h"
#include "model/DriveCheck.h"
#include "model/ErrorText.h"
#include "model/FileServices.h"
#include "model/Global.h"
#include "model/RunModel.h"

namespace {
QStringList Entries(const TMyStringList& list)
{
    // Copies the entries in order; an empty list gives an empty QStringList.
    QStringList l;
    for (int i = 0; i < list.Count(); ++i)
        l << list.Strings(i);
    return l;
}

cScanSettings MakeScanSettings()
{
    const cParameters& p = Parameters;
    cScanSettings s;
    s.SrcDrive = p.SrcDrive0;
    s.DestDrive = p.DestDrive0;
    s.SearchDirectories = Entries(p.SearchDirectories0);
    s.ExcludeDirectories = Entries(p.ExcludeDirectories0);
    s.CompareFiles = Entries(p.CompareFiles0);
    s.EnforceFiles = Entries(p.EnforceFiles0);
    s.DeleteFiles = Entries(p.DeleteFiles0);
    s.ExcludeFiles = Entries(p.ExcludeFiles0);
    s.CommonDirectory = p.CommonDirectory;
    s.ActualDestDirectory = p.ActualDestDirectory;
    // Directory properties are transferred only when this run may touch the destination.
    s.TransferDirProperties = p.TransferDirProperties && p.ThisTouchDest;
    s.DirZlib = p.DirZlib;
    s.Filters.ThresholdDate = p.ThresholdDate.Ticks();
    s.Filters.InvertAge = p.InvertAge;
    s.Filters.SizeMode = p.SizeMode;
    s.Filters.MinSize = p.MinSize;
    s.Filters.MaxSize = p.MaxSize;
    s.Filters.Attributes = std::uint32_t(p.Attributes);
    s.Tolerance = {p.TimeDifference, p.IgnoreDST};
    s.UseUTC = p.UseUTC;
    s.MonitorPulse = p.MonitorPulse;
    cDecisionSettings& d = s.Decisions;
    d.TouchSrc = p.ThisTouchSrc;
    d.TouchDest = p.ThisTouchDest;
    d.OrphanModeD1 = p.OrphanModeD1;
    d.OrphanModeD2 = p.OrphanModeD2;
    d.OrphanModeB = p.OrphanModeB;
    d.OrphanModeS1 = p.OrphanModeS1;
    d.OrphanModeS2 = p.OrphanModeS2;
    d.ListSkip = p.ListSkip;
    d.EnforceBackward = p.EnforceBackward;
    d.SizeDifferencesCompare = p.SizeDifferencesCompare;
    d.SizeDifferencesFactor = p.SizeDifferencesFactor;
    d.LastRun = p.LastRun.Ticks();
    d.CompareProperties = p.CompareProperties;
    return s;
}

// The scan's reports, through the log, the messages and the main window.
class cRunScanHooks : public cScanHooks
{
public:
    void Searching(const QString& srcPath, const QString& destPath) override
    {
        if (Parameters.Log.lSearch)
            LogRun(QStringLiteral("SEARCHING"), {srcPath, destPath});
        ShowExtraText(QStringLiteral("in ") + srcPath + QStringLiteral(" and ") + destPath);
        Ui().ProcessMessages();
    }
    // The position is reset to 0 before the bar is shown, and ProgressEnd hides the bar and resets
    // it to 0 again.
    void ProgressStart(int maximum) override
    {
        Ui().SetProgressMaximum(maximum);
        Ui().SetProgressPosition(0);
        Ui().SetProgressVisible(true);
    }
    void ProgressStep(int position) override
    {
        Ui().SetProgressPosition(position);
        Ui().ProcessMessages();
    }
    void ProgressEnd() override
    {
        ClearExtraText();
        Ui().SetProgressVisible(false);
        Ui().SetProgressPosition(0);
    }
    void ShortenPathsWrong(const QString& dir, const QString& from) override
    {
        Report(QStringLiteral("SHORTENPATHSWRONG"), {dir, from}, {dir, from});
    }
    void DirectoryCountNotMatched(int srcCount, int destCount) override
    {
        Report(QStringLiteral("DIRECTORYCOUNTNOTMATCHED"), {srcCount, destCount}, {srcCount, destCount});
    }
    // Reports without an identifier of their own go to the log as error lines; the scan counts them.
    void DirectoryNotListed(const QString& path, cErrorCode code) override
    {
        LogRun(QStringLiteral("GENERALERROR"), {QStringLiteral("Cannot list the directory %1: %2")
                                                    .arg(path, ErrorCodeToText(code, Parameters.DirAes))});
    }
    void CaseTwin(const QString& path, const QString& keptName) override
    {
        LogRun(QStringLiteral("GENERALERROR"),
               {QStringLiteral("%1 is left out: its name differs only in case from %2").arg(path, keptName)});
    }
    // Left-out entries are not reported by the run.
    void LeftOut(const QString&, cLeftOut) override {}
    void CheckDrivesAlive() override
    {
        ::CheckDrivesAlive(RunMessageOptions(), Parameters.SrcDrive0, Parameters.DestDrive0,
                           [](const QString& drive, cErrorCode code) {
                               LogRun(QStringLiteral("DRIVEDEAD"), {drive}, code);
                           });
    }
    std::int64_t ReadCompressedSize(const QString& path) override { return ::ReadCompressedSize(path); }
    void AskInvalidStamp(const QString& dir, const QString& name, std::uint64_t stamp) override
    {
        // The question may add the name to the exclude files list and set IsDirty and
        // SourceAltered through the pointers, so the target reaches into Parameters and lives only
        // for this call. Info3 is hidden while the question is open and its earlier visibility
        // restored.
        cParameters& p = Parameters;
        cInvalidStampTarget target;
        target.Log = [](const QString& path, const QString& text) {
            LogRun(QStringLiteral("INVALIDSTAMP1"), {path, text});
        };
        target.ExcludeFilesContains = [&p](const QString& n) { return p.ExcludeFiles.IndexOf(n) >= 0; };
        target.ExcludeFilesAdd = [&p](const QString& n) { p.ExcludeFiles.Add(n); };
        target.IsDirty = &p.IsDirty;
        target.SourceAltered = &p.SourceAltered;
        const bool info3 = Ui().Info3Visible();
        Ui().SetInfo3Visible(false);
        ::AskInvalidStamp(RunMessageOptions(), dir, name, FileTime(stamp), target);
        Ui().SetInfo3Visible(info3);
    }

private:
    static void Report(const QString& id, const cLogArgs& logArgs, const cMessageArgs& messageArgs)
    {
        // Logs first, then shows the message with the same identifier while Info3 is hidden;
        // afterwards Info3 is shown whatever it was before.
        LogRun(id, logArgs);
        Ui().SetInfo3Visible(false);
        ShowMessageById(RunMessageOptions(), id, messageArgs);
        Ui().SetInfo3Visible(true);
    }
};

// What the decisions look up: the snapshot of the last run and the files' security.
class cRunDecisionServices : public cDecisionServices
{
public:
    bool FwExistedBefore(const QString& destDir, const QString& name) override
    {
        // Without a loaded snapshot nothing existed before, so both lookups give false.
        return Snapshot && Snapshot->FwExistedBefore(destDir, name);
    }
    bool BwExistedBefore(const QString& srcDir, const QString& name) override
    {
        return Snapshot && Snapshot->BwExistedBefore(srcDir, name);
    }
    bool SecurityDiffers(const QString& srcDir, const QString& destDir, const QString& name) override
    {
        const cParameters& p = Parameters;
        bool equal = true;
        cErrorCode e1 = 0, e2 = 0;
        const QString src = p.SrcDrive0 + srcDir + name;
        const QString dest = p.DestDrive0 + destDir + name;
        // When security cannot be compared, the path whose read failed (the source if e1 is set,
        // else the destination) is logged, an error is counted, and the security counts as equal.
        if (CompareFileSecurity(src, dest, equal, e1, e2))
            return !equal;
        LogRun(QStringLiteral("PROPERTIESNOTREAD"), {e1 ? src : dest}, e1 ? e1 : e2);
        ++RunCounters.Errors;
        return false;
    }
};

// One scan of every search entry into the run's lists; the number of folders that could not be
// listed.
int Scan(bool snapshotMode)
{
    cParameters& p = Parameters;
    const cScanSettings settings = MakeScanSettings();
    cRunScanHooks hooks;
    cRunDecisionServices services;
    // The scanner fills the parameters' source and destination directory lists, the transfer
    // directories and the candidates in place.
    cScanner scanner(settings, hooks, services,
                     {p.SrcDirectories, p.DestDirectories, p.TransferDirs, *Candidates});
    scanner.Run(snapshotMode);
    return scanner.ListingFailures();
}
} // namespace

void SearchRunFiles(cRunState& state)
{
    cParameters& p = Parameters;
    p.SrcDirectories.Clear();
    p.DestDirectories.Clear();
    p.TransferDirs.Clear();
    // ShortenPaths 1 finds the common directory of the entries, 2 takes the fixed path offset, and
    // any other value shortens nothing.
    switch (p.ShortenPaths) {
    case 1:
        p.FindCommonDirectory(p.CommonDirectory);
        break;
    case 2:
        p.CommonDirectory = p.PathOffset;
        break;
    default:
        p.CommonDirectory.clear();
        break;
    }
    // ListingFailed is set when at least one folder could not be listed.
    state.ListingFailed = Scan(false) > 0;
    // The two directory lists are paired row by row, so after a scan that was not cancelled a
    // difference in length stops the run.
    if (!Canceled && p.SrcDirectories.Count() != p.DestDirectories.Count()) {
        const cLogArgs logArgs{p.SrcDirectories.Count(), p.DestDirectories.Count()};
        StopRun(QStringLiteral("DIRECTORYCOUNTNOTMATCHED"), logArgs,
                {p.SrcDirectories.Count(), p.DestDirectories.Count()});
    }
}

cErrorCode WriteRunSnapshot(const QString& fileName)
{
    cParameters& p = Parameters;
    // The counters are saved so the second scan's counts do not add to the run's; only its errors
    // are kept afterwards.
    const cRunCounters counters = RunCounters;
    // The candidates and both directory lists are emptied so the snapshot holds only this scan's
    // results.
    Candidates->Clear();
    p.SrcDirectories.Clear();
    p.DestDirectories.Clear();
    const int failures = Scan(true);
    // The scan's counters belong to the run's real search.
    const int errors = RunCounters.Errors;
    RunCounters = counters;
    RunCounters.Errors = errors;
    ClearExtraText();
    // A cancel during this scan returns before anything is written.
    if (Canceled)
        return ec::RequestAborted;
    // A folder that could not be listed would read as emptied at the next run: nothing is written.
    if (failures > 0)
        return ec::AccessDenied;
    return cSnapshot::Save(fileName, cSnapshot::BuildLines(*Candidates, p.SrcDirectories, p.DestDirectories));
}
