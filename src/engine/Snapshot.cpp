/*
 * Keeps the snapshot of the trees at the last run and reads and writes its text file. The file
 * holds a record count, then for each record a source side and a destination side, each a
 * directory line, a name count and that many names. Read decodes and splits the file and Load
 * fills Src and Dest; FwExistedBefore and BwExistedBefore answer whether a name was in a
 * directory, building case-folded indexes on demand. BuildLines turns a scan's candidates into
 * such lines, and Save writes them as UTF-8 with a byte order mark through a temporary file
 * renamed over the target. The global Snapshot holds the loaded snapshot, if any.
 */
#include "engine/Snapshot.h"

#include "model/Ui.h"
#include "platform/NativePath.h"

#include <QFile>
#include <QStringDecoder>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

std::unique_ptr<cSnapshot> Snapshot;

namespace {

cErrorCode Untitled(cErrorCode code)
{
    // An invalid name becomes the snapshot's own untitled code; every other code passes unchanged.
    return code == ec::InvalidName ? ecSnapshotUntitled : code;
}

// The native path of a snapshot file, or the reason there is none.
cErrorCode NativeName(const QString& fileName, QByteArray& native)
{
    cErrorCode code = 0;
    const QString path = ToNativePath(fileName, &code);
    if (path.isEmpty())
        return Untitled(code ? code : ec::InvalidName);
    native = QFile::encodeName(path);
    return 0;
}

// Closes the descriptor when it goes out of scope, unless Fd was set back to -1 first.
struct cFd
{
    int Fd = -1;
    ~cFd()
    {
        if (Fd >= 0)
            ::close(Fd);
    }
};

cErrorCode ReadFileBytes(const QByteArray& path, QByteArray& data)
{
    cFd file;
    // O_NONBLOCK keeps open from waiting on a FIFO; the regular file check below then rejects it.
    file.Fd = ::open(path.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (file.Fd < 0)
        return ErrnoToErrorCodeForPath(errno, QFile::decodeName(path));
    struct stat st;
    if (::fstat(file.Fd, &st) != 0)
        return ErrnoToErrorCode(errno);
    // Only regular files are read; a directory or device gives AccessDenied.
    if (!S_ISREG(st.st_mode))
        return ec::AccessDenied;
    char buffer[65536];
    for (;;) {
        // Reads to the end of the file, retrying reads interrupted by a signal; the data is
        // appended, so the caller passes an empty array.
        const ssize_t n = ::read(file.Fd, buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return ErrnoToErrorCode(errno);
        }
        if (n == 0)
            return 0;
        data.append(buffer, n);
    }
}

// A byte order mark chooses the encoding; without one the text is UTF-8 when it decodes as such, else
// the old single-byte code page.
QString DecodeSnapshot(const QByteArray& bytes)
{
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return QString::fromUtf8(bytes.constData() + 3, bytes.size() - 3);
    if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF")) {
        // FF FE marks little-endian UTF-16 and FE FF big-endian; the two mark bytes are skipped.
        QStringDecoder decoder(bytes[0] == '\xFF' ? QStringConverter::Utf16LE : QStringConverter::Utf16BE);
        return decoder.decode(QByteArrayView(bytes.constData() + 2, bytes.size() - 2));
    }
    QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    const QString text = utf8.decode(bytes);
    // A single invalid UTF-8 sequence anywhere makes the whole text be decoded again as Latin-1.
    if (!utf8.hasError())
        return text;
    QStringDecoder latin1(QStringConverter::Latin1);
    return latin1.decode(bytes);
}

// Lines as a string list reads them: CR LF, LF or CR end a line; a last line needs no end.
QStringList SplitLines(const QString& text)
{
    // For "a\r\nb\n\nc" the lines are "a", "b", "" and "c"; an end after the last line adds no
    // empty line.
    QStringList lines;
    qsizetype start = 0;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text[i];
        if (c != u'\r' && c != u'\n')
            continue;
        lines << text.mid(start, i - start);
        if (c == u'\r' && i + 1 < n && text[i + 1] == u'\n')
            ++i;
        start = i + 1;
    }
    if (start < n)
        lines << text.mid(start);
    return lines;
}

