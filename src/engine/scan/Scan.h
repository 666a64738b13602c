#pragma once

#include "engine/paths/Masks.h"
#include "engine/scan/Decisions.h"
#include "engine/scan/ListingAhead.h"
#include "engine/scan/ScanFilters.h"
#include "engine/scan/Stamps.h"
#include "engine/scan/Volumes.h"
#include "model/List.h"
#include "model/MyStringList.h"
#include "model/RunModel.h"
#include "platform/DirectoryListing.h"
#include "platform/ErrorCodes.h"
#include "platform/WriteJournal.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

// The search phase of a run: walks the source and destination trees of every search entry side by
// side, sorts the names of each directory pair into the mask categories, pairs source and destination
// files by name, filters them and hands each pair or orphan to the decisions, which make the run's
// candidates. Directory rows are numbered in pre-order: a directory's row comes before its
// subdirectories' rows. Names of a directory are ordered by the character codes of their case-folded
// form (the locale's order would cost more than the whole listing), so two sorted lists are paired by
// merging them. A directory excluded together with everything below it is not walked.
//
// The folders of each side are listed on a thread of that side, ahead of the walk (ListingAhead.h);
// the walk itself, and with it every report, question, count and result, stays on the caller's thread
// and in the same order as when it lists the folders itself. A listing made ahead is used only when the
// drive still resolves to the same native folder when the walk comes to it, so a volume unmounted in
// between is not taken for its empty mount point.
//
// What Linux adds to the listing, and how the scan deals with it:
// - Symbolic links, FIFOs, sockets and devices are never followed nor taken: they are left out and
//   reported. One in place of a file that the other side has (a file replaced by a link) is a file
//   that cannot be read: the other side's file gets no action (neither deleted nor overwritten), and
//   that is reported as an error.
// - A name the program cannot carry (not UTF-8, or holding the name mapping's own characters) is left
//   out and reported.
// - Names in one folder that differ only in case cannot all be paired: the first in binary order is
//   kept and the others are left out, each reported as an error. A kept one pairs with the other
//   side's name only when both are spelt exactly alike, so no action can reach a name left out.
// - A folder that cannot be listed (anything but "not there") is reported as an error; the files and
//   folders of the other side of that pair are then not known to be orphans, so they get no action at
//   all, and the listing failure is remembered so that the run writes no snapshot.
// - A search entry's own directory that is not there on one side (renamed, moved, not mounted) is
//   reported; below it nothing on the other side is deleted (orphans whose mode copies are still
//   copied, which is how a first backup creates its destination), a deletion held back counts as an
//   error, and the run writes no snapshot. In a run that looks up orphans in the snapshot, a missing
//   directory in which the snapshot still lists files is not written into at all: the pair gets no
//   candidates, its rows are kept from the directory phases, and that counts as an error. Created
//   by a copy, it would hold only the new files, and the next run would read the files the snapshot
//   lists there as deleted and delete them on the other side.
// - A search entry's own directory that holds no file at any depth on one side, while the other side
//   has files, is taken for a side that went away (a volume unmounted from its mount point leaves an
//   empty folder), never for one whose files the user deleted, when the decisions would delete files
//   of the other side for being missing on it (a Delete mask deletes whatever the other side holds)
//   or, in a run that looks up orphans, the snapshot lists files on the empty side: the pair gets no
//   candidates at all (no deletions, no copies into the empty folder), its rows are kept from the
//   directory phases, that counts as an error and the run writes no snapshot. Only files the run
//   takes count: links, special files, excluded files and files the filters leave out do not.
// - A folder at any depth below a search entry where a volume belongs while nothing is mounted there
//   (Volumes.h) is a folder that cannot be listed: it is not listed, nothing below it on either side
//   gets an action (no deletions, no copies into it), its rows are kept from the directory phases, the
//   files of the other side below it are counted and reported with it as one error, and the run writes
//   no snapshot. A search entry's own folder is checked before it is listed (FolderNotReady).
// - A folder below a search entry where another volume is mounted than the last time, or one where
//   none was (a new, reformatted or swapped volume), that holds no file on that side is judged as an
//   empty search entry's directory is: it may be asked about, and else gets no action below it.
// - A symbolic link, FIFO, socket or device below a search entry where the other side has a folder of
//   that name (a folder replaced by it) is a folder that cannot be listed, as above: nothing below the other
//   side's folder gets an action, and the run writes no snapshot.
// - A file that the journal of an earlier run lists as its temporary file, still there because it
//   could not be removed, is left out. A file of that form of name that no journal lists is a user's
//   file like any other.
// - A file that an earlier run was writing in place when it was cut short (the journal lists it, and it
//   does not carry what the finished copy would) is incomplete: it never wins, goes through no check
//   of sizes or double modification, is never copied to the other side, and is copied again from the
//   other side where the run may change it.

