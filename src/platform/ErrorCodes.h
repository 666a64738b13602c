#pragma once

#include <QString>

#include <cstdint>

// The program keeps the Windows error codes internally: its log lines, messages and error texts are
// written in terms of them. The platform layer maps errno to these (see ErrnoToErrorCode); the
// program's own codes (2000 and up, 12201 and up) live with the routines that return them.
using cErrorCode = std::uint32_t;

namespace ec {
constexpr cErrorCode Success = 0;
constexpr cErrorCode InvalidFunction = 1;
constexpr cErrorCode FileNotFound = 2;
constexpr cErrorCode PathNotFound = 3;
constexpr cErrorCode TooManyOpenFiles = 4;
constexpr cErrorCode AccessDenied = 5;
constexpr cErrorCode InvalidHandle = 6;
constexpr cErrorCode NotEnoughMemory = 8;
constexpr cErrorCode InvalidDrive = 15;
constexpr cErrorCode CurrentDirectory = 16;
constexpr cErrorCode NotSameDevice = 17;
constexpr cErrorCode NoMoreFiles = 18;
constexpr cErrorCode WriteProtect = 19;
constexpr cErrorCode NotReady = 21;
constexpr cErrorCode Crc = 23;
constexpr cErrorCode SeekError = 25;
constexpr cErrorCode WriteFault = 29;
constexpr cErrorCode ReadFault = 30;
constexpr cErrorCode GenFailure = 31;
constexpr cErrorCode SharingViolation = 32;
constexpr cErrorCode LockViolation = 33;
constexpr cErrorCode HandleEof = 38;
constexpr cErrorCode HandleDiskFull = 39;
constexpr cErrorCode NotSupported = 50;
constexpr cErrorCode BadNetPath = 53;
constexpr cErrorCode NetworkBusy = 54;
constexpr cErrorCode UnexpectedNetworkError = 59;
constexpr cErrorCode NetNameDeleted = 64;
constexpr cErrorCode BadNetName = 67;
constexpr cErrorCode FileExists = 80;
constexpr cErrorCode CannotMake = 82;
constexpr cErrorCode InvalidPassword = 86;
constexpr cErrorCode InvalidParameter = 87;
constexpr cErrorCode BrokenPipe = 109;
constexpr cErrorCode OpenFailed = 110;
constexpr cErrorCode BufferOverflow = 111;
constexpr cErrorCode DiskFull = 112;
constexpr cErrorCode CallNotImplemented = 120;
constexpr cErrorCode InsufficientBuffer = 122;
constexpr cErrorCode InvalidName = 123;
constexpr cErrorCode DirNotEmpty = 145;
constexpr cErrorCode BadPathName = 161;
constexpr cErrorCode Busy = 170;
constexpr cErrorCode AlreadyExists = 183;
constexpr cErrorCode FilenameExcedRange = 206;
constexpr cErrorCode BadExeFormat = 193;
constexpr cErrorCode FileTooLarge = 223;
constexpr cErrorCode NoData = 232;
constexpr cErrorCode Directory = 267;
// A file opened by name without following a link found a symbolic link there.
constexpr cErrorCode StoppedOnSymlink = 681;
constexpr cErrorCode NotEnoughQuota = 1816;
constexpr cErrorCode OperationAborted = 995;
constexpr cErrorCode NoAccess = 998;
constexpr cErrorCode IoDevice = 1117;
constexpr cErrorCode TooManyLinks = 1142;
constexpr cErrorCode NoMediaInDrive = 1112;
constexpr cErrorCode Cancelled = 1223;
constexpr cErrorCode ConnectionRefused = 1225;
constexpr cErrorCode RequestAborted = 1235;
constexpr cErrorCode SessionCredentialConflict = 1219;
constexpr cErrorCode LogonFailure = 1326;
constexpr cErrorCode PrivilegeNotHeld = 1314;
constexpr cErrorCode CantAccessFile = 1920;
constexpr cErrorCode CantResolveFilename = 1921;
constexpr cErrorCode BadDevice = 1200;
constexpr cErrorCode NotConnected = 2250;
constexpr cErrorCode Timeout = 1460;
} // namespace ec

// Maps an errno value to the Windows error code the program reports for it (0 for 0). This is the one
// table of the program; an errno it does not know becomes ec::GenFailure (31), so a failure never
// reads as success. Without a path it cannot tell the finer cases apart: ENOENT gives FileNotFound (2),
// ENOTDIR gives Directory (267, "the directory name is invalid"), EEXIST gives FileExists (80).
cErrorCode ErrnoToErrorCode(int err);

// The same for a failure on one native path, with the cases a path decides told apart by looking at it:
// ENOENT gives PathNotFound (3) when the parent folder is missing too, else FileNotFound (2);
// ENOTDIR gives PathNotFound (3) when a folder on the way is not a folder, else Directory (267);
// EEXIST gives AlreadyExists (183) when what exists is a folder, else FileExists (80).
// Call it right after the failing call, before anything changes the path.
cErrorCode ErrnoToErrorCodeForPath(int err, const QString& nativePath);
