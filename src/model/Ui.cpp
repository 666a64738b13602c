#include "model/Ui.h"

#include "model/SilentUi.h"
#include "model/Variables.h"
#include "platform/FileTime.h"

#include <QDateTime>
#include <QLocale>
#include <QStringBuilder>

#include <array>

namespace {
cSilentUi SilentUi;
cUi* CurrentUi = &SilentUi;

// Drive and directory row in one text, shared by the files of a folder: a copy asks for its source's
// folder and its target's in turn, file after file, so the last two are kept.
QString JoinedFolder(const QString& drive, const QString& dir)
{
    struct cJoined
    {
        QString Drive;
        QString Dir;
        QString Joined;
    };
    thread_local std::array<cJoined, 2> known;
    thread_local std::size_t next = 0;
    for (const cJoined& k : known)
        if (!k.Joined.isNull() && k.Dir == dir && k.Drive == drive)
            return k.Joined;
    cJoined& k = known[next];
    next = (next + 1) % known.size();
    k = {drive, dir, drive % dir};
    return k.Joined;
}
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
    t.Dir = JoinedFolder(drive, dir);
    t.File = name;
    if (side.Exists()) {
        // The stamp is the time as the run shows it (local or UTC by the profile): no zone conversion.
        const QDateTime stamp = DateValueToQDateTime(side.Stamp(), Qt::UTC);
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
