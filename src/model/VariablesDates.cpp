#include "model/Variables.h"

#include "model/Times.h"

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
