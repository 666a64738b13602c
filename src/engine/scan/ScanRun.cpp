/*
 * Connects the scanner to the run: builds cScanSettings from Parameters, and supplies hooks that
 * log, show questions and count held folders, plus decision services that consult the snapshot and
 * the file states. SearchFiles zeroes the module's tallies, loads the remembered volumes, runs the
 * scan and keeps its results for the Scan* getters and BuildFolders. cSnapshot::Write later runs a
 * second scan in snapshot mode with mostly silent hooks, restores the run's counters and saves the
 * file only when nothing failed. RunVolumes and the tallies persist from the search phase into the
 * snapshot's scan; only SearchFiles resets them.
 */
#include "engine/scan/ScanRun.h"

#include "engine/scan/Folders.h"
#include "engine/scan/Snapshot.h"
#include "engine/streams/CompressedSize.h"
#include "model/DisplayNames.h"
#include "model/DriveCheck.h"
#include "model/FileServices.h"
#include "model/Global.h"
#include "model/HelpTopics.h"
#include "model/Log.h"
#include "model/Messages.h"
#include "model/RunStateAdvice.h"
#include "model/RunStateFiles.h"
#include "model/Ui.h"
#include "platform/FileTime.h"
#include "platform/NativePath.h"
#include "platform/ProcMounts.h"

#include <QElapsedTimer>
#include <QThread>

#include <algorithm>

namespace {

// Copied into every cScanSettings; they stay null until SetJournalIndexes is called.
const cJournalIndex* JournalIncomplete = nullptr;
const cJournalIndex* JournalTemporaries = nullptr;

// SearchFiles zeroes these; NoteListingFailures adds each scanner's counts, so the snapshot's scan
// adds to the search phase's totals instead of replacing them.
int ListingFailures = 0;
cErrorCode FirstListingFailure = 0;
int MissingRoots = 0;
int EmptySides = 0;
int VolumesAway = 0;
QString FirstHeldFolder;
int FilesNotRegular = 0;
QString FirstNotRegular;
// Inclusive row ranges taken from scanner.KeptRows() and searched by ScanKeptRow.
std::vector<std::pair<int, int>> KeptRows;
// The volumes under the run's folders, from the search phase to the snapshot's own scan.
cVolumeWatch RunVolumes;
// The volumes as read from the .volumes file at the start of SearchFiles; RememberVolumes compares
// against it so the file is rewritten only when the mount points changed.
cVolumeMap RememberedVolumes;

// Keeps the failure code of the first scanner that reports any: the check runs before the add, so
// ListingFailures still being zero means none was seen yet. Example: search phase 0 failures,
// snapshot scan 2, so the snapshot scan's first code is kept.
void NoteListingFailures(const cScanner& scanner)
{
    MissingRoots += scanner.MissingRoots();
    EmptySides += scanner.EmptySides();
    VolumesAway += scanner.VolumesAway();
    if (scanner.ListingFailures() > 0 && ListingFailures == 0)
        FirstListingFailure = scanner.FirstListingFailure();
    ListingFailures += scanner.ListingFailures();
}

// A no-op when no run log is open, so every hook can call it unconditionally.
void LogEntry(const QString& id, const cLogArgs& args = {}, cErrorCode code = 0)
{
    if (RunLog)
        RunLog->Write(id, args, code);
}

// A problem of the run: logged, then shown with the cancel hint hidden.
int ShowProblem(const QString& id, const cLogArgs& logArgs, const cMessageArgs& messageArgs,
                cErrorCode code = 0)
{
    LogEntry(id, logArgs, code);
    Ui().SetInfo3Visible(false);
    // Callers compare the answer with mrYes or mrNo to decide whether the run goes on.
    const int answer = ShowMessageById(MessageOptionsOf(Parameters), id, messageArgs, code);
    Ui().SetInfo3Visible(true);
    return answer;
}

// The pause after each status text that lets the user follow the run, unless Shift is held.
void SlowDownPause()
{
    // Zero or a negative setting means no pause at all.
    const int ms = Parameters.SlowDown;
    if (ms <= 0 || Ui().ShiftHeld())
        return;
    QElapsedTimer timer;
    timer.start();
    // The pause is measured by the timer, so time spent in ProcessMessages counts toward it; each
    // sleep is at most 10 ms to keep the window responsive. Example: 25 ms sleeps about 10, 10,
    // then 5.
    for (;;) {
        Ui().ProcessMessages();
        const qint64 left = ms - timer.elapsed();
        if (left <= 0)
            break;
        QThread::msleep(static_cast<unsigned long>(std::min<qint64>(10, left)));
    }
}

} // namespace

