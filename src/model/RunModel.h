#pragma once

#include "model/Enums.h"
#include "model/List.h"
#include "model/MyStringList.h"

#include <QChar>
#include <QCollator>
#include <QString>

#include <atomic>
#include <cstdint>
#include <memory>

// The items one run works on (file pairs and folder rows) and the global state every part of a run
// shares: the run counters and the run flags.

// --- Candidate flags -----------------------------------------------------------------------------------
// The low four bits hold exactly one category once the scan has decided.
constexpr std::uint16_t cfForward = 0x0001;             // copy source to destination
constexpr std::uint16_t cfSkip = 0x0002;                // leave both sides as they are
constexpr std::uint16_t cfDelete = 0x0004;              // delete the file on each side where it exists
constexpr std::uint16_t cfBackward = 0x0008;            // copy destination to source
constexpr std::uint16_t cfCategories = 0x000F;          // the four category bits
constexpr std::uint16_t cfContents = 0x0010;            // copy the content (clear: properties only)
constexpr std::uint16_t cfSizeDifference = 0x0020;      // the sizes differ suspiciously
constexpr std::uint16_t cfDoubleModification = 0x0040;  // both sides changed since the last run
constexpr std::uint16_t cfDifferentProperties = 0x0080; // attributes, permissions or owner differ
constexpr std::uint16_t cfPathTooLong = 0x0100;         // a full path of the pair is too long
constexpr std::uint16_t cfVerify = 0x0200;              // to be compared after copying
constexpr std::uint16_t cfDone = 0x0400;                // already processed in this run
// The file on that side was left half written by an earlier copy that was cut short: it is never
// copied to the other side.
constexpr std::uint16_t cfSrcIncomplete = 0x0800;
constexpr std::uint16_t cfDestIncomplete = 0x1000;
// The file on that side differs from what the last two-way run left there (set only where the run
// keeps a record of each file): with one side alone changed, that side's version is the newer one.
constexpr std::uint16_t cfSrcChanged = 0x2000;
constexpr std::uint16_t cfDestChanged = 0x4000;

// --- Times ---------------------------------------------------------------------------------------------

// A file time is a count of 100 ns intervals since 1 January 1601 (UTC, or local when a profile does
// not use UTC). This turns one into a date value: days since 30 December 1899, the fraction being the
// time of day (before 1899 the fraction counts back from the day, as date values do), milliseconds
// included. A zero time gives 1 January 1601 (-109205.0).
double FileTimeToStamp(std::uint64_t fileTime);

// --- One side of a file --------------------------------------------------------------------------------

class cFileInfo
{
public:
    std::uint32_t Attributes = 0;
    std::uint64_t LastWriteTime = 0; // file time; see FileTimeToStamp
    std::int64_t Size = 0;           // bytes (a compressed destination file: its uncompressed size)

    cFileInfo() = default;
    // A side from one directory-listing entry (see Fill).
    cFileInfo(std::uint32_t attributes, std::uint64_t lastWriteTimeUtc, std::int64_t size, bool useUtc)
    {
        Fill(attributes, lastWriteTimeUtc, size, useUtc);
    }

    // A side exists when the high half of its last-write time is set; every existence test of a run
    // is this one.
    bool Exists() const { return LastWriteTimeHigh() != 0; }
    // LastWriteTime as a date value (made when asked: a million candidates hold no copy of it).
    double Stamp() const { return FileTimeToStamp(LastWriteTime); }
    std::uint32_t LastWriteTimeLow() const { return static_cast<std::uint32_t>(LastWriteTime); }
    std::uint32_t LastWriteTimeHigh() const { return static_cast<std::uint32_t>(LastWriteTime >> 32); }

    void Clear();
    // Fills the side from a directory-listing entry. The time is taken as it is (UTC) when the profile
    // uses UTC, else turned into local file time with the offset of the run's scan (RunUtcOffset).
    void Fill(std::uint32_t attributes, std::uint64_t lastWriteTimeUtc, std::int64_t size, bool useUtc);
};

// The offset from UTC (seconds) with which the run's local file times were made: the one its scan
// took as it began. Whatever turns them back into UTC, or compares them with a file's time now, uses
// it rather than the current one, so that a change of the clock's offset during a run or while the
// preview is open (daylight saving time) changes nothing.
extern int RunUtcOffset;
// A UTC file time in the form the run keeps it (UTC with UseUtc, else local with RunUtcOffset), and a
// time of that form back in UTC.
std::uint64_t RunFormOfUtc(std::uint64_t utc, bool useUtc);
std::uint64_t UtcOfRunForm(std::uint64_t time, bool useUtc);

// --- Rows of the preview list --------------------------------------------------------------------------

// Common base of the two kinds of preview row; ID tells them apart: "C" candidate, "F" folder.
class cGeneric
{
public:
    explicit cGeneric(QChar id) : ID(id) {}
    virtual ~cGeneric() = default;
    QChar ID;
};

// One file name found in a directory pair, on one side or both.
class cCandidate : public cGeneric
{
public:
    // Copies attributes, time and size of both sides (the caller keeps its arguments). Size and Stamp
    // of the candidate come from the source side for Forward; for Skip or Delete from the source side
    // when it exists, else the destination side; for Backward from the destination side; with no
    // category both stay zero.
    cCandidate(int index, const QString& filen, const QString& ext, const cFileInfo& srcInfo,
               const cFileInfo& destInfo, std::uint16_t flags);

