/*
 * Turns an error code into its English message by trying three tables and the copy-failure texts
 * in a fixed order. A safe-copy flag is taken off first and becomes a prefix. Then a code in
 * AppendedTexts follows "Error N", one in WholeTexts replaces the whole text, the three
 * copy-failure codes quote this thread's LastExceptionText, and any other code gets its
 * SystemTexts wording with the end trimmed, or a note that no description exists. Each lookup is a
 * linear scan, and the order of the tests decides which text wins: 223 is in AppendedTexts and
 * SystemTexts, and ErrorCodeToText takes the appended one.
 */
#include "model/ErrorText.h"

#include "platform/GuardedPath.h"

#include <utility>

// Each thread has its own text, so a message formatted on a thread quotes the exception caught on
// that same thread.
thread_local QString LastExceptionText;

namespace {

// One row of the lookup tables: a code and its ASCII text, turned into a QString with fromLatin1.
struct cCodeText
{
    cErrorCode Code;
    const char* Text;
};

// Codes whose text follows "Error N".
constexpr cCodeText AppendedTexts[] = {
    {0, " - Success."},
    {2, " - File not found."},
    {3, " - Path not found or path too long."},
    {4, " - Too many open files."},
    {5, " - File/directory read-only/hidden/system or insufficient permissions."},
    {15, " - Drive not found."},
    {19, " - Storage medium read-only."},
    {20, " - Cannot find the device specified."},
    {21, " - Device not ready."},
    {23, " - CRC error."},
    {26, " - Disk is not a DOS disk."},
    {29, " - Cannot write to device."},
    {30, " - Cannot read from device."},
    {31, " - General failure."},
    {32, " - File is being used by another process."},
    {33, " - Another process has locked the file."},
    {36, " - Too many files opened for sharing."},
    {51, " - Remote computer not available."},
    {53, " - Network path not found."},
    {54, " - Network busy."},
    {64, " - Network name no longer available."},
    {65, " - Network access denied."},
    {67, " - Network share not found."},
    {111, " - File name too long."},
    {112, " - No more space on storage medium."},
    {123, " - Invalid name."},
    {161, " - Path invalid."},
    {206, " - Path too long."},
    // The system's text speaks of saving only; the program also refuses to read a file this large.
    {223, " - File too large."},
    {1231, " - Network unreachable."},
    {ecNotRecycled, " - Cannot delete file to Recycle bin."},
    {ec::NotOwnFile, " - The file belongs to another user."},
    {ec::FileHasOtherNames, " - The file has more than one name (a hard link)."},
    {ec::OthersMayWriteFile, " - Other users may write to the file."},
    {ec::OthersMayWriteFolder, " - Other users may write to a folder on the file's path."},
    {ec::LinkInSharedFolder,
     " - A symbolic link on the path lies in a folder that other users may write to."},
    {ec::NotRegularFile, " - Not a regular file: a folder, a pipe, a socket or a device has this name."},
};

// Codes whose text replaces everything, the safe-copy step included.
constexpr cCodeText WholeTexts[] = {
    {ec::RequestAborted, "User request."},
    {ecSizesDiffer, "Files have different sizes."},
    {ecContentsDiffer, "File contents are not identical."},
    {ecInvalidFileFormat, "Invalid file format."},
    {ecSnapshotUntitled, "The snapshot is not available as long as the profile is yet untitled."},
    {ecNothingRead, "Nothing read."},
    {ecNothingWritten, "Nothing written."},
    {ecReadWrittenDiffer, "Read and written are different."},
    {ecReadWrittenTotalDiffer, "Read and written total are different."},
    {ecNoPermissionsAndOwner, "Cannot read permissions and owner."},
    {ecUnknownFileError, "Unknown file error."},
    {ecReadOnly, "File read-only."},
    {ecChangedSinceScan, "File changed since it was compared."},
    {ecSourceChanged, "Source file changed while it was copied."},
    {ecSameName, "New and old name are identical."},
    {ecNameExists, "Name already exists in this directory."},
};

// The system's own descriptions of the Windows codes the program can meet on this platform; the
// program keeps those codes internally, so it keeps their English descriptions too.
constexpr cCodeText SystemTexts[] = {
    {1, "Incorrect function."},
    {6, "The handle is invalid."},
    {8, "Not enough memory resources are available to process this command."},
    {11, "An attempt was made to load a program with an incorrect format."},
    {13, "The data is invalid."},
    {14, "Not enough memory resources are available to complete this operation."},
    {16, "The directory cannot be removed."},
    {17, "The system cannot move the file to a different disk drive."},
    {18, "There are no more files."},
    {25, "The drive cannot locate a specific area or track on the disk."},
    {27, "The drive cannot find the sector requested."},
    {38, "Reached the end of the file."},
    {39, "The disk is full."},
    {50, "The request is not supported."},
    {59, "An unexpected network error occurred."},
    {80, "The file exists."},
    {82, "The directory or file cannot be created."},
    {86, "The specified network password is not correct."},
    {87, "The parameter is incorrect."},
    {109, "The pipe has been ended."},
    {110, "The system cannot open the device or file specified."},
    {120, "This function is not supported on this system."},
    {122, "The data area passed to a system call is too small."},
    {145, "The directory is not empty."},
    {170, "The requested resource is in use."},
    {183, "Cannot create a file when that file already exists."},
    {193, "The file is not a valid application."},
    {223, "The file size exceeds the limit allowed and cannot be saved."},
    {232, "The pipe is being closed."},
    {267, "The directory name is invalid."},
    {681, "The create operation stopped after reaching a symbolic link."},
    {995, "The I/O operation has been aborted because of either a thread exit or an application request."},
    {998, "Invalid access to memory location."},
    {1112, "No media in drive."},
    {1117, "The request could not be performed because of an I/O device error."},
    {1142, "An attempt was made to create more links on a file than the file system supports."},
    {1155, "No application is associated with the specified file for this operation."},
    {1200, "The specified device name is invalid."},
    {1219, "Multiple connections to a server or shared resource by the same user, using more than one user "
           "name, are not allowed. Disconnect all previous connections to the server or shared resource and "
           "try again."},
    {1222, "The network is not present or not started."},
    {1223, "The operation was canceled by the user."},
    {1225, "The remote computer refused the network connection."},
    {1314, "A required privilege is not held by the client."},
    {1326, "The user name or password is incorrect."},
    {1392, "The file or directory is corrupted and unreadable."},
    {1460, "This operation returned because the timeout period expired."},
    {1816, "Not enough quota is available to process this command."},
    {1920, "The file cannot be accessed by the system."},
    {1921, "The name of the file cannot be resolved by the system."},
    {2250, "This network connection does not exist."},
};

// Linear scan that returns the text of the first row holding the code, or null when the table has
// none.
template <std::size_t N> const char* Lookup(const cCodeText (&table)[N], cErrorCode code)
{
    for (const auto& e : table)
        if (e.Code == code)
            return e.Text;
    return nullptr;
}

// The texts of the copy failures quote the exception that stopped the copy.
QString ExceptionText(cErrorCode code, bool dirAes)
{
    // An empty result means the code is not a copy failure, and ErrorCodeToText then looks
    // further; with an empty LastExceptionText a copy failure still gives a non-empty text, such
    // as "Copying failed - .".
    switch (code) {
    case ecCompressionFailed:
        return "Compression failed - " + LastExceptionText + ".";
    case ecDecompressionFailed:
        // Only the decompression text asks about the key, and only when the destination is
        // encrypted.
        return "Decompression failed - " + LastExceptionText + "." +
               (dirAes ? QStringLiteral(" Are the decryption key and its size correct?") : QString());
    case ecCopyingFailed:
        return "Copying failed - " + LastExceptionText + ".";
    default:
        return {};
    }
}

// Strips trailing blanks, dots and line breaks so that one dot can be added after the text: "The
// pipe is being closed." becomes "The pipe is being closed", and ErrorCodeToText makes it "Error
// 232 - The pipe is being closed.".
QString WithoutTrailingBlanksAndDots(QString s)
{
    while (!s.isEmpty() && (s.back() == ' ' || s.back() == '.' || s.back() == '\r' || s.back() == '\n'))
        s.chop(1);
    return s;
}

} // namespace

