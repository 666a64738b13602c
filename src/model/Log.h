#pragma once

#include "platform/ErrorCodes.h"

#include <QDateTime>
#include <QFile>
#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <type_traits>
#include <variant>

// The run log: a UTF-16 text file with one block per run. The engine never formats log text itself:
// it calls cLog::Write with a message identifier and typed arguments, and the entry table turns them
// into fixed English lines.

// What an argument of a log entry holds.
enum class cLogArgKind
{
    Absent,
    Text,
    Int32,
    Int64,
    Byte, // a one-byte enumeration (start reason, continue mode)
};

// One argument of a log entry. Each identifier reads only the arguments it names, each of one kind;
// an argument it needs that is missing or of another kind is a programming error, reported by an
// exception (std::invalid_argument), never guessed at.
class cLogArg
{
public:
    cLogArg() = default;
    cLogArg(const QString& text) : Value(text) {}
    cLogArg(const char* text) : Value(QString::fromUtf8(text)) {}
    cLogArg(std::int32_t number) : Value(number) {}
    template <class T>
    requires(std::is_integral_v<T>&& std::is_signed_v<T> && sizeof(T) == 8) cLogArg(T number)
        : Value(static_cast<qint64>(number))
    {
    }
    cLogArg(std::uint8_t byte) : Value(byte) {}
    template <class E>
    requires(std::is_enum_v<E> && sizeof(std::underlying_type_t<E>) == 1) cLogArg(E value)
        : Value(static_cast<std::uint8_t>(value))
    {
    }
    cLogArg(bool) = delete;

    cLogArgKind Kind() const { return static_cast<cLogArgKind>(Value.index()); }
    bool IsPresent() const { return Kind() != cLogArgKind::Absent; }
    // The value; only valid for the matching kind (the entry table checks before it reads).
    const QString& Text() const { return std::get<QString>(Value); }
    std::int32_t Int32() const { return std::get<std::int32_t>(Value); }
    qint64 Int64() const { return std::get<qint64>(Value); }
    std::uint8_t Byte() const { return std::get<std::uint8_t>(Value); }

private:
    // The order of the alternatives follows cLogArgKind.
    std::variant<std::monostate, QString, std::int32_t, qint64, std::uint8_t> Value;
};

// Arguments 1 to 8 of a log entry; those not given are absent. {} stands for an absent one in the
// middle: {name, {}, {}, {}, other}.
class cLogArgs
{
public:
    cLogArgs() = default;
    cLogArgs(std::initializer_list<cLogArg> args);
    // Argument n, counted from 1.
    const cLogArg& operator[](int n) const { return Slots.at(static_cast<std::size_t>(n - 1)); }

private:
    std::array<cLogArg, 8> Slots;
};

// One run block found while trimming the log.
class cCutInfo
{
public:
    cCutInfo(std::int32_t lines, std::int64_t bytes, std::int32_t days)
        : Lines(lines), Bytes(bytes), Days(days)
    {
    }
    std::int32_t Lines; // index of the block's "--- BEGIN --- " line, from 0
    std::int64_t Bytes; // byte offset of that line (after the byte order mark)
    std::int32_t Days;  // the day number written in that line
};

// The log of one run. The run driver creates it, opens it, writes the entries, closes it, trims
// the file when the log settings ask for it, and frees it.
class cLog
{
public:
    cLog() = default;
    cLog(const cLog&) = delete;
    cLog& operator=(const cLog&) = delete;
    ~cLog();

