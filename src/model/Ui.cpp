#include "model/Ui.h"

#include "model/SilentUi.h"
#include "model/Variables.h"
#include "platform/FileTime.h"

#include <QDateTime>
#include <QLocale>
#include <QStringBuilder>

namespace {
cSilentUi SilentUi;
cUi* CurrentUi = &SilentUi;
} // namespace

cUi& Ui()
{
    return *CurrentUi;
}

void SetUi(cUi* ui)
{
    CurrentUi = ui ? ui : &SilentUi;
}

cPairSideTexts SideTexts(const QString& drive, const QString& dir, const QString& name, const cFileInfo& side)
{
    cPairSideTexts t;
    t.Dir = drive % dir;
    t.File = name;
    if (side.Exists()) {
        // The stamp is the time as the run shows it (local or UTC by the profile): no zone conversion.
        const QDateTime stamp = DateValueToQDateTime(side.Stamp, Qt::UTC);
        t.Size = QLocale().toString(side.Size);
        t.Date = ShortDateText(stamp.date());
        t.Time = LongTimeText(stamp.time());
    }
    return t;
}

QString FullPath(const cPairSideTexts& side)
{
    return side.Dir % side.File;
}