// Reads SystemTexts alone: 2000 gives an empty text here, and 223 gives the system's wording, not
// the one ErrorCodeToText uses.
QString SystemErrorMessage(cErrorCode code)
{
    const char* t = Lookup(SystemTexts, code);
    return t ? QString::fromLatin1(t) : QString();
}

QString ErrorCodeToText(cErrorCode code, bool dirAes)
{
    QString text;
    // Temp is tested first and only one flag is taken off. Example: 0x4000 + 32 = 16416 becomes
    // "Copy safely: Temporary file: Error 32 - File is being used by another process.".
    if (code & ecSafeCopyTemp) {
        text = "Copy safely: Temporary file: ";
        code &= ~ecSafeCopyTemp;
    } else if (code & ecSafeCopyRename) {
        text = "Copy safely: Rename: ";
        code &= ~ecSafeCopyRename;
    }
    // The code has lost its flag here, so N and every lookup below use the bare code.
    text += QStringLiteral("Error %1").arg(code);

    if (const char* appended = Lookup(AppendedTexts, code))
        return text + QString::fromLatin1(appended);
    // A whole text drops the prefix and "Error N" built above: 0x4000 + 2000 gives only "Files
    // have different sizes.".
    if (const char* whole = Lookup(WholeTexts, code))
        return QString::fromLatin1(whole);
    // The copy failures also replace the whole text, prefix included; the init-statement keeps e
    // scoped to this test.
    if (const QString e = ExceptionText(code, dirAes); !e.isEmpty())
        return e;

    // The last resort for a code in none of the tables above: the system's wording with its end
    // trimmed, or the note that none is available.
    const QString system = WithoutTrailingBlanksAndDots(SystemErrorMessage(code));
    if (system.isEmpty())
        return text + " (no error description available)";
    return text + " - " + system + ".";
}
