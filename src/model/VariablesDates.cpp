#include "model/Variables.h"

#include "model/Times.h"

#include <QHash>
#include <QLocale>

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
    // The texts already made for this locale: the files of a run share few dates, and each text
    // costs a question to the system locale.
    thread_local QLocale known = QLocale::c();
    thread_local QHash<qint64, QString> texts;
    const QLocale locale;
    if (locale != known || texts.size() >= 4096) {
        texts.clear();
        known = locale;
    }
    const qint64 day = date.toJulianDay();
    const auto found = texts.constFind(day);
    if (found != texts.constEnd())
        return *found;
    QString text = locale.toString(date, QLocale::ShortFormat);
    texts.insert(day, text);
    return text;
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
