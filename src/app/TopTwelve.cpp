/*
 * Small text conversions for Top 12 entries: a description from a file name, a typed path in the
 * program's form, and a field reduced to one line.
 */
#include "app/TopTwelve.h"

#include "app/MainTexts.h"
#include "platform/NativePath.h"

QString TopTwelveDescriptionOf(const QString& fileName)
{
    const QString name = NameWithoutFolder(fileName);
    const int dot = name.lastIndexOf(u'.');
    return dot < 0 ? name : name.left(dot);
}

QString TopTwelveFileOf(const QString& typed)
{
    return typed.startsWith(u'/') ? FromNativePath(typed) : typed;
}

QString WithoutLineBreaks(const QString& text)
{
    QString line = text;
    line.remove(u'\r');
    line.remove(u'\n');
    return line;
}