// --- Compressed destination files --------------------------------------------------------------------

std::int64_t ReadCompressedSize(const QString& fileName)
{
    // -1 is the failure value: DecideEntry drops the pair when it sees a negative size.
    std::int64_t size = -1;
    cErrorCode code = 0;
    const QString native = ToNativePath(fileName, &code);
    // A path that cannot be made native counts as a failed read, carrying the conversion's error
    // code.
    const cZlHeader header = native.isEmpty() ? cZlHeader::Failed : ReadZlHeader(native, size, code);
    if (header == cZlHeader::Read)
        return size;
    // A file without the marker is not a system error, so the message carries no code.
    if (header == cZlHeader::NoMarker)
        code = 0;
    const QString id =
        header == cZlHeader::NoMarker ? QStringLiteral("DIRNOZLIBMARKER") : QStringLiteral("DIRZLIBFAILED");
    // Only No cancels the run; any other answer just leaves this one file out.
    if (ShowProblem(id, {fileName}, {DisplayName(fileName)}, code) == mrNo)
        Canceled = true;
    // Counted as an error whichever answer is given.
    ++RunCounters.Errors;
    return -1;
}

// --- Settings ------------------------------------------------------------------------------------------

void SetJournalIndexes(const cJournalIndex* incomplete, const cJournalIndex* temporaries)
{
    JournalIncomplete = incomplete;
    JournalTemporaries = temporaries;
}

cScanSettings ScanSettingsFromParameters()
{
    const cParameters& p = Parameters;
    cScanSettings s;
    s.SrcDrive = p.SrcDrive0;
    s.DestDrive = p.DestDrive0;
    s.SearchDirectories = p.SearchDirectories0.ToStringList();
    s.ExcludeDirectories = p.ExcludeDirectories0.ToStringList();
    s.CompareFiles = p.CompareFiles0.ToStringList();
    s.EnforceFiles = p.EnforceFiles0.ToStringList();
    s.DeleteFiles = p.DeleteFiles0.ToStringList();
    s.ExcludeFiles = p.ExcludeFiles0.ToStringList();
    // Mode 1 derives the common directory from the folder lists, mode 2 takes the fixed offset;
    // any other value leaves CommonDirectory at its default.
    if (p.ShortenPaths == 1)
        p.FindCommonDirectory(s.CommonDirectory);
    else if (p.ShortenPaths == 2)
        s.CommonDirectory = p.PathOffset;
    s.ActualDestDirectory = p.ActualDestDirectory;
    s.TransferDirProperties = p.TransferDirProperties;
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
    // No time of the last run known (the settings lost, the profile copied): the snapshot was written
    // at that run's end, so its own time tells an edit since from an older copy, and a deletion on the
    // other side never takes the edit with it.
    if ((d.LastRun >> 32) == 0 && Snapshot && !Snapshot->WrittenAt().IsZero()) {
        const FileTime written = Snapshot->WrittenAt();
        d.LastRun = (p.UseUTC ? written : UtcToLocalFileTime(written)).Ticks();
    }
    d.CompareProperties = p.CompareProperties;
    // Passed on as pointers to whatever SetJournalIndexes last set, possibly null.
    s.IncompleteFiles = JournalIncomplete;
    s.TemporaryFiles = JournalTemporaries;
    return s;
}

// --- Volumes -------------------------------------------------------------------------------------------

