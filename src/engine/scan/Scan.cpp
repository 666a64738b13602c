#include "engine/scan/Scan.h"
#include "engine/scan/ScanRecords.h"
#include "engine/transfer/TransferCore.h"

#include "engine/paths/ScanPaths.h"
#include "model/Names.h"
#include "platform/FileTime.h"
#include "platform/GuardedPath.h"
#include "platform/NativePath.h"
#include "platform/ProcMounts.h"

#include <QSet>

#include <algorithm>

// --- Records of one listing ----------------------------------------------------------------------------

// The listings asked ahead for one directory pair, by side; -1 for none.
struct cScanner::cTickets
{
    int Of[2] = {-1, -1};
};

// The subdirectories of a directory pair that are walked, in walking order, with their listings asked
// ahead, and the case twins found among them, reported when they are walked.
struct cScanner::cSubdirectories
{
    struct cChild
    {
        const cName* Src = nullptr;
        const cName* Dest = nullptr;
        int Sides = 0;
        cTickets Tickets;
        cFolderFacts Facts;
    };
    std::vector<cChild> Children;
    std::vector<cTwinReport> Reports;
};

namespace {

constexpr int SideSrc = 1;
constexpr int SideDest = 2;

bool IsNotThere(cErrorCode code)
{
    return code == ec::FileNotFound || code == ec::PathNotFound;
}

// Binary order of the case-folded names, then of the names themselves: names that differ only in case
// lie side by side, the first in binary order first.
bool Before(const QString& keyA, const QString& nameA, const QString& keyB, const QString& nameB)
{
    const int r = keyA.compare(keyB);
    return r != 0 ? r < 0 : nameA.compare(nameB) < 0;
}

// The category index of a name, -1 when it is ignored.
constexpr int Compare = int(cMaskCategory::Compare);
constexpr int Enforce = int(cMaskCategory::Enforce);
constexpr int Delete = int(cMaskCategory::Delete);

} // namespace

cErrorCode cScanHooks::ListDirectory(const cListingRequest& request, std::vector<cDirEntry>& entries) const
{
    return request.Named ? ::ListNamedDirectory(request.Native, entries)
                         : ::ListDirectory(request.Native, entries);
}

cScanner::cScanner(const cScanSettings& settings, cScanHooks& hooks, cDecisionServices& services,
                   const cScanOutput& output)
    : FSettings(settings), FHooks(hooks), FServices(services), FDecider(settings.Decisions, services),
      FOutput(output), FCompare(settings.CompareFiles), FEnforce(settings.EnforceFiles),
      FDelete(settings.DeleteFiles), FExclude(settings.ExcludeFiles),
      FSearchPatterns(settings.SearchDirectories), FExcludeDirectories(settings.ExcludeDirectories),
      FVolumes(hooks.Volumes())
{
}

void cScanner::Run(bool snapshotMode)
{
    FUtcOffset = CurrentUtcOffsetSeconds();
    RunUtcOffset = FUtcOffset; // the run's later checks convert with it
    if (FSettings.ListAhead) {
        for (int side = 0; side < 2; ++side)
            FAhead[side] = std::make_unique<cListingAhead>(
                [this](const cListingRequest& request, std::vector<cDirEntry>& entries) {
                    return FHooks.ListDirectory(request, entries);
                });
    }
    FHooks.ProgressStart(int(FSettings.SearchDirectories.size()));
    int position = 0;
    for (const QString& entry : FSettings.SearchDirectories) {
        if (Canceled)
            break;
        if (!HasWildcards(entry))
            ScanDirectoryPair(entry, snapshotMode, false, false, SideSrc | SideDest);
        else
            ScanDirectoryPair(PatternBaseDirectory(entry), snapshotMode, !IsWholeSubtreePattern(entry), true,
                              SideSrc | SideDest);
        FHooks.ProgressStep(++position);
    }
    for (std::unique_ptr<cListingAhead>& ahead : FAhead)
        ahead.reset(); // after a cancel, what was asked is not listed
    FOutput.Candidates.TrimCapacity();
    FHooks.ProgressEnd();
}

