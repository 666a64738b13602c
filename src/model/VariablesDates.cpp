#include "model/Variables.h"

#include "model/Times.h"

#include <QHash>
#include <QLocale>

#include <cstdint>
#include <vector>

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

namespace {

// A time format made only of hours, minutes, seconds, an AM/PM marker and separators, taken apart
// once for each locale: a run shows the times of thousands of files, and the locale's own formatting
// costs more than the copy of a small file. Any other format goes to the locale.
struct cTimePattern
{
    enum class cPart : std::uint8_t
    {
        Text,
        Hour24,
        Hour24Two,
        Hour,
        HourTwo,
        Minute,
        MinuteTwo,
        Second,
        SecondTwo,
        MarkUpper,
        MarkLower,
    };
    struct cPiece
    {
        cPart Part;
        QString Text;
    };
    bool Simple = false;
    std::vector<cPiece> Pieces;
    QString AmUpper, PmUpper, AmLower, PmLower;
};

cTimePattern PatternOf(const QString& format, const QLocale& locale)
{
    cTimePattern pattern;
    // A locale with digits of its own writes them itself.
    if (locale.zeroDigit() != u"0")
        return {};
    bool twelve = false;
    for (qsizetype i = 0; i < format.size();) {
        const QChar c = format[i];
        qsizetype run = 1;
        while (i + run < format.size() && format[i + run] == c)
            ++run;
        using P = cTimePattern::cPart;
        P part = P::Text;
        if (c == u'H' && run <= 2)
            part = run == 1 ? P::Hour24 : P::Hour24Two;
        else if (c == u'h' && run <= 2)
            part = run == 1 ? P::Hour : P::HourTwo;
        else if (c == u'm' && run <= 2)
            part = run == 1 ? P::Minute : P::MinuteTwo;
        else if (c == u's' && run <= 2)
            part = run == 1 ? P::Second : P::SecondTwo;
        else if ((c == u'A' || c == u'a') && run == 1) {
            // "AP", "ap" or a lone "A", "a"; mixed case and "P" alone mean something else.
            const bool upper = c == u'A';
            if (i + 1 < format.size() && format[i + 1].isLetter()) {
                if (format[i + 1] != (upper ? u'P' : u'p'))
                    return {};
                run = 2;
            }
            part = upper ? P::MarkUpper : P::MarkLower;
            twelve = true;
        } else if (c.isLetter() || c == u'\'' || c.isDigit()) {
            return {};
        }
        if (part == P::Text)
            pattern.Pieces.push_back({part, format.mid(i, run)});
        else
            pattern.Pieces.push_back({part, {}});
        i += run;
    }
    // Hours written as "h" follow the marker: 12-hour with one, 24-hour without.
    if (!twelve)
        for (cTimePattern::cPiece& piece : pattern.Pieces) {
            if (piece.Part == cTimePattern::cPart::Hour)
                piece.Part = cTimePattern::cPart::Hour24;
            else if (piece.Part == cTimePattern::cPart::HourTwo)
                piece.Part = cTimePattern::cPart::Hour24Two;
        }
    pattern.AmUpper = locale.toUpper(locale.amText());
    pattern.PmUpper = locale.toUpper(locale.pmText());
    pattern.AmLower = locale.toLower(locale.amText());
    pattern.PmLower = locale.toLower(locale.pmText());
    pattern.Simple = true;
    return pattern;
}

void AppendNumber(QString& text, int value, bool two)
{
    if (two || value >= 10)
        text += QChar(u'0' + value / 10);
    text += QChar(u'0' + value % 10);
}

} // namespace

QString LongTimeText(const QTime& time)
{
    thread_local QLocale known = QLocale::c();
    thread_local QString knownFormat;
    thread_local cTimePattern pattern;
    const QLocale locale;
    const QString format = LongTimeFormat();
    if (locale != known || format != knownFormat) {
        known = locale;
        knownFormat = format;
        pattern = PatternOf(format, locale);
    }
    if (!pattern.Simple || !time.isValid())
        return locale.toString(time, format);
    QString text;
    text.reserve(16);
    const int hour = time.hour();
    const int hour12 = hour % 12 == 0 ? 12 : hour % 12;
    using P = cTimePattern::cPart;
    for (const cTimePattern::cPiece& piece : pattern.Pieces) {
        switch (piece.Part) {
        case P::Text: text += piece.Text; break;
        case P::Hour24: AppendNumber(text, hour, false); break;
        case P::Hour24Two: AppendNumber(text, hour, true); break;
        case P::Hour: AppendNumber(text, hour12, false); break;
        case P::HourTwo: AppendNumber(text, hour12, true); break;
        case P::Minute: AppendNumber(text, time.minute(), false); break;
        case P::MinuteTwo: AppendNumber(text, time.minute(), true); break;
        case P::Second: AppendNumber(text, time.second(), false); break;
        case P::SecondTwo: AppendNumber(text, time.second(), true); break;
        case P::MarkUpper: text += hour < 12 ? pattern.AmUpper : pattern.PmUpper; break;
        case P::MarkLower: text += hour < 12 ? pattern.AmLower : pattern.PmLower; break;
        }
    }
    return text;
}

int DayNumber(const QDate& date)
{
    return int(QDate(1899, 12, 30).daysTo(date));
}