namespace {

// The post-increment keeps only the first held folder's path, while FoldersHeld counts every one.
void NoteHeldFolder(const QString& path)
{
    if (RunCounters.FoldersHeld++ == 0)
        FirstHeldFolder = path;
}

// Empty when the profile has no run-state file name; volumes are then neither read nor written.
QString NativeVolumesFile()
{
    const QString name = RunStateFileName(Parameters, QStringLiteral(".volumes"));
    return name.isEmpty() ? QString() : ToNativePath(name);
}

// The mount points seen are kept for the next run; the file is written only when they changed. A
// state that cannot be written is logged: the next run then knows only what the system is set up to
// mount.
void RememberVolumes(const QString& nativeFile)
{
    if (nativeFile.isEmpty())
        return;
    const cVolumeMap volumes = RunVolumes.ToRemember();
    if (volumes == RememberedVolumes)
        return;
    // A nonzero code means the write failed; the log entry carries advice for that file and code.
    if (const cErrorCode code = WriteVolumesFile(nativeFile, volumes))
        LogEntry(QStringLiteral("VOLUMESNOTSAVED"), {nativeFile, RunStateFileAdvice(nativeFile, code)}, code);
}

} // namespace

// --- Hooks ---------------------------------------------------------------------------------------------

void cRunScanHooks::Searching(const QString& srcPath, const QString& destPath)
{
    // Logging, status text and pause are independent: each needs its own setting, but messages are
    // processed for every folder pair.
    if (Parameters.Log.lSearch)
        LogEntry(QStringLiteral("SEARCHING"), {srcPath, destPath});
    if (Parameters.ShowExtra) {
        Ui().SetInfoText(cInfoLabel::Info2Lbl,
                         QStringLiteral("in ") + srcPath + QStringLiteral(" and ") + destPath);
        SlowDownPause();
    }
    Ui().ProcessMessages();
}

void cRunScanHooks::ProgressStart(int maximum)
{
    Ui().SetProgressMaximum(maximum);
    Ui().SetProgressPosition(0);
    Ui().SetProgressVisible(true);
}

void cRunScanHooks::ProgressStep(int position)
{
    Ui().SetProgressPosition(position);
    Ui().ProcessMessages();
}

// Info2 is cleared only with ShowExtra, the one case in which Searching wrote it.
void cRunScanHooks::ProgressEnd()
{
    if (Parameters.ShowExtra)
        Ui().SetInfoText(cInfoLabel::Info2Lbl, QString());
    Ui().SetProgressVisible(false);
    Ui().SetProgressPosition(0);
}

void cRunScanHooks::ShortenPathsWrong(const QString& dir, const QString& from)
{
    ShowProblem(QStringLiteral("SHORTENPATHSWRONG"), {dir, from}, {dir, from});
}

void cRunScanHooks::DirectoryCountNotMatched(int srcCount, int destCount)
{
    ShowProblem(QStringLiteral("DIRECTORYCOUNTNOTMATCHED"), {std::int32_t(srcCount), std::int32_t(destCount)},
                {srcCount, destCount});
}

void cRunScanHooks::DirectoryNotListed(const QString& path, cErrorCode code)
{
    LogEntry(QStringLiteral("DIRECTORYNOTLISTED"), {path}, code);
}

// Errors is counted by the scanner's Report for each twin report; this hook only counts twins and
// logs.
void cRunScanHooks::CaseTwin(const QString& path, const QString& keptName)
{
    ++RunCounters.CaseTwins; // shown in the preview before anything is copied
    LogEntry(QStringLiteral("CASETWIN"), {path, keptName});
}

void cRunScanHooks::RootMissing(const QString& path)
{
    LogEntry(QStringLiteral("ROOTMISSING"), {path});
}

// Only logs; unlike MissingRootKept and SideEmpty it does not mark a held folder.
void cRunScanHooks::DeletionsHeldBack(const QString& missingPath, int count)
{
    LogEntry(QStringLiteral("DELETIONSHELDBACK"), {missingPath, std::int32_t(count)});
}

void cRunScanHooks::MissingRootKept(const QString& missingPath, int count)
{
    LogEntry(QStringLiteral("ROOTKEPT"), {missingPath, std::int32_t(count)});
    NoteHeldFolder(missingPath);
}

void cRunScanHooks::SideEmpty(const QString& emptyPath, int count)
{
    LogEntry(QStringLiteral("SIDEEMPTY"), {emptyPath, std::int32_t(count)});
    NoteHeldFolder(emptyPath);
}