// Everything the scan reads of the run's settings, expanded.
struct cScanSettings
{
    QString SrcDrive;  // SrcDrive0
    QString DestDrive; // DestDrive0
    QStringList SearchDirectories;
    QStringList ExcludeDirectories;
    QStringList CompareFiles;
    QStringList EnforceFiles;
    QStringList DeleteFiles;
    QStringList ExcludeFiles;
    QString CommonDirectory; // the base cut off source rows (path shortening); empty for none
    QString ActualDestDirectory;
    bool TransferDirProperties = false;
    bool DirZlib = false; // destination files are stored compressed
    cScanFilters Filters;
    cStampTolerance Tolerance;
    bool UseUTC = false; // file times stay in UTC, else they are turned into local time
    bool MonitorPulse = false;
    // Each side's folders are listed ahead on a thread of their own; off, the walk lists them itself
    // (the same results, more slowly).
    bool ListAhead = true;
    cDecisionSettings Decisions; // TouchSrc and TouchDest also choose the mask categories
    // From the journal of writes in progress (WriteJournal.h); none when empty.
    const cJournalIndex* IncompleteFiles = nullptr;
    const cJournalIndex* TemporaryFiles = nullptr;
};

// What can be left out of a listing, and why.
enum class cLeftOut : std::uint8_t
{
    Link,        // a symbolic link
    SpecialFile, // a FIFO, socket or device
    BadName,     // a name that does not come back from the program's form
};

// What the scan tells and asks the rest of the run. The run implements it with the log, the messages
// and the main window; tests record the calls.
class cScanHooks
{
public:
    virtual ~cScanHooks() = default;

    // Lists a directory given as drive and directory row, and as the native folder the scan resolved
    // it to. The default lists the native folder. It runs on the side's listing thread, beside the
    // other side's and the scan's own thread: it may only read what does not change during the scan.
    // A listing that hangs when the scan ends is left to come back on its own, maybe after the hooks
    // are gone: nothing of the hooks may be used once the folder is listed.
    virtual cErrorCode ListDirectory(const cListingRequest& request, std::vector<cDirEntry>& entries) const;

    // A directory pair is searched now (the "SEARCHING" entry, the status text, the pause, the messages).
    virtual void Searching(const QString& srcPath, const QString& destPath) = 0;
    // The main progress bar: shown with a maximum, moved, hidden.
    virtual void ProgressStart(int maximum) = 0;
    virtual void ProgressStep(int position) = 0;
    virtual void ProgressEnd() = 0;
    // The scan's own failures; the scan counts the error and, for the first two, cancels the run.
    virtual void ShortenPathsWrong(const QString& dir, const QString& from) = 0;
    virtual void DirectoryCountNotMatched(int srcCount, int destCount) = 0;
    virtual void DirectoryNotListed(const QString& path, cErrorCode code) = 0;
    virtual void CaseTwin(const QString& path, const QString& keptName) = 0;
    // A search entry's own directory is not there on one side; and, after its pair, how many deletions
    // on the other side were held back for it (the scan counts that as one error).
    virtual void RootMissing(const QString& path) = 0;
    virtual void DeletionsHeldBack(const QString& missingPath, int count) = 0;
    // A search entry's directory missing on one side that the scan keeps (see above), and how many
    // files of the other side got no action for it (the scan counts one error).
    virtual void MissingRootKept(const QString& missingPath, int count) = 0;
    // Before a search entry's directory is listed: whether it lies in a volume that is set up to be
    // mounted and is not (its mount point would list as an empty folder). The run reports it as a
    // drive that is not ready and may retry (waited is then set); true means it is still not ready and
    // the run is cancelled.
    virtual bool FolderNotReady(const QString& path, bool& waited) { return (void)path, (void)waited, false; }
    // A search entry's directory that is empty on one side while the other side has files (see above),
    // and how many files of the other side got no action for it (the scan counts one error).
    virtual void SideEmpty(const QString& emptyPath, int count) { (void)emptyPath, (void)count; }
    // Before such a pair is held: whether someone who can answer lets the deletions go ahead (the side
    // was emptied on purpose). deletions: the files of the other side that would be deleted for it.
    virtual bool EmptySideGoesAhead(const QString& emptyPath, int deletions)
    {
        return (void)emptyPath, (void)deletions, false;
    }
    // The volumes under the run's folders; none when the scan does not look for them.
    virtual cVolumeWatch* Volumes() { return nullptr; }
    // A folder below a search entry where a volume belongs while nothing is mounted there, and how many
    // files of the other side below it were left as they are (the scan counts one error).
    virtual void VolumeAway(const QString& path, int count) { (void)path, (void)count; }
    // A folder below a search entry where another volume than the last time is mounted (see above),
    // that holds no file while the other side or the snapshot has files for it, was held: how many
    // files of the other side were left as they are (the scan counts one error).
    virtual void ReplacedVolumeEmpty(const QString& emptyPath, int count) { (void)emptyPath, (void)count; }
    // A symbolic link in place of the other side's folder, and how many files of the other side below
    // that folder were left as they are (the scan counts one error and a listing failure).
    virtual void FolderIsLink(const QString& linkPath, int count) { (void)linkPath, (void)count; }
    // The same for a FIFO, socket or device in place of the other side's folder.
    virtual void FolderIsSpecial(const QString& path, int count) { (void)path, (void)count; }
    // Left out without counting an error.
    virtual void LeftOut(const QString& path, cLeftOut why) = 0;
    // A symbolic link or special file (why) in place of a file that the other side has (keptPath): the
    // file is neither deleted nor overwritten for it (the scan counts one error).
    virtual void FileNotRegular(const QString& path, cLeftOut why, const QString& keptPath)
    {
        (void)path, (void)why, (void)keptPath;
    }
    // Services that report (and count, and cancel) on their own.
    virtual void CheckDrivesAlive() = 0;
    virtual std::int64_t ReadCompressedSize(const QString& path) = 0;
    virtual void AskInvalidStamp(const QString& dir, const QString& name, std::uint64_t stamp) = 0;
};

