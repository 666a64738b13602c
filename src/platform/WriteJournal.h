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
// gives every line that was written whole: each line ends with a check value of its own, and lines that
// do not pass it are left out.
//
//   Nerolt7 journal 1
//   W <size> <time> <old size> <old time> <target> <temporary> <check>
//   end <number of entries> <check>
//
// Sizes are bytes, -1 for a size not known ahead (a compressed target); times are UTC file times;
// the old size and time are those the target had before the write ("-" when there was no target);
// paths are native, percent-encoded bytes; the temporary file is "-" for a write in place. What follows
// the end line is left over from a longer journal and ignored.

struct cJournalEntry
{
    QString Target;         // native
    std::int64_t Size = -1; // the finished target's size; -1 when not known ahead
    FileTime Time;          // the finished target's last-write time (UTC)
    bool HadTarget = false; // a target was there before the write
    std::int64_t OldSize = 0;
    FileTime OldTime;
    QString Temporary; // native; empty for a write in place

    bool InPlace() const { return Temporary.isEmpty(); }
};

QByteArray FormatJournal(const std::vector<cJournalEntry>& entries);
// False when the data is not a journal at all (no header): nothing in it may be acted on. Otherwise
// the entries of the lines that were written whole.
bool ParseJournal(const QByteArray& data, std::vector<cJournalEntry>& entries);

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

// Whether a listed temporary file is still there as the run made it: a regular file (not a link) that
// belongs to this user.
bool IsOwnTemporaryFile(const QString& nativePath);

// Whether the folder of a listed path is missing or holds nothing, as a volume that is not mounted
// leaves it (or a folder that could not be read): what the journal lists there cannot be judged until
// the folder is back.
bool JournalFolderAway(const QString& nativePath);

// The journal file of one profile, open and locked for one run. Opened without following a link at its
// name, created 0600 in a folder made 0700 when missing; a file of another owner is refused. While one
// run holds it, another run of the same profile gets SharingViolation (32).
class cJournalFile
{
public:
    cJournalFile() = default;
    ~cJournalFile();
    cJournalFile(const cJournalFile&) = delete;
    cJournalFile& operator=(const cJournalFile&) = delete;

    cErrorCode Open(const QString& nativePath);
    bool IsOpen() const { return FFd >= 0; }
    // The file's content as the last run left it.
    cErrorCode ReadAll(QByteArray& data);
    // Replaces the content; Flush writes it to the medium before returning.
    cErrorCode Replace(const QByteArray& data, bool flush);
    // Removes the file (nothing left in progress) and closes it.
    void Remove();
    void Close();

private:
    int FFd = -1;
    QString FPath;
    std::int64_t FLength = -1; // what the file holds now, -1 when not known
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
