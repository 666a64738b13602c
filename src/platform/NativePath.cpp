#include "platform/NativePath.h"

#include "platform/DriveTable.h"

#include <QStringList>

namespace {

bool IsSeparator(QChar c)
{
    return c == u'\\' || c == u'/';
}

// Splits a model path into its drive ("D:" or "\\server\share") and the rest.
bool SplitDrive(QString path, QString& drive, QString& rest)
{
    if (path.startsWith(QStringLiteral("\\\\?\\UNC\\"), Qt::CaseInsensitive))
        path = QStringLiteral("\\\\") + path.mid(8);
    else if (path.startsWith(QStringLiteral("\\\\?\\")))
        path = path.mid(4);
    if (path.size() >= 2 && path[1] == u':' && path[0].unicode() < 128 && path[0].isLetter()) {
        drive = path.left(2);
        rest = path.mid(2);
        return true;
    }
    if (path.size() < 2 || !IsSeparator(path[0]) || !IsSeparator(path[1]))
        return false;
    // \\server\share: the two names after the leading separators
    qsizetype i = 2;
    QStringList names;
    while (names.size() < 2 && i < path.size()) {
        while (i < path.size() && IsSeparator(path[i]))
            ++i;
        const qsizetype start = i;
        while (i < path.size() && !IsSeparator(path[i]))
            ++i;
        if (i > start)
            names.append(path.mid(start, i - start));
    }
    if (names.size() < 2)
        return false;
    drive = QStringLiteral("\\\\") + names[0] + u'\\' + names[1];
    rest = path.mid(i);
    return true;
}

QStringList SplitNames(QStringView text, bool& trailing)
{
    QStringList names;
    qsizetype start = 0;
    for (qsizetype i = 0; i <= text.size(); ++i) {
        if (i == text.size() || IsSeparator(text[i])) {
            if (i > start)
                names.append(text.mid(start, i - start).toString());
            start = i + 1;
        }
    }
    trailing = !text.isEmpty() && IsSeparator(text.back()) && !names.isEmpty();
    return names;
}

// Drops "." and resolves ".." within the list, never above its start.
QStringList ResolveDots(const QStringList& names)
{
    QStringList out;
    for (const QString& n : names) {
        if (n == u".")
            continue;
        if (n == u"..") {
            if (!out.isEmpty())
                out.removeLast();
            continue;
        }
        out.append(n);
    }
    return out;
}

QString Fail(cErrorCode* error, cErrorCode code)
{
    if (error)
        *error = code;
    return {};
}

} // namespace

QString ToNativePath(const QString& modelPath, cErrorCode* error)
{
    QString drive;
    QString rest;
    if (!SplitDrive(modelPath, drive, rest))
        return Fail(error, ec::BadPathName);
    cErrorCode code = ec::Success;
    QString native = DriveTable().Root(drive, &code);
    if (native.isEmpty())
        return Fail(error, code);
    bool trailing = false;
    const QStringList names = ResolveDots(SplitNames(rest, trailing));
    for (const QString& name : names) {
        if (!IsUsableModelName(name))
            return Fail(error, ec::InvalidName);
        if (!native.endsWith(u'/'))
            native += u'/';
        native += ModelNameToNative(name);
    }
    if (trailing && !native.endsWith(u'/'))
        native += u'/';
    if (error)
        *error = ec::Success;
    return native;
}

QString FromNativePath(const QString& nativePath, bool* exact)
{
    if (exact)
        *exact = true;
    if (!nativePath.startsWith(u'/'))
        return {};
    bool trailing = false;
    const QStringList names = ResolveDots(nativePath.split(u'/', Qt::SkipEmptyParts));
    trailing = nativePath.size() > 1 && nativePath.endsWith(u'/') && !names.isEmpty();
    const QString clean = u'/' + names.join(u'/');
    const cDriveRoot drive = DriveTable().DriveOf(clean);
    const qsizetype skip = drive.Root == u"/" ? 0 : drive.Root.count(u'/');
    QString model = drive.Drive + u'\\';
    for (qsizetype i = skip; i < names.size(); ++i) {
        bool same = true;
        model += NativeNameToModel(names[i], &same);
        if (exact && !same)
            *exact = false;
        if (i + 1 < names.size() || trailing)
            model += u'\\';
    }
    return model;
}