// Where the scan puts its results.
struct cScanOutput
{
    TMyStringList& SrcDirectories;
    TMyStringList& DestDirectories;
    TMyStringList& TransferDirs;
    cEraseList<cCandidate>& Candidates;
};

// One scan of all search entries. Reads and updates the run counters (DirsSearched, FilesExamined,
// Errors) and stops at the next test of Canceled.
class cScanner
{
public:
    cScanner(const cScanSettings& settings, cScanHooks& hooks, cDecisionServices& services,
             const cScanOutput& output);

    // Scans every search entry in list order. In snapshot mode identical pairs become candidates too
    // and only the compare category counts.
    void Run(bool snapshotMode);

    // One directory pair and, when recursive, its subdirectories. sides: 1 source, 2 destination, 3 both.
    void ScanDirectoryPair(const QString& dir, bool snapshotMode, bool includeTest, bool recursive,
                           int sides);

    // Directories that could not be listed in this scan, and the code of the first.
    int ListingFailures() const { return FListingFailures; }
    cErrorCode FirstListingFailure() const { return FFirstListingFailure; }
    // Search entries whose own directory was not there on a side (each side counts).
    int MissingRoots() const { return FMissingRoots; }
    // Search entries whose directory was empty on a side and whose pair got no candidates for it.
    int EmptySides() const { return FEmptySides; }
    // Folders below search entries that were not listed because their volume is away (each also
    // counts as a listing failure).
    int VolumesAway() const { return FVolumesAway; }
    // The ranges of directory rows (first, last) below search entries whose missing directory is kept:
    // nothing is created or removed there.
    const std::vector<std::pair<int, int>>& KeptRows() const { return FKeptRows; }

private:
    struct cName;
    struct cSide;
    struct cPair;
    struct cSubdirectories;
    struct cTickets;
    // What the walk knows of a folder pair's volumes: the device of each side's folder (0 unknown),
    // the sides where a volume is away, those where another volume than the last time is mounted, and
    // those where a symbolic link stands in place of the other side's folder.
    struct cFolderFacts
    {
        std::uint64_t Device[2] = {0, 0};
        int AwaySides = 0;
        int ReplacedSides = 0;
        int LinkSides = 0;
        bool Special = false; // what stands there is a FIFO, socket or device, not a link
    };
    // Where the walk stood when a folder pair's scan began, to judge what it found below the pair.
    struct cMark
    {
        int Row = 0;
        int Candidate = 0;
        int OrphanDeletions = 0;
        int Files[2] = {0, 0};
    };