// The share-of-deletions question, whatever the profile's setting for it, for a side that may have
// been emptied on purpose. Nobody answers when no window can be seen or the profile's problem messages
// are switched off: the run then holds.
bool cRunScanHooks::EmptySideGoesAhead(const QString& emptyPath, int deletions)
{
    // Returns false without asking in these cases, so an unseen run or one with problem messages
    // off never deletes for an empty side.
    if (Ui().Unseen() || !Parameters.Problem3Message || deletions <= 0)
        return false;
    cMessageBox box;
    box.Id = QStringLiteral("PERCENTAGE");
    box.Text =
        QStringLiteral("The folder\r\r  %1\r\rholds no file, while the other side has files for it: %2 "
                       "file%3 on the other side would be deleted.\r\rA volume that is not mounted, or "
                       "a new or reformatted one mounted in its place, leaves an empty folder like "
                       "this. Answer Yes only if you emptied the folder on purpose.\r\rDelete %2 "
                       "file%3 on the other side?")
            .arg(emptyPath)
            .arg(deletions)
            .arg(deletions == 1 ? QString() : QStringLiteral("s"));
    box.Type = mtWarning;
    box.Buttons = mbYesNoHelp;
    box.DefaultButton = mbNo;
    box.HelpTopic = htVolumes;
    box.Preset = mrNo;
    // Anything but mrYes, including the preset No, holds the deletions back.
    if (ShowRunBox(box, Parameters.ProfileName) != mrYes)
        return false;
    LogEntry(QStringLiteral("SIDEEMPTYCONFIRMED"), {emptyPath, std::int32_t(deletions)});
    return true;
}

cVolumeWatch* cRunScanHooks::Volumes()
{
    // The one watch shared by both scans; only SearchFiles replaces it.
    return &RunVolumes;
}

// Deleting the mount point is the way out only where that loses nothing: a folder that holds files
// (written while the volume was away) may hold the last copies of them.
void cRunScanHooks::VolumeAway(const QString& path, int count)
{
    const QString native = ToNativePath(path);
    // A path that cannot be made native counts as not empty, so the more cautious
    // VOLUMEAWAYNOTEMPTY entry is logged.
    const bool empty = !native.isEmpty() && FolderHoldsNothing(native);
    LogEntry(empty ? QStringLiteral("VOLUMEAWAY") : QStringLiteral("VOLUMEAWAYNOTEMPTY"),
             {path, std::int32_t(count)});
    NoteHeldFolder(path);
}

void cRunScanHooks::ReplacedVolumeEmpty(const QString& emptyPath, int count)
{
    LogEntry(QStringLiteral("VOLUMEREPLACED"), {emptyPath, std::int32_t(count)});
    NoteHeldFolder(emptyPath);
}

void cRunScanHooks::FolderIsLink(const QString& linkPath, int count)
{
    LogEntry(QStringLiteral("FOLDERISLINK"), {linkPath, std::int32_t(count)});
}

void cRunScanHooks::FolderIsSpecial(const QString& path, int count)
{
    LogEntry(QStringLiteral("FOLDERISSPECIAL"), {path, std::int32_t(count)});
}

// The drive check's own report and question, for a folder whose volume is set up to be mounted there
// or was mounted there the last time.
bool cRunScanHooks::FolderNotReady(const QString& path, bool& waited)
{
    // Repeats until the folder's mount point is no longer away (returns false) or the run is
    // canceled (returns true). Each round refreshes RunVolumes, so a volume mounted while the box
    // was shown ends the loop. Example: the user mounts the drive and answers Yes; the next round
    // finds nothing away and returns false with waited set.
    for (;;) {
        const QString native = ToNativePath(path);
        RunVolumes.Refresh();
        const QString mountPoint = native.isEmpty() ? QString() : RunVolumes.AwayAtOrAbove(native);
        if (mountPoint.isEmpty())
            return false;
        waited = true;
        QString shown = FromNativePath(mountPoint);
        // Falls back to the caller's path when the mount point cannot be shown in the run's form.
        if (shown.isEmpty())
            shown = path;
        LogEntry(FolderHoldsNothing(mountPoint) ? QStringLiteral("VOLUMENOTMOUNTED")
                                                : QStringLiteral("VOLUMENOTMOUNTEDNOTEMPTY"),
                 {shown});
        if (ShowProblem(QStringLiteral("DRIVENOTREADY"), {shown}, {shown}, ec::NotReady) != mrYes)
            Canceled = true;
        ++RunCounters.Errors;
        if (Canceled)
            return true;
    }
}

