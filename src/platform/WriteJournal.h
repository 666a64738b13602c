#pragma once

#include "platform/ErrorCodes.h"
#include "platform/FileTime.h"

#include <QByteArray>
#include <QHash>
#include <QSet>
#include <QString>

#include <cstdint>
#include <vector>

// The journal of writes in progress: before a target is written in place or a temporary file is made
// beside it, a run records here what the finished target will carry, so that the next run can tell a
// target that a killed copy left half written from a whole one, and its own temporary files from a
// user's files of the same form of name. Nothing is judged by access times or by names alone.
//
// The file is text, one line per write, so that a journal cut short by a kill or a power loss still
// gives every line that was written whole: each line ends with a check value of its own.
//
//   Nerolt7 journal 3 <boot id> <number of the content in force> <check>    (spaces up to 128 bytes)
//   R <number> <root> <root> ... <check>
//   W <size> <time> <old size> <old time> <target> <temporary> <check>
//   end <number> <number of entries> <check>
//   B <one mark per entry: "+" its write began, "." not yet>
//
// Each batch writes a new content (R to B) with the next number, and never over the content in force:
// before it when there is room there, else after it. Only once the new one is written (and flushed, for
// a batch) does the header name it. So a kill or a power cut while a batch is written leaves the content
// in force whole, and the torn one after it, none of whose copies began, is dropped. A content newer
// than the one the header names that reads whole is in force too (the header's own write was lost), and
// so is the newest that reads whole when the header does not read (its write was cut off). A file that
// starts again is cut before its first content is written. The content the header names that does not
// read whole, or is not there, was damaged from outside: its lines read whole are what it still names.
//
// The roots are the folders the run writes under: a journal that cannot be read whole may have named
// any file below them. Sizes are bytes, -1 for a size not known ahead (a compressed target); times are
// UTC file times; the old size and time are those the target had before the write ("-" when there was
// none); paths are native, percent-encoded bytes; the temporary file is "-" for a write in place. The
// check value is a 32-bit FNV-1a of the line before it, in hex. The batch is written and flushed before
// its first copy; a copy marks its entry with one byte written in place just before its own first byte,
// without a flush: a kill keeps the mark (it is in the system's cache), and after a restart of the
// machine the marks are not relied on (the boot id says so).
//
// The earlier forms are still read: "Nerolt7 journal 2 <boot id>" (one content, its R and end lines
// without a number, no header line of its own) and "Nerolt7 journal 1" (a CRC-16 per line, no roots,
// no marks: every entry counts as begun). A run that finds one writes its first content after it.

struct cJournalEntry
{
    QString Target;           // native
    std::int64_t Size = -1;   // the finished target's size; -1 when not known ahead
    FileTime Time;            // the finished target's last-write time (UTC)
    bool HadTarget = false;   // a target was there before the write
    std::int64_t OldSize = 0; // as it is on disk (a compressed target's stored size); -1 when not known
    FileTime OldTime;
    QString Temporary; // native; empty for a write in place
    // The write may have begun. False only for a copy that its batch recorded ahead and that has not
    // begun to write: its target is still the user's.
    bool Begun = true;

    bool InPlace() const { return Temporary.isEmpty(); }
};

// What a journal file holds.
struct cJournalContent
{
    // Every line was read whole, up to the end line: what it names is all it may have named.
    bool Whole = false;
    int Version = 0;
    // Written since the machine last started: its marks are as the run left them.
    bool SameBoot = false;
    // The native folders its run writes under; empty when not known (a first-form journal, or one
    // whose line of roots is damaged).
    QStringList Roots;
    // The entries of the lines read whole.
    std::vector<cJournalEntry> Entries;
    // The content in force, by its number and bytes (the last form, read whole); none: To is 0.
    std::uint64_t Number = 0;
    qsizetype From = 0;
    qsizetype To = 0;
};

// A journal with one content, as a run leaves it after its first batch.
QByteArray FormatJournal(const std::vector<cJournalEntry>& entries, const QStringList& roots = {});
// False when the data is not a journal at all (no header): nothing in it may be acted on.
bool ParseJournal(const QByteArray& data, cJournalContent& content);

// Whether the write of an entry may have begun. An entry without its mark in a journal written before
// the machine last started may have lost the mark with the cache (the marks are not flushed); its
// target may be a fragment, unless it was changed after the machine started (by its user, after the
// failure).
bool JournalWriteMayHaveBegun(const cJournalEntry& entry, bool sameBoot);