void cScanner::ScanDirectoryPair(const QString& dir, bool snapshotMode, bool includeTest, bool recursive,
                                 int sides)
{
    cTickets none;
    ScanPair(dir, QString(), snapshotMode, includeTest, recursive, sides, none, cFolderFacts());
}

bool cScanner::IsExcluded(const QString& dir, bool includeTest) const
{
    if (includeTest && !FSearchPatterns.Matches(dir))
        return true;
    return FExcludeDirectories.Matches(dir);
}

// Whether ScanPair lists a directory: not one excluded with everything below it.
bool cScanner::IsWalked(const QString& dir, bool includeTest, bool recursive) const
{
    return !IsExcluded(dir, includeTest) || (recursive && !FExcludeDirectories.MatchesSubtree(dir));
}

void cScanner::Drop(cTickets& tickets)
{
    for (int side = 0; side < 2; ++side) {
        if (tickets.Of[side] >= 0 && FAhead[side])
            FAhead[side]->Drop(tickets.Of[side]);
        tickets.Of[side] = -1;
    }
}

// destDir is empty for a search entry (it is worked out by rebasing) and given for a subdirectory, in
// the spelling the destination listing found.
void cScanner::ScanPair(const QString& dir, const QString& givenDestDir, bool snapshotMode, bool includeTest,
                        bool recursive, int sides, cTickets& tickets, cFolderFacts facts)
{
    // Listings asked for and not taken (after a cancel) are not needed any more.
    struct cDropLeft
    {
        cScanner& Scanner;
        cTickets& Tickets;
        ~cDropLeft() { Scanner.Drop(Tickets); }
    } dropLeft{*this, tickets};
    if (Canceled)
        return;
    const bool excluded = IsExcluded(dir, includeTest);
    // Nothing below a directory excluded with its whole subtree can be taken: it is not walked.
    if (excluded && (!recursive || FExcludeDirectories.MatchesSubtree(dir)))
        return;
    if (!excluded && FSettings.TransferDirProperties && FSettings.Decisions.TouchDest)
        FOutput.TransferDirs.Add(dir);

    QString destDir = givenDestDir;
    if (destDir.isEmpty()) {
        destDir = RebaseDirectory(dir, FSettings.CommonDirectory, FSettings.ActualDestDirectory);
        if (destDir.isEmpty()) {
            FHooks.ShortenPathsWrong(dir, RebaseBase(FSettings.CommonDirectory));
            ++RunCounters.Errors;
            Canceled = true;
            return;
        }
        FNamedDir[0] = FSettings.SrcDrive + dir;
        FNamedDir[1] = FSettings.DestDrive + destDir;
        // A search entry's own pair: the destination is listed while the source is listed here.
        if ((sides & SideDest) && FAhead[1] && !Canceled)
            tickets.Of[1] = Ask(1, FSettings.DestDrive, destDir);
    }

    int row = -1;
    if (!Canceled && !excluded) {
        ++RunCounters.DirsSearched;
        FHooks.Searching(FSettings.SrcDrive + dir, FSettings.DestDrive + destDir);
        row = FOutput.SrcDirectories.Add(dir);
        FOutput.DestDirectories.Add(destDir);
    }

    // A search entry's own directory that is not there on one side was renamed, moved or not mounted:
    // below it, what the other side has is not known to be deleted, so nothing there is deleted.
    const bool root = givenDestDir.isEmpty();
    if (root)
        FFilesListed[0] = FFilesListed[1] = 0;
    cMark mark;
    mark.Row = row >= 0 ? row : FOutput.SrcDirectories.Count();
    mark.Candidate = FOutput.Candidates.Count();
    mark.OrphanDeletions = FOrphanDeletions;
    mark.Files[0] = FFilesListed[0];
    mark.Files[1] = FFilesListed[1];
    const int heldBefore = FHeldDeletions;
    const int actionsBefore = FHeldActions;
    if (root && !snapshotMode && RootNotReady(dir, destDir, sides, tickets))
        return;
    if (root && FVolumes)
        WatchRoot(dir, destDir, sides, facts, snapshotMode);
    // A folder whose volume is away is not listed: its mount point holds nothing of the volume, at
    // most what was written there meanwhile. Nor is a link in place of the other side's folder
    // followed. The other side is walked, and nothing there gets an action.
    const int away = facts.AwaySides & sides;
    const bool holdsVolume = (away != 0 || facts.LinkSides != 0) && !FHoldingVolume;
    const int volumeFilesBefore = FVolumeFiles;
    if (holdsVolume)
        FHoldingVolume = true;
    cSide src;
    cSide dest;
    if ((sides & SideSrc) && !(away & SideSrc))
        src.Known = Listed(List(0, FSettings.SrcDrive, dir, tickets.Of[0], src, excluded, snapshotMode), root,
                           FSettings.SrcDrive + dir, SideSrc);
    if ((sides & SideDest) && !(away & SideDest))
        dest.Known =
            Listed(List(1, FSettings.DestDrive, destDir, tickets.Of[1], dest, excluded, snapshotMode), root,
                   FSettings.DestDrive + destDir, SideDest);
    if (root && FMissingRootSides != 0 && !snapshotMode)
        FKeepingRoot = KeepsMissingRoot(dir, destDir);
    // The subdirectories are known now: their listings are made while this pair's files are decided.
    cSubdirectories subdirs;
    if (recursive && !Canceled)
        PlanSubdirectories(dir, destDir, src, dest, includeTest, facts, subdirs);

    if (!excluded && row >= 0) {
        if (FSettings.MonitorPulse)
            FHooks.CheckDrivesAlive();
        for (int c = Compare; c <= Delete && !Canceled; ++c) {
            KeepFirstOfTwins(FSettings.SrcDrive, dir, src.Files[c]);
            KeepFirstOfTwins(FSettings.DestDrive, destDir, dest.Files[c]);
            DecideCategory(row, dir, destDir, cMaskCategory(c), src, dest, snapshotMode);
            src.Files[c] = {};
            dest.Files[c] = {};
        }
    }
    if (recursive && !Canceled)
        ScanSubdirectories(dir, destDir, subdirs, snapshotMode, includeTest);
    else
        for (cSubdirectories::cChild& child : subdirs.Children)
            Drop(child.Tickets);
    if (holdsVolume) {
        FHoldingVolume = false;
        HoldBelow(facts, away, dir, destDir, FVolumeFiles - volumeFilesBefore, mark.Row);
    }
    const int replaced = facts.ReplacedSides & sides;
    if (replaced != 0 && !snapshotMode && !Canceled && !FHoldingVolume && !FKeepingRoot)
        HoldReplacedVolume(dir, destDir, replaced, mark);
    if (root && FMissingRootSides != 0) {
        const bool srcMissing = FMissingRootSides & SideSrc;
        const QString missing = srcMissing ? FSettings.SrcDrive + dir : FSettings.DestDrive + destDir;
        if (FKeepingRoot) {
            FHooks.MissingRootKept(missing, FHeldActions - actionsBefore);
            ++RunCounters.Errors;
            if (FOutput.SrcDirectories.Count() > mark.Row)
                FKeptRows.emplace_back(mark.Row, FOutput.SrcDirectories.Count() - 1);
        } else if (FHeldDeletions > heldBefore) {
            FHooks.DeletionsHeldBack(missing, FHeldDeletions - heldBefore);
            ++RunCounters.Errors;
        }
        FMissingRootSides = 0;
        FKeepingRoot = false;
    } else if (root && !snapshotMode && !Canceled) {
        NotTaken(HoldEmptySide(dir, destDir, SideSrc | SideDest, mark, false), dir, destDir);
    }
}