int Count(const QString& line)
{
    // Blanks around the number are ignored; text, zero or a negative number gives 0.
    bool ok = false;
    const int n = line.trimmed().toInt(&ok);
    return ok && n > 0 ? n : 0;
}

} // namespace

// --- Contents ------------------------------------------------------------------------------------------

void cSnapshot::Clear()
{
    // The names of each item are cleared before the lists, and both indexes are reset so the next
    // lookup rebuilds them.
    for (const auto& item : Src)
        item->FileExt.Clear();
    for (const auto& item : Dest)
        item->FileExt.Clear();
    Src.Clear();
    Dest.Clear();
    FSrcIndex = cIndex();
    FDestIndex = cIndex();
}

void cSnapshot::Load(const QStringList& lines)
{
    Clear();
    if (lines.isEmpty())
        return;
    // A bad or missing count in the first line gives 0 records, so nothing is read.
    const int records = Count(lines[0]);
    Ui().SetProgressMaximum(records);
    const qsizetype n = lines.size();
    qsizetype i = 1;
    // One side of a record: the row, the count, the names.
    const auto readSide = [&](cEraseList<cSnapItem>& side) {
        if (i >= n)
            return;
        auto item = std::make_unique<cSnapItem>(lines[i++]);
        const int names = i < n ? Count(lines[i++]) : 0;
        for (int j = 0; j < names && i < n && !Canceled; ++j) {
            const QString& name = lines[i++];
            Ui().ProcessMessages();
            if (!name.isEmpty())
                item->FileExt.Add(name);
        }
        side.Add(std::move(item));
    };
    for (int k = 1; k <= records; ++k) {
        Ui().ProcessMessages();
        readSide(Src);
        readSide(Dest);
        // A count larger than the data stops at the end of the lines; the partly read last record
        // is kept but its progress is not shown.
        if (Canceled || i >= n)
            break;
        Ui().SetProgressPosition(k);
        Ui().ProcessMessages();
    }
}

cErrorCode cSnapshot::Read(const QString& fileName)
{
    Ui().SetProgressPosition(0);
    Ui().SetProgressVisible(true);
    Ui().ProcessMessages();
    QByteArray native;
    cErrorCode code = NativeName(fileName, native);
    QByteArray bytes;
    // The read's invalid name code is mapped to the untitled code too; progress is hidden again on
    // every path.
    if (code == 0)
        code = Untitled(ReadFileBytes(native, bytes));
    if (code == 0)
        Load(SplitLines(DecodeSnapshot(bytes)));
    Ui().SetProgressVisible(false);
    Ui().SetProgressPosition(0);
    return code;
}

// --- Lookups -------------------------------------------------------------------------------------------

bool cSnapshot::ExistedBefore(const cEraseList<cSnapItem>& items, cIndex& index, const QString& directory,
                              const QString& name)
{
    // The index is rebuilt whenever the item count changed since it was built. It maps each
    // case-folded directory to its first item, so a directory listed twice is looked up only in
    // its first record.
    if (index.Count != items.Count()) {
        index = cIndex();
        index.Count = items.Count();
        for (int i = 0; i < items.Count(); ++i) {
            const QString key = items[i]->Directory.toCaseFolded();
            if (!index.FirstOf.contains(key))
                index.FirstOf.insert(key, i);
        }
        index.Names.resize(size_t(items.Count()));
    }
    const auto found = index.FirstOf.constFind(directory.toCaseFolded());
    if (found == index.FirstOf.constEnd())
        return false;
    const int item = found.value();
    auto& names = index.Names[size_t(item)];
    // Each item's name set is built on its first lookup and kept until the index is rebuilt.
    if (!names) {
        names = std::make_unique<QSet<QString>>();
        const TMyStringList& list = items[item]->FileExt;
        names->reserve(list.Count());
        for (int i = 0; i < list.Count(); ++i)
            names->insert(list[i].toCaseFolded());
    }
    return names->contains(name.toCaseFolded());
}

