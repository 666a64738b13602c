#include "platform/WriteJournal.h"

#include "platform/FileDescriptor.h"
#include "platform/GuardedPath.h"
#include "platform/NativeName.h"
#include "platform/SecureFile.h"

#include <QByteArrayList>

#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QByteArray Header = QByteArrayLiteral("Nerolt7 journal 1");

QByteArray Check(QByteArrayView line)
{
    return QByteArray::number(qChecksum(line, Qt::ChecksumIso3309), 16).rightJustified(4, '0');
}

// A path's bytes with every byte but letters, digits, "-._~" and "/" written as %XX.
void AppendPath(QByteArray& out, const QString& nativePath)
{
    static constexpr char Hex[] = "0123456789ABCDEF";
    const QByteArray bytes = NativePathBytes(nativePath);
    const qsizetype start = out.size();
    out.resize(start + 3 * bytes.size());
    char* to = out.data() + start;
    for (const char ch : bytes) {
        const auto c = static_cast<unsigned char>(ch);
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
            c == '_' || c == '~' || c == '/') {
            *to++ = char(c);
        } else {
            *to++ = '%';
            *to++ = Hex[c >> 4];
            *to++ = Hex[c & 0xF];
        }
    }
    out.truncate(to - out.data());
}

QString DecodePath(const QByteArray& field)
{
    return NativePathFromBytes(QByteArray::fromPercentEncoding(field));
}

// A line with its check value, or an empty text when the check does not pass.
QByteArray Checked(const QByteArray& line)
{
    const qsizetype space = line.lastIndexOf(' ');
    if (space <= 0)
        return {};
    const QByteArray body = line.left(space);
    return line.mid(space + 1) == Check(body) ? body : QByteArray();
}

bool ParseNumber(const QByteArray& field, std::int64_t& value)
{
    bool ok = false;
    value = field.toLongLong(&ok);
    return ok;
}

bool ParseEntry(const QByteArray& body, cJournalEntry& e)
{
    const QByteArrayList f = body.split(' ');
    if (f.size() != 7 || f[0] != "W")
        return false;
    std::int64_t time = 0;
    if (!ParseNumber(f[1], e.Size) || !ParseNumber(f[2], time) || time <= 0)
        return false;
    e.Time = FileTime(std::uint64_t(time));
    e.HadTarget = f[3] != "-";
    if (e.HadTarget) {
        std::int64_t oldTime = 0;
        if (!ParseNumber(f[3], e.OldSize) || !ParseNumber(f[4], oldTime))
            return false;
        e.OldTime = FileTime(std::uint64_t(oldTime));
    }
    e.Target = DecodePath(f[5]);
    if (!e.Target.startsWith(u'/'))
        return false;
    if (f[6] != "-") {
        e.Temporary = DecodePath(f[6]);
        if (!e.Temporary.startsWith(u'/'))
            return false;
    }
    return true;
}

bool Stat(const QString& nativePath, struct stat& st)
{
    return ::lstat(NativePathBytes(nativePath).constData(), &st) == 0;
}

} // namespace

QByteArray FormatJournal(const std::vector<cJournalEntry>& entries)
{
    QByteArray out;
    out.reserve(Header.size() + 1 + qsizetype(entries.size()) * 160 + 32);
    out += Header;
    out += '\n';
    // Each line is made in one buffer: a batch holds thousands.
    QByteArray body;
    body.reserve(512);
    QByteArray number;
    const auto append = [&body, &number](auto value) { body += number.setNum(value); };
    const auto line = [&out, &body] {
        out += body;
        out += ' ';
        out += Check(body);
        out += '\n';
    };
    for (const cJournalEntry& e : entries) {
        body.clear();
        body += "W ";
        append(e.Size);
        body += ' ';
        append(qulonglong(e.Time.Ticks()));
        if (e.HadTarget) {
            body += ' ';
            append(e.OldSize);
            body += ' ';
            append(qulonglong(e.OldTime.Ticks()));
        } else {
            body += " - -";
        }
        body += ' ';
        AppendPath(body, e.Target);
        body += ' ';
        if (e.Temporary.isEmpty())
            body += '-';
        else
            AppendPath(body, e.Temporary);
        line();
    }
    body.clear();
    body += "end ";
    append(qulonglong(entries.size()));
    line();
    return out;
}

bool ParseJournal(const QByteArray& data, std::vector<cJournalEntry>& entries)
{
    entries.clear();
    const QByteArrayList lines = data.split('\n');
    if (lines.isEmpty() || lines.first() != Header)
        return false;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray body = Checked(lines[i]);
        if (body.isEmpty())
            continue; // cut short or damaged: only this line is lost
        if (body.startsWith("end "))
            break;
        cJournalEntry e;
        if (ParseEntry(body, e))
            entries.push_back(std::move(e));
    }
    return true;
}

cJournalTarget JudgeJournalTarget(const cJournalEntry& entry)
{
    struct stat st
    {
    };
    if (!Stat(entry.Target, st))
        return errno == ENOENT || errno == ENOTDIR ? cJournalTarget::Gone : cJournalTarget::Incomplete;
    if (!S_ISREG(st.st_mode))
        return cJournalTarget::Gone; // not a file the copy wrote
    const FileTime time = FileTimeFromTimespec(st.st_mtim);
    if (time == entry.Time && (entry.Size < 0 || st.st_size == entry.Size))
        return cJournalTarget::Complete;
    if (entry.HadTarget && time == entry.OldTime && st.st_size == entry.OldSize)
        return cJournalTarget::Untouched;
    return cJournalTarget::Incomplete;
}

