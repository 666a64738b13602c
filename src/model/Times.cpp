/*
 * Turns file times and date values into texts in the program's locale, breaks a file time into
 * system-time fields, and waits while events keep being served. Date values are read through
 * CalendarReading as plain UTC readings, so nothing here shifts a time between zones except
 * FileTimeToDateTimeEx when asked to. LongTimeFormat keeps the zone-free long time format for each
 * thread, and FileTimeToText builds on it.
 */
#include "model/Times.h"

#include "model/Ui.h"
#include "platform/Clock.h"

#include <QLocale>

#include <chrono>
#include <thread>

namespace {

// Taking the value as UTC keeps Qt from applying the machine's zone, so the date and time read
// exactly as stored.
QDateTime CalendarReading(double value)
{
    return DateValueToQDateTime(value, Qt::UTC);
}

QString LongTimeFormatOf(const QLocale& locale)
{
    // Qt's long time format ends in the zone ("t"); a file time has no zone to show.
    const QString format = locale.timeFormat(QLocale::LongFormat);
    QString result;
    bool quoted = false;
    // A quote switches literal text on and off, so a 't' inside quotes stays, and the quotes
    // themselves are kept. Example: "h:mm:ss t" becomes "h:mm:ss " here, and simplified() trims it
    // to "h:mm:ss".
    for (const QChar c : format) {
        if (c == QLatin1Char('\'')) {
            quoted = !quoted;
        }
        if (quoted || c != QLatin1Char('t')) {
            result += c;
        }
    }
    return result.simplified();
}

} // namespace

QString LongTimeFormat()
{
    // Worked out once for each locale: a run shows the times of thousands of files, and asking the
    // locale for its format is most of the cost of each.
    thread_local QLocale known = QLocale::c();
    thread_local QString knownFormat;
    const QLocale locale;
    // The empty check covers the first call, when the default locale may still equal the C locale
    // that known starts with.
    if (knownFormat.isEmpty() || locale != known) {
        knownFormat = LongTimeFormatOf(locale);
        known = locale;
    }
    return knownFormat;
}

double FileTimeToDateTimeEx(FileTime Time, bool ToLocal)
{
    return FileTimeToDateValue(ToLocal ? UtcToLocalFileTime(Time) : Time);
}

QString FileTimeToText(FileTime Time)
{
    const QDateTime t = CalendarReading(FileTimeToDateValue(Time));
    const QLocale locale;
    QString text = locale.toString(t.date(), QLocale::ShortFormat);
    // Exactly midnight shows the date alone; any other time, even a millisecond past, adds the
    // long time.
    if (t.time() != QTime(0, 0)) {
        text += QLatin1Char(' ') + locale.toString(t.time(), LongTimeFormat());
    }
    return text;
}

cSystemTime FileTimeToSystemTime(FileTime Time)
{
    const QDateTime t = Time.High() < 0x80000000u ? FileTimeToQDateTime(Time)
                                                  : QDateTime(QDate(30000, 1, 1), QTime(0, 0), Qt::UTC);
    const auto field = [](int value) { return static_cast<std::uint16_t>(value); };
    // Qt's dayOfWeek runs from 1 (Monday) to 7 (Sunday); the % 7 turns Sunday into 0 and leaves
    // the other days as they are.
    return {field(t.date().year()),   field(t.date().month()), field(t.date().dayOfWeek() % 7),
            field(t.date().day()),    field(t.time().hour()),  field(t.time().minute()),
            field(t.time().second()), field(t.time().msec())};
}

QString SystemTimeToText(const cSystemTime& Time, bool MultiLine)
{
    const std::pair<const char*, int> fields[] = {
        {"Year", Time.Year},
        {"Month", Time.Month},
        {"Day", Time.Day},
        {"Hour", Time.Hour},
        {"Minute", Time.Minute},
        {"Second", Time.Second},
        {"Milliseconds", Time.Milliseconds},
    };
    QString text;
    for (const auto& [name, value] : fields) {
        if (MultiLine) {
            text += QStringLiteral("%1\t = %2\r").arg(QLatin1String(name), -13).arg(value);
        } else {
            // The space goes before every field but the first, because text is still empty when
            // the first field is added.
            text += QStringLiteral("%1%2=%3")
                        .arg(text.isEmpty() ? QString() : QStringLiteral(" "), QLatin1String(name))
                        .arg(value);
        }
    }
    return text;
}

QString FormatOnDateAt(double Time)
{
    const QDateTime t = CalendarReading(Time);
    const QLocale locale;
    return QStringLiteral("on ") + locale.toString(t.date(), QLocale::LongFormat) + QStringLiteral(" at ") +
           locale.toString(t.time(), QLocale::ShortFormat);
}

QString LastRunText(FileTime Time, bool Parentheses)
{
    if (FileTimeToQDateTime(Time).date().year() < 1980) {
        return Parentheses ? QStringLiteral("(none so far)") : QStringLiteral("none so far");
    }
    return FormatOnDateAt(FileTimeToDateValue(Time));
}

void WaitSeconds(int Seconds)
{
    // Events are processed before the first check, so even zero or a negative Seconds serves them
    // once.
    const QDateTime end = Clock().NowUtc().addSecs(Seconds);
    for (;;) {
        Ui().ProcessMessages();
        if (Clock().NowUtc() >= end) {
            break;
        }
        // Events are served every few milliseconds without keeping a processor busy.
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}
