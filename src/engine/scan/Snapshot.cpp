#include "engine/scan/Snapshot.h"

#include "model/Ui.h"
#include "platform/NativePath.h"
#include "platform/SecureFile.h"
#include "platform/TextFile.h"

std::unique_ptr<cSnapshot> Snapshot;

namespace {

cErrorCode Untitled(cErrorCode code)
{
    return code == ec::InvalidName ? ecSnapshotUntitled : code;
}

// The native path of a snapshot file, or the reason there is none.
cErrorCode NativeName(const QString& fileName, QString& native)
{
    cErrorCode code = 0;
    native = ToNativePath(fileName, &code);
    if (native.isEmpty())
        return Untitled(code ? code : ec::InvalidName);
    return 0;
}

// Snapshots of big trees are larger than settings files.
constexpr qint64 MaxSnapshotSize = qint64(2) * 1024 * 1024 * 1024;

// Lines as a string list reads them: CR LF, LF or CR end a line; a last line needs no end.
QStringList SplitLines(const QString& text)
{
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
    bool ok = false;
    const int n = line.trimmed().toInt(&ok);
    return ok && n > 0 ? n : 0;
}

} // namespace

// --- Contents ------------------------------------------------------------------------------------------

void cSnapshot::Clear()
{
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
    QString native;
    cErrorCode code = NativeName(fileName, native);
    QByteArray bytes;
    if (code == 0)
        code = Untitled(ReadWholeFile(native, bytes, MaxSnapshotSize));
    if (code == 0)
        Load(SplitLines(DecodeText(bytes)));
    Ui().SetProgressVisible(false);
    Ui().SetProgressPosition(0);
    return code;
}

// --- Lookups -------------------------------------------------------------------------------------------

bool cSnapshot::ExistedBefore(const cEraseList<cSnapItem>& items, cIndex& index, const QString& directory,
                              const QString& name)
{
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
    return ExistedBefore(Dest, FDestIndex, directory, name);
}

bool cSnapshot::BwExistedBefore(const QString& directory, const QString& name) const
{
    return ExistedBefore(Src, FSrcIndex, directory, name);
}

bool cSnapshot::ListsBelow(bool destSide, const QString& directory) const
{
    // Rows begin and end with a backslash, so a row that begins with another lies below it.
    for (const auto& item : destSide ? Dest : Src) {
        if (!item->FileExt.IsEmpty() && item->Directory.startsWith(directory, Qt::CaseInsensitive))
            return true;
    }
    return false;
}

// --- Writing -------------------------------------------------------------------------------------------

QStringList cSnapshot::BuildLines(const cEraseList<cCandidate>& candidates,
                                  const TMyStringList& srcDirectories, const TMyStringList& destDirectories)
{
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
                src << c->SrcFileName();
            if (c->DestFileInfo.Exists())
                dest << c->DestFileName();
        }
        if (src.isEmpty() && dest.isEmpty())
            continue;
        ++records;
        lines << srcDirectories[row] << QString::number(src.size()) << src;
        lines << destDirectories[row] << QString::number(dest.size()) << dest;
    }
    lines[0] = QString::number(records);
    return lines;
}

cErrorCode cSnapshot::Save(const QString& fileName, const QStringList& lines)
{
    QString target;
    if (const cErrorCode code = NativeName(fileName, target))
        return code;
    QByteArray data("\xEF\xBB\xBF");
    for (const QString& line : lines) {
        data += line.toUtf8();
        data += "\r\n";
    }
    return Untitled(SaveFileAtomically(target, data));
}
