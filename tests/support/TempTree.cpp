/*
 * Builds a test tree of files, folders, links and FIFOs under a QTemporaryDir, mapping every
 * relative path to a native one through Path. File, Symlink and Fifo create missing parent folders
 * first; File, Folder, SetTime, Symlink and Fifo throw std::runtime_error when the system call
 * fails, while Read returns an empty array.
 */
#include "TempTree.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <filesystem>
#include <stdexcept>
#include <system_error>
#include <sys/stat.h>
#include <fcntl.h>
#include <unistd.h>

TempTree::TempTree()
{
    // Without this check, every later Path would build on an invalid root.
    if (!Dir.isValid())
        throw std::runtime_error("cannot create a temporary folder");
}

TempTree::~TempTree()
{
    // The error_code overload keeps remove_all from throwing inside a destructor; any failure is
    // dropped.
    std::error_code ignored;
    std::filesystem::remove_all(std::filesystem::path(QFile::encodeName(Dir.path()).toStdString()), ignored);
}

QString TempTree::Path(const QString& relative) const
{
    // An empty relative path gives the root itself rather than "root/".
    return relative.isEmpty() ? Dir.path() : Dir.path() + "/" + relative;
}

QString TempTree::File(const QString& relative, const QByteArray& contents)
{
    const QString path = Path(relative);
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(contents) != contents.size())
        throw std::runtime_error(("cannot write " + path).toStdString());
    return path;
}

QString TempTree::FileOfSize(const QString& relative, qint64 size, char seed)
{
    // Byte i is seed + (i*7 + i/251) % 26: with 'a', bytes 0 and 1 are 'a' and 'h', and byte 251
    // is 'q', so the pattern does not repeat every 26 bytes.
    QByteArray data(static_cast<int>(size), '\0');
    for (qint64 i = 0; i < size; ++i)
        data[static_cast<int>(i)] = static_cast<char>(seed + (i * 7 + i / 251) % 26);
    return File(relative, data);
}

QString TempTree::Folder(const QString& relative)
{
    const QString path = Path(relative);
    if (!QDir().mkpath(path))
        throw std::runtime_error(("cannot create " + path).toStdString());
    return path;
}

void TempTree::SetTime(const QString& relative, const QDateTime& lastWrite)
{
    const QByteArray path = QFile::encodeName(Path(relative));
    const qint64 ms = lastWrite.toMSecsSinceEpoch();
    timespec times[2];
    // Milliseconds split into seconds and nanoseconds, such as 1500 into 1 s and 500000000 ns;
    // access and write times get the same value.
    times[0].tv_sec = ms / 1000;
    times[0].tv_nsec = (ms % 1000) * 1000000;
    times[1] = times[0];
    if (utimensat(AT_FDCWD, path.constData(), times, AT_SYMLINK_NOFOLLOW) != 0)
        throw std::runtime_error("cannot set the time of " + path.toStdString());
}

QString TempTree::Symlink(const QString& relative, const QString& target)
{
    const QString path = Path(relative);
    QDir().mkpath(QFileInfo(path).path());
    // The target is encoded as given, not passed through Path, so it may be relative to the link's
    // folder.
    if (symlink(QFile::encodeName(target).constData(), QFile::encodeName(path).constData()) != 0)
        throw std::runtime_error(("cannot create link " + path).toStdString());
    return path;
}

QString TempTree::Fifo(const QString& relative)
{
    const QString path = Path(relative);
    QDir().mkpath(QFileInfo(path).path());
    if (mkfifo(QFile::encodeName(path).constData(), 0600) != 0)
        throw std::runtime_error(("cannot create fifo " + path).toStdString());
    return path;
}

QByteArray TempTree::Read(const QString& relative) const
{
    QFile f(Path(relative));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

bool TempTree::Exists(const QString& relative) const
{
    // lstat does not follow links, so a dangling link still counts as existing.
    struct stat st;
    return lstat(QFile::encodeName(Path(relative)).constData(), &st) == 0;
}