void cRunScanHooks::FileNotRegular(const QString& path, cLeftOut why, const QString& keptPath)
{
    LogEntry(why == cLeftOut::Link ? QStringLiteral("FILEISLINK") : QStringLiteral("FILEISSPECIAL"),
             {path, keptPath});
    // The first path is kept for ScanFirstNotRegular; DecideEntry counts the error itself.
    if (FilesNotRegular++ == 0)
        FirstNotRegular = path;
}

void cRunScanHooks::LeftOut(const QString& path, cLeftOut why)
{
    // One log entry per kind; no counter is changed here.
    switch (why) {
    case cLeftOut::Link:
        LogEntry(QStringLiteral("LINKIGNORED"), {path});
        break;
    case cLeftOut::SpecialFile:
        LogEntry(QStringLiteral("SPECIALFILEIGNORED"), {path});
        break;
    case cLeftOut::BadName:
        LogEntry(QStringLiteral("BADNAMEIGNORED"), {path});
        break;
    }
}

void cRunScanHooks::CheckDrivesAlive()
{
    ::CheckDrivesAlive(
        MessageOptionsOf(Parameters), Parameters.SrcDrive0, Parameters.DestDrive0,
        [](const QString& drive, cErrorCode code) { LogEntry(QStringLiteral("DRIVEDEAD"), {drive}, code); });
}

std::int64_t cRunScanHooks::ReadCompressedSize(const QString& path)
{
    return ::ReadCompressedSize(path);
}

void cRunScanHooks::AskInvalidStamp(const QString& dir, const QString& name, std::uint64_t stamp)
{
    cInvalidStampTarget target;
    // The target lets the shared question log the stamp, add the name to the profile's
    // ExcludeFiles and set the profile's flags through the given pointers.
    target.Log = [](const QString& path, const QString& stampText) {
        LogEntry(QStringLiteral("INVALIDSTAMP1"), {path, stampText});
    };
    target.ExcludeFilesContains = [](const QString& n) { return Parameters.ExcludeFiles.IndexOf(n) >= 0; };
    target.ExcludeFilesAdd = [](const QString& n) { Parameters.ExcludeFiles.Add(n); };
    target.IsDirty = &Parameters.IsDirty;
    target.SourceAltered = &Parameters.SourceAltered;
    // The cancel hint is hidden while the question shows, as in ShowProblem.
    Ui().SetInfo3Visible(false);
    ::AskInvalidStamp(MessageOptionsOf(Parameters), dir, name, FileTime(stamp), target);
    Ui().SetInfo3Visible(true);
}

// --- Decision services ---------------------------------------------------------------------------------

bool cRunDecisionServices::FwExistedBefore(const QString& destDir, const QString& name)
{
    // Without a snapshot nothing counts as having existed before; the next two services answer
    // false the same way.
    return Snapshot && Snapshot->FwExistedBefore(destDir, name);
}

bool cRunDecisionServices::BwExistedBefore(const QString& srcDir, const QString& name)
{
    return Snapshot && Snapshot->BwExistedBefore(srcDir, name);
}

bool cRunDecisionServices::SnapshotListsBelow(bool destSide, const QString& dir)
{
    return Snapshot && Snapshot->ListsBelow(destSide, dir);
}

bool cRunDecisionServices::SecurityDiffers(const QString& srcDir, const QString& destDir,
                                           const QString& srcName, const QString& destName)
{
    const QString src = Parameters.SrcDrive0 + srcDir + srcName;
    const QString dest = Parameters.DestDrive0 + destDir + destName;
    bool equal = false;
    cErrorCode srcError = 0;
    cErrorCode destError = 0;
    // When the comparison itself fails, each side's own error is logged, one error is counted, and
    // the pair is reported as equal.
    if (CompareFileSecurity(src, dest, equal, srcError, destError))
        return !equal;
    if (srcError)
        LogEntry(QStringLiteral("PROPERTIESNOTREAD"), {src}, srcError);
    if (destError)
        LogEntry(QStringLiteral("PROPERTIESNOTREAD"), {dest}, destError);
    ++RunCounters.Errors;
    return false;
}