bool cSnapshot::FwExistedBefore(const QString& directory, const QString& name) const
{
    // Forward asks about the destination side, backward about the source side.
    return ExistedBefore(Dest, FDestIndex, directory, name);
}

bool cSnapshot::BwExistedBefore(const QString& directory, const QString& name) const
{
    return ExistedBefore(Src, FSrcIndex, directory, name);
}

// --- Writing -------------------------------------------------------------------------------------------

QStringList cSnapshot::BuildLines(const cEraseList<cCandidate>& candidates,
                                  const TMyStringList& srcDirectories, const TMyStringList& destDirectories)
{
    // Row i pairs srcDirectories[i] with destDirectories[i]; candidates whose Index lies outside
    // the rows are dropped.
    const int rows = std::min(srcDirectories.Count(), destDirectories.Count());
    std::vector<std::vector<const cCandidate*>> byRow(size_t(std::max(rows, 0)));
    for (const auto& c : candidates) {
        if (c->Index >= 0 && c->Index < rows)
            byRow[size_t(c->Index)].push_back(c.get());
    }
    QStringList lines;
    lines << QString(); // the count, filled in at the end
    int records = 0;
    QStringList src;
    QStringList dest;
    for (int row = 0; row < rows; ++row) {
        src.clear();
        dest.clear();
        for (const cCandidate* c : byRow[size_t(row)]) {
            if (c->SrcFileInfo.Exists())
                src << c->Filen + c->Ext;
            if (c->DestFileInfo.Exists())
                dest << c->Filen + c->Ext;
        }
        // Rows without a file on either side are not written, so the first line counts written
        // records only.
        if (src.isEmpty() && dest.isEmpty())
            continue;
        ++records;
        // Each side gets its name count even when it is 0, which keeps Load's two sides in step.
        lines << srcDirectories[row] << QString::number(src.size()) << src;
        lines << destDirectories[row] << QString::number(dest.size()) << dest;
    }
    lines[0] = QString::number(records);
    return lines;
}

cErrorCode cSnapshot::Save(const QString& fileName, const QStringList& lines)
{
    QByteArray target;
    if (const cErrorCode code = NativeName(fileName, target))
        return code;
    // Every line, the last one too, ends with CR LF after the UTF-8 byte order mark.
    QByteArray data("\xEF\xBB\xBF");
    for (const QString& line : lines) {
        data += line.toUtf8();
        data += "\r\n";
    }
    // mkstemp replaces the six X with a unique suffix and creates the file beside the target, so
    // the rename below stays on one file system.
    QByteArray temporary = target + ".XXXXXX";
    cFd file;
    file.Fd = ::mkstemp(temporary.data());
    if (file.Fd < 0)
        return Untitled(ErrnoToErrorCodeForPath(errno, QFile::decodeName(target)));
    // On any later failure the temporary file is removed and the target stays as it was.
    const auto fail = [&](int err) {
        ::unlink(temporary.constData());
        return ErrnoToErrorCode(err);
    };
    // A partial write continues from where it stopped; interrupted writes are retried.
    for (qsizetype written = 0; written < data.size();) {
        const ssize_t n = ::write(file.Fd, data.constData() + written, size_t(data.size() - written));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return fail(errno);
        }
        written += n;
    }
    if (::fsync(file.Fd) != 0)
        return fail(errno);
    const int fd = file.Fd;
    // Fd is reset before close so the guard does not close it a second time, even when close
    // fails.
    file.Fd = -1;
    if (::close(fd) != 0)
        return fail(errno);
    // rename replaces an existing target in one step.
    if (::rename(temporary.constData(), target.constData()) != 0)
        return fail(errno);
    return 0;
}