// What a target listed for a write in place is now.
enum class cJournalTarget
{
    Gone,       // nothing there: nothing to judge
    Untouched,  // still what it was before the write: the write never began
    Complete,   // carries exactly what the finished copy gives it
    Incomplete, // anything else: the write was cut short (or the file changed since)
};
cJournalTarget JudgeJournalTarget(const cJournalEntry& entry);

// Whether a safe copy was cut off while it checked the target it had swapped out: the target's name
// already carries the finished copy, and the temporary name holds a file that is not the old target as
// the scan saw it (a user's save made meanwhile). That file is the user's, not a leftover of ours.
bool HoldsSwappedOutFile(const cJournalEntry& entry);

// A file's size on disk (not followed through a link); -1 when it cannot be looked at.
std::int64_t JournalStoredSize(const QString& nativePath);

// Whether a listed temporary file is still there as the run made it: a regular file (not a link) that
// belongs to this user.
bool IsOwnTemporaryFile(const QString& nativePath);

// Whether the folder of a listed path is missing or holds nothing, as a volume that is not mounted
// leaves it (or a folder that could not be read): what the journal lists there cannot be judged until
// the folder is back.
bool JournalFolderAway(const QString& nativePath);

// The journal file of one profile, open and locked for one run. Opened without following a link at its
// name, created 0600 in a folder made 0700 when missing; a file of another owner is refused. While one
// run holds it, another run of the same profile waits about a second for it to end, then gets
// SharingViolation (32). The file locked is always the one the name reaches when the lock is taken.
class cJournalFile
{
public:
    cJournalFile() = default;
    ~cJournalFile();
    cJournalFile(const cJournalFile&) = delete;
    cJournalFile& operator=(const cJournalFile&) = delete;

    cErrorCode Open(const QString& nativePath);
    // Opens another profile's journal for reading only, without locking it. InUse says whether a run
    // holds it now (its records are live).
    cErrorCode OpenToRead(const QString& nativePath, bool& inUse);
    bool IsOpen() const { return FFd >= 0; }
    // The file's bytes as the last run left them.
    cErrorCode ReadAll(QByteArray& data);
    // Writes a new content in force, never over the one in force until it is written whole (see above);
    // Flush writes it to the medium before the header names it. A file that holds no journal that reads
    // whole (the caller has kept it elsewhere) starts again.
    cErrorCode Replace(const std::vector<cJournalEntry>& entries, const QStringList& roots, bool flush);
    // Writes these bytes as the whole file (a copy of another journal).
    cErrorCode ReplaceBytes(const QByteArray& data, bool flush);
    // Marks entry k of the content in force (with that many entries) as begun: one byte, in the file at
    // once (a kill of the process keeps it), not flushed.
    cErrorCode MarkBegun(std::size_t k, std::size_t entries);
    // Removes the file (nothing left in progress) and closes it.
    void Remove();
    void Close();

private:
    // Where the next content goes.
    enum class cLayout : std::uint8_t
    {
        Unknown, // not read yet
        Anew,    // nothing in it to keep: written from the start
        InForce, // a content of the last form is in force at FFrom..FTo
        After,   // an earlier form that reads whole: the first content goes after it
    };

    void UnmapMarks();
    void Locate(const QByteArray& data);
    cErrorCode WriteAt(const QByteArray& data, std::int64_t at);

    int FFd = -1;
    QString FPath;
    std::int64_t FLength = -1; // what the file holds now, -1 when not known
    cLayout FLayout = cLayout::Unknown;
    std::uint64_t FNumber = 0;
    std::int64_t FFrom = 0;
    std::int64_t FTo = 0;
    // The end of the content that holds its marks, mapped at the first mark; gone with the content.
    char* FMarks = nullptr;
    std::int64_t FMarksFrom = 0;
    std::size_t FMarksLength = 0;
    bool FMapMarks = false; // marks are stores to the mapped file rather than writes
};

// Files named in a journal, by native folder (no trailing slash) and name in the model's form.
class cJournalIndex
{
public:
    void Add(const QString& nativePath);
    bool IsEmpty() const { return FFolders.isEmpty(); }
    // The names of one folder, or nullptr when it holds none.
    const QSet<QString>* Folder(const QString& nativeDir) const;
    bool Contains(const QString& nativePath) const;

private:
    QHash<QString, QSet<QString>> FFolders;
};
