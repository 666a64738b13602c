/*
 * Holds the table of log entries and turns an entry and its arguments into the lines the log
 * writes. LogEntryLines chooses the layout by the entry's shape. File, name and directory entries
 * become lines with fixed columns and labels padded to 39 characters. Text entries fill their
 * template in one pass, with values that ValueText builds from the arguments, the error code and
 * the run context. CheckLogArgs checks the arguments beforehand, and each value is checked again
 * as it is read. A wrong kind throws std::invalid_argument naming the entry and the argument.
 */
#include "model/LogEntries.h"

#include "model/DisplayNames.h"
#include "platform/NativePath.h"

#include <QLocale>

#include <algorithm>
#include <stdexcept>

namespace {

using enum cLogShape;
using A = cArgNeed;
using V = cLogValue;

// Argument patterns: position i holds what argument i + 1 must be. Positions left out stay None
// and are neither read nor checked.
constexpr std::array<A, 8> NoArgs{};
constexpr std::array<A, 8> T1{A::Text};
constexpr std::array<A, 8> T2{A::Text, A::Text};
constexpr std::array<A, 8> T3{A::Text, A::Text, A::Text};
constexpr std::array<A, 8> I1{A::Int32};
constexpr std::array<A, 8> I2{A::Int32, A::Int32};
// One side of a file line takes four texts: name, size, date and time. FileT8 holds two sides, and
// the second starts at argument 5.
constexpr std::array<A, 8> FileT4{A::Text, A::Text, A::Text, A::Text};
constexpr std::array<A, 8> FileT8{A::Text, A::Text, A::Text, A::Text, A::Text, A::Text, A::Text, A::Text};
// Full file lines when A2 and A6 are given, name lines otherwise.
constexpr std::array<A, 8> FullWhenGiven{A::Text, A::OptText, A::OptText, A::OptText,
                                         A::Text, A::OptText, A::OptText, A::OptText};
// The directory text, then the subdirectory and file counts, the 64-bit total size, and four
// 32-bit stamps in arguments 5 to 8.
constexpr std::array<A, 8> DirCounts{A::Text,  A::Int32, A::Int32, A::Int64,
                                     A::Int32, A::Int32, A::Int32, A::Int32};

// Short names for the table's values. Code reads the entry's error code, and the functions below
// read argument n as text, abridged name, path or digits.
const cLogValueRef Code{V::Code};
cLogValueRef Tx(int n)
{
    return {V::Text, n};
}
cLogValueRef Nm(int n)
{
    return {V::Name, n};
}
cLogValueRef Pa(int n)
{
    return {V::Path, n};
}
cLogValueRef In(int n)
{
    return {V::Int, n};
}

// clang-format off
const cLogEntry LogEntries[] = {
    // Id, routine, shape, label or template, second label, error line, arguments, values
    {"FILECOPIEDFORWARD", true, File, "File copied forward:", "to:", false, FileT8, {}},
    {"FILECOPIEDBACKWARD", true, File, "File copied backward:", "to:", false, FileT8, {}},
    {"FILESKIPPED", true, File, "File skipped:", "and:", false, FileT8, {}},
    {"FILEDELETED", true, File, "File deleted:", nullptr, false, FileT4, {}},
    {"FILENOTDELETED", false, File, "ERROR deleting:", nullptr, true, FileT4, {}},
    {"DIRECTORYCREATED", true, Directory, "Directory created:", nullptr, false, T1, {}},
    {"DIRECTORYNOTCREATED", false, Directory, "ERROR creating directory:", nullptr, true, T1, {}},
    {"DIRECTORYDELETED", true, Directory, "Directory deleted:", nullptr, false, T1, {}},
    {"DIRECTORYNOTDELETED", false, Directory, "ERROR deleting directory:", nullptr, true, T1, {}},
    {"RENAMED", false, Name, "File renamed:", "to:", false, T2, {}},
    {"FILEVERIFIED", true, Name, "File compared:", "to:", false, T2, {}},
    {"FILENOTVERIFIED", false, Name, "ERROR comparing:", "to:", true, T2, {}},
    {"STAMPSCOPIEDFORWARD", true, FileOrName, "Date-time stamps transferred forward:", "to:", false, FullWhenGiven, {}},
    {"STAMPSNOTCOPIED", false, FileOrName, "ERROR transferring date-time stamps:", "to:", true, FullWhenGiven, {}},
    {"PROPERTIESNOTREAD", false, Name, "ERROR reading properties:", nullptr, true, T1, {}},
    {"PROPERTIESCOPIEDFORWARD", true, FileOrName, "Properties transferred forward:", "to:", false, FullWhenGiven, {}},
    {"PROPERTIESCOPIEDBACKWARD", true, File, "Properties transferred backward:", "to:", false, FileT8, {}},
    {"PROPERTIESNOTCOPIED", false, FileOrName, "ERROR transferring properties:", "to:", true, FullWhenGiven, {}},
    {"ATTRIBUTESCOPIEDFORWARD", true, FileOrName, "Attributes transferred forward:", "to:", false, FullWhenGiven, {}},
    {"ATTRIBUTESNOTCOPIED", false, FileOrName, "ERROR transferring attributes:", "to:", true, FullWhenGiven, {}},
    {"ARCHIVEBITNOTCLEARED", false, Name, "ERROR clearing the archive bit:", nullptr, true, T1, {}},
    {"ERROR", false, File, "ERROR copying:", "to:", true, FileT8, {}},
    {"INIT", false, Init, "", nullptr, false, {A::Byte}, {}},
    {"EXIT", false, Exit, "", nullptr, false, {A::Byte}, {}},
    {"SUMMARY", false, Summary, "", nullptr, false, NoArgs, {}},
    {"OVERRIDETOUCH", false, Text, "Command line parameter %s found", nullptr, false, T1, {Tx(1)}},
    {"TIMEZONE", false, Text, "%s", nullptr, false, NoArgs, {{V::TimeZone}}},
    {"BADDRIVE", false, Text, "ERROR: \"%s\" is not a valid drive name", nullptr, false, T1, {Tx(1)}},
    {"BADDIRECTORY", false, Text, "ERROR: \"%s\" is not a valid directory name", nullptr, false, T1, {Tx(1)}},
    {"BADPATH", false, Text, "ERROR: \"%s\" is not a valid path name", nullptr, false, T1, {Tx(1)}},
    {"BADFILE", false, Text, "ERROR: \"%s\" is not a valid file name", nullptr, false, T1, {Tx(1)}},
    {"BADFILEWITHWILDCARDS", false, Text, "ERROR: \"%s\" is not a valid file name with wildcards", nullptr, false, T1, {Tx(1)}},
    {"BADPROFILE", false, Text, "ERROR: \"%s\" is not a valid profile name", nullptr, false, T1, {Tx(1)}},
    {"DIRNOZLIBMARKER", false, Text, "ERROR: \"%-*s\" is ignored; it was not compressed by Nerolt; please check your settings for the destination", nullptr, false, T1, {Nm(1)}},
    {"DIRZLIBFAILED", false, Text, "ERROR: \"%-*s\" is ignored; cannot read its uncompressed size: %s", nullptr, false, T1, {Nm(1), Code}},
    {"DIRKEYNOTREAD", false, Text, "ERROR: Cannot read the %d bit key for encryption/decryption from \"%s\": %s", nullptr, false, {A::Int32, A::Text, A::OptInt32}, {In(1), Tx(2), {V::KeyTail, 3}}},
    {"DIRKEY", false, Text, "%d bit key required for encryption/decryption", nullptr, false, I1, {In(1)}},
    {"DIRKEYMISMATCH", false, Text, "ERROR: The %d bit key for encryption/decryption does not match the check value stored for the destination", nullptr, false, I1, {In(1)}},
    {"LOGINFAILED", false, Text, "ERROR logging in: %s", nullptr, false, NoArgs, {Code}},
    {"LOGOUTFAILED", false, Text, "ERROR logging out: %s", nullptr, false, NoArgs, {Code}},
    {"NOTHINGTODO", false, Text, "ERROR: Nothing to do - You must select at least 1 directory and 1 file or file type to search", nullptr, false, NoArgs, {}},
    {"BATCHEMPTY", false, Text, "This batch file contains no profiles", nullptr, false, NoArgs, {}},
    {"IDENTICAL", false, Text, "ERROR: Source and destination are identical", nullptr, false, NoArgs, {}},
    {"OVERLAP", false, Text, "ERROR: Source and destination overlap", nullptr, false, NoArgs, {}},
    {"PASSWORD", false, Text, "ERROR: User name and password required for %s", nullptr, false, T1, {Tx(1)}},
    {"DRIVENOTREADY", false, Text, "ERROR: Drive %s not ready: %s", nullptr, false, T1, {Tx(1), Code}},
    {"LABELNOTFOUND", false, Text, "ERROR: No storage medium found with label \"%s\"", nullptr, false, T1, {Tx(1)}},
    {"WRONGLABEL", false, Text, "ERROR: Label on destination medium is \"%s\" but is supposed to be \"%s\"", nullptr, false, T2, {Tx(1), Tx(2)}},
    {"MIDNIGHT", false, Text, "Hint: It is past midnight - Nerolt will act as if it still were yesterday", nullptr, false, NoArgs, {}},
    {"SHORTENPATHSWRONG", false, Text, "ERROR: \"%s\" does not start with \"%s\" and therefore cannot be shortened; please check your settings under Options | \"General Options\" | Directories | \"Shorten paths\"", nullptr, false, T2, {Tx(1), Tx(2)}},
    {"DIRECTORYCOUNTNOTMATCHED", false, Text, "ERROR: The calculated numbers of directories in source and destination do not match: %d vs %d", nullptr, false, I2, {In(1), In(2)}},
    {"INVALIDSTAMP1", false, Text, "ERROR: \"%-*s\" has an invalid date-time stamp: %s", nullptr, false, T2, {Nm(1), Tx(2)}},
    {"DRIVEDEAD", false, Text, "ERROR: Drive %s not reachable any more: %s The search results may be invalid, therefore the run is canceled", nullptr, false, T1, {Tx(1), Code}},
    {"PathTooLong", false, Text, "ERROR: For %.0n single file%s the path plus file name is longer than %d characters", nullptr, false, I1, {{V::IntN, 1}, {V::PluralS, 1}, {V::PathMax}}},
    {"NOFILESFOUND", false, Text, "%.0n directory pair%s searched, %.0n file pair%s examined, no differences found", nullptr, false, NoArgs, {{V::Dirs}, {V::DirsS}, {V::Files}, {V::FilesS}}},
    {"PERCENTAGE", false, Text, "%d percent of %d files found are to be deleted", nullptr, false, I2, {In(1), In(2)}},
    {"NOTENOUGHSPACE", false, Text, "Drive %s lacks %s MB of storage space", nullptr, false, T2, {Tx(1), Tx(2)}},
    {"SPACEUNKNOWN", false, Text, "The free space of drive %s could not be read; it was not checked", nullptr, false, T1, {Tx(1)}},
    {"SORT", false, Text, "Sorting by %s", nullptr, false, NoArgs, {{V::Sort}}},
    {"NOPRIVILEGES", false, Text, "You don't have the necessary privileges to set arbitrary owners", nullptr, false, NoArgs, {}},
    {"CURRENTFOLDERNOTFOUND", false, Text, "  ERROR: Cannot find the current folder, continuing with the next file", nullptr, false, NoArgs, {}},
    {"ERRORCONFIRMED", false, Text, "  Error confirmed: %s", nullptr, false, NoArgs, {Code}},
    {"ERRORNOTCONFIRMED", false, Text, "  Error not confirmed: %s", nullptr, false, NoArgs, {Code}},
    {"AUTORETRY", false, Text, "  Automatically retrying, try %d of %d ...", nullptr, false, I2, {In(1), In(2)}},
    {"MANUALRETRY", false, Text, "  Retrying ...", nullptr, false, NoArgs, {}},
    {"WRITERATE", false, Text, "Write rate: %s", nullptr, false, T1, {Tx(1)}},
    {"READRATE", false, Text, "Read rate: %s", nullptr, false, T1, {Tx(1)}},
    {"SNAPSHOTREAD", false, Snapshot, "Snapshot read:", "Snapshot NOT read:", false, T1, {}},
    {"SNAPSHOTWRITTEN", false, Snapshot, "Snapshot written:", "Snapshot NOT written:", false, T1, {}},
    {"SNAPSHOTKEPT", false, Text, "Snapshot %s not written: %s", nullptr, false, T2, {Tx(1), Tx(2)}},
    {"SNAPSHOTNOTUSED", false, Text, "ERROR: Snapshot %s not used: %s; files found on one side only are copied, none is deleted", nullptr, false, T2, {Pa(1), Tx(2)}},
    {"SNAPSHOTAMENDED", false, Text, "Snapshot %s: %d file%s that this run removed or could not write taken out", nullptr, false, {A::Text, A::Int32}, {Tx(1), In(2), {V::PluralS, 2}}},
    {"SNAPSHOTNOTAMENDED", false, Text, "ERROR: Snapshot %s still lists files that this run removed or could not write", nullptr, true, T1, {Tx(1)}},
    {"CONFLICTREMEMBERED", false, Text, "%s was left as a conflict by an earlier run (%s); neither side has changed since, so it is still a conflict until a side is chosen", nullptr, false, T2, {Pa(1), Tx(2)}},
    {"CONFLICTCHANGED", false, Text, "%s was left as a conflict by an earlier run; a side has changed since (edited again, its time set, or deleted), which decides nothing, so it is still a conflict until a side is chosen", nullptr, false, T1, {Pa(1)}},
    {"EDITAGAINSTDELETION", false, Text, "%s changed since the last run while the other side's copy was deleted: it is not deleted, but taken as a file changed on both sides (a conflict)", nullptr, false, T1, {Pa(1)}},
    {"CONFLICTPERHAPS", false, Text, "%s is held as a conflict: the conflicts an earlier run left undecided cannot all be read, and it may be one of them", nullptr, false, T1, {Pa(1)}},
    {"CONFLICTSDAMAGED", false, Text, "ERROR: The conflicts an earlier run left undecided cannot all be read from %s: %s. So that none of them is decided by mistake, this run writes over no file and deletes none: what it would have changed (%d file%s) is held as conflicts and remembered; choose a side for each in the preview. The file is written again with what could be read", nullptr, false, {A::Text, A::Text, A::Int32}, {Tx(1), Tx(2), In(3), {V::PluralS, 3}}},
    {"FILESTATESNOTUSED", false, Text, "What the last run left of each file cannot be read from %s: %s; files changed since are told by the time of the last run", nullptr, false, T2, {Tx(1), Tx(2)}},
    {"FILESTATESNOTSAVED", false, Text, "ERROR: What this run leaves of each file cannot be noted in %s: %s The next run tells files changed since by the time of this run.%s", nullptr, false, T2, {Tx(1), Code, Tx(2)}},
    {"CONFLICTSNOTSAVED", false, Text, "ERROR: The conflicts this run left undecided cannot be noted in %s: %s%s", nullptr, false, T2, {Tx(1), Code, Tx(2)}},
    {"SEARCHING", false, Text, "  Searching in %s and %s", nullptr, false, T2, {Tx(1), Tx(2)}},
    {"INTEGEROVERFLOW", false, Text, "ERROR: Integer Overflow in directory %s; %d subdirector%s, %d file%s, %s Bytes total size of files, stamps %d %d %d %d", nullptr, false, DirCounts,
     {Tx(1), In(2), {V::PluralY, 2}, In(3), {V::PluralS, 3}, {V::Int64N, 4}, In(5), In(6), In(7), In(8)}},
    {"RANGEERROR", false, Text, "ERROR: Range Error in directory %s; %d subdirector%s, %d file%s, %s Bytes total size of files, stamps %d %d %d %d", nullptr, false, DirCounts,
     {Tx(1), In(2), {V::PluralY, 2}, In(3), {V::PluralS, 3}, {V::Int64N, 4}, In(5), In(6), In(7), In(8)}},
    {"DEBUG", false, Text, "Action: %s   Object: %s   Result: %d", nullptr, false, {A::Text, A::Text, A::Int32}, {Tx(1), Tx(2), In(3)}},
    {"CANCELED", false, Text, "Canceled", nullptr, false, NoArgs, {}},
    {"BATCHCANCELED", false, Text, "Batch file canceled", nullptr, false, NoArgs, {}},
    {"GENERALERROR", false, Text, "ERROR: %s", nullptr, false, T1, {Tx(1)}},
    // What the scan leaves out of the file system's listings.
    {"DIRECTORYNOTLISTED", false, Directory, "ERROR listing directory:", nullptr, true, T1, {}},
    {"COPYREFUSED", false, Text, "ERROR: %s not written; this run may not change its side", nullptr, false, T1, {Pa(1)}},
    {"ROOTMISSING", false, Directory, "Directory not found:", nullptr, false, T1, {}},
    {"DELETIONSHELDBACK", false, Text, "ERROR: %s was not found; %d file%s on the other side not deleted", nullptr, false, {A::Text, A::Int32}, {Pa(1), In(2), {V::PluralS, 2}}},
    {"ROOTKEPT", false, Text, "ERROR: %s was not found and is not created while the snapshot lists files in it; %d file%s on the other side left as they are", nullptr, false, {A::Text, A::Int32}, {Pa(1), In(2), {V::PluralS, 2}}},
    {"SIDEEMPTY", false, Text, "ERROR: %s holds no file while the other side or the snapshot has files for it, as a volume that is not mounted would; %d file%s on the other side left as they are", nullptr, false, {A::Text, A::Int32}, {Pa(1), In(2), {V::PluralS, 2}}},
    {"VOLUMEAWAY", false, Text, "ERROR: Nothing is mounted at %s, where a volume was mounted the last time or is set up to be mounted; %d file%s on the other side left as they are. If the volume was removed for good, delete the empty folder and any line of /etc/fstab that names it", nullptr, false, {A::Text, A::Int32}, {Pa(1), In(2), {V::PluralS, 2}}},
    {"VOLUMEAWAYNOTEMPTY", false, Text, "ERROR: Nothing is mounted at %s, where a volume was mounted the last time or is set up to be mounted; %d file%s on the other side left as they are. The folder is not empty, and what it holds may be the only copies: mount the volume again, and keep the folder until its files are safe elsewhere", nullptr, false, {A::Text, A::Int32}, {Pa(1), In(2), {V::PluralS, 2}}},
    {"VOLUMEREPLACED", false, Text, "ERROR: %s holds no file and is another volume than the last time (a new, reformatted or swapped one), while the other side or the snapshot has files for it; %d file%s on the other side left as they are", nullptr, false, {A::Text, A::Int32}, {Pa(1), In(2), {V::PluralS, 2}}},
    {"FOLDERISLINK", false, Text, "ERROR: %s is a symbolic link in place of a folder that the other side has; the link is not followed, and %d file%s below that folder on the other side left as they are", nullptr, false, {A::Text, A::Int32}, {Pa(1), In(2), {V::PluralS, 2}}},
    {"FOLDERISSPECIAL", false, Text, "ERROR: %s is a special file (a FIFO, socket or device) in place of a folder that the other side has; it is not read, and %d file%s below that folder on the other side left as they are", nullptr, false, {A::Text, A::Int32}, {Pa(1), In(2), {V::PluralS, 2}}},
    {"FILEISLINK", false, Text, "ERROR: %s is a symbolic link in place of a file that the other side has; the link is neither followed nor replaced, and %s is neither deleted nor copied in its place", nullptr, false, T2, {Pa(1), Pa(2)}},
    {"FILEISSPECIAL", false, Text, "ERROR: %s is a special file (a FIFO, socket or device) in place of a file that the other side has; it is neither read nor replaced, and %s is neither deleted nor copied in its place", nullptr, false, T2, {Pa(1), Pa(2)}},
    {"FILESNOTREGULAR", false, Text, "%d file%s neither deleted nor copied because a symbolic link or a special file stands in its place on the other side (the first: %s; the log names each). Put the file back in place of the link, or remove the link, and the next run goes on as usual", nullptr, false, {A::Int32, A::Text}, {In(1), {V::PluralS, 1}, Pa(2)}},
    {"SIDEEMPTYCONFIRMED", false, Text, "%s holds no file; deleting %d file%s on the other side was confirmed", nullptr, false, {A::Text, A::Int32}, {Pa(1), In(2), {V::PluralS, 2}}},
    {"FOLDERSHELD", false, Text, "Nothing was deleted or copied for %s (%d folder%s in all): it holds no file or no volume is mounted there, while the other side or the snapshot has files for it", nullptr, false, {A::Text, A::Int32}, {Pa(1), In(2), {V::PluralS, 2}}},
    {"VOLUMENOTMOUNTED", false, Text, "Nothing is mounted at %s, where a volume was mounted the last time or is set up to be mounted. If the volume was removed for good, delete the empty folder and any line of /etc/fstab that names it", nullptr, false, T1, {Pa(1)}},
    {"VOLUMENOTMOUNTEDNOTEMPTY", false, Text, "Nothing is mounted at %s, where a volume was mounted the last time or is set up to be mounted. The folder is not empty, and what it holds may be the only copies: mount the volume again, and keep the folder until its files are safe elsewhere", nullptr, false, T1, {Pa(1)}},
    {"VOLUMESNOTSAVED", false, Text, "The mount points under the folders of this profile could not be noted in %s: %s%s", nullptr, false, T2, {Tx(1), Code, Tx(2)}},
    {"TEMPDELETED", false, Directory, "Temporary file deleted:", nullptr, false, T1, {}},
    {"SWAPPEDBACK", false, Directory, "Changed file put back in place of a copy that was cut off:", nullptr, false, T1, {}},
    {"INCOMPLETEFOUND", false, Text, "%s was left half written by a copy that was cut short; it is copied again", nullptr, false, T1, {Pa(1)}},
    {"INCOMPLETELEFT", false, Text, "%s was left half written by a copy that was cut short; it stays as it is, and nothing is copied from it", nullptr, false, T1, {Pa(1)}},
    {"INCOMPLETENOTCOPIED", false, Text, "ERROR: %s not copied: a copy that was cut short left it half written", nullptr, false, T1, {Pa(1)}},
    {"RUNSTATEFOREIGN", false, Text, "ERROR: %s", nullptr, false, T1, {Tx(1)}},
    {"JOURNALFAILED", false, Text, "ERROR: The journal of writes in progress %s cannot be kept, so nothing is written: %s%s", nullptr, false, T2, {Tx(1), Code, Tx(2)}},
    {"JOURNALNOTREAD", false, Text, "ERROR: The journal of writes in progress %s cannot be read; nothing is removed for it: %s", nullptr, false, T1, {Pa(1), Code}},
    {"JOURNALHOLDS", false, Text, "ERROR: The journal of writes in progress %s cannot be read whole: a copy it no longer names may have been cut short below %s, so nothing there is copied from or removed for it. %s Check the files below those folders (a half-written file is usually shorter than its other side and newer), then delete that journal", nullptr, false, T3, {Pa(1), Pa(2), Tx(3)}},
    {"COPYHELDBYRUN", false, Text, "ERROR: %s not copied: a run of another profile is writing it (%s)", nullptr, false, T2, {Pa(1), Pa(2)}},
    {"COPYHELDBYJOURNAL", false, Text, "ERROR: %s not copied: the journal of writes in progress %s, which cannot be read whole, may name it", nullptr, false, T2, {Pa(1), Pa(2)}},
    {"CASETWIN", false, Text, "ERROR: \"%s\" is ignored; its name differs from \"%s\" only in case", nullptr, false, T2, {Pa(1), Pa(2)}},
    {"LINKIGNORED", false, Directory, "Symbolic link ignored:", nullptr, false, T1, {}},
    {"SPECIALFILEIGNORED", false, Directory, "Special file ignored:", nullptr, false, T1, {}},
    {"ATTRIBUTESLEFTOUT", false, Text, "%d hidden or system file%s left out: the profile does not find such files (Options: Find/overwrite hidden files, system files)", nullptr, false, I1, {In(1), {V::PluralS, 1}}},
    {"BADNAMEIGNORED", false, Directory, "ERROR, name that cannot be handled:", nullptr, false, T1, {}},
    {"NOSOUNDPLAYER", false, Text, "No sound player could be started: %s", nullptr, false, T1, {Tx(1)}},
};
// clang-format on

// The start reasons of the run header, by cRunReason.
const char* const StartReasons[] = {
    "- started by hand",
    "- automatically started after opening",
    "- automatically started when application \"%1\" had finished",
    "- automatically started when source and destination became available",
    "- automatically started after a change in the source",
    "- automatically started in Windows's shutdown",
    "- automatically started by scheduler",
};

// The kind names for the argument error message. "unknown" is returned only for a value outside
// the enumeration.
const char* KindName(cLogArgKind kind)
{
    switch (kind) {
    case cLogArgKind::Absent:
        return "absent";
    case cLogArgKind::Text:
        return "a text";
    case cLogArgKind::Int32:
        return "a 32-bit integer";
    case cLogArgKind::Int64:
        return "a 64-bit integer";
    case cLogArgKind::Byte:
        return "a one-byte value";
    }
    return "unknown";
}

// For example, RENAMED given an integer as argument 2 throws "Log entry RENAMED: argument 2 must
// be a text, not a 32-bit integer".
[[noreturn]] void BadArgument(const cLogEntry& entry, int n, cLogArgKind wanted, cLogArgKind given)
{
    throw std::invalid_argument(
        QStringLiteral("Log entry %1: argument %2 must be %3, not %4")
            .arg(QString::fromLatin1(entry.Id))
            .arg(n)
            .arg(QString::fromLatin1(KindName(wanted)), QString::fromLatin1(KindName(given)))
            .toStdString());
}

// Optional needs map to the same kind as required ones; the caller decides whether absence is
// accepted. None maps to Absent.
cLogArgKind WantedKind(cArgNeed need)
{
    switch (need) {
    case A::Text:
    case A::OptText:
        return cLogArgKind::Text;
    case A::Int32:
    case A::OptInt32:
        return cLogArgKind::Int32;
    case A::Int64:
        return cLogArgKind::Int64;
    case A::Byte:
        return cLogArgKind::Byte;
    case A::None:
        break;
    }
    return cLogArgKind::Absent;
}

// Argument n of the wanted kind; throws when it is absent or of another kind.
const cLogArg& Need(const cLogEntry& entry, const cLogArgs& args, int n, cLogArgKind wanted)
{
    // n counts from 1, as in CheckLogArgs, which pairs args[n] with Args[n - 1].
    const cLogArg& arg = args[n];
    // An absent argument fails here even where the table marks it optional. A value must therefore
    // read an optional argument only in the forms that give it, as KeyTail does.
    if (arg.Kind() != wanted)
        BadArgument(entry, n, wanted, arg.Kind());
    return arg;
}

// A text argument as the log shows it: a name in it cannot break its line (see DisplayText).
QString NeedText(const cLogEntry& entry, const cLogArgs& args, int n)
{
    return DisplayText(Need(entry, args, n, cLogArgKind::Text).Text());
}

// A name or path argument (the model's form) as it is on disk (see DisplayName).
QString NeedName(const cLogEntry& entry, const cLogArgs& args, int n)
{
    return DisplayName(Need(entry, args, n, cLogArgKind::Text).Text());
}

QString Thousands(qint64 value)
{
    // Uses the default locale's group separator; in an English locale, for example, 1234567 gives
    // "1,234,567".
    return QLocale().toString(value);
}

QString PluralS(qint64 count)
{
    // Only exactly 1 gives no "s", so 0 gives "0 files".
    return count == 1 ? QString() : QStringLiteral("s");
}

QString SortText(const cLogEntryContext& context)
{
    static const char* const Modes[] = {"path", "name", "type", "size", "date/time", "category"};
    QString text;
    // SortMode indexes the names in order. A mode out of range gives no name, which leaves ",
    // reverse order" or an empty text.
    if (context.SortMode >= 0 && context.SortMode < int(std::size(Modes)))
        text = QString::fromLatin1(Modes[context.SortMode]);
    if (context.ReverseOrder)
        text += QStringLiteral(", reverse order");
    return text;
}

QString CodeText(const cLogEntryContext& context, cErrorCode code)
{
    // Without a CodeText function, the code's number is shown instead.
    return context.CodeText ? context.CodeText(code) : QString::number(code);
}

QString Abridged(const QString& name, int width)
{
    QString s = name;
    AbridgeMiddle(width, s);
    // leftJustified pads to the width but never cuts, so the width is only a minimum for the
    // padded text.
    return s.leftJustified(width);
}

QString ValueText(const cLogEntry& entry, const cLogValueRef& value, const cLogArgs& args,
                  cErrorCode errorCode, const cLogEntryContext& context)
{
    // Throws through Need unless argument n is a 32-bit integer.
    const auto int32 = [&](int n) { return Need(entry, args, n, cLogArgKind::Int32).Int32(); };
    switch (value.Kind) {
    case V::Text:
        return NeedText(entry, args, value.Arg);
    case V::Name:
        return Abridged(NeedName(entry, args, value.Arg), context.Abridge);
    case V::Path:
        return NeedName(entry, args, value.Arg);
    case V::Int:
        return QString::number(int32(value.Arg));
    case V::IntN:
        return Thousands(int32(value.Arg));
    case V::Int64N:
        return Thousands(Need(entry, args, value.Arg, cLogArgKind::Int64).Int64());
    case V::PluralS:
        return PluralS(int32(value.Arg));
    case V::PluralY:
        return int32(value.Arg) == 1 ? QStringLiteral("y") : QStringLiteral("ies");
    case V::Code:
        return CodeText(context, errorCode);
    case V::Dirs:
        return Thousands(context.DirsSearched);
    case V::DirsS:
        return PluralS(context.DirsSearched);
    case V::Files:
        return Thousands(context.FilesExamined);
    case V::FilesS:
        return PluralS(context.FilesExamined);
    case V::PathMax:
        return QString::number(MaxPathLength);
    case V::KeyTail:
        // Only with this code is argument n read, so the entry may leave the optional argument out
        // in every other case.
        if (errorCode == 12601)
            return QStringLiteral("The file contains only %1 bits.").arg(int32(value.Arg));
        return CodeText(context, errorCode);
    case V::TimeZone:
        return context.UseUTC ? QStringLiteral("Date-time stamps of files in UTC")
                              : QStringLiteral("Date-time stamps of files in local time");
    case V::Sort:
        return SortText(context);
    }
    // Reached only by a value outside the enumeration.
    return QString();
}

// Fills the placeholders "%s", "%d", "%-*s" and "%.0n" in one pass: a value is never read as a
// placeholder itself.
QString FillTemplate(const QString& tmpl, const QStringList& values)
{
    // Each token found takes the next value in order. Extra placeholders get empty text, extra
    // values are dropped, and a '%' that starts no token is copied as it is.
    static const QString Tokens[] = {QStringLiteral("%-*s"), QStringLiteral("%.0n"), QStringLiteral("%s"),
                                     QStringLiteral("%d")};
    QString result;
    int next = 0;
    for (int i = 0; i < tmpl.size();) {
        bool matched = false;
        if (tmpl[i] == u'%') {
            for (const QString& token : Tokens) {
                // For example, "Snapshot %s: %d file%s" with the values "a", "3" and "s" gives
                // "Snapshot a: 3 files".
                if (QStringView(tmpl).mid(i).startsWith(token)) {
                    result += next < values.size() ? values[next] : QString();
                    ++next;
                    i += int(token.size());
                    matched = true;
                    break;
                }
            }
        }
        if (!matched)
            result += tmpl[i++];
    }
    return result;
}

// The line of a file: label, name, size, date and time in their columns. Made in one buffer of the
// line's length, filled in place: the log writes it for every file a run copies.
QString FileLine(const QString& label, const QString& name, const QString& size, const QString& date,
                 const QString& time, int abridge)
{
    QString abridged;
    QStringView shown = name;
    // Only a name longer than the width is abridged, into a separate copy; a shorter one is shown
    // as it is and padded.
    if (name.size() > abridge) {
        abridged = name;
        AbridgeMiddle(abridge, abridged);
        shown = abridged;
    }
    const auto width = [](QStringView text, qsizetype least) { return std::max<qsizetype>(least, text.size()); };
    // Each column is as wide as its minimum, or as its text when that is longer. With every text
    // fitting and abridge 100, the line is 2+39+1+100+2+14+2+15+2+12 = 189 characters.
    const qsizetype nameWidth = width(shown, abridge);
    QString line(2 + width(label, 39) + 1 + nameWidth + 2 + width(size, 14) + 2 + width(date, 15) + 2 +
                     width(time, 12),
                 Qt::Uninitialized);
    // The buffer is uninitialized. The writes below fill it exactly, because each one uses the
    // same width as the length above.
    char16_t* out = reinterpret_cast<char16_t*>(line.data());
    const auto blanks = [&out](qsizetype count) {
        if (count > 0)
            out = std::fill_n(out, count, u' ');
    };
    const auto text = [&out](QStringView t) {
        out = std::copy_n(reinterpret_cast<const char16_t*>(t.utf16()), t.size(), out);
    };
    // Left-justified (blanks after) or right-justified (blanks before); never cut.
    const auto left = [&](QStringView t, qsizetype w) {
        text(t);
        blanks(w - t.size());
    };
    const auto right = [&](QStringView t, qsizetype w) {
        blanks(w - t.size());
        text(t);
    };
    blanks(2);
    left(label, 39);
    blanks(1);
    // The name is padded to the file-name width; size, date and time are right-justified.
    left(shown, abridge);
    blanks(2);
    right(size, 14);
    blanks(2);
    right(date, 15);
    blanks(2);
    right(time, 12);
    return line;
}

QString NameLine(const QString& label, const QString& name, int abridge)
{
    // The name is abridged and padded to the file-name width, like a file line's name column,
    // without the size, date and time.
    return QStringLiteral("  ") + label.leftJustified(39) + u' ' + Abridged(name, abridge);
}

QString DirectoryLine(const QString& label, const QString& text)
{
    // The text is neither abridged nor padded, so a long path makes the line as long as it needs.
    return QStringLiteral("  ") + label.leftJustified(39) + u' ' + text;
}

// The file line of one side: name in argument first, size, date and time in the three after it.
QString FileLineOf(const cLogEntry& entry, const QString& label, const cLogArgs& args, int first,
                   const cLogEntryContext& context)
{
    const auto text = [&](int n) { return NeedText(entry, args, n); };
    // The side's four arguments follow one another. With first 5, the name is argument 5 and the
    // size, date and time are arguments 6, 7 and 8.
    return FileLine(label, NeedName(entry, args, first), text(first + 1), text(first + 2), text(first + 3),
                    context.Abridge);
}

// The labels of a pair (the second empty for an entry of one line), kept for the entry last asked
// for: a run writes the same entry for file after file.
struct cPairLabels
{
    const cLogEntry* Entry = nullptr;
    QString First;
    QString Second;
};

const cPairLabels& PairLabels(const cLogEntry& entry)
{
    // Kept per thread and keyed by the entry's address. Table entries are static, so the address
    // identifies the entry. The returned reference stays valid until this thread asks for another
    // entry.
    thread_local cPairLabels last;
    if (last.Entry != &entry) {
        last.First = QString::fromLatin1(entry.Label);
        // Right-aligns the word under the first label: "File copied forward:" has 20 characters,
        // so "to:" gets 17 blanks before it.
        last.Second = entry.Label2 ? SecondLabel(last.First, QString::fromLatin1(entry.Label2)) : QString();
        last.Entry = &entry;
    }
    return last;
}

template <class Line> QStringList PairOrOne(const cLogEntry& entry, const Line& line)
{
    const cPairLabels& labels = PairLabels(entry);
    QStringList lines;
    // One more slot than the entry's own lines, for the line a caller may add.
    lines.reserve(entry.Label2 ? 3 : 2); // room for the error line or the time line
    // The lambda gets the label and the side, 1 for the first line and 2 for the second.
    lines << line(labels.First, 1);
    if (entry.Label2)
        lines << line(labels.Second, 2);
    return lines;
}

} // namespace