    // First, beside the base's ID: the two fill what would be padding, and a million candidates are
    // that much smaller.
    std::uint16_t Flags = 0;
    int Index = 0;           // row of the directory pair in SrcDirectories / DestDirectories
    QString Filen;           // file name without extension
    QString Ext;             // extension with its dot, or empty
    std::int64_t Size = 0;   // size used for sorting and display
    std::uint64_t Stamp = 0; // file time used for sorting and display
    cFileInfo SrcFileInfo;
    cFileInfo DestFileInfo;
    // The destination's own spelling of the name (with extension) when it differs from the source's
    // only in case; empty otherwise. Names pair ignoring case, but the file system does not: a file is
    // always reached by the name it has on its side.
    QString DestName;

    QString SrcFileName() const { return Filen + Ext; }
    QString DestFileName() const { return DestName.isEmpty() ? Filen + Ext : DestName; }

    std::uint16_t Category() const { return Flags & cfCategories; }
    // Clears the category bits and sets one.
    void SetCategory(std::uint16_t category) { Flags = (Flags & ~cfCategories) | (category & cfCategories); }
};

// One group row of the preview list over a contiguous range of the sorted candidates.
class cFolder : public cGeneric
{
public:
    cFolder(const QString& title, int first, bool open, int directoryIndex);

    QString Title;
    int First = 0;
    int Last = 0;
    std::uint16_t Flags = 0;
    bool Open = false;
    int DirectoryIndex = -1; // the directory row the group stands for when grouped by path, else -1
    int ForwardCount = 0;
    int SkipCount = 0;
    int DeleteCount = 0;
    int BackwardCount = 0;
};

// --- The sort order of the candidate list --------------------------------------------------------------

// The context of CompareCandidates: the run's sort mode and direction and its source directory rows
// (the list is not owned and must outlive the order). Making one prepares the locale's comparison once,
// so that a sort of many candidates does not pay for it per comparison.
class cCandidateOrder
{
public:
    cCandidateOrder(cSortMode sortMode, bool reverseOrder, const TMyStringList& srcDirectories);

    // Negative: a comes first. Texts compare as the user's locale orders them, ignoring case.
    int operator()(const cCandidate& a, const cCandidate& b) const;

    cSortMode SortMode;
    bool ReverseOrder;

private:
    int CompareText(QStringView a, QStringView b) const;
    int CompareNames(const cCandidate& a, const cCandidate& b) const;
    int CompareDirectories(const cCandidate& a, const cCandidate& b) const;
    int ComparePrimary(const cCandidate& a, const cCandidate& b) const;
    int Finish(const cCandidate& a, const cCandidate& b, int result) const;
    QStringView Directory(int index) const;

    const TMyStringList& FSrcDirectories;
    QCollator FCollator;
};

// The one sort order of the candidate list: by the sort mode's key (path, name, type, size largest
// first, time newest first, category Forward-Skip-Delete-Backward), then by name with extension, then by
// directory, each as the locale orders texts ignoring case. Candidates still equal (names differing only
// in case, or in characters the locale gives no weight) are ordered by the character codes of name with
// extension, then of the directory, then by Index, so that every sort gives the same order. With
// reverse order the whole result is inverted. The same candidate gives 0.
int CompareCandidates(const cCandidate* item1, const cCandidate* item2, const cCandidateOrder& order);

// --- Run state -----------------------------------------------------------------------------------------

// Counters of one run, set to zero at the start of each run by the run driver.
struct cRunCounters
{
    int DirsSearched = 0;       // directory pairs searched
    int FilesExamined = 0;      // file pairs examined
    int FilesForward = 0;       // files copied forward
    int FilesBackward = 0;      // files copied backward
    int FilesSkipped = 0;       // candidates skipped
    int FilesDeleted = 0;       // single files deleted
    int DirsCreated = 0;        // directories created
    int DirsDeleted = 0;        // empty directories deleted
    int FilesVerified = 0;      // file pairs compared successfully after copying
    int PropsForward = 0;       // properties transferred forward (files and directories)
    int PropsBackward = 0;      // properties transferred backward
    int ErrorsNotConfirmed = 0; // copy errors refuted by comparing both files again
    int AutoRetries = 0;        // automatic retries of a failed copy
    int HiddenLeftOut = 0;      // hidden or system files left out because the profile does not find them
    int CaseTwins = 0;          // names left out because another name in their folder differs only in case
    int FoldersHeld = 0;        // folders whose files were left as they are: a side or a volume away
    int Errors = 0;             // errors of the run; above zero the run's result is 2

    void Clear() { *this = cRunCounters(); }
};

// The counters of the current run.
extern cRunCounters RunCounters;

// A run started by the main window is in progress.
extern std::atomic<bool> Running;
// The current run is to stop; cleared at the start of each run.
extern std::atomic<bool> Canceled;
// The program was asked to end (the end of the session, SIGTERM): the current run stops, and no other
// run, batch entry or shutdown follows. Never cleared.
extern std::atomic<bool> QuitPending;
// The Interrupt button of the progress window was pressed; the copy and verify loops clear it.
extern std::atomic<bool> Interrupted;

// The file pairs and the folder rows of the current run: created by the run driver before the scan and
// freed at the end of the run (null in between).
extern std::unique_ptr<cEraseList<cCandidate>> Candidates;
extern std::unique_ptr<cEraseList<cFolder>> Folders;