    // Starts the log of a run: works out the file name, creates its folder, appends to the file or
    // starts it anew. Afterwards Parameters.Log.lAvailable says whether entries are written; when the
    // user chose not to go on without a log, the global Canceled is set.
    void Open();
    // Writes one entry. Nothing when the log is not available; routine entries are left out when the
    // log settings say so. Throws std::invalid_argument when an argument the identifier reads is
    // missing or of another kind, and std::runtime_error when the file cannot be written.
    // The lines of routine entries (a file copied, deleted ...) are held back and written in larger
    // pieces: when 64 KiB have gathered, at the next entry a second after the first was held, with any
    // other entry (a failure or warning goes to the file at once, with what came before it), on Flush
    // and on Close.
    void Write(const QString& id, const cLogArgs& args = {}, cErrorCode errorCode = 0);
    // Writes what the log holds back to the file (see Write). Throws std::runtime_error when the file
    // cannot be written.
    void Flush();
    // The same, only when the oldest line held back waits longer than it may.
    void FlushIfDue();
    // Writes what is held back and closes the file.
    void Close();
    // Trims the file to the limit of the log settings (runs, megabytes or days); false when a failure
    // was reported. A failure leaves the file as it was.
    bool Cut();

    // The start of the run, rounded to the whole second (local time); set by Open and by INIT.
    QDateTime Ticks;

private:
    QStringList InitLines(std::uint8_t reason);
    QStringList ExitLines(std::uint8_t continueMode) const;
    // HoldBack: the lines may wait (see Write); Shown: they are already as the user reads them.
    void WriteLines(const QStringList& lines, bool holdBack, bool shown);

    std::unique_ptr<QFile> Stream;
    // Lines not written yet, and since when (a steady clock's milliseconds) the first of them waits.
    QByteArray Pending;
    qint64 PendingSince = 0;
};

// The log of the current run; null between runs.
extern std::unique_ptr<cLog> RunLog;

// Writes what the run's log holds back to its file, when a run is on: before a question is shown, and
// whenever the run makes its work so far durable (the journal of writes in progress starts a batch),
// so that a kill loses no more of the log than of that work. Throws as cLog::Flush does.
void FlushRunLog();
// FlushRunLog where a failure to write the log must not stop what follows (a question to show, a copy
// under way): the lines held back are given up, and the next entry that cannot wait meets the failure.
void FlushRunLogQuietly();
// FlushRunLogQuietly, only when the oldest line held back waits longer than it may: cheap enough for
// each block of a copy, so that a long copy does not keep the lines before it from the file.
void FlushRunLogIfDue();

// The run log file name as the log settings give it: "%LOGFILE%" removed, variables expanded when
// expand is set, and the date added when a file per day is wanted.
// The text an entry has in the log, without the time line; empty for an unknown identifier.
QStringList LogEntryText(const QString& id, const cLogArgs& args = {}, cErrorCode errorCode = 0);

QString ThisLogFileName(bool expand);
// The same for a name and daily choice not stored yet (the log settings dialog).
QString LogFileNameOf(const QString& fileName, bool daily, bool expand);
// Sets Parameters.Log.lThisFileName to ThisLogFileName(expand).
void MakeThisFileName(bool expand);
// The name with " of " and today's long date inserted before the extension (at the end when there is
// none): C:\Logs\Run.log becomes C:\Logs\Run of Saturday, December 13, 2025.log.
QString AppendDailyToFileName(const QString& fileName);

// When s is longer than maxLen, replaces its middle by "..." so that it is exactly maxLen characters
// long: "abcdefghijklmnopqrst" with 10 becomes "abc...qrst".
void AbridgeMiddle(int maxLen, QString& s);
// The file-name width of the log settings; a stored width below 30 counts as 30, so that a profile
// holding 0 or a negative number never makes the log write names cut to nothing.
int LogAbridgeWidth();
constexpr int MinLogAbridge = 30;
// AbridgeMiddle with the file-name width of the log settings.
void AbridgeForLog(QString& s);

// What the header line "Nerolt 7.0 on %s %s %s" names: the system's product name, version and build.
// Tests pin it; an empty function restores the system's.
using cSystemVersionSource = std::function<void(QString& product, QString& version, QString& build)>;
void SetSystemVersionSource(cSystemVersionSource source);
