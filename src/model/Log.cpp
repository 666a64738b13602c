#include "model/Log.h"

#include "model/DisplayNames.h"
#include "model/ErrorText.h"
#include "model/FileServices.h"
#include "model/Global.h"
#include "model/LogEntries.h"
#include "model/LogFiles.h"
#include "model/MyStringList.h"
#include "model/RunModel.h"
#include "model/Strings.h"
#include "model/Times.h"
#include "model/Variables.h"
#include "platform/Clock.h"
#include "platform/FileTime.h"
#include "platform/SystemInfo.h"

#include <QLocale>

#include <chrono>
#include <stdexcept>

std::unique_ptr<cLog> RunLog;

namespace {

cSystemVersionSource VersionSource;

// How much of the log, and how long, routine lines may be held back before they go to the file.
constexpr qsizetype HoldBackBytes = 64 * 1024;
constexpr qint64 HoldBackMs = 1000;

qint64 SteadyMs()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// Now, rounded to the nearest whole second.
QDateTime NowRounded()
{
    const QDateTime now = Clock().NowLocal();
    const QTime time = now.time();
    const QDateTime whole(now.date(), QTime(time.hour(), time.minute(), time.second()), now.timeSpec());
    return time.msec() >= 500 ? whole.addSecs(1) : whole;
}

// "dddd ddddd tt": day name, short date, long time.
QString StampText(const QDateTime& t)
{
    return DayNameText(t.date()) + u' ' + ShortDateText(t.date()) + u' ' + LongTimeText(t.time());
}

// The time line before an entry: "tt:zzz" and a colon.
QString TimeLine()
{
    const QTime now = Clock().NowLocal().time();
    return LongTimeText(now) + u':' + QStringLiteral("%1").arg(now.msec(), 3, 10, QChar(u'0')) + u':';
}

// " (date-time stamp = ..., size = ... bytes)" when the file exists: its local last-write time and its
// size.
QString FileSuffix(const QString& fileName)
{
    FileTime time;
    qint64 size = 0;
    if (fileName.isEmpty() || !GetFileTimeAndSize(fileName, time, size))
        return QString();
    return QStringLiteral(" (date-time stamp = %1, size = %2 bytes)")
        .arg(FileTimeToText(time), QLocale().toString(size));
}

cLogEntryContext EntryContext()
{
    cLogEntryContext context;
    context.Abridge = LogAbridgeWidth();
    context.UseUTC = Parameters.UseUTC;
    context.SortMode = Parameters.ThisSortMode;
    context.ReverseOrder = Parameters.ThisReverseOrder;
    context.DirsSearched = RunCounters.DirsSearched;
    context.FilesExamined = RunCounters.FilesExamined;
    const bool dirAes = Parameters.DirAes;
    context.CodeText = [dirAes](cErrorCode code) { return ErrorCodeToText(code, dirAes); };
    return context;
}

} // namespace

QStringList LogEntryText(const QString& id, const cLogArgs& args, cErrorCode errorCode)
{
    const cLogEntry* entry = FindLogEntry(id);
    if (!entry)
        return {};
    return LogEntryLines(*entry, args, errorCode, EntryContext());
}

// --- Settings of the log ----------------------------------------------------------------------------

QString ThisLogFileName(bool expand)
{
    return LogFileNameOf(Parameters.Log.lFileName, Parameters.Log.lDaily, expand);
}

QString LogFileNameOf(const QString& fileName, bool daily, bool expand)
{
    // Removing the log's own variable first keeps the expansion from coming back here.
    QString name = RemoveAll(fileName, QStringLiteral("%LOGFILE%"));
    if (expand)
        name = ExpandVariables(name);
    if (daily)
        name = AppendDailyToFileName(name);
    return name;
}

void MakeThisFileName(bool expand)
{
    Parameters.Log.lThisFileName = ThisLogFileName(expand);
}

QString AppendDailyToFileName(const QString& fileName)
{
    int dot = int(fileName.size());
    for (int i = int(fileName.size()) - 1; i >= 0; --i) {
        const QChar c = fileName[i];
        if (c == u'\\' || c == u'/' || c == u':')
            break;
        if (c == u'.') {
            dot = i;
            break;
        }
    }
    return fileName.left(dot) + QStringLiteral(" of ") + LongDateText(Clock().NowLocal().date()) +
           fileName.mid(dot);
}

void AbridgeMiddle(int maxLen, QString& s)
{
    if (s.size() <= maxLen)
        return;
    if (maxLen < 4) {
        // Too narrow for anything around the dots.
        s = s.left(qMax(0, maxLen));
        return;
    }
    const int start = maxLen / 2 - 2; // position maxLen div 2 - 1, counted from 1
    s.replace(start, int(s.size()) - maxLen + 3, QStringLiteral("..."));
}

int LogAbridgeWidth()
{
    return std::max(MinLogAbridge, int(Parameters.Log.lAbridge));
}

void AbridgeForLog(QString& s)
{
    AbridgeMiddle(LogAbridgeWidth(), s);
}

void SetSystemVersionSource(cSystemVersionSource source)
{
    VersionSource = std::move(source);
}

// --- The log ----------------------------------------------------------------------------------------

cLog::~cLog()
{
    try {
        Flush();
    } catch (const std::exception&) {
        // Ending without the last lines is all that is left to do.
    }
    Stream.reset();
}

void FlushRunLog()
{
    if (RunLog)
        RunLog->Flush();
}

void FlushRunLogQuietly()
{
    try {
        FlushRunLog();
    } catch (const std::exception&) {
    }
}

void FlushRunLogIfDue()
{
    try {
        if (RunLog)
            RunLog->FlushIfDue();
    } catch (const std::exception&) {
    }
}

