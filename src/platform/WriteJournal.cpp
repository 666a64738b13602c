#include "platform/WriteJournal.h"

#include "platform/FaultInjection.h"
#include "platform/FileDescriptor.h"
#include "platform/GuardedPath.h"
#include "platform/NativeName.h"
#include "platform/SecureFile.h"

#include <QByteArrayList>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <linux/magic.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <unistd.h>

namespace {

const QByteArray Header1 = QByteArrayLiteral("Nerolt7 journal 1");
const QByteArray Header2 = QByteArrayLiteral("Nerolt7 journal 2 ");
const QByteArray Header3 = QByteArrayLiteral("Nerolt7 journal 3 ");
// The header line of the last form takes this many bytes, whatever number it names: it is rewritten in
// place, and the contents lie after it.
constexpr qsizetype HeaderRoom = 128;
constexpr char Hex[] = "0123456789abcdef";

// The first form's check value: CRC-16 (ISO 3309) in hex.
QByteArray Check1(QByteArrayView line)
{
    return QByteArray::number(qChecksum(line, Qt::ChecksumIso3309), 16).rightJustified(4, '0');
}

// 32-bit FNV-1a: one multiplication a byte finds a changed or lost byte; the lines are short.
std::uint32_t Fnv(const char* data, qsizetype size)
{
    std::uint32_t h = 2166136261u;
    for (qsizetype k = 0; k < size; ++k) {
        h ^= static_cast<unsigned char>(data[k]);
        h *= 16777619u;
    }
    return h;
}

void AppendCheck(QByteArray& out, const char* line, qsizetype size)
{
    char text[8];
    std::uint32_t h = Fnv(line, size);
    for (int k = 7; k >= 0; --k, h >>= 4)
        text[k] = Hex[h & 0xF];
    out.append(text, 8);
}

void AppendNumber(QByteArray& out, std::uint64_t value)
{
    char text[20];
    int at = 20;
    do {
        text[--at] = char('0' + value % 10);
        value /= 10;
    } while (value != 0);
    out.append(text + at, 20 - at);
}

void AppendSigned(QByteArray& out, std::int64_t value)
{
    if (value < 0) {
        out += '-';
        AppendNumber(out, std::uint64_t(0) - std::uint64_t(value));
    } else {
        AppendNumber(out, std::uint64_t(value));
    }
}

// A path's bytes with every byte but letters, digits, "-._~" and "/" written as %XX.
void AppendPath(QByteArray& out, const QString& nativePath)
{
    static constexpr char Upper[] = "0123456789ABCDEF";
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
            *to++ = Upper[c >> 4];
            *to++ = Upper[c & 0xF];
        }
    }
    out.truncate(to - out.data());
}

QString DecodePath(const QByteArray& field)
{
    return NativePathFromBytes(QByteArray::fromPercentEncoding(field));
}