// A listing made ahead of a volume that came back after a retry would show its empty mount point.
bool cScanner::RootNotReady(const QString& dir, const QString& destDir, int sides, cTickets& tickets)
{
    bool waited = false;
    for (const int side : {SideSrc, SideDest}) {
        if (!(sides & side))
            continue;
        const QString path = side == SideSrc ? FSettings.SrcDrive + dir : FSettings.DestDrive + destDir;
        if (FHooks.FolderNotReady(path, waited) || Canceled)
            return true;
    }
    if (waited)
        Drop(tickets);
    return false;
}

// A folder (a search entry's directory, or a replaced volume) with no file at all below it on one of
// the given sides, while the other side has some: when the decisions delete files of the other side for
// being missing on the empty one, or the snapshot lists files on the empty side, every candidate below
// the folder is taken back, unless someone who can answer lets the deletions go ahead. New volumes
// empty on both sides at once, where the snapshot lists files, are held alike (nothing to ask: nothing
// would be deleted). The empty sides when the folder is held, else 0.
int cScanner::HoldEmptySide(const QString& dir, const QString& destDir, int sides, const cMark& mark,
                            bool replacedVolume)
{
    const int srcFiles = FFilesListed[0] - mark.Files[0];
    const int destFiles = FFilesListed[1] - mark.Files[1];
    const bool srcEmpty = (sides & SideSrc) && srcFiles == 0 && destFiles > 0;
    const bool destEmpty = (sides & SideDest) && destFiles == 0 && srcFiles > 0;
    const cDecisionSettings& d = FSettings.Decisions;
    const bool lookup = d.TouchSrc && d.TouchDest && d.OrphanModeB == omLookup;
    // New volumes on both sides at once, both empty, where the snapshot lists files: the snapshot
    // written now would forget them, and the volumes would become the job's.
    const bool bothNew =
        replacedVolume && sides == (SideSrc | SideDest) && srcFiles == 0 && destFiles == 0 && lookup &&
        (FServices.SnapshotListsBelow(false, dir) || FServices.SnapshotListsBelow(true, destDir));
    if (!srcEmpty && !destEmpty && !bothNew)
        return 0;
    const bool hold = bothNew || FOrphanDeletions > mark.OrphanDeletions ||
                      (lookup && FServices.SnapshotListsBelow(destEmpty, destEmpty ? destDir : dir));
    if (!hold)
        return 0;
    const QString emptyPath = srcEmpty || bothNew ? FSettings.SrcDrive + dir : FSettings.DestDrive + destDir;
    int deletions = 0;
    for (int i = mark.Candidate; i < FOutput.Candidates.Count(); ++i)
        if (FOutput.Candidates.Items(i)->Flags & cfDelete)
            ++deletions;
    if (!bothNew && FHooks.EmptySideGoesAhead(emptyPath, deletions))
        return 0;
    const int count = FOutput.Candidates.Count() - mark.Candidate;
    while (FOutput.Candidates.Count() > mark.Candidate)
        FOutput.Candidates.Delete(FOutput.Candidates.Count() - 1);
    KeepRows(mark.Row);
    ++FEmptySides;
    if (replacedVolume)
        FHooks.ReplacedVolumeEmpty(emptyPath, count);
    else
        FHooks.SideEmpty(emptyPath, count);
    ++RunCounters.Errors;
    if (bothNew) {
        FHooks.ReplacedVolumeEmpty(FSettings.DestDrive + destDir, 0);
        ++RunCounters.Errors;
        return SideSrc | SideDest;
    }
    return srcEmpty ? SideSrc : SideDest;
}

