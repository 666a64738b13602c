#pragma once

#include "engine/scan/Decisions.h"
#include "engine/scan/Scan.h"

#include <QString>

// The search phase, the snapshot's own scan and the folder grouping on the run's globals: the settings
// object `Parameters`, the run log, the messages, the main window, the run's lists and the snapshot.

// What the run's journal tells the scans of this run (Scan.h); none when both are null.
void SetJournalIndexes(const cJournalIndex* incomplete, const cJournalIndex* temporaries);

// The scan's settings from the run's copies in Parameters (CommonDirectory worked out by ShortenPaths).
cScanSettings ScanSettingsFromParameters();

// What the scan reports, through the run log, the messages and the main window.
class cRunScanHooks : public cScanHooks
{
public:
    void Searching(const QString& srcPath, const QString& destPath) override;
    void ProgressStart(int maximum) override;
    void ProgressStep(int position) override;
    void ProgressEnd() override;
    void ShortenPathsWrong(const QString& dir, const QString& from) override;
    void DirectoryCountNotMatched(int srcCount, int destCount) override;
    void DirectoryNotListed(const QString& path, cErrorCode code) override;
    void CaseTwin(const QString& path, const QString& keptName) override;
    void RootMissing(const QString& path) override;
    void DeletionsHeldBack(const QString& missingPath, int count) override;
    void MissingRootKept(const QString& missingPath, int count) override;
    void SideEmpty(const QString& emptyPath, int count) override;
    bool EmptySideGoesAhead(const QString& emptyPath, int deletions) override;
    cVolumeWatch* Volumes() override;
    void VolumeAway(const QString& path, int count) override;
    void ReplacedVolumeEmpty(const QString& emptyPath, int count) override;
    void FolderIsLink(const QString& linkPath, int count) override;
    void FolderIsSpecial(const QString& path, int count) override;
    bool FolderNotReady(const QString& path, bool& waited) override;
    void LeftOut(const QString& path, cLeftOut why) override;
    void FileNotRegular(const QString& path, cLeftOut why, const QString& keptPath) override;
    void CheckDrivesAlive() override;
    std::int64_t ReadCompressedSize(const QString& path) override;
    void AskInvalidStamp(const QString& dir, const QString& name, std::uint64_t stamp) override;
};

// The decisions' lookups in the run's snapshot and the comparison of owner and permissions.
class cRunDecisionServices : public cDecisionServices
{
public:
    bool FwExistedBefore(const QString& destDir, const QString& name) override;
    bool BwExistedBefore(const QString& srcDir, const QString& name) override;
    bool SnapshotListsBelow(bool destSide, const QString& dir) override;
    bool SecurityDiffers(const QString& srcDir, const QString& destDir, const QString& srcName,
                         const QString& destName) override;
    cFileStates::cChange ChangeSinceLastRun(bool destSide, const QString& dir, const QString& name,
                                            const cFileInfo& side) override;
};

// The search phase: fills Parameters' SrcDirectories, DestDirectories, TransferDirs and CommonDirectory,
// and Candidates; counts DirsSearched, FilesExamined and Errors.
void SearchFiles();

// Folders of the preview list from the sorted Candidates, by the run's sort mode.
void BuildFolders();

// Directories that could not be listed by the scans of this run, and the code of the first; a run
// with such a failure writes no snapshot. Nor does a run in which a search entry's own directory was
// missing on a side.
int ScanListingFailures();
int ScanMissingRoots();
// Search entries whose directory was empty on a side while the other side or the snapshot had files
// for it: their pairs got no candidates, and the run writes no snapshot.
int ScanEmptySides();
// Folders below search entries that were not listed because their volume is away (also counted by
// ScanListingFailures).
int ScanVolumesAway();
// Links and special files in place of a file that the other side has, whose other side the search
// phase left as it is (each counted as an error), and the first of them.
int ScanFilesNotRegular();
QString ScanFirstNotRegular();
// The first folder whose files the search phase left as they are (RunCounters.FoldersHeld counts them).
QString ScanFirstHeldFolder();
// Whether a directory row of the search phase lies below a search entry whose missing directory the
// scan kept (Scan.h): the directory phases create and remove nothing there.
bool ScanKeptRow(int row);
cErrorCode ScanFirstListingFailure();
