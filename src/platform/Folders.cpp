#include "platform/Folders.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
const cStandardFolders* OverriddenFolders = nullptr;
QString OverriddenProgram;
QStringList OverriddenArguments;

QString WithSlash(QString path)
{
    if (!path.endsWith(u'/'))
        path += u'/';
    return path;
}

QString XdgHome(const char* variable, const QString& fallbackBelowHome)
{
    const QString value = qEnvironmentVariable(variable);
    if (!value.isEmpty() && QDir::isAbsolutePath(value))
        return WithSlash(value);
    return WithSlash(QDir::homePath() + u'/' + fallbackBelowHome);
}
} // namespace

void SetStandardFolders(const cStandardFolders* folders)
{
    OverriddenFolders = folders;
}

cStandardFolders StandardFolders()
{
    if (OverriddenFolders)
        return *OverriddenFolders;
    cStandardFolders folders;
    folders.UserConfig = XdgHome("XDG_CONFIG_HOME", QStringLiteral(".config"));
    folders.UserData = XdgHome("XDG_DATA_HOME", QStringLiteral(".local/share"));
    QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (documents.isEmpty())
        documents = QDir::homePath();
    folders.Documents = WithSlash(documents);
    folders.Temp = WithSlash(QDir::tempPath());
    return folders;
}

QString ProgramFilePath()
{
    if (!OverriddenProgram.isEmpty())
        return OverriddenProgram;
    return QCoreApplication::applicationFilePath();
}

QStringList ProgramArguments()
{
    if (!OverriddenProgram.isEmpty())
        return OverriddenArguments;
    QStringList arguments = QCoreApplication::arguments();
    if (!arguments.isEmpty())
        arguments.removeFirst();
    return arguments;
}

void SetProgramInvocation(const QString& programFilePath, const QStringList& arguments)
{
    OverriddenProgram = programFilePath;
    OverriddenArguments = arguments;
}

bool MakeFolders(const QString& path)
{
    return QDir().mkpath(path);
}

bool MakePrivateFolders(const QString& path)
{
    QString clean = path;
    while (clean.size() > 1 && clean.endsWith(u'/'))
        clean.chop(1);
    const QByteArray native = QFile::encodeName(clean);
    if (::mkdir(native.constData(), 0700) == 0)
        return true;
    if (errno == EEXIST)
        return QFileInfo(clean).isDir();
    const QString parent = QFileInfo(clean).path();
    if (parent == clean || !QDir().mkpath(parent))
        return false;
    return ::mkdir(native.constData(), 0700) == 0 || (errno == EEXIST && QFileInfo(clean).isDir());
}

namespace {
// lstat of the path itself: a trailing slash would make it look through a link.
bool LookAt(const QString& path, struct stat& st)
{
    QString clean = path;
    while (clean.size() > 1 && clean.endsWith(u'/'))
        clean.chop(1);
    return ::lstat(QFile::encodeName(clean).constData(), &st) == 0;
}
} // namespace

bool IsOwnPrivateFolder(const QString& path)
{
    struct stat st;
    if (!LookAt(path, st))
        return false;
    return S_ISDIR(st.st_mode) && st.st_uid == ::geteuid() && (st.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

bool IsOwnClosedFolder(const QString& path)
{
    struct stat st;
    if (!LookAt(path, st))
        return false;
    return S_ISDIR(st.st_mode) && st.st_uid == ::geteuid() && (st.st_mode & 07777) == 0700;
}

QString MakePrivateTempFolder(const QString& root, const QString& prefix)
{
    QByteArray pattern = QFile::encodeName(WithSlash(root) + prefix) + "XXXXXX";
    if (::mkdtemp(pattern.data()) == nullptr)
        return {};
    return WithSlash(QFile::decodeName(pattern));
}

bool RenameNoReplace(const QString& from, const QString& to)
{
    return ::renameat2(AT_FDCWD, QFile::encodeName(from).constData(), AT_FDCWD,
                       QFile::encodeName(to).constData(), RENAME_NOREPLACE) == 0;
}

bool RemoveFolderTree(const QString& path)
{
    // QDir::removeRecursively removes links themselves, not what they point to.
    return QDir(path).removeRecursively();
}