cFileStates::cChange cRunDecisionServices::ChangeSinceLastRun(bool destSide, const QString& dir,
                                                              const QString& name, const cFileInfo& side)
{
    // Without file states the change is Unknown; otherwise the stamp is first brought into the
    // form the states use, by UseUTC.
    if (!FileStates)
        return cFileStates::cChange::Unknown;
    return FileStates->Judge(destSide, dir, name, side.Size, UtcOfRunForm(side.LastWriteTime, Parameters.UseUTC));
}

// --- The phase -----------------------------------------------------------------------------------------

void SearchFiles()
{
    cParameters& p = Parameters;
    p.SrcDirectories.Clear();
    p.DestDirectories.Clear();
    // Created on first use and not emptied here.
    if (!Candidates)
        Candidates = std::make_unique<cEraseList<cCandidate>>();
    const cScanSettings settings = ScanSettingsFromParameters();
    // Written back because BuildFolders reads Parameters.CommonDirectory.
    p.CommonDirectory = settings.CommonDirectory;
    ListingFailures = 0;
    FirstListingFailure = 0;
    MissingRoots = 0;
    EmptySides = 0;
    VolumesAway = 0;
    FirstHeldFolder.clear();
    FilesNotRegular = 0;
    FirstNotRegular.clear();
    KeptRows.clear();
    const QString volumesFile = NativeVolumesFile();
    RememberedVolumes.clear();
    if (!volumesFile.isEmpty())
        ReadVolumesFile(volumesFile, RememberedVolumes);
    // A fresh watch, seeded with what the last run remembered and refreshed before the scan asks
    // about any folder.
    RunVolumes = cVolumeWatch();
    RunVolumes.SetRemembered(RememberedVolumes);
    RunVolumes.Refresh();
    cRunScanHooks hooks;
    cRunDecisionServices services;
    cScanner scanner(settings, hooks, services,
                     {p.SrcDirectories, p.DestDirectories, p.TransferDirs, *Candidates});
    // False for the search phase; cSnapshot::Write passes true for its own scan.
    scanner.Run(false);
    NoteListingFailures(scanner);
    // After the scan, so mount points seen during the walk are included.
    RememberVolumes(volumesFile);
    KeptRows = scanner.KeptRows();
    // Hidden files left out are reported once, as a total for the whole run.
    if (RunCounters.HiddenLeftOut > 0)
        LogEntry(QStringLiteral("ATTRIBUTESLEFTOUT"), {std::int32_t(RunCounters.HiddenLeftOut)});
    // The two folder lists must have equal length; otherwise the run is canceled rather than going
    // on.
    if (!Canceled && p.SrcDirectories.Count() != p.DestDirectories.Count()) {
        hooks.DirectoryCountNotMatched(p.SrcDirectories.Count(), p.DestDirectories.Count());
        ++RunCounters.Errors;
        Canceled = true;
    }
}

QString ScanFirstHeldFolder()
{
    return FirstHeldFolder;
}

int ScanVolumesAway()
{
    return VolumesAway;
}

int ScanFilesNotRegular()
{
    return FilesNotRegular;
}

QString ScanFirstNotRegular()
{
    return FirstNotRegular;
}

int ScanListingFailures()
{
    return ListingFailures;
}

int ScanMissingRoots()
{
    return MissingRoots;
}

int ScanEmptySides()
{
    return EmptySides;
}

bool ScanKeptRow(int row)
{
    // Ranges are inclusive at both ends. Example: with the range (3, 5), rows 3 and 5 are kept,
    // row 6 is not.
    return std::any_of(KeptRows.begin(), KeptRows.end(),
                       [row](const std::pair<int, int>& r) { return r.first <= row && row <= r.second; });
}

cErrorCode ScanFirstListingFailure()
{
    return FirstListingFailure;
}

