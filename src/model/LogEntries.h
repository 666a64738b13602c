#pragma once

#include "model/Log.h"

#include <QString>
#include <QStringList>

#include <functional>

// The table of log entries: for every message identifier, its lines and the arguments they read.
// Used by cLog::Write; kept apart so that the texts live in one table.

// What the entry lines read besides their arguments (filled by cLog::Write from the settings and
// the run counters).
struct cLogEntryContext
{
    int Abridge = 100;         // width of file names
    bool UseUTC = false;       // the profile compares file times in UTC
    int SortMode = 0;          // cSortMode of the run
    bool ReverseOrder = false; // the run sorts in reverse order
    int DirsSearched = 0;
    int FilesExamined = 0;
    // The text of an error code (ErrorCodeToText with the profile's encryption flag).
    std::function<QString(cErrorCode)> CodeText;
};

// How an entry is written.
enum class cLogShape
{
    File,       // file lines: label, name, size, date, time (one or a pair)
    Name,       // name lines: label and name (one or a pair)
    FileOrName, // a pair of file lines when A2 and A6 are given, else a pair of name lines
    Directory,  // "  %-39s %s": a label and a text as it is
    Snapshot,   // a directory line, or a snapshot failure line when the error code is not 0
    Text,       // a template filled from the entry's values
    Init,       // the run header
    Exit,       // the run footer
    Summary,    // the summary lines of the settings object
};

// What an entry requires of one argument.
enum class cArgNeed : std::uint8_t
{
    None, // not read
    Text,
    OptText, // read only in some forms of the entry; absent or a text
    Int32,
    OptInt32,
    Int64,
    Byte,
};

// A value that fills a placeholder of a template.
enum class cLogValue : std::uint8_t
{
    Text,     // argument n as it is
    Name,     // argument n, a name or path, as on disk, shortened to the file-name width and padded to it
    Path,     // argument n, a name or path, as on disk
    Int,      // argument n, a 32-bit integer, in digits
    IntN,     // argument n, a 32-bit integer, with thousands separators
    Int64N,   // argument n, a 64-bit integer, with thousands separators
    PluralS,  // "s" unless argument n is 1
    PluralY,  // "y" when argument n is 1, else "ies"
    Code,     // the text of the entry's error code
    Dirs,     // DirsSearched with thousands separators
    DirsS,    // "s" unless DirsSearched is 1
    Files,    // FilesExamined with thousands separators
    FilesS,   // "s" unless FilesExamined is 1
    PathMax,  // the longest path the file system takes
    KeyTail,  // "The file contains only %d bits." (argument n) for error 12601, else the code text
    TimeZone, // the profile's kind of file times
    Sort,     // the run's sort order
};

struct cLogValueRef
{
    cLogValue Kind;
    int Arg = 0;
};

struct cLogEntry
{
    const char* Id;
    bool Routine; // left out when the log settings ask for no routine entries
    cLogShape Shape;
    const char* Label;  // the first line's label, or the template
    const char* Label2; // the second line's own word ("to:", "and:"), or the failure label of a
                        // snapshot entry; nullptr for entries of one line
    bool ErrorLine;     // the error line follows the entry's lines
    std::array<cArgNeed, 8> Args;
    std::vector<cLogValueRef> Values; // the placeholders of a template, in order
};

// The entry of an identifier (compared exactly, case-sensitive); nullptr for an unknown one.
const cLogEntry* FindLogEntry(const QString& id);

// Checks that the arguments give the entry what it reads; throws std::invalid_argument otherwise.
void CheckLogArgs(const cLogEntry& entry, const cLogArgs& args);

// The lines of an entry whose shape is neither Init, Exit nor Summary.
QStringList LogEntryLines(const cLogEntry& entry, const cLogArgs& args, cErrorCode errorCode,
                          const cLogEntryContext& context);

// The header line that says why the run started (a cRunReason); empty for an unknown reason.
// appName: the application whose end started the run.
QString StartReasonText(std::uint8_t reason, const QString& appName);

// The label padded for the second line of a pair: blanks and the word, as long as the first label.
QString SecondLabel(const QString& first, const QString& word);