cLogArgs::cLogArgs(std::initializer_list<cLogArg> args)
{
    // More than eight arguments throw. Slots after the last given one keep their default value.
    if (args.size() > Slots.size())
        throw std::invalid_argument("A log entry takes at most 8 arguments");
    std::size_t i = 0;
    for (const cLogArg& arg : args)
        Slots[i++] = arg;
}

const cLogEntry* FindLogEntry(const QString& id)
{
    // A linear search over the table, compared exactly with the Latin-1 identifier.
    for (const cLogEntry& entry : LogEntries) {
        if (id == QLatin1String(entry.Id))
            return &entry;
    }
    return nullptr;
}

void CheckLogArgs(const cLogEntry& entry, const cLogArgs& args)
{
    for (int n = 1; n <= 8; ++n) {
        const cArgNeed need = entry.Args[static_cast<std::size_t>(n - 1)];
        if (need == A::None)
            continue;
        const cLogArgKind given = args[n].Kind();
        const bool optional = need == A::OptText || need == A::OptInt32;
        // An optional argument may be absent, but when present it must have the right kind. The
        // first mismatch throws.
        if (given == WantedKind(need) || (optional && given == cLogArgKind::Absent))
            continue;
        BadArgument(entry, n, WantedKind(need), given);
    }
}