// The body of a line whose check value passes; false when it does not.
bool Checked(const QByteArray& line, int version, QByteArray& body)
{
    const qsizetype space = line.lastIndexOf(' ');
    if (space <= 0)
        return false;
    body = line.left(space);
    const QByteArrayView check = QByteArrayView(line).sliced(space + 1);
    if (version == 1)
        return check == Check1(body);
    QByteArray expected;
    AppendCheck(expected, body.constData(), body.size());
    return check == expected;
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

// The id of this start of the machine.
const QByteArray& BootId()
{
    static const QByteArray id = [] {
        QByteArray text;
        const int fd = ::open("/proc/sys/kernel/random/boot_id", O_RDONLY | O_CLOEXEC);
        if (fd >= 0) {
            char buffer[64];
            const ssize_t n = ::read(fd, buffer, sizeof buffer);
            if (n > 0)
                text = QByteArray(buffer, n).trimmed();
            ::close(fd);
        }
        // Unknown: the marks of no journal are relied on.
        return text.isEmpty() || text.size() > 64 || text.contains(' ') ? QByteArray("unknown") : text;
    }();
    return id;
}

// When the machine started, as a UTC file time.
FileTime BootTime()
{
    timespec now{};
    timespec up{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    ::clock_gettime(CLOCK_BOOTTIME, &up);
    const std::int64_t ns =
        (std::int64_t(now.tv_sec) - up.tv_sec) * 1'000'000'000 + (now.tv_nsec - up.tv_nsec);
    return FileTimeFromTimespec(timespec{time_t(ns / 1'000'000'000), long(ns % 1'000'000'000)});
}

} // namespace

namespace {

// The header line of the last form, naming the content in force.
QByteArray HeaderOf(const QByteArray& bootId, std::uint64_t number)
{
    QByteArray out;
    out.reserve(HeaderRoom);
    out += Header3;
    out += bootId;
    out += ' ';
    AppendNumber(out, number);
    const qsizetype size = out.size();
    out += ' ';
    AppendCheck(out, out.constData(), size);
    out.append(HeaderRoom - 1 - out.size(), ' ');
    out += '\n';
    return out;
}

QByteArray FormatHeader(std::uint64_t number)
{
    return HeaderOf(BootId(), number);
}

// Whether the file holds nothing but the first bytes of a header that names no content: the first write
// of a file, cut off within its header. Nothing was named yet.
bool TornFirstHeader(const QByteArray& data)
{
    if (data.isEmpty() || data.size() >= HeaderRoom || data.contains('\n'))
        return false;
    if (data.size() <= Header3.size())
        return Header3.startsWith(data);
    if (!data.startsWith(Header3))
        return false;
    const qsizetype space = data.indexOf(' ', Header3.size());
    if (space < 0)
        return true; // cut within the boot id
    return HeaderOf(data.sliced(Header3.size(), space - Header3.size()), 0).startsWith(data);
}

// One content: its roots, its entries, its end and its marks.
QByteArray FormatContent(std::uint64_t number, const std::vector<cJournalEntry>& entries,
                         const QStringList& roots)
{
    QByteArray out;
    out.reserve(64 + qsizetype(entries.size()) * 160);
    // Each line is made in place at the end of the output, then its check value after it.
    const auto line = [&out](qsizetype start) {
        const qsizetype size = out.size() - start;
        out += ' ';
        AppendCheck(out, out.constData() + start, size);
        out += '\n';
    };
    qsizetype start = out.size();
    out += "R ";
    AppendNumber(out, number);
    for (const QString& root : roots) {
        out += ' ';
        AppendPath(out, root);
    }
    line(start);
    for (const cJournalEntry& e : entries) {
        start = out.size();
        out += "W ";
        AppendSigned(out, e.Size);
        out += ' ';
        AppendNumber(out, e.Time.Ticks());
        if (e.HadTarget) {
            out += ' ';
            AppendSigned(out, e.OldSize);
            out += ' ';
            AppendNumber(out, e.OldTime.Ticks());
        } else {
            out += " - -";
        }
        out += ' ';
        AppendPath(out, e.Target);
        out += ' ';
        if (e.Temporary.isEmpty())
            out += '-';
        else
            AppendPath(out, e.Temporary);
        line(start);
    }
    start = out.size();
    out += "end ";
    AppendNumber(out, number);
    out += ' ';
    AppendNumber(out, entries.size());
    line(start);
    out += "B ";
    for (const cJournalEntry& e : entries)
        out += e.Begun ? '+' : '.';
    out += '\n';
    return out;
}

QStringList ParseRoots(const QByteArrayList& fields, qsizetype first)
{
    QStringList roots;
    for (qsizetype k = first; k < fields.size(); ++k) {
        const QString root = DecodePath(fields[k]);
        if (root.startsWith(u'/'))
            roots += root;
    }
    return roots;
}

// One content as read: the lines from its roots to its marks.
struct cBlock
{
    std::uint64_t Number = 0;
    bool RootsRead = false;
    QStringList Roots;
    std::vector<cJournalEntry> Entries;
    std::vector<std::size_t> Places; // each entry's place among the entry lines
    std::size_t Lines = 0;           // entry lines, read whole or not
    bool Damaged = false;
    bool Ended = false;
    bool Marked = false; // its marks line was read whole: the content was written to its last byte
    qsizetype From = 0;
    qsizetype To = 0;

    bool Whole() const { return Ended && Marked && !Damaged; }
};

// The line from At (without its line end); Next is where the line after it begins.
QByteArray LineAt(const QByteArray& data, qsizetype at, qsizetype& next)
{
    qsizetype end = data.indexOf('\n', at);
    next = end < 0 ? data.size() : end + 1;
    if (end < 0)
        end = data.size();
    return data.mid(at, end - at);
}

// The marks after a block's end line: one an entry line, as the run left them; without them (cut off,
// or not of the right length) every write may have begun.
void ReadMarks(const QByteArray& marks, cBlock& block)
{
    if (marks.size() != 2 + qsizetype(block.Lines) || !marks.startsWith("B "))
        return;
    block.Marked = true;
    for (std::size_t k = 0; k < block.Entries.size(); ++k)
        block.Entries[k].Begun = marks[qsizetype(2 + block.Places[k])] != '.';
}

// Every content of a file of the last form, from the first byte after its header. Bytes of contents
// written over (lines that do not read whole, or read whole outside a content) are passed over.
std::vector<cBlock> ReadBlocks(const QByteArray& data, qsizetype from)
{
    std::vector<cBlock> blocks;
    bool open = false;
    QByteArray body;
    for (qsizetype at = from, next = 0; at < data.size(); at = next) {
        const QByteArray line = LineAt(data, at, next);
        const bool checked = Checked(line, 2, body);
        if (checked && body.startsWith("R ")) {
            const QByteArrayList f = body.split(' ');
            std::int64_t number = 0;
            if (ParseNumber(f[1], number) && number > 0) {
                if (open)
                    blocks.back().To = at;
                blocks.emplace_back();
                cBlock& b = blocks.back();
                b.Number = std::uint64_t(number);
                b.RootsRead = true;
                b.Roots = ParseRoots(f, 2);
                b.From = at;
                open = true;
                continue;
            }
        }
        if (!open)
            continue;
        cBlock& b = blocks.back();
        if (checked && body.startsWith("end ")) {
            const QByteArrayList f = body.split(' ');
            std::int64_t number = 0;
            std::int64_t count = -1;
            b.Ended = f.size() == 3 && ParseNumber(f[1], number) && std::uint64_t(number) == b.Number &&
                      ParseNumber(f[2], count) && count == std::int64_t(b.Lines);
            b.Damaged = b.Damaged || !b.Ended;
            if (b.Ended && next < data.size()) {
                qsizetype after = 0;
                const QByteArray marks = LineAt(data, next, after);
                if (marks.startsWith("B ")) {
                    // Without its line end, the content was cut off before its last byte.
                    if (data.at(after - 1) == '\n')
                        ReadMarks(marks, b);
                    next = after;
                }
            }
            b.To = next;
            open = false;
            continue;
        }
        cJournalEntry e;
        if (checked && body.startsWith("W ") && ParseEntry(body, e)) {
            b.Entries.push_back(std::move(e));
            b.Places.push_back(b.Lines);
        } else {
            b.Damaged = true; // cut short or damaged: what it named is not known
        }
        ++b.Lines;
    }
    if (open)
        blocks.back().To = data.size();
    return blocks;
}

// The last form: the content in force is the newest that reads whole, unless the header names a newer
// one. Newer ones that do not read whole are batches cut off while they were written: dropped.
void ParseLastForm(const QByteArray& data, cJournalContent& content)
{
    qsizetype next = 0;
    const QByteArray header = LineAt(data, 0, next).trimmed();
    QByteArray body;
    std::int64_t named = -1;
    if (Checked(header, 2, body)) {
        const QByteArrayList f = body.split(' ');
        std::int64_t number = -1;
        if (f.size() == 5 && ParseNumber(f[4], number) && number >= 0) {
            named = number;
            content.SameBoot = f[3] == BootId() && BootId() != "unknown";
        }
    }
    if (named < 0 && TornFirstHeader(data)) {
        content.Whole = true;
        return;
    }
    const std::vector<cBlock> blocks = ReadBlocks(data, std::max(next, HeaderRoom));
    // A header that does not read was cut off as it was rewritten, after the content it was to name was
    // written whole: the newest content that reads whole is in force. (A content is written with a number
    // above the one in force, and a file that starts again is cut first, so no older one outnumbers it.)
    const cBlock* inForce = nullptr;
    for (const cBlock& b : blocks)
        if (b.Whole() && b.Number >= std::uint64_t(std::max<std::int64_t>(named, 0)) &&
            (!inForce || b.Number > inForce->Number))
            inForce = &b;
    if (inForce) {
        content.Whole = true;
        content.Roots = inForce->Roots;
        content.Entries = inForce->Entries;
        content.Number = inForce->Number;
        content.From = inForce->From;
        content.To = inForce->To;
        return;
    }
    // Nothing in force yet: what came after the header was cut off as it was written.
    if (named == 0) {
        content.Whole = true;
        return;
    }
    // Damaged from outside: what the content the header names still reads is all that is known (the
    // newest content, when the header itself does not read and no content reads whole).
    const cBlock* readable = nullptr;
    for (const cBlock& b : blocks)
        if (named > 0 ? b.Number == std::uint64_t(named) : (!readable || b.Number > readable->Number))
            readable = &b;
    if (readable)
        content.Entries = readable->Entries;
    // The roots are the profile's folders: those of the newest content that names them.
    for (auto b = blocks.rbegin(); b != blocks.rend(); ++b) {
        if (b->RootsRead && (!readable || b->Number <= readable->Number)) {
            content.Roots = b->Roots;
            break;
        }
    }
}

// The earlier forms: one content after the header line.
void ParseEarlierForm(const QByteArrayList& lines, int version, cJournalContent& content)
{
    bool damaged = false;
    bool ended = false;
    qsizetype i = 1;
    QByteArray body;
    if (version == 2 && i < lines.size()) {
        if (Checked(lines[i], 2, body) && body.startsWith('R'))
            content.Roots = ParseRoots(body.split(' '), 1);
        else
            damaged = true;
        ++i;
    }
    for (; i < lines.size(); ++i) {
        if (!Checked(lines[i], version, body)) {
            damaged = true; // cut short or damaged: what it named is not known
            continue;
        }
        if (body.startsWith("end ")) {
            std::int64_t count = -1;
            ended = ParseNumber(body.mid(4), count) && count == std::int64_t(content.Entries.size());
            ++i;
            break;
        }
        cJournalEntry e;
        if (ParseEntry(body, e))
            content.Entries.push_back(std::move(e));
        else
            damaged = true;
    }
    content.Whole = ended && !damaged;
    // The marks: one a copy, as the run left them; without them every write may have begun.
    if (version == 2 && ended && i < lines.size()) {
        const QByteArray& marks = lines[i];
        if (marks.size() == 2 + qsizetype(content.Entries.size()) && marks.startsWith("B ")) {
            for (std::size_t k = 0; k < content.Entries.size(); ++k)
                content.Entries[k].Begun = marks[qsizetype(2 + k)] != '.';
        }
    }
}

} // namespace

QByteArray FormatJournal(const std::vector<cJournalEntry>& entries, const QStringList& roots)
{
    return FormatHeader(1) + FormatContent(1, entries, roots);
}

bool ParseJournal(const QByteArray& data, cJournalContent& content)
{
    content = {};
    if (data.startsWith(Header3) || TornFirstHeader(data)) {
        content.Version = 3;
        ParseLastForm(data, content);
        return true;
    }
    const QByteArrayList lines = data.split('\n');
    if (lines.isEmpty())
        return false;
    if (lines.first() == Header1) {
        content.Version = 1;
    } else if (lines.first().startsWith(Header2)) {
        content.Version = 2;
        content.SameBoot = lines.first().mid(Header2.size()) == BootId() && BootId() != "unknown";
    } else {
        return false;
    }
    ParseEarlierForm(lines, content.Version, content);
    // The first content of the last form goes after an earlier form, then the header is written over its
    // first line: cut off at the header's first bytes, the file still starts as the earlier form, and
    // the content after it, written whole, is in force.
    if (content.Whole && data.contains("\nR ")) {
        cJournalContent last;
        // Read as after a header of unknown start of the machine: its marks are not relied on.
        ParseLastForm(HeaderOf("unknown", 0) + data.mid(HeaderRoom), last);
        if (last.Whole && last.To > last.From) {
            last.Version = 3;
            content = std::move(last);
        }
    }
    return true;
}

bool JournalWriteMayHaveBegun(const cJournalEntry& entry, bool sameBoot)
{
    if (entry.Begun || sameBoot)
        return entry.Begun;
    // The machine started again since the journal was written: the mark may be lost with the cache. A
    // target changed since the start was changed after the failure.
    struct stat st
    {
    };
    if (!Stat(entry.InPlace() ? entry.Target : entry.Temporary, st))
        return true;
    return FileTimeFromTimespec(st.st_mtim) < BootTime();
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

std::int64_t JournalStoredSize(const QString& nativePath)
{
    struct stat st
    {
    };
    return Stat(nativePath, st) && S_ISREG(st.st_mode) ? std::int64_t(st.st_size) : -1;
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
    // A run of another profile may hold it for a moment, to forget what it made whole: about a second of
    // tries in all, over every opening below.
    constexpr int Tries = 41;
    int tries = 0;
    cFd fd(-1);
    struct stat st
    {
    };
    for (;;) {
        // The user's own file with one name, never reached through a link someone else could have put
        // there.
        fd.Reset();
        if (const cErrorCode code = OpenTrustedFile(nativePath, O_RDWR | O_CREAT, cFileTrust{}, fd))
            return code;
        // A lock of the open file, which a reader of another profile can test without taking it.
        struct flock lock
        {
        };
        lock.l_type = F_WRLCK;
        lock.l_whence = SEEK_SET;
        while (::fcntl(fd.Get(), F_OFD_SETLK, &lock) != 0) {
            if (errno != EAGAIN && errno != EACCES)
                return ErrnoToErrorCode(errno);
            if (++tries == Tries)
                return ec::SharingViolation;
            ::usleep(25'000);
        }
        if (::fstat(fd.Get(), &st) != 0)
            return ErrnoToErrorCode(errno);
        // The run that held it may have removed it at its end, or it was renamed, while this one waited:
        // a lock of a file the name no longer reaches guards nothing, and a journal written there would
        // not be found after a kill. The file the name reaches now is opened again.
        struct stat named
        {
        };
        if (st.st_nlink > 0 && ::lstat(path.constData(), &named) == 0 && named.st_dev == st.st_dev &&
            named.st_ino == st.st_ino)
            break;
        if (++tries == Tries)
            return ec::SharingViolation;
    }
    if (st.st_mode & 077)
        ::fchmod(fd.Get(), 0600);
    // Marks are stores to the mapped file only on a file system that rewrites a written block in place:
    // where a store may need new room (copy on write), a full disk would end the process instead of
    // failing the mark.
    struct statfs fs
    {
    };
    FMapMarks = ::fstatfs(fd.Get(), &fs) == 0 &&
                (fs.f_type == EXT4_SUPER_MAGIC || fs.f_type == XFS_SUPER_MAGIC || fs.f_type == TMPFS_MAGIC);
    FFd = fd.Release();
    FPath = nativePath;
    FLength = st.st_size;
    FLayout = FLength == 0 ? cLayout::Anew : cLayout::Unknown;
    return ec::Success;
}

cErrorCode cJournalFile::OpenToRead(const QString& nativePath, bool& inUse)
{
    Close();
    inUse = false;
    cFd fd(-1);
    if (const cErrorCode code = OpenTrustedFile(nativePath, O_RDONLY, cFileTrust{}, fd))
        return code;
    struct flock lock
    {
    };
    lock.l_type = F_RDLCK;
    lock.l_whence = SEEK_SET;
    if (::fcntl(fd.Get(), F_OFD_GETLK, &lock) != 0)
        return ErrnoToErrorCode(errno);
    inUse = lock.l_type != F_UNLCK;
    FFd = fd.Release();
    FPath = nativePath;
    return ec::Success;
}

cErrorCode cJournalFile::MarkBegun(std::size_t k, std::size_t entries)
{
    if (FFd < 0 || FLayout != cLayout::InForce || FTo - FFrom < std::int64_t(entries) + 1 || k >= entries)
        return ec::InvalidHandle;
    const off_t first = off_t(FTo - 1 - std::int64_t(entries));
    const off_t at = first + off_t(k);
    // The marks of one content lie side by side at its end: mapped once, each is a store to the page
    // the file's own writes go through, as lasting as a write of its byte (a kill keeps it), without
    // a call per file. Elsewhere (see Open), and where the file cannot be mapped, the byte is written.
    if (!FMarks && FMapMarks) {
        const off_t page = off_t(::sysconf(_SC_PAGESIZE));
        const off_t from = first - first % page;
        void* map = ::mmap(nullptr, size_t(FTo - from), PROT_READ | PROT_WRITE, MAP_SHARED, FFd, from);
        if (map != MAP_FAILED) {
            FMarks = static_cast<char*>(map);
            FMarksFrom = from;
            FMarksLength = size_t(FTo - from);
        }
    }
    if (FMarks && at >= FMarksFrom && at < FMarksFrom + std::int64_t(FMarksLength)) {
        FMarks[at - FMarksFrom] = '+';
        return ec::Success;
    }
    for (;;) {
        const ssize_t n = ::pwrite(FFd, "+", 1, at);
        if (n == 1)
            return ec::Success;
        if (n < 0 && errno == EINTR)
            continue;
        return ErrnoToErrorCode(n < 0 ? errno : EIO);
    }
}

void cJournalFile::UnmapMarks()
{
    if (FMarks)
        ::munmap(FMarks, FMarksLength);
    FMarks = nullptr;
    FMarksFrom = 0;
    FMarksLength = 0;
}

cErrorCode cJournalFile::ReadAll(QByteArray& data)
{
    if (FFd < 0) {
        data.clear();
        return ec::InvalidHandle;
    }
    if (::lseek(FFd, 0, SEEK_SET) != 0)
        return ErrnoToErrorCode(errno);
    const cErrorCode code = ReadWholeDescriptor(FFd, data, 256 * 1024 * 1024);
    if (code == 0)
        Locate(data);
    return code;
}

// Where the next content goes, from what the file holds.
void cJournalFile::Locate(const QByteArray& data)
{
    FLength = data.size();
    cJournalContent content;
    const bool journal = ParseJournal(data, content);
    FLayout = cLayout::Anew;
    if (!journal || !content.Whole)
        return; // nothing in it is kept here: the caller kept it elsewhere
    if (content.Version == 3 && content.To > content.From) {
        FLayout = cLayout::InForce;
        FNumber = content.Number;
        FFrom = content.From;
        FTo = content.To;
    } else if (content.Version < 3) {
        FLayout = cLayout::After;
    }
}

cErrorCode cJournalFile::WriteAt(const QByteArray& data, std::int64_t at)
{
    for (qsizetype done = 0; done < data.size();) {
        std::int64_t piece = data.size() - done;
        if (const cErrorCode cut = CheckJournalSpace(piece))
            return cut;
        const ssize_t n = ::pwrite(FFd, data.constData() + done, size_t(piece), off_t(at + done));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return ErrnoToErrorCode(errno);
        }
        UseJournalSpace(n);
        done += n;
    }
    return ec::Success;
}

cErrorCode cJournalFile::Replace(const std::vector<cJournalEntry>& entries, const QStringList& roots, bool flush)
{
    if (FFd < 0)
        return ec::InvalidHandle;
    if (FLayout == cLayout::Unknown) {
        QByteArray data;
        if (const cErrorCode code = ReadAll(data))
            return code;
    }
    // The marks of the old content go with it.
    UnmapMarks();
    const std::uint64_t number = (FLayout == cLayout::InForce ? FNumber : 0) + 1;
    const QByteArray content = FormatContent(number, entries, roots);
    const std::int64_t size = content.size();
    std::int64_t at = HeaderRoom;
    std::int64_t length = FLength;
    if (FLayout == cLayout::Anew) {
        // Whatever the file held (kept elsewhere by the caller) goes first: written over, its contents
        // could outnumber the new one and be taken as in force after a kill before the cut.
        if (FLength > 0 && ::ftruncate(FFd, 0) != 0)
            return ErrnoToErrorCode(errno);
        FLength = 0;
        // A header that names no content yet, then the content: cut off anywhere, nothing is in force.
        if (const cErrorCode code = WriteAt(FormatHeader(0) + content, 0))
            return code;
        length = at + size;
    } else {
        // Before the content in force where there is room, else after it (or after the earlier form's
        // content): never over it.
        if (FLayout == cLayout::InForce && HeaderRoom + size > FFrom)
            at = FTo;
        else if (FLayout == cLayout::After)
            at = std::max<std::int64_t>(FLength, HeaderRoom);
        if (const cErrorCode code = WriteAt(content, at))
            return code;
        // What lies after a content written after the one in force is of older ones.
        length = at == HeaderRoom ? std::max(FLength, at + size) : at + size;
    }
    if (length != FLength && ::ftruncate(FFd, off_t(length)) != 0)
        return ErrnoToErrorCode(errno);
    FLength = length;
    if (flush && ::fdatasync(FFd) != 0)
        return ErrnoToErrorCode(errno);
    // Only now is it the content in force.
    if (const cErrorCode code = WriteAt(FormatHeader(number), 0))
        return code;
    FLayout = cLayout::InForce;
    FNumber = number;
    FFrom = at;
    FTo = at + size;
    return ec::Success;
}

cErrorCode cJournalFile::ReplaceBytes(const QByteArray& data, bool flush)
{
    if (FFd < 0)
        return ec::InvalidHandle;
    UnmapMarks();
    FLayout = cLayout::Unknown;
    if (const cErrorCode code = WriteAt(data, 0))
        return code;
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
    UnmapMarks();
    FMapMarks = false;
    if (FFd >= 0)
        ::close(FFd);
    FFd = -1;
    FLength = -1;
    FLayout = cLayout::Unknown;
    FNumber = 0;
    FFrom = 0;
    FTo = 0;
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