// A new, reformatted or swapped volume that holds nothing is a side that went away, as an empty search
// entry's directory is. Held, it is still compared with the volume seen before at the next run.
void cScanner::HoldReplacedVolume(const QString& dir, const QString& destDir, int sides, const cMark& mark)
{
    NotTaken(HoldEmptySide(dir, destDir, sides, mark, true), dir, destDir);
}

// A volume held for holding nothing is not the job's: the next run compares with the volume the run
// before knew there, or, where none was, takes the folder as it finds it (the folder's own files back
// once the new volume is unmounted).
void cScanner::NotTaken(int sides, const QString& dir, const QString& destDir)
{
    if (!FVolumes)
        return;
    for (int s = 0; s < 2; ++s)
        if (sides & (s == 0 ? SideSrc : SideDest))
            FVolumes->NotTaken(ResolvedFolder(s, s == 0 ? FSettings.SrcDrive : FSettings.DestDrive,
                                              s == 0 ? dir : destDir));
}

// After the walk below a folder whose volume is away, or a link or special file in place of the other
// side's folder: it is reported as a folder that could not be listed, and its rows are kept from the
// directory phases.
void cScanner::HoldBelow(const cFolderFacts& facts, int awaySides, const QString& dir, const QString& destDir,
                         int count, int firstRow)
{
    const int linkSides = facts.LinkSides;
    const int side = linkSides != 0 ? linkSides : awaySides;
    const QString path = (side & SideSrc) ? FSettings.SrcDrive + dir : FSettings.DestDrive + destDir;
    cErrorCode code = ec::StoppedOnSymlink;
    if (linkSides != 0 && facts.Special) {
        FHooks.FolderIsSpecial(path, count);
        code = ec::NotRegularFile;
    } else if (linkSides != 0) {
        FHooks.FolderIsLink(path, count);
    } else {
        FHooks.VolumeAway(path, count);
        ++FVolumesAway;
        code = ec::NotReady;
    }
    ++RunCounters.Errors;
    if (FListingFailures++ == 0)
        FFirstListingFailure = code;
    KeepRows(firstRow);
}

