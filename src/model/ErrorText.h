#pragma once

#include "platform/ErrorCodes.h"

#include <QString>

// The program's own error codes, beside the operating system's. Routines that fail return them; the
// texts below word them.
constexpr cErrorCode ecSizesDiffer = 2000;
constexpr cErrorCode ecContentsDiffer = 2001;
constexpr cErrorCode ecInvalidFileFormat = 2002;
constexpr cErrorCode ecSnapshotUntitled = 2003;
constexpr cErrorCode ecNothingRead = 2004;
constexpr cErrorCode ecNothingWritten = 2005;
constexpr cErrorCode ecReadWrittenDiffer = 2010;
constexpr cErrorCode ecReadWrittenTotalDiffer = 2011;
constexpr cErrorCode ecNoPermissionsAndOwner = 2012;
constexpr cErrorCode ecUnknownFileError = 12101;
constexpr cErrorCode ecReadOnly = 12102;
constexpr cErrorCode ecSameName = 12103;
constexpr cErrorCode ecNameExists = 12104;
constexpr cErrorCode ecNotRecycled = 12105;
// A file to overwrite or delete whose size or last-write time is no longer what the scan saw.
constexpr cErrorCode ecChangedSinceScan = 12106;
// A source whose size or last-write time changed while it was copied.
constexpr cErrorCode ecSourceChanged = 12107;
constexpr cErrorCode ecCompressionFailed = 12201;
constexpr cErrorCode ecDecompressionFailed = 12202;
constexpr cErrorCode ecCopyingFailed = 12203;
// A key file that holds too few bits; worded by its callers ("DIRKEYNOTREAD").
constexpr cErrorCode ecKeyFileTooShort = 12601;

// Flags on a code: the step of a safe copy that failed.
constexpr cErrorCode ecSafeCopyTemp = 0x4000;
constexpr cErrorCode ecSafeCopyRename = 0x8000;

// The message of the last exception caught while copying on this thread; the texts of 12201 to 12203
// quote it. A copy made on another thread hands its message back with its result.
extern thread_local QString LastExceptionText;

// The English text of an error code: the safe-copy step, "Error N" and what the code means.
// DirAes: the profile's destination is encrypted (the text of 12202 then asks about the key).
QString ErrorCodeToText(cErrorCode code, bool dirAes = false);

// The operating system's description of a code (as the system words it, with its final dot), or an
// empty text when it has none.
QString SystemErrorMessage(cErrorCode code);
