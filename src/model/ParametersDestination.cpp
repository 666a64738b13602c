#include "model/Global.h"

#include "model/Names.h"
#include "model/Ui.h"
#include "platform/Clock.h"
#include "platform/Folders.h"
#include "platform/NativePath.h"

#include <QLocale>

namespace {
// The four generation folders, renamed in this order: the oldest becomes the newest.
struct cRename
{
    const char16_t* From;
    const char16_t* To;
};
constexpr cRename GenerationRenames[] = {
    {u"Father", u"Grandfather"},
    {u"Son", u"Father"},
    {u"Grandson", u"Son"},
    {u"Grandfather", u"Grandson"},
};

void RotateGenerations(const QString& base)
{
    int step = 0;
    for (const cRename& rename : GenerationRenames) {
        // A failed rename (missing source, existing target) is part of the plan, not an error.
        RenameNoReplace(ToNativePath(base + QString::fromUtf16(rename.From)),
                        ToNativePath(base + QString::fromUtf16(rename.To)));
        if (++step < 4)
            Ui().ProcessMessages();
    }
}

QString UserNameText()
{
    QString name = qEnvironmentVariable("USERNAME");
    if (name.isEmpty())
        name = qEnvironmentVariable("USER"); // the same variable on this system
    return name.isEmpty() ? QStringLiteral("Unknown user") : name;
}
} // namespace

void cParameters::MakeDestination()
{
    const QDateTime now = Clock().NowLocal();
    // A run that belongs to the previous day takes that day's name.
    // Calendar days: on the night of a clock change a day is not 24 hours.
    const QDate today = now.date().addDays(-qRound(Midnight));
    QString name;
    switch (VariationMode) {
    case vmFixed:
        ActualDestDirectory = DestDirectory0;
        return;
    case vmCalendar:
        name = RemoveIllegalFileNameChars(QLocale().toString(today, QLocale::LongFormat));
        break;
    case vmDayOfWeek:
        name = RemoveIllegalFileNameChars(QLocale().dayName(today.dayOfWeek(), QLocale::LongFormat));
        break;
    case vmEvenOdd:
        name = today.day() % 2 != 0 ? QStringLiteral("Odd") : QStringLiteral("Even");
        break;
    case vmGenerations:
        RotateGenerations(DestDrive0 + DestDirectory0);
        name = QStringLiteral("Grandson");
        break;
    case vmUserName:
        name = UserNameText();
        break;
    case vmCalendarWeek:
        name = RemoveIllegalFileNameChars(
            QStringLiteral("Week%1").arg(now.date().weekNumber(), 2, 10, QLatin1Char('0')));
        break;
    }
    ActualDestDirectory = DestDirectory0 + name + QLatin1Char('\\');
}