// The rows from firstRow to the last are kept from the directory phases, and their folders' properties
// are not carried over from an empty mount point.
void cScanner::KeepRows(int firstRow)
{
    if (FOutput.SrcDirectories.Count() > firstRow)
        FKeptRows.emplace_back(firstRow, FOutput.SrcDirectories.Count() - 1);
    for (int row = firstRow; row < FOutput.SrcDirectories.Count(); ++row) {
        const int k = FOutput.TransferDirs.IndexOf(FOutput.SrcDirectories.Strings(row));
        if (k >= 0)
            FOutput.TransferDirs.Delete(k);
    }
}

// --- Volumes -------------------------------------------------------------------------------------------

// A search entry's folders on both sides: where they lie, resolved, and on which device; the mount
// points at and above them are remembered.
void cScanner::WatchRoot(const QString& dir, const QString& destDir, int sides, cFolderFacts& facts,
                         bool snapshotMode)
{
    for (int s = 0; s < 2; ++s) {
        FRootNative[s].clear();
        FRootResolved[s].clear();
        FWatchBelow[s] = false;
        if (!(sides & (s == 0 ? SideSrc : SideDest)))
            continue;
        QString native = ToNativePath(s == 0 ? FSettings.SrcDrive + dir : FSettings.DestDrive + destDir);
        while (native.size() > 1 && native.endsWith(u'/'))
            native.chop(1);
        if (native.isEmpty())
            continue;
        FRootNative[s] = native;
        FRootResolved[s] = ResolvedNativePath(native);
        if (!snapshotMode)
            FVolumes->NoteRoot(FRootResolved[s]);
        if (FolderDevice(native, facts.Device[s]))
            FWatchBelow[s] = FVolumes->WatchesBelow(FRootResolved[s]);
    }
}

// Below a search entry nothing is a link, so a folder's resolved path is its search entry's resolved
// path and the rest of its own.
QString cScanner::ResolvedFolder(int side, const QString& drive, const QString& dir) const
{
    QString native = ToNativePath(drive + dir);
    while (native.size() > 1 && native.endsWith(u'/'))
        native.chop(1);
    const QString& root = FRootNative[side];
    if (root == QLatin1String("/"))
        return native;
    if (!root.isEmpty() && native.startsWith(root) && native.size() > root.size() &&
        native[root.size()] == u'/')
        return FRootResolved[side] + native.mid(root.size());
    return ResolvedNativePath(native);
}

// The sides of a subfolder pair where a volume is away. Costs nothing for a folder on its parent's
// device unless something is set up, remembered or mounted below the search entry.
int cScanner::AwaySides(const QString& dir, const QString& destDir, const cName* src, const cName* dest,
                        const cFolderFacts& parent, cFolderFacts& facts)
{
    const cName* names[2] = {src, dest};
    for (int s = 0; s < 2; ++s) {
        const cName* name = names[s];
        if (!name)
            continue;
        facts.Device[s] = name->Device;
        if (!FVolumes || parent.Device[s] == 0 || name->Device == 0)
            continue;
        if (name->Device == parent.Device[s] && !FWatchBelow[s])
            continue;
        const QString folder = (s == 0 ? dir : destDir) + name->Name + u'\\';
        const QString resolved = ResolvedFolder(s, s == 0 ? FSettings.SrcDrive : FSettings.DestDrive, folder);
        switch (FVolumes->Look(resolved, name->Device, parent.Device[s])) {
        case cFolderVolume::Away:
            facts.AwaySides |= s == 0 ? SideSrc : SideDest;
            break;
        case cFolderVolume::Replaced:
            facts.ReplacedSides |= s == 0 ? SideSrc : SideDest;
            break;
        case cFolderVolume::Plain:
        case cFolderVolume::Mounted:
            break;
        }
    }
    return facts.AwaySides;
}

