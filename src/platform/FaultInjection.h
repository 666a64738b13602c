#pragma once

#include "platform/ErrorCodes.h"

#include <QString>

#include <cstdint>

// A seam through which tests make file operations fail, to show that a failure at any step keeps the
// user's data intact. The file routines ask it before each operation of a kind; an armed fault makes
// the Nth operation of that kind (counted from the arming) fail with the given code without touching
// anything. Nothing is armed outside tests, and then every check is one relaxed load.
enum class cFaultOp : std::uint8_t
{
    Read,          // reading a block of a file
    Write,         // writing a block of a file
    Rename,        // renaming a file over another
    SetTimes,      // setting the time stamps of a file or directory
    SetAttributes, // setting the attributes of a file
    Delete,        // deleting a file
    Flush,         // writing a file's data to the medium (fdatasync)
    ThreadStart,   // starting a thread (the system has none to give)
    Exchange,      // exchanging two names, or renaming without replacing (InvalidParameter: a file
                   // system that cannot, as some FUSE and network file systems)
    Count
};

// Arms a fault: the Nth operation of the kind from now fails with Code (N counted from 1). With
// Repeat the Nth and every later one fail.
void InjectFault(cFaultOp op, int nth, cErrorCode code, bool repeat = false);
// A disk that fills up: from now on only Bytes more can be written to files; the write that reaches
// the limit stores what still fits and then fails with Code, as every later write does.
void InjectDiskFull(std::int64_t bytes, cErrorCode code = ec::DiskFull);
// A kill in the middle of the journal's own writing: from now on only Bytes more of the journal's writes
// reach its file; the write that reaches the limit stores what still fits and then fails, as every later
// one does (what the file holds is then what a kill at that byte leaves). Code: that of the failure (a
// full disk, as a rule).
void InjectJournalCut(std::int64_t bytes, cErrorCode code = ec::WriteFault);

// Faults bound to a folder (a native path without a trailing "/").
enum class cFolderFault : std::uint8_t
{
    Denied,      // nothing may be created, renamed or removed directly inside the folder
    Unreachable, // every operation on the folder or on anything below it fails (a lost disk or share)
};
void InjectFolderFault(cFolderFault kind, const QString& nativeFolder, cErrorCode code);

// Disarms every fault and resets the counts.
void ClearFaults();
// Whether a fault counted in the order of operations is armed (InjectFault, InjectDiskFull): work that
// could go on on several threads then goes on one, so that the fault hits the operation it was armed for.
bool CountedFaultArmed();
// Called by a file routine just before an operation of the kind: 0 to go ahead, else the code to
// fail with.
cErrorCode CheckFault(cFaultOp op);
// The code of a fault armed for the kind (0 when none is), without counting an operation: a routine
// that can also be done another way leaves it to that way while a fault of its kind is armed, so that
// the faults keep hitting the operations they were armed for.
cErrorCode ArmedFault(cFaultOp op);

// What a file routine is about to do with a path, for the folder faults.
enum class cPathAccess : std::uint8_t
{
    Look,  // look at what is there
    Read,  // read a file's bytes or a folder's entries
    Write, // change an existing file's bytes or properties
    Entry, // create, rename or remove the entry itself in its folder
};
// 0 to go ahead, else the code to fail with. Native path.
cErrorCode CheckPathFault(cPathAccess access, const QString& nativePath);
// Before a write of Count bytes: trims Count to the space left, or returns the code to fail with when
// none is left.
cErrorCode CheckWriteSpace(std::int64_t& count);
// Before renaming (or linking) the entry from to the name to: the rename fault and the folder faults of
// both entries; 0 to go ahead.
cErrorCode CheckRenameFault(const QString& from, const QString& to);
// After a write: the bytes it stored.
void UseWriteSpace(std::int64_t count);
// The same for the journal's own writes (InjectJournalCut).
cErrorCode CheckJournalSpace(std::int64_t& count);
void UseJournalSpace(std::int64_t count);

// Arms faults for the life of the object and disarms them all at its end.
class cScopedFaults
{
public:
    cScopedFaults() { ClearFaults(); }
    ~cScopedFaults() { ClearFaults(); }
    cScopedFaults(const cScopedFaults&) = delete;
    cScopedFaults& operator=(const cScopedFaults&) = delete;
    void Inject(cFaultOp op, int nth, cErrorCode code, bool repeat = false)
    {
        InjectFault(op, nth, code, repeat);
    }
    void DiskFull(std::int64_t bytes, cErrorCode code = ec::DiskFull) { InjectDiskFull(bytes, code); }
    void JournalCut(std::int64_t bytes, cErrorCode code = ec::WriteFault) { InjectJournalCut(bytes, code); }
    void Folder(cFolderFault kind, const QString& nativeFolder, cErrorCode code)
    {
        InjectFolderFault(kind, nativeFolder, code);
    }
};