QString StartReasonText(std::uint8_t reason, const QString& appName)
{
    // reason indexes StartReasons; a value past the end gives an empty header text.
    if (reason >= std::size(StartReasons))
        return QString();
    QString text = QString::fromLatin1(StartReasons[reason]);
    // Only reason 2 has a "%1" to fill with the application name.
    return reason == 2 ? text.arg(appName) : text;
}

QString SecondLabel(const QString& first, const QString& word)
{
    // qMax keeps the blank count at or above zero, so a word longer than the first label is
    // returned without blanks.
    return QString(qMax(0, int(first.size() - word.size())), u' ') + word;
}

QStringList LogEntryLines(const cLogEntry& entry, const cLogArgs& args, cErrorCode errorCode,
                          const cLogEntryContext& context)
{
    const auto text = [&](int n) { return NeedText(entry, args, n); };
    const auto name = [&](int n) { return NeedName(entry, args, n); };
    QStringList lines;
    switch (entry.Shape) {
    case File:
        lines = PairOrOne(entry, [&](const QString& label, int side) {
            return FileLineOf(entry, label, args, side == 1 ? 1 : 5, context);
        });
        break;
    case Name:
        lines = PairOrOne(entry, [&](const QString& label, int side) {
            return NameLine(label, name(side), context.Abridge);
        });
        break;
    case FileOrName: {
        // Full file lines need both A2 and A6. When only one is given, name lines are written and
        // the size, date and time are ignored.
        const bool full = args[2].IsPresent() && args[6].IsPresent();
        lines = PairOrOne(entry, [&](const QString& label, int side) {
            const int first = side == 1 ? 1 : 5;
            return full ? FileLineOf(entry, label, args, first, context)
                        : NameLine(label, name(first), context.Abridge);
        });
        break;
    }
    case Directory:
        // The name goes through DisplayName but is not abridged, unlike the name of a Name line.
        lines << DirectoryLine(QString::fromLatin1(entry.Label), name(1));
        break;
    case Snapshot:
        // Code 0 means success and shows the normal label. Any other code shows the failure label
        // from Label2, followed by "  ! " and the code's text.
        if (errorCode == 0)
            lines << DirectoryLine(QString::fromLatin1(entry.Label), text(1));
        else
            lines << DirectoryLine(QString::fromLatin1(entry.Label2), text(1)) + QStringLiteral("  ! ") +
                         CodeText(context, errorCode);
        break;
    case Text: {
        QStringList values;
        for (const cLogValueRef& value : entry.Values)
            values << ValueText(entry, value, args, errorCode, context);
        // Templates are read as UTF-8, while labels are read as Latin-1.
        lines << FillTemplate(QString::fromUtf8(entry.Label), values);
        break;
    }
    // These shapes give no lines here; the run header, the footer and the summary are built from
    // their own data.
    case Init:
    case Exit:
    case Summary:
        break;
    }
    // The error line follows the entry's lines whenever the table asks for one, even with error
    // code 0.
    if (entry.ErrorLine)
        lines << QStringLiteral("  ! ") + CodeText(context, errorCode);
    return lines;
}