// In a run that looks up orphans in the snapshot, a search entry's directory that is gone on a side
// while the snapshot lists files in it (or below it) on that side is not written into.
bool cScanner::KeepsMissingRoot(const QString& dir, const QString& destDir) const
{
    const cDecisionSettings& d = FSettings.Decisions;
    if (!d.TouchSrc || !d.TouchDest || d.OrphanModeB != omLookup)
        return false;
    return ((FMissingRootSides & SideSrc) && FServices.SnapshotListsBelow(false, dir)) ||
           ((FMissingRootSides & SideDest) && FServices.SnapshotListsBelow(true, destDir));
}

// Whether a side's listing is known to be whole. A folder that is not there holds nothing, but when it
// is a search entry's own directory this is remembered, so that the other side loses nothing for it.
bool cScanner::Listed(cErrorCode code, bool root, const QString& path, int side)
{
    if (IsNotThere(code)) {
        if (root) {
            FMissingRootSides |= side;
            ++FMissingRoots;
            FHooks.RootMissing(path);
        }
        return true;
    }
    return code == 0;
}

// --- Listing -------------------------------------------------------------------------------------------

int cScanner::Ask(int side, const QString& drive, const QString& dir)
{
    cErrorCode code = 0;
    QString native = ToNativePath(drive + dir, &code);
    if (native.isEmpty())
        return -1; // worked out again, and reported, when the walk comes to it
    return FAhead[side]->Ask(Request(side, drive, dir, std::move(native)));
}

// A listing asked ahead is taken only when the drive still resolves to the folder that was listed: a
// volume unmounted meanwhile leaves an empty mount point there, which must not read as an empty folder.
cErrorCode cScanner::Fetch(int side, const QString& drive, const QString& dir, int& ticket,
                           std::vector<cDirEntry>& entries)
{
    cErrorCode code = 0;
    const QString native = ToNativePath(drive + dir, &code);
    if (ticket >= 0) {
        const int asked = std::exchange(ticket, -1);
        if (native.isEmpty()) {
            FAhead[side]->Drop(asked);
        } else {
            QString listed;
            const cErrorCode listedCode = FAhead[side]->Take(asked, entries, listed);
            if (listed == native)
                return listedCode;
            entries.clear();
        }
    }
    if (native.isEmpty())
        return code ? code : ec::PathNotFound;
    return FHooks.ListDirectory(Request(side, drive, dir, native), entries);
}

cListingRequest cScanner::Request(int side, const QString& drive, const QString& dir, QString native) const
{
    return {drive, dir, std::move(native), drive + dir == FNamedDir[side]};
}

cErrorCode cScanner::List(int sideIndex, const QString& drive, const QString& dir, int& ticket, cSide& side,
                          bool excluded, bool snapshotMode)
{
    std::vector<cDirEntry> entries;
    const cErrorCode code = Fetch(sideIndex, drive, dir, ticket, entries);
    if (IsNotThere(code))
        return code; // holds nothing; the caller decides what that means
    if (code != 0) {
        // A listing that failed half-way is no listing: what it missed would read as deleted.
        CountListingFailure(drive + dir, code);
        return code;
    }
    // What the journal of an earlier run lists in this folder.
    const QSet<QString>* temporary = nullptr;
    const QSet<QString>* incomplete = nullptr;
    if ((FSettings.TemporaryFiles && !FSettings.TemporaryFiles->IsEmpty()) ||
        (FSettings.IncompleteFiles && !FSettings.IncompleteFiles->IsEmpty())) {
        const QString native = ToNativePath(drive + dir);
        temporary = FSettings.TemporaryFiles ? FSettings.TemporaryFiles->Folder(native) : nullptr;
        incomplete =
            FSettings.IncompleteFiles && !snapshotMode ? FSettings.IncompleteFiles->Folder(native) : nullptr;
    }
    for (cDirEntry& entry : entries) {
        if (entry.Kind == cEntryKind::RegularFile && temporary && temporary->contains(entry.Name))
            continue;
        if (entry.Kind == cEntryKind::RegularFile && incomplete && incomplete->contains(entry.Name)) {
            if (!excluded)
                TakeFile(drive, dir, entry, side, snapshotMode, true);
            continue;
        }
        TakeEntry(drive, dir, entry, side, excluded, snapshotMode);
    }
    return 0;
}

