#include "platform/Folders.h"

#include "platform/FaultInjection.h"
#include "platform/NativeName.h"
#include "platform/OtherWriters.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
const cStandardFolders* OverriddenFolders = nullptr;
QString OverriddenProgram;
QStringList OverriddenArguments;
// The arguments as the system gave them, once start-up took them.
std::optional<QStringList> NativeArguments;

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
    if (NativeArguments)
        return *NativeArguments;
    // Decoded by the toolkit: a byte that is not UTF-8 is lost there.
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

void TakeProgramArguments(int argc, const char* const* argv)
{
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << NativePathFromBytes(QByteArrayView(argv[i]));
    NativeArguments = arguments;
}

cErrorCode CanKeepOwnFiles(const QString& folder)
{
    // Root may write anywhere: a settings file put beside a packaged program would outlive the
    // package, so the system's folders are refused whoever asks.
    const QString real = QFileInfo(folder).canonicalFilePath();
    if (real == QLatin1String("/usr") || real.startsWith(QLatin1String("/usr/")))
        return ec::NotSupported;
    const QString entry = (folder.endsWith(u'/') ? folder : folder + u'/') + QStringLiteral("x");
    if (const cErrorCode fault = CheckPathFault(cPathAccess::Entry, entry))
        return fault;
    if (real.isEmpty() || ::access(QFile::encodeName(real).constData(), W_OK) != 0)
        return ec::AccessDenied;
    return ec::Success;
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
// The path without a trailing slash, which would make a call look through a link.
QByteArray CleanNative(const QString& path)
{
    QString clean = path;
    while (clean.size() > 1 && clean.endsWith(u'/'))
        clean.chop(1);
    return QFile::encodeName(clean);
}

// lstat of the path itself.
bool LookAt(const QString& path, struct stat& st)
{
    return ::lstat(CleanNative(path).constData(), &st) == 0;
}
} // namespace

bool IsOwnPrivateFolder(const QString& path)
{
    struct stat st;
    if (!LookAt(path, st))
        return false;
    return S_ISDIR(st.st_mode) && st.st_uid == ::geteuid() && !OthersMayWriteAt(CleanNative(path), st);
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

namespace {
cErrorCode RenameOnce(const QString& from, const QString& to)
{
    if (const cErrorCode fault = CheckRenameFault(from, to))
        return fault;
    const QByteArray f = QFile::encodeName(from), t = QFile::encodeName(to);
    if (::renameat2(AT_FDCWD, f.constData(), AT_FDCWD, t.constData(), RENAME_NOREPLACE) == 0)
        return ec::Success;
    const int err = errno;
    if (err != EINVAL && err != ENOSYS && err != EOPNOTSUPP)
        return ErrnoToErrorCodeForPath(err, err == EEXIST ? to : from);
    // The file system does not know the flag: a hard link fails on an existing name as well.
    if (::link(f.constData(), t.constData()) != 0)
        return ErrnoToErrorCodeForPath(errno, errno == EEXIST ? to : from);
    if (::unlink(f.constData()) != 0) {
        const cErrorCode code = ErrnoToErrorCode(errno);
        ::unlink(t.constData());
        return code;
    }
    return ec::Success;
}

// True when to names the same entry as from only because the file system ignores case: the names
// differ in case alone, both reach one file, and the folder lists no entry spelt exactly as to (a hard
// link "A.TXT" of "a.txt" on a case-sensitive disk is an entry of its own).
bool IsCaseOnlyAlias(const QString& from, const QString& to)
{
    const QFileInfo fi(from), ti(to);
    if (fi.path() != ti.path() || fi.fileName() == ti.fileName() ||
        fi.fileName().compare(ti.fileName(), Qt::CaseInsensitive) != 0)
        return false;
    struct stat a {}, b {};
    if (::lstat(QFile::encodeName(from).constData(), &a) != 0 ||
        ::lstat(QFile::encodeName(to).constData(), &b) != 0 || a.st_dev != b.st_dev || a.st_ino != b.st_ino)
        return false;
    const QStringList entries =
        QDir(fi.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    return !entries.contains(ti.fileName(), Qt::CaseSensitive);
}
} // namespace

cErrorCode RenameNoReplace(const QString& from, const QString& to)
{
    if (!IsCaseOnlyAlias(from, to))
        return RenameOnce(from, to);
    const QString folder = QFileInfo(from).path() + u'/';
    QString temp;
    cErrorCode code = ec::AlreadyExists;
    for (int i = 0; i < 100 && (code == ec::AlreadyExists || code == ec::FileExists); ++i) {
        temp = folder + QStringLiteral(".nerolt-rename-%1-%2.tmp").arg(::getpid()).arg(i);
        code = RenameOnce(from, temp);
    }
    if (code != ec::Success)
        return code;
    code = RenameOnce(temp, to);
    if (code != ec::Success)
        RenameOnce(temp, from);
    return code;
}

bool RemoveFolderTree(const QString& path)
{
    // QDir::removeRecursively removes links themselves, not what they point to.
    return QDir(path).removeRecursively();
}