    void ScanPair(const QString& dir, const QString& destDir, bool snapshotMode, bool includeTest,
                  bool recursive, int sides, cTickets& tickets, cFolderFacts facts);
    void WatchRoot(const QString& dir, const QString& destDir, int sides, cFolderFacts& facts,
                   bool snapshotMode);
    int AwaySides(const QString& dir, const QString& destDir, const cName* src, const cName* dest,
                  const cFolderFacts& parent, cFolderFacts& facts);
    QString ResolvedFolder(int side, const QString& drive, const QString& dir) const;
    void KeepRows(int firstRow);
    void Drop(cTickets& tickets);
    bool IsExcluded(const QString& dir, bool includeTest) const;
    bool IsWalked(const QString& dir, bool includeTest, bool recursive) const;
    cListingRequest Request(int side, const QString& drive, const QString& dir, QString native) const;
    int Ask(int side, const QString& drive, const QString& dir);
    cErrorCode Fetch(int side, const QString& drive, const QString& dir, int& ticket,
                     std::vector<cDirEntry>& entries);
    cErrorCode List(int sideIndex, const QString& drive, const QString& dir, int& ticket, cSide& side,
                    bool excluded, bool snapshotMode);
    bool Listed(cErrorCode code, bool root, const QString& path, int side);
    bool KeepsMissingRoot(const QString& dir, const QString& destDir) const;
    bool RootNotReady(const QString& dir, const QString& destDir, int sides, cTickets& tickets);
    int HoldEmptySide(const QString& dir, const QString& destDir, int sides, const cMark& mark,
                      bool replacedVolume);
    void HoldReplacedVolume(const QString& dir, const QString& destDir, int sides, const cMark& mark);
    void NotTaken(int sides, const QString& dir, const QString& destDir);
    void HoldBelow(const cFolderFacts& facts, int awaySides, const QString& dir, const QString& destDir,
                   int count, int firstRow);
    void TakeEntry(const QString& drive, const QString& dir, cDirEntry& entry, cSide& side, bool excluded,
                   bool snapshotMode);
    void TakeFile(const QString& drive, const QString& dir, cDirEntry& entry, cSide& side, bool snapshotMode,
                  bool incomplete = false);
    bool DecideIncomplete(cMaskCategory category, const cPair& pair, bool decided,
                          std::uint16_t& flags) const;
    struct cTwinReport
    {
        QString Path;
        QString KeptName;
    };
    void KeepFirstOfTwins(const QString& drive, const QString& dir, std::vector<cName>& names,
                          std::vector<cTwinReport>* later = nullptr);
    std::vector<cPair> Pair(const QString& srcDir, const QString& destDir, std::vector<cName>& src,
                            std::vector<cName>& dest, std::vector<cTwinReport>* later = nullptr);
    void Report(const std::vector<cTwinReport>& reports);
    void DecideCategory(int row, const QString& dir, const QString& destDir, cMaskCategory category,
                        cSide& src, cSide& dest, bool snapshotMode);
    bool DecideEntry(int row, const QString& dir, const QString& destDir, cMaskCategory category,
                     const cPair& pair, bool snapshotMode, const QString& notAFile = {},
                     cLeftOut notAFileWhy = cLeftOut::Link);
    void PlanSubdirectories(const QString& dir, const QString& destDir, cSide& src, cSide& dest,
                            bool includeTest, const cFolderFacts& facts, cSubdirectories& subdirs);
    void ScanSubdirectories(const QString& dir, const QString& destDir, cSubdirectories& subdirs,
                            bool snapshotMode, bool includeTest);
    void CountListingFailure(const QString& path, cErrorCode code);

    const cScanSettings& FSettings;
    cScanHooks& FHooks;
    cDecisionServices& FServices;
    cDecider FDecider;
    cScanOutput FOutput;
    cMaskList FCompare;
    cMaskList FEnforce;
    cMaskList FDelete;
    cMaskList FExclude;
    cDirectoryPatternList FSearchPatterns;
    cDirectoryPatternList FExcludeDirectories;
    int FUtcOffset = 0; // seconds, taken once per scan
    int FListingFailures = 0;
    cErrorCode FFirstListingFailure = 0;
    int FMissingRoots = 0;
    // The search entry's own directory on each side (drive and row), from the start of its pair's scan.
    QString FNamedDir[2];
    int FMissingRootSides = 0; // sides whose search entry directory is missing, while its pair is scanned
    bool FKeepingRoot = false; // and nothing below it gets an action
    int FHeldDeletions = 0;
    int FHeldActions = 0;
    int FFilesListed[2] = {0, 0}; // files of any kind listed below the current search entry, by side
    int FEmptySides = 0;
    int FOrphanDeletions = 0; // candidates deleted for missing on the other side, not by a Delete mask
    std::vector<std::pair<int, int>> FKeptRows;
    cVolumeWatch* FVolumes = nullptr;
    QString FRootNative[2];   // the search entry's folder on each side, native, without a trailing "/"
    QString FRootResolved[2]; // the same with links resolved
    bool FWatchBelow[2] = {false, false};
    bool FHoldingVolume = false; // below a folder whose volume is away: nothing gets an action
    int FVolumeFiles = 0;        // files of the other side left as they are below such folders
    int FVolumesAway = 0;
    std::unique_ptr<cListingAhead> FAhead[2]; // source, destination; none when the walk lists itself
};
