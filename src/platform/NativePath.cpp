#include "platform/NativePath.h"

#include "platform/DriveTable.h"

#include <QStringList>

#include <algorithm>
#include <array>

namespace {

bool IsSeparator(QChar c)
{
    return c == u'\\' || c == u'/';
}

// Splits a model path into its drive ("D:" or "\\server\share") and the rest, which begins at
// restStart of path (path loses a "\\?\" prefix).
bool SplitDrive(QString& path, QString& drive, qsizetype& restStart)
{
    if (path.startsWith(QStringLiteral("\\\\?\\UNC\\"), Qt::CaseInsensitive))
        path = QStringLiteral("\\\\") + path.mid(8);
    else if (path.startsWith(QStringLiteral("\\\\?\\")))
        path = path.mid(4);
    if (path.size() >= 2 && path[1] == u':' && path[0].unicode() < 128 && path[0].isLetter()) {
        drive = path.left(2);
        restStart = 2;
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
    restStart = i;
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

// The native form of the names of a path below its drive, each behind a "/", with a "/" at the end
// for a trailing separator; false for a name the file system cannot take.
bool NativeNames(QStringView rest, QString& tail)
{
    // Most paths hold no "." or ".." to resolve: their names are taken one by one as they come.
    tail.clear();
    qsizetype start = 0;
    bool plain = true;
    for (qsizetype i = 0; i <= rest.size() && plain; ++i) {
        if (i < rest.size() && !IsSeparator(rest[i]))
            continue;
        const QStringView name = rest.mid(start, i - start);
        start = i + 1;
        if (name.isEmpty())
            continue;
        // A name to resolve, or one that is no name (which a later ".." may take away): the slow way.
        tail += u'/';
        if (name == u"." || name == u".." || !AppendUsableNativeName(name, tail))
            plain = false;
    }
    if (plain) {
        if (!tail.isEmpty() && IsSeparator(rest.back()))
            tail += u'/';
        return true;
    }
    bool trailing = false;
    const QStringList names = ResolveDots(SplitNames(rest, trailing));
    tail.clear();
    for (const QString& name : names) {
        const QString native = UsableNativeName(name);
        if (native.isEmpty())
            return false;
        tail += u'/';
        tail += native;
    }
    if (trailing)
        tail += u'/';
    return true;
}

// The folders of the last paths turned native on this thread, below their drives, in both forms. A
// run turns the paths of a folder into native ones one after another (the source's and the
// destination's in turn), and only the last name differs. The drive's root is not kept: the drive
// table is asked each time, as a volume may come or go.
struct cKnownFolder
{
    QString Model;
    QString Native;
    bool Usable = false;
};
struct cKnownFolders
{
    std::array<cKnownFolder, 4> Folders;
    std::size_t Used = 0;
    std::size_t Next = 0;
};
thread_local cKnownFolders KnownFolders;

const cKnownFolder& FolderNames(QStringView folder)
{
    cKnownFolders& known = KnownFolders;
    // Folders of one run share their start: their last names tell most apart at once, the whole
    // texts are compared only then.
    const auto same = [folder](const QString& model) {
        const qsizetype size = folder.size();
        if (model.size() != size)
            return false;
        if (size > 1 && model[size - 2] != folder[size - 2])
            return false;
        return QStringView(model) == folder;
    };
    for (std::size_t i = 0; i < known.Used; ++i) {
        if (same(known.Folders[i].Model))
            return known.Folders[i];
    }
    cKnownFolder& f = known.Folders[known.Next];
    known.Next = (known.Next + 1) % known.Folders.size();
    known.Used = std::max(known.Used, known.Next == 0 ? known.Folders.size() : known.Next);
    f.Model = folder.toString();
    f.Usable = NativeNames(folder, f.Native);
    // A folder part ends in a separator: its native form must not.
    if (f.Native.endsWith(u'/'))
        f.Native.chop(1);
    return f;
}

// NativeNames, with the folder part taken from KnownFolders, added at the end of Out.
bool AppendNativeTail(QStringView rest, QString& out)
{
    qsizetype slash = rest.size() - 1;
    while (slash >= 0 && !IsSeparator(rest[slash]))
        --slash;
    const QStringView name = rest.mid(slash + 1);
    // A trailing separator, "." and ".." change the folder part itself.
    if (slash < 0 || name.isEmpty() || name == u"." || name == u"..") {
        QString tail;
        if (!NativeNames(rest, tail))
            return false;
        out += tail;
        return true;
    }
    const cKnownFolder& folder = FolderNames(rest.left(slash + 1));
    if (!folder.Usable)
        return false;
    const qsizetype at = out.size();
    out += folder.Native;
    out += u'/';
    if (AppendUsableNativeName(name, out))
        return true;
    out.truncate(at);
    return false;
}

// The drive part of a path as SplitDrive gives it, kept for the next path of the same drive letter, so
// that the paths of one run share one text.
const QString& LetterDrive(QStringView letter)
{
    thread_local QString last;
    if (last.size() != 2 || last[0] != letter[0] || last[1] != letter[1])
        last = letter.toString();
    return last;
}

} // namespace

QString ToNativePath(const QString& modelPath, cErrorCode* error)
{
    QString path = modelPath;
    QString drive;
    qsizetype restStart = 0;
    if (path.size() >= 2 && path[1] == u':' && path[0].unicode() < 128 && path[0].isLetter()) {
        drive = LetterDrive(QStringView(path).left(2));
        restStart = 2;
    } else if (!SplitDrive(path, drive, restStart)) {
        return Fail(error, ec::BadPathName);
    }
    cErrorCode code = ec::Success;
    const QString root = DriveTable().Root(drive, &code);
    if (root.isEmpty())
        return Fail(error, code);
    // The whole path made in one text: the drive's root without its "/", then the names.
    const qsizetype base = root.endsWith(u'/') ? root.size() - 1 : root.size();
    QString native;
    native.reserve(base + path.size() - restStart + 1);
    native.append(QStringView(root).left(base));
    if (!AppendNativeTail(QStringView(path).mid(restStart), native))
        return Fail(error, ec::InvalidName);
    if (error)
        *error = ec::Success;
    // Nothing below the drive: its root as it is.
    return native.size() == base ? root : native;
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