void BuildFolders()
{
    // Created on first use; with no candidate list the folders are just emptied.
    if (!Folders)
        Folders = std::make_unique<cEraseList<cFolder>>();
    if (!Candidates) {
        Folders->Clear();
        return;
    }
    BuildFolders(*Candidates, *Folders,
                 {Parameters.ThisSortMode, Parameters.CommonDirectory, &Parameters.SrcDirectories,
                  Parameters.Preview.pOpenFolders});
}

// --- The snapshot's own scan ---------------------------------------------------------------------------

namespace {

// The snapshot's scan walks the trees the search phase already reported on: what it finds again is
// neither logged nor asked about a second time. Its listing failures still keep the snapshot unwritten.
class cSnapshotScanHooks : public cRunScanHooks
{
public:
    // Only the overridden hooks go quiet; others such as SideEmpty, EmptySideGoesAhead,
    // FolderNotReady and ReadCompressedSize still log, ask and count as in the search phase.
    void Searching(const QString&, const QString&) override { Ui().ProcessMessages(); }
    void DirectoryNotListed(const QString&, cErrorCode) override {}
    void CaseTwin(const QString&, const QString&) override {}
    void RootMissing(const QString&) override {}
    void DeletionsHeldBack(const QString&, int) override {}
    void MissingRootKept(const QString&, int) override {}
    void VolumeAway(const QString&, int) override {}
    void FolderIsLink(const QString&, int) override {}
    void FolderIsSpecial(const QString&, int) override {}
    void LeftOut(const QString&, cLeftOut) override {}
    // Silent here, yet DecideEntry still drops the file, so a file with an invalid stamp is left
    // out of the snapshot without a question.
    void AskInvalidStamp(const QString&, const QString&, std::uint64_t) override {}
};

} // namespace

cErrorCode cSnapshot::Write(const QString& fileName)
{
    cParameters& p = Parameters;
    Ui().SetInfoText(cInfoLabel::Info1Lbl, QStringLiteral("Writing snapshot"));
    QByteArray content;
    // An already canceled run scans nothing and gets RequestAborted below.
    if (!Canceled) {
        // The counters are saved so the snapshot's scan does not add to the run's totals.
        const int dirsSearched = RunCounters.DirsSearched;
        const int filesExamined = RunCounters.FilesExamined;
        const int errors = RunCounters.Errors;
        p.SrcDirectories.Clear();
        p.DestDirectories.Clear();
        if (!Candidates)
            Candidates = std::make_unique<cEraseList<cCandidate>>();
        // The shared candidate list is refilled by this scan, so the run's own candidates are gone
        // after Write.
        Candidates->Clear();
        TMyStringList transferDirs; // the run's list is not the snapshot's business
        const cScanSettings settings = ScanSettingsFromParameters();
        cSnapshotScanHooks hooks;
        cRunDecisionServices services;
        cScanner scanner(settings, hooks, services,
                         {p.SrcDirectories, p.DestDirectories, transferDirs, *Candidates});
        scanner.Run(true);
        NoteListingFailures(scanner);
        RunCounters.DirsSearched = dirsSearched;
        RunCounters.FilesExamined = filesExamined;
        RunCounters.Errors = errors; // a failure here shows in the snapshot line's code
        if (!Canceled)
            content = BuildFile(*Candidates, p.SrcDirectories, p.DestDirectories);
    }
    cErrorCode code = 0;
    // Precedence is cancel, then listing failure, then missing roots; only a clean scan is saved.
    // Listing failures include the search phase's, since the tallies were not reset. Example: one
    // failure and no cancel returns that first code and writes nothing.
    if (Canceled)
        code = ec::RequestAborted;
    else if (ListingFailures > 0)
        code = FirstListingFailure; // a snapshot that misses a folder would delete its files next time
    else if (MissingRoots > 0)
        code = ec::PathNotFound;
    else
        code = SaveFile(fileName, content);
    // The status and progress bar are reset whatever code is returned.
    Ui().SetInfoText(cInfoLabel::Info1Lbl, QString());
    Ui().SetProgressVisible(false);
    Ui().SetProgressPosition(0);
    Ui().ProcessMessages();
    return code;
}
