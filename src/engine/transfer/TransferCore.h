#pragma once

#include "platform/ErrorCodes.h"
#include "platform/FileTime.h"

#include <QByteArray>
#include <QString>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class TFileStream;

// The copy and compare loops on native paths, without the settings object and the UI port: the
// routines of Transfer.h fill the hooks from those, the tests and the benchmark fill them directly.

// The copy's block: every read and write of the loop moves this much, and progress, event pumping and
// the cancel test come once per block.
constexpr std::int64_t CopyBlockSize = 32 * 1024 * 1024;
// The compare's block, per file.
constexpr std::int64_t CompareBlockSize = 128 * 1024;

// Transfer modes. ZlibMode: 0 none, 1 compress (write the "ZL" header, then a zlib stream), 2 decompress.
// AesMode: 0 none, 1 encrypt, 2 decrypt. The pairs used are (0,0), (1,0), (2,0), (0,1), (0,2), (1,1) and
// (2,2); a mixed pair (1,2) or (2,1) copies the bytes unchanged.
constexpr int ZlibNone = 0, ZlibCompress = 1, ZlibDecompress = 2;
constexpr int AesNone = 0, AesEncrypt = 1, AesDecrypt = 2;

// The "ZL" header of a compressed destination file: "Z", "L", then the high and the low 32-bit half of
// the uncompressed size, each little-endian. A compressed-and-encrypted file keeps it in clear.
constexpr int ZlHeaderSize = 10;
std::array<std::uint8_t, ZlHeaderSize> MakeZlHeader(std::int64_t size);

// The temporary file of a safe copy lies beside its target and is named "Cpy", eight upper-case
// hexadecimal digits and ".tmp" (Cpy0123ABCD.tmp). Only a crash can leave one behind, and only the run's
// journal tells the next run that it is one: a user's file may have such a name too.
extern const QString SafeCopyPrefix; // "Cpy"
extern const QString SafeCopySuffix; // ".tmp"
bool IsSafeCopyTempName(const QString& name);
// A new name of that form, with random digits.
QString NewSafeCopyTempName();

// What the scan saw at a target, for the check made at the moment the target is replaced: a file that
// is not as the scan saw it (another size or last-write time, or a file where the scan saw none) was
// changed by someone else after the scan and is never overwritten (ecChangedSinceScan). Times in UTC.
struct cSeenTarget
{
    bool Exists = false;
    FileTime LastWrite;
    std::int64_t Size = 0;
    // The size on the disk is the one the scan recorded (not so for a compressed destination file).
    bool SizeStored = true;

    bool Matches(FileTime lastWrite, std::int64_t size) const
    {
        return Exists && lastWrite == LastWrite && (!SizeStored || size == Size);
    }
};

// A safe copy whose temporary file holds the whole new content (time stamps and attributes included)
// but is neither written to the disk nor in the target's place yet: the target is still as it was.
// Committing several in a row costs about one wait for the disk instead of one each. Destroying one
// that was not committed removes its temporary file.
class cPendingCommit
{
public:
    cPendingCommit(std::unique_ptr<TFileStream> file, const QString& temp, const QString& target,
                   const cSeenTarget* seen = nullptr);
    ~cPendingCommit();
    cPendingCommit(const cPendingCommit&) = delete;
    cPendingCommit& operator=(const cPendingCommit&) = delete;

    const QString& Target() const { return FTarget; }

private:
    friend void FlushPendingCommits(const std::vector<cPendingCommit*>& commits);
    friend cErrorCode CommitPending(cPendingCommit& commit);
    std::unique_ptr<TFileStream> FFile;
    QString FTemp;
    QString FTarget;
    cSeenTarget FSeen;
    bool FCheck = false;
    cErrorCode FFlushed = 0;
    bool FFlushDone = false;
    bool FCommitted = false;
};

// Writes the content of every pending commit to the disk: write-back of all is started first, then
// each is flushed (fdatasync) and closed in order. The outcome of each is kept for CommitPending.
void FlushPendingCommits(const std::vector<cPendingCommit*>& commits);
// The last step of a held safe copy, after FlushPendingCommits: the temporary file takes the target's
// place (0), checked against what the scan saw as it is replaced (see TransferNativeFile). When its
// flush or the rename failed, or the target changed, the temporary file is removed, the target stays
// as it was, and the result is the code the copy would have given (the flush's, ecSafeCopyRename with
// the rename's, or ecChangedSinceScan).
cErrorCode CommitPending(cPendingCommit& commit);

