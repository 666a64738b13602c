#pragma once

#include "engine/streams/CompressedSize.h" // ReadCompressedSize
#include "engine/transfer/TransferCore.h"
#include "model/ErrorText.h"

#include <QByteArray>
#include <QString>

#include <cstdint>

class cCandidate;
class cFileInfo;
class cParameters;

// The per-file operations of a run, on paths in the program's form ("D:\dir\name.ext"). They return
// 0 or a code (a Windows code or one of the program's, worded by ErrorCodeToText), log through RunLog
// and count in the run counters. See TransferCore.h for the byte layout of stored files.

// Copies Source to Target, compressing, decompressing, encrypting or decrypting by the modes (see
// TransferCore.h); Key and KeyBits are the run's key. ShowProgress reports every block to the progress
// window; FixSize corrects the size of a written "ZL" header to the bytes actually read. Processes
// pending events after every block and stops with 1235 when `Canceled` or `Interrupted` is set.
// SafeCopy: the new content goes to a temporary file beside Target, written to the disk and renamed
// over it (the old Target to the Recycle Bin first when the profile's `Recycle` is set); Target is
// untouched by any failure before that step. Results: 0, 1235, a Windows code, ecNothingRead,
// ecNothingWritten, ecReadWrittenDiffer, ecReadWrittenTotalDiffer, ecCompressionFailed,
// ecDecompressionFailed (also for a truncated or damaged compressed file), ecCopyingFailed, or a
// Windows code with ecSafeCopyTemp (the temporary file could not be made) or ecSafeCopyRename (the
// old target could not make way). Never raises; a failure leaves no partly written file behind.
// StampsCopied, when given: the target also gets Source's time stamps before it is closed, and this
// tells whether that worked. AttributesCopied, when given as well: after them the target is made
// read-only or writable (ReadOnly) before it is closed, and this tells whether both worked.
// Hold, when given: a safe copy that does not recycle stops short of its flush and rename and hands
// them back here on success (see cPendingCommit in TransferCore.h).
// Seen, when given: the target is checked against it at the moment it is replaced, and a target that
// changed after the scan is left as it is (ecChangedSinceScan; see TransferNativeFile); a target the scan
// saw as absent is created only while none is there. With `Recycle` the old target is checked
// immediately before it goes to the Recycle Bin. TargetWritten, when given: whether a copy in place
// opened the target for writing (it then no longer is as the scan saw it).
// A source whose size or last-write time changed while it was read gives ecSourceChanged: a safe copy
// keeps the old target, a copy in place keeps its target (which the run's journal lists as
// incomplete), so that either is copied again.
// TemporaryName: see cTransferHooks (the run's journal names a safe copy's temporary file before it is
// made). NativeTarget, when given: Target's native path, as the journal recorded it.
cErrorCode TransferFile(const QString& Source, const QString& Target, std::int64_t& Size, int ZlibMode,
                        int AesMode, const QByteArray& Key, int KeyBits, bool SafeCopy, bool ShowProgress,
                        bool FixSize, bool* StampsCopied = nullptr, bool* AttributesCopied = nullptr,
                        bool ReadOnly = false, std::unique_ptr<cPendingCommit>* Hold = nullptr,
                        const cSeenTarget* Seen = nullptr, bool* TargetWritten = nullptr,
                        std::function<cErrorCode(QString&)> TemporaryName = {},
                        const QString* NativeTarget = nullptr);

// Compares two files byte by byte (from the medium, not the cache): 0 equal, ecSizesDiffer,
// ecContentsDiffer, 1235 cancelled or interrupted, or the code of an open or read failure. Size: the
// bytes read from File2.
cErrorCode CompareFilesContent(const QString& File1, const QString& File2, std::int64_t& Size,
                               bool ShowProgress);

// A plain, readable copy of Drive + Directory + Name + Ext in Path: the file itself when the profile
// stores destination files unchanged, else a decoded copy in the program's private temporary folder
// (the key is asked for when needed). Code: 0, the transfer's code, or 1 when nothing was tried;
// Canceled: the key entry was cancelled. With ShowError a failure is shown ("DIRNOTRETRIEVED").
void RetrieveFile(const QString& Drive, const QString& Directory, const QString& Name, const QString& Ext,
                  std::int64_t& Size, cParameters& Parameters, bool ShowError, bool& Canceled,
                  cErrorCode& Code, QString& Path);

// What the scan saw of a side (its time in the run's form), as the check at replacement takes it: the
// time in UTC, turned back with the offset the scan used. SizeStored: the size on the disk is the one
// the scan recorded, which a compressed destination file's is not.
cSeenTarget SeenTargetOf(const cFileInfo& Seen, bool SizeStored);

// Whether a file is still as the scan saw it (Seen, its time in the run's form), right before it is
// overwritten or deleted: 0, or ecChangedSinceScan when its last-write time differs, its size does
// (only when SizeStored), or a file is there where the scan saw none. Times are compared in UTC. A
// file that is gone counts as unchanged: nothing of it can be lost. Looked at through the folder's
// open handle within a cFolderHandleScope.
cErrorCode CheckUnchangedSinceScan(const QString& Path, const cFileInfo& Seen, bool SizeStored);

// Deletes one side's file of a candidate (to the Recycle Bin when `Recycle` is set), logs it
// ("FILEDELETED" with the size, date and time when WithDetails, or "FILENOTDELETED") and counts it.
// A read-only file is deleted only when `Attributes` allows it, else the result is ecReadOnly.
// CheckUnchanged: a file that changed since the scan is left alone (ecChangedSinceScan); only the
// run's own copy, which the scan never saw, is deleted without that check.
cErrorCode DeleteCandidateFile(const cCandidate& Candidate, bool DestinationSide, bool WithDetails,
                               bool CheckUnchanged = true);

// Creates every missing level of Path (drive + "\dir\dir\"), logging each ("DIRECTORYCREATED" or
// "DIRECTORYNOTCREATED") and counting; returns the number of directories created. Like, when given,
// is the folder on the other side that Path copies: each level created gets the permission bits of
// its counterpart there (counted from the deepest level), less the umask, as cp gives them: the folder
// is open to its owner until SetFinalDirectoryModes, so that it can be filled. Levels above the pair's
// root are not part of the copy and get the default bits.
int CreateDirectoriesLogged(const QString& Path, const QString& Like = QString());
// Gives the folders that CreateDirectoriesLogged kept open to their owner their own bits, deepest
// first. Once the run has written into them.
void SetFinalDirectoryModes();
// Sets the folders' final bits when it ends, also when a run ends by an exception: no folder stays
// open wider than its source, and none is left for the next run to change.
class cFinalDirectoryModes
{
public:
    cFinalDirectoryModes() = default;
    ~cFinalDirectoryModes();
    cFinalDirectoryModes(const cFinalDirectoryModes&) = delete;
    cFinalDirectoryModes& operator=(const cFinalDirectoryModes&) = delete;
};

// Removes the directory when it exists and is empty, logging ("DIRECTORYDELETED" or
// "DIRECTORYNOTDELETED") and counting; True when it was removed.
bool DeleteEmptyDirectoryLogged(const QString& Directory);
