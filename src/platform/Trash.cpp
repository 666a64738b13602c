#include "platform/Trash.h"

#include "platform/FolderHandles.h"
#include "platform/NativeName.h"
#include "platform/WritableFolders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>
#include <QUrl>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Creates a folder and its missing parents as private folders (as the XDG rules ask for the data
// home); true when it is a folder afterwards.
bool MakePrivatePath(const QString& path)
{
    const QFileInfo info(path);
    if (info.isDir()) {
        return true;
    }
    if (path.isEmpty() || info.isRoot() || !MakePrivatePath(info.absolutePath())) {
        return false;
    }
    ::mkdir(QFile::encodeName(path).constData(), 0700);
    return QFileInfo(path).isDir();
}

// Qt writes the original path of a trashed file as it is; the trash rules want it URL-escaped, or a
// name holding "%" is restored under another name.
void EscapeOriginalPath(const QString& pathInTrash, const QByteArray& original)
{
    const QFileInfo trashed(pathInTrash);
    const QString infoPath = trashed.absolutePath() + QStringLiteral("/../info/") + trashed.fileName() +
                             QStringLiteral(".trashinfo");
    QFile in(infoPath);
    if (!in.open(QIODevice::ReadOnly)) {
        return;
    }
    QList<QByteArray> lines = in.readAll().split('\n');
    in.close();
    const QByteArray escaped = "Path=" + original.toPercentEncoding("/");
    for (QByteArray& line : lines) {
        if (line.startsWith("Path=")) {
            line = escaped;
        }
    }
    QSaveFile out(infoPath);
    if (out.open(QIODevice::WriteOnly)) {
        out.write(lines.join('\n'));
        out.commit();
    }
}

} // namespace

namespace {

// Qt's trash takes a path as UTF-8, so a name with bytes that are not UTF-8 cannot be given to it (it
// would name another file). Such a file is first renamed in its own folder to a plain name, trashed
// under that, and its restore information names the original bytes, so that it comes back as it was.
bool MoveToTrashUnderPlainName(const QString& nativePath, const QByteArray& bytes)
{
    const QFileInfo info(nativePath);
    const QString folder = info.absolutePath();
    if (NativePathBytes(folder) != QFile::encodeName(folder)) {
        return false; // the folder's own name is not UTF-8 either
    }
    QString plain;
    for (int i = 0; i < 100 && plain.isEmpty(); ++i) {
        const QString candidate =
            folder + QStringLiteral("/nerolt-trashed-%1").arg(quint32(::getpid()) * 131u + quint32(i), 8, 16, QChar('0'));
        if (::renameat2(AT_FDCWD, bytes.constData(), AT_FDCWD, QFile::encodeName(candidate).constData(),
                        RENAME_NOREPLACE) == 0) {
            plain = candidate;
        } else if (errno != EEXIST) {
            return false;
        }
    }
    if (plain.isEmpty()) {
        return false;
    }
    QString pathInTrash;
    if (!QFile::moveToTrash(plain, &pathInTrash)) {
        ::rename(QFile::encodeName(plain).constData(), bytes.constData());
        return false;
    }
    EscapeOriginalPath(pathInTrash, bytes);
    return true;
}

} // namespace

bool MoveToTrash(const QString& nativePath)
{
    const QByteArray bytes = NativePathBytes(nativePath);
    const bool plainName = bytes == QFile::encodeName(nativePath);
    struct stat st
    {
    };
    if (::lstat(bytes.constData(), &st) != 0) {
        return false;
    }
    // Qt falls back to the current folder when it cannot make the home trash, and reports success;
    // with the home trash in place that cannot happen.
    const QString dataHome = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (dataHome.isEmpty() || !MakePrivatePath(dataHome + QStringLiteral("/Trash"))) {
        return false;
    }
    if (!plainName) {
        return MoveToTrashUnderPlainName(nativePath, bytes);
    }
    QString pathInTrash;
    if (!QFile::moveToTrash(nativePath, &pathInTrash)) {
        // Taking the file out of its folder changes the folder: a read-only one is opened to its owner
        // as for any change inside it (WritableFolders.h).
        cPathAt at;
        if (ResolvePathAt(nativePath, at) != 0 || !OpenFolderToOwner(at.Dir)) {
            return false;
        }
        if (!QFile::moveToTrash(nativePath, &pathInTrash)) {
            PutFolderBack(at.Dir);
            return false;
        }
    }
    EscapeOriginalPath(pathInTrash, QFile::encodeName(QFileInfo(nativePath).absoluteFilePath()));
    return true;
}