// What a copy or compare does around its bytes. Every member may be empty.
struct cTransferHooks
{
    // After each block when progress is shown: the block's size and the bytes read so far.
    std::function<void(std::int64_t block, std::int64_t total)> Progress;
    // After each block: lets the window system handle pending events.
    std::function<void()> ProcessMessages;
    // After each block: the user cancelled or interrupted (`Canceled` or `Interrupted`).
    std::function<bool()> Stopped;
    // With a safe copy over an existing target: moves the old target to the Recycle Bin instead of
    // letting the rename replace it; 0 or the failure's code. Empty: the old target is simply replaced.
    std::function<cErrorCode()> RecycleTarget;
    // When set: the target gets the source's time stamps on its open handle before it is closed, and
    // this tells whether that worked (a failure there fails nothing; the caller's own stamp step, with
    // its retries and question, is still there for it).
    bool* StampsCopied = nullptr;
    // When set, with StampsCopied: once the stamps are there, the target is also made read-only or
    // writable (ReadOnly) on its open handle, and this tells whether both worked. The caller's own
    // attribute steps are still there for a failure; they must come after its stamp step, which opens
    // the target for writing.
    bool* AttributesCopied = nullptr;
    bool ReadOnly = false;
    // When set, a safe copy with nothing to do before its rename (no RecycleTarget) stops short of its
    // flush and rename: on success the pending commit comes back here and the caller finishes it.
    std::unique_ptr<cPendingCommit>* Hold = nullptr;
    // When set, the target is checked against what the scan saw right before it is replaced: a safe
    // copy's at its rename, a copy in place's as it is opened for writing. Not set: the target is the
    // run's own (a copy tried again).
    const cSeenTarget* Seen = nullptr;
    // When set: whether the target was opened for writing in place, so that it is no longer as the
    // scan saw it by the copy's own doing (also after a failure).
    bool* TargetWritten = nullptr;
    // When set, a safe copy's temporary file takes the native path this gives (beside the target), which
    // the caller has recorded before; asked again for another when a file of that name is there. Empty:
    // a name of the usual form is chosen.
    std::function<cErrorCode(QString& temporaryPath)> TemporaryName;
};

// Copies Source to Target through the chain the modes select (see TransferFile in Transfer.h for the
// results). Size: on entry the size for a new ZL header, on return the bytes taken from the reading
// end of the chain (unchanged after an exception inside). FixSize: a written ZL header is corrected
// to the bytes actually read.
//
// Without SafeCopy the data goes to Target itself, and a failed copy removes it. With SafeCopy it goes
// to a new temporary file beside Target (see above), which is written to the disk (fsync) and renamed
// over Target in one step; on any failure Target stays as it was and the temporary file is removed.
//
// With Hooks.Seen, a target that is not as the scan saw it is left as it is and the copy fails with
// ecChangedSinceScan. A safe copy checks it at the rename: where the file system can exchange two
// names, the temporary file and the target are exchanged, what was swapped out is checked, and swapped
// back when it is not what the scan saw; elsewhere the target is checked immediately before the rename.
// A target the scan saw as absent is given its name only while the name is free. A copy in place checks
// the target on the handle it opens for writing (a target the scan saw as absent is created only when
// none is there), and fails with the same code when the target was replaced while it was written (an
// editor's save renamed over it), leaving the new file alone.
cErrorCode TransferNativeFile(const QString& Source, const QString& Target, std::int64_t& Size, int ZlibMode,
                              int AesMode, const QByteArray& Key, int KeyBits, bool SafeCopy,
                              bool ShowProgress, bool FixSize, const cTransferHooks& Hooks);

// Compares two files byte by byte, reading both from the medium rather than the cache. 0 equal,
// ecSizesDiffer, ecContentsDiffer, 1235 stopped, or the code of an open or read failure; never 0
// unless both files were read to their ends and agree. Size: the bytes read from File2.
cErrorCode CompareNativeFiles(const QString& File1, const QString& File2, std::int64_t& Size,
                              bool ShowProgress, const cTransferHooks& Hooks);