void cScanner::CountListingFailure(const QString& path, cErrorCode code)
{
    FHooks.DirectoryNotListed(path, code);
    ++RunCounters.Errors;
    if (FListingFailures++ == 0)
        FFirstListingFailure = code;
}

void cScanner::TakeEntry(const QString& drive, const QString& dir, cDirEntry& entry, cSide& side,
                         bool excluded, bool snapshotMode)
{
    if (entry.Kind == cEntryKind::Directory) {
        if (!entry.NameRoundTrips) {
            FHooks.LeftOut(drive + dir + entry.Name, cLeftOut::BadName);
            ++RunCounters.Errors; // what is in it is not backed up
            return;
        }
        QString key = entry.Name.toCaseFolded();
        side.Dirs.push_back({std::move(entry.Name), std::move(key), {}, false, entry.Device});
        return;
    }
    if (entry.Kind == cEntryKind::SymbolicLink && entry.NameRoundTrips)
        side.LinkKeys.insert(entry.Name.toCaseFolded());
    else if (entry.Kind != cEntryKind::RegularFile && entry.NameRoundTrips)
        side.SpecialKeys.insert(entry.Name.toCaseFolded());
    if (excluded)
        return;
    TakeFile(drive, dir, entry, side, snapshotMode);
}

void cScanner::TakeFile(const QString& drive, const QString& dir, cDirEntry& entry, cSide& side,
                        bool snapshotMode, bool incomplete)
{
    QString name = entry.Name;
    if (!name.contains(u'.'))
        name += u'.';
    int category = -1;
    if (FExclude.Matches(name))
        category = -1;
    else if (FDelete.Matches(name))
        category =
            FSettings.Decisions.TouchSrc && FSettings.Decisions.TouchDest && !snapshotMode ? Delete : -1;
    else if (FEnforce.Matches(name))
        category = FSettings.Decisions.TouchDest && !snapshotMode ? Enforce : -1;
    else if (FCompare.Matches(name))
        category = Compare;
    if (category < 0)
        return;
    if (entry.Kind != cEntryKind::RegularFile || !entry.NameRoundTrips) {
        const cLeftOut why = !entry.NameRoundTrips                    ? cLeftOut::BadName
                             : entry.Kind == cEntryKind::SymbolicLink ? cLeftOut::Link
                                                                      : cLeftOut::SpecialFile;
        FHooks.LeftOut(drive + dir + entry.Name, why);
        if (why == cLeftOut::BadName)
            ++RunCounters.Errors;
        else
            side.NotFiles.insert(name.toCaseFolded(), {entry.Name, why});
        return;
    }
    cName record;
    record.Key = name.toCaseFolded();
    record.Name = std::move(name);
    const std::uint64_t utc = entry.LastWriteTime.Ticks();
    record.Info.Attributes = entry.Attributes;
    record.Info.LastWriteTime =
        FSettings.UseUTC ? utc : UtcToLocalFileTime(FileTime(utc), FUtcOffset).Ticks();
    record.Info.Size = entry.Size;
    record.Incomplete = incomplete;
    side.Files[category].push_back(std::move(record));
}