bool HoldsSwappedOutFile(const cJournalEntry& entry)
{
    if (entry.InPlace() || JudgeJournalTarget(entry) != cJournalTarget::Complete)
        return false;
    struct stat st
    {
    };
    if (!Stat(entry.Temporary, st) || !S_ISREG(st.st_mode))
        return false;
    const bool oldTarget =
        entry.HadTarget && st.st_size == entry.OldSize && FileTimeFromTimespec(st.st_mtim) == entry.OldTime;
    return !oldTarget;
}

bool IsOwnTemporaryFile(const QString& nativePath)
{
    struct stat st
    {
    };
    return Stat(nativePath, st) && S_ISREG(st.st_mode) && st.st_uid == ::geteuid();
}

bool JournalFolderAway(const QString& nativePath)
{
    const QByteArray path = NativePathBytes(nativePath);
    const qsizetype slash = path.lastIndexOf('/');
    const QByteArray folder = slash > 0 ? path.left(slash) : QByteArray("/");
    DIR* dir = ::opendir(folder.constData());
    if (!dir)
        return true;
    bool empty = true;
    while (const dirent* entry = ::readdir(dir)) {
        if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0) {
            empty = false;
            break;
        }
    }
    ::closedir(dir);
    return empty;
}

// --- The file --------------------------------------------------------------------------------------

cJournalFile::~cJournalFile()
{
    Close();
}

cErrorCode cJournalFile::Open(const QString& nativePath)
{
    Close();
    const QByteArray path = NativePathBytes(nativePath);
    const qsizetype slash = path.lastIndexOf('/');
    if (slash > 0) {
        // The settings folder is the user's; the folder of the run's own files is private.
        const QByteArray folder = path.left(slash);
        const qsizetype up = folder.lastIndexOf('/');
        if (up > 0)
            ::mkdir(folder.left(up).constData(), 0700);
        if (::mkdir(folder.constData(), 0700) != 0 && errno != EEXIST)
            return ErrnoToErrorCode(errno);
    }
    // The user's own file with one name, never reached through a link someone else could have put there.
    cFd fd(-1);
    if (const cErrorCode code = OpenTrustedFile(nativePath, O_RDWR | O_CREAT, cFileTrust{}, fd))
        return code;
    if (::flock(fd.Get(), LOCK_EX | LOCK_NB) != 0)
        return errno == EWOULDBLOCK ? ec::SharingViolation : ErrnoToErrorCode(errno);
    struct stat st
    {
    };
    if (::fstat(fd.Get(), &st) != 0)
        return ErrnoToErrorCode(errno);
    if (st.st_mode & 077)
        ::fchmod(fd.Get(), 0600);
    FFd = fd.Release();
    FPath = nativePath;
    FLength = st.st_size;
    return ec::Success;
}

cErrorCode cJournalFile::ReadAll(QByteArray& data)
{
    if (FFd < 0) {
        data.clear();
        return ec::InvalidHandle;
    }
    if (::lseek(FFd, 0, SEEK_SET) != 0)
        return ErrnoToErrorCode(errno);
    return ReadWholeDescriptor(FFd, data, 256 * 1024 * 1024);
}

cErrorCode cJournalFile::Replace(const QByteArray& data, bool flush)
{
    if (FFd < 0)
        return ec::InvalidHandle;
    // Written over the old content from its start: until the end line is written, the old one after it
    // still stands; what remains of a longer old content after the new end line is ignored.
    for (qsizetype at = 0; at < data.size();) {
        const ssize_t n = ::pwrite(FFd, data.constData() + at, size_t(data.size() - at), at);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return ErrnoToErrorCode(errno);
        }
        at += n;
    }
    if (FLength != data.size() && ::ftruncate(FFd, data.size()) != 0)
        return ErrnoToErrorCode(errno);
    FLength = data.size();
    if (flush && ::fdatasync(FFd) != 0)
        return ErrnoToErrorCode(errno);
    return ec::Success;
}

void cJournalFile::Remove()
{
    if (FFd >= 0)
        ::unlink(NativePathBytes(FPath).constData());
    Close();
}

void cJournalFile::Close()
{
    if (FFd >= 0)
        ::close(FFd);
    FFd = -1;
    FLength = -1;
}

// --- The index -------------------------------------------------------------------------------------

void cJournalIndex::Add(const QString& nativePath)
{
    const qsizetype slash = nativePath.lastIndexOf(u'/');
    if (slash < 0)
        return;
    const QString folder = slash == 0 ? QStringLiteral("/") : nativePath.left(slash);
    FFolders[folder].insert(NativeNameToModel(QStringView(nativePath).mid(slash + 1)));
}

const QSet<QString>* cJournalIndex::Folder(const QString& nativeDir) const
{
    QStringView dir(nativeDir);
    while (dir.size() > 1 && dir.endsWith(u'/'))
        dir.chop(1);
    const auto it = FFolders.constFind(dir.toString());
    return it == FFolders.cend() ? nullptr : &it.value();
}

bool cJournalIndex::Contains(const QString& nativePath) const
{
    const qsizetype slash = nativePath.lastIndexOf(u'/');
    if (slash < 0)
        return false;
    const QSet<QString>* names = Folder(slash == 0 ? QStringLiteral("/") : nativePath.left(slash));
    return names && names->contains(NativeNameToModel(QStringView(nativePath).mid(slash + 1)));
}