void cLog::Open()
{
    Ticks = NowRounded();
    cLogParameters& log = Parameters.Log;
    if (!log.lActive) {
        log.lAvailable = false;
        return;
    }
    log.lAvailable = true;
    MakeThisFileName(true);
    if (log.lThisFileName.isEmpty()) {
        log.lAvailable = false;
        if (ShowLogMessage(QStringLiteral("NOLOGSPECIFIED"), {}, 0) == mrNo)
            Canceled = true;
        return;
    }
    cErrorCode code = ec::Success;
    try {
        code = OpenLogFile(log.lThisFileName, log.lAppend, Stream);
    } catch (const std::exception&) {
        code = ec::GenFailure;
    }
    if (code != ec::Success) {
        Stream.reset();
        log.lAvailable = false;
        if (ShowLogMessage(QStringLiteral("LOGUNAVAILABLE"), {log.lThisFileName}, code) == mrNo)
            Canceled = true;
    }
}

void cLog::Write(const QString& id, const cLogArgs& args, cErrorCode errorCode)
{
    const cLogEntry* entry = FindLogEntry(id);
    // A caller's mistake shows whatever the log settings are.
    if (entry)
        CheckLogArgs(*entry, args);
    const cLogParameters& log = Parameters.Log;
    if (!log.lAvailable)
        return;
    if (log.lNormal && entry && entry->Routine)
        return;

    QStringList lines;
    // The lines of a routine entry about files are made of texts already shown as the user reads them.
    bool shown = false;
    if (entry) {
        switch (entry->Shape) {
        case cLogShape::Init:
            lines = InitLines(args[1].Byte());
            break;
        case cLogShape::Exit:
            lines = ExitLines(args[1].Byte());
            break;
        case cLogShape::Summary: {
            TMyStringList summary;
            Parameters.WriteSummary(&summary);
            for (int i = 0; i < summary.Count(); ++i)
                lines << summary[i];
            break;
        }
        default:
            lines = LogEntryLines(*entry, args, errorCode, EntryContext());
            shown = entry->Routine && !entry->ErrorLine && entry->Shape != cLogShape::Text &&
                    entry->Shape != cLogShape::Snapshot;
            break;
        }
    }
    if (log.lStamp && id != u"INIT" && id != u"EXIT")
        lines.prepend(shown ? DisplayText(TimeLine()) : TimeLine());
    WriteLines(lines, entry && entry->Routine, shown);
}

void cLog::Flush()
{
    if (Pending.isEmpty())
        return;
    if (!Stream) {
        Pending.truncate(0);
        return;
    }
    const qint64 written = Stream->write(Pending);
    const qsizetype size = Pending.size();
    Pending.truncate(0); // its room stays for the next lines
    if (written != size)
        throw std::runtime_error(QStringLiteral("Error writing %1: %2")
                                     .arg(Parameters.Log.lThisFileName, Stream->errorString())
                                     .toStdString());
}

void cLog::FlushIfDue()
{
    if (!Pending.isEmpty() && SteadyMs() - PendingSince >= HoldBackMs)
        Flush();
}

void cLog::Close()
{
    // The file goes even when its last lines cannot be written.
    try {
        Flush();
    } catch (...) {
        Stream.reset();
        throw;
    }
    Stream.reset();
}

QStringList cLog::InitLines(std::uint8_t reason)
{
    Ticks = NowRounded();
    QString product, version, build;
    if (VersionSource)
        VersionSource(product, version, build);
    else
        GetWindowsVersion(product, version, build);

    QStringList lines;
    lines << QString();
    lines << QStringLiteral("--- BEGIN --- ") +
                 QStringLiteral("%1").arg(DayNumber(Ticks.date()), 5, 10, QChar(u'0')) + u' ' +
                 QString(129, u'-');
    lines << QStringLiteral("Nerolt 7.0 on %1 %2 %3").arg(product, version, build);
    lines << QStringLiteral("Profile: ") + Parameters.ProfileName + FileSuffix(Parameters.ProfileName);
    if (Parameters.BatchRunning)
        lines << QStringLiteral("- started from batch file ") + Parameters.BatchName +
                     FileSuffix(Parameters.BatchName);
    const QString reasonLine =
        StartReasonText(reason, reason == 2 ? ExpandVariables(Parameters.AppName) : QString());
    if (!reasonLine.isEmpty())
        lines << reasonLine;
    lines << StampText(Ticks);
    return lines;
}

QStringList cLog::ExitLines(std::uint8_t continueMode) const
{
    // The end is rounded as the start is: a block never ends a second before it began, and the running
    // time is the difference of the two times shown.
    const QDateTime end = NowRounded();
    const qint64 seconds = Ticks.secsTo(end);
    QStringList lines;
    lines << StampText(end);
    lines << QStringLiteral("Total running time: %1 min %2 sec").arg(seconds / 60).arg(seconds % 60);
    if (Parameters.BatchRunning)
        lines << QStringLiteral("- Condition for continuing with batch file: ") +
                     ContinueModeText(static_cast<cContinueMode>(continueMode));
    lines << QStringLiteral("--- END ") + QString(141, u'-');
    return lines;
}

void cLog::WriteLines(const QStringList& lines, bool holdBack, bool shown)
{
    if (!Stream || lines.isEmpty())
        return;
    const qint64 now = SteadyMs();
    if (Pending.isEmpty())
        PendingSince = now;
    // Each line stays one line, whatever a text in it held (a profile's name, a system's message).
    for (const QString& line : lines)
        AppendUtf16LeLine(shown ? line : DisplayText(line), Pending);
    if (!holdBack || Pending.size() >= HoldBackBytes || now - PendingSince >= HoldBackMs)
        Flush();
}