// Sorts the names and leaves out all but the first of names that differ only in case.
void cScanner::KeepFirstOfTwins(const QString& drive, const QString& dir, std::vector<cName>& names,
                                std::vector<cTwinReport>* later)
{
    std::sort(names.begin(), names.end(),
              [](const cName& a, const cName& b) { return Before(a.Key, a.Name, b.Key, b.Name); });
    size_t kept = 0;
    for (size_t i = 0; i < names.size(); ++i) {
        if (kept > 0 && names[i].Key == names[kept - 1].Key) {
            names[kept - 1].HadTwins = true;
            if (later) {
                later->push_back({drive + dir + names[i].Name, names[kept - 1].Name});
            } else {
                FHooks.CaseTwin(drive + dir + names[i].Name, names[kept - 1].Name);
                ++RunCounters.Errors;
            }
            continue;
        }
        if (kept != i)
            names[kept] = std::move(names[i]);
        ++kept;
    }
    names.resize(kept);
}

// --- Subdirectories ------------------------------------------------------------------------------------

// Pairs the subdirectories (their case twins reported later, when they are walked) and asks for the
// listings of those walked, last to first, so that the first is listed first.
void cScanner::PlanSubdirectories(const QString& dir, const QString& destDir, cSide& src, cSide& dest,
                                  bool includeTest, const cFolderFacts& facts, cSubdirectories& subdirs)
{
    KeepFirstOfTwins(FSettings.SrcDrive, dir, src.Dirs, &subdirs.Reports);
    KeepFirstOfTwins(FSettings.DestDrive, destDir, dest.Dirs, &subdirs.Reports);
    for (const cPair& pair : Pair(dir, destDir, src.Dirs, dest.Dirs, &subdirs.Reports)) {
        int sides = 0;
        // A link or a special file in place of the folder: the folder was replaced by it.
        int linkSides = 0;
        bool special = false;
        if (pair.Src && pair.Dest) {
            sides = SideSrc | SideDest;
        } else if (pair.Src && dest.Known) {
            sides = SideSrc;
            special = dest.SpecialKeys.contains(pair.Src->Key);
            linkSides = special || dest.LinkKeys.contains(pair.Src->Key) ? SideDest : 0;
        } else if (pair.Dest && src.Known) {
            sides = SideDest;
            special = src.SpecialKeys.contains(pair.Dest->Key);
            linkSides = special || src.LinkKeys.contains(pair.Dest->Key) ? SideSrc : 0;
        }
        if (sides == 0)
            continue;
        cSubdirectories::cChild child{pair.Src, pair.Dest, sides, {}, {}};
        AwaySides(dir, destDir, pair.Src, pair.Dest, facts, child.Facts);
        child.Facts.LinkSides = linkSides;
        child.Facts.Special = special;
        subdirs.Children.push_back(child);
    }
    if (!FAhead[0])
        return;
    for (auto child = subdirs.Children.rbegin(); child != subdirs.Children.rend(); ++child) {
        const QString& name = (child->Src ? child->Src : child->Dest)->Name;
        if (!IsWalked(dir + name + u'\\', includeTest, true))
            continue;
        if ((child->Sides & SideSrc) && !(child->Facts.AwaySides & SideSrc))
            child->Tickets.Of[0] = Ask(0, FSettings.SrcDrive, dir + name + u'\\');
        if ((child->Sides & SideDest) && !(child->Facts.AwaySides & SideDest))
            child->Tickets.Of[1] = Ask(1, FSettings.DestDrive, destDir + child->Dest->Name + u'\\');
    }
}

void cScanner::ScanSubdirectories(const QString& dir, const QString& destDir, cSubdirectories& subdirs,
                                  bool snapshotMode, bool includeTest)
{
    Report(subdirs.Reports);
    for (cSubdirectories::cChild& child : subdirs.Children) {
        if (Canceled) {
            Drop(child.Tickets);
            continue;
        }
        if (child.Src && child.Dest)
            ScanPair(dir + child.Src->Name + u'\\', destDir + child.Dest->Name + u'\\', snapshotMode,
                     includeTest, true, child.Sides, child.Tickets, child.Facts);
        else if (child.Src)
            ScanPair(dir + child.Src->Name + u'\\', destDir + child.Src->Name + u'\\', snapshotMode,
                     includeTest, true, child.Sides, child.Tickets, child.Facts);
        else
            ScanPair(dir + child.Dest->Name + u'\\', destDir + child.Dest->Name + u'\\', snapshotMode,
                     includeTest, true, child.Sides, child.Tickets, child.Facts);
    }
}
