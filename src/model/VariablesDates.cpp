#include "model/Variables.h"

#include <QLocale>

namespace {

// The locale's long time format without its time-zone part ("h:mm:ss AP t" -> "h:mm:ss AP"): the
// program's long time is hours, minutes and seconds only.
QString LongTimeFormat()
{
    const QString format = QLocale().timeFormat(QLocale::LongFormat);
    QString result;
    bool quoted = false;
    for (const QChar c : format) {
        if (c == u'\'')
            quoted = !quoted;
        if (!quoted && c == u't')
            continue;
        result += c;
    }
    return result.trimmed();
}

} // namespace

QString DayNameText(const QDate& date, bool shortName)
{
    return QLocale().dayName(date.dayOfWeek(), shortName ? QLocale::ShortFormat : QLocale::LongFormat);
}

QString MonthNameText(const QDate& date, bool shortName)
{
    return QLocale().monthName(date.month(), shortName ? QLocale::ShortFormat : QLocale::LongFormat);
}

QString ShortDateText(const QDate& date)
{
    return QLocale().toString(date, QLocale::ShortFormat);
}

QString LongDateText(const QDate& date)
{
    return QLocale().toString(date, QLocale::LongFormat);
}

QString ShortTimeText(const QTime& time)
{
    return QLocale().toString(time, QLocale::ShortFormat);
}

QString LongTimeText(const QTime& time)
{
    return QLocale().toString(time, LongTimeFormat());
}

int DayNumber(const QDate& date)
{
    return int(QDate(1899, 12, 30).daysTo(date));
}
