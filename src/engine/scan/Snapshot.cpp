#include "engine/scan/Snapshot.h"

#include "model/Ui.h"
#include "platform/FileStream.h"
#include "platform/GuardedPath.h"
#include "platform/NativePath.h"
#include "platform/SecureFile.h"
#include "platform/TextFile.h"

#include <sys/stat.h>

#include <algorithm>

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

// A name may hold characters that would break its line (a line feed) or not survive UTF-8 (a lone
// surrogate). Each such UTF-16 unit is written as "|" and four hex digits. A name of the program never
// holds a "|" (the name mapping moves it to the private range), so a file of an older version, which
// wrote names as they were, reads back unchanged.
constexpr char16_t EscapeMark = u'|';

bool NeedsEscape(QChar c, QStringView line, qsizetype i)
{
    const char16_t u = c.unicode();
    if (u < 0x20 || u == 0x7F || (u >= 0x80 && u < 0xA0) || u == EscapeMark)
        return true;
    if (c.isHighSurrogate())
        return i + 1 >= line.size() || !line[i + 1].isLowSurrogate();
    if (c.isLowSurrogate())
        return i == 0 || !line[i - 1].isHighSurrogate();
    return false;
}

QString EscapeLine(const QString& line)
{
    qsizetype i = 0;
    while (i < line.size() && !NeedsEscape(line[i], line, i))
        ++i;
    if (i == line.size())
        return line;
    QString out = line.left(i);
    for (; i < line.size(); ++i) {
        const QChar c = line[i];
        if (NeedsEscape(c, line, i))
            out += EscapeMark + QStringLiteral("%1").arg(c.unicode(), 4, 16, QLatin1Char('0')).toUpper();
        else
            out += c;
    }
    return out;
}

int HexDigit(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9')
        return u - u'0';
    if (u >= u'A' && u <= u'F')
        return u - u'A' + 10;
    if (u >= u'a' && u <= u'f')
        return u - u'a' + 10;
    return -1;
}

// A "|" that is not followed by four hex digits stays as it is.
QString UnescapeLine(const QString& line)
{
    if (!line.contains(EscapeMark))
        return line;
    QString out;
    out.reserve(line.size());
    for (qsizetype i = 0; i < line.size(); ++i) {
        if (line[i] == EscapeMark && i + 4 < line.size()) {
            int value = 0;
            int k = 1;
            for (; k <= 4; ++k) {
                const int d = HexDigit(line[i + k]);
                if (d < 0)
                    break;
                value = value * 16 + d;
            }
            if (k > 4) {
                out += QChar(char16_t(value));
                i += 4;
                continue;
            }
        }
        out += line[i];
    }
    return out;
}

// The lines of a snapshot's text, taken one at a time as a string list would hold them: CR LF, LF or
// CR end a line; a last line needs no end. Each line is unescaped as it is taken. A snapshot of a big
// tree has millions of lines: a list of them all beside the names taken from it would hold each twice.
class cLines
{
public:
    explicit cLines(const QString& text) : FText(text), FUnits(text.constData()), FSize(text.size()) {}

    bool AtEnd() const { return FPos >= FSize; }
    // The units not taken yet.
    qsizetype Left() const { return FSize - FPos; }
    // The next line; false when none is left.
    bool Next(QString& line)
    {
        if (FPos >= FSize)
            return false;
        qsizetype end = FPos;
        bool marked = false;
        for (; end < FSize; ++end) {
            const char16_t c = FUnits[end].unicode();
            if (c == u'\r' || c == u'\n')
                break;
            marked |= c == EscapeMark;
        }
        line = marked ? UnescapeLine(FText.mid(FPos, end - FPos)) : QString(FUnits + FPos, end - FPos);
        FPos = end;
        if (FPos < FSize) {
            if (FUnits[FPos] == u'\r' && FPos + 1 < FSize && FUnits[FPos + 1] == u'\n')
                ++FPos;
            ++FPos;
        }
        return true;
    }

private:
    const QString& FText;
    const QChar* FUnits;
    qsizetype FSize;
    qsizetype FPos = 0;
};

// Appends a line and its end as UTF-8. Most lines are plain ASCII: their units are their bytes, taken
// without a converted copy.
void AppendLine(QByteArray& data, const QString& line)
{
    const qsizetype n = line.size();
    const char16_t* units = reinterpret_cast<const char16_t*>(line.constData());
    char16_t any = 0;
    bool plain = true;
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t u = units[i];
        any |= u;
        plain = plain && u >= 0x20 && u != 0x7F && u != EscapeMark;
    }
    if (plain && any < 0x80) {
        const qsizetype at = data.size();
        if (data.capacity() < at + n + 2)
            data.reserve(std::max(at + n + 2, data.capacity() * 2));
        data.resize(at + n + 2);
        char* out = data.data() + at;
        for (qsizetype i = 0; i < n; ++i)
            out[i] = char(units[i]);
        out[n] = '\r';
        out[n + 1] = '\n';
        return;
    }
    data += EscapeLine(line).toUtf8();
    data += "\r\n";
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

namespace {
constexpr int NamesPerEvents = 256;
} // namespace

void cSnapshot::Load(const QString& text, bool stopAtCancel)
{
    Clear();
    cLines lines(text);
    QString line;
    if (!lines.Next(line))
        return;
    const int records = Count(line);
    Ui().SetProgressMaximum(records);
    // One side of a record: the row, the count, the names.
    const auto readSide = [&](cEraseList<cSnapItem>& side) {
        QString directory;
        if (!lines.Next(directory))
            return;
        auto item = std::make_unique<cSnapItem>(directory);
        QString count;
        const int names = lines.Next(count) ? Count(count) : 0;
        // A name takes two units at least, itself and its line's end: a count beyond that is not believed.
        item->FileExt.Reserve(int(std::min<qsizetype>(names, lines.Left() / 2 + 1)));
        QString name;
        for (int j = 0; j < names && !(stopAtCancel && Canceled) && lines.Next(name); ++j) {
            // The window's events are served a few times a second at most: a call per name only costs.
            if (j % NamesPerEvents == NamesPerEvents - 1)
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
        if ((stopAtCancel && Canceled) || lines.AtEnd())
            break;
        Ui().SetProgressPosition(k);
        Ui().ProcessMessages();
    }
}

namespace {

// A snapshot decides what is deleted: only one that nobody else can have written or swapped is read.
constexpr cFileTrust SnapshotTrust{true, false};

cErrorCode ReadText(const QString& fileName, QString& text)
{
    QString native;
    cErrorCode code = NativeName(fileName, native);
    QByteArray bytes;
    if (code == 0)
        code = Untitled(ReadTrustedFile(native, SnapshotTrust, bytes, MaxSnapshotSize));
    if (code == 0)
        text = DecodeText(bytes);
    return code;
}

} // namespace

QStringList cSnapshot::Lines() const
{
    QStringList lines;
    lines << QString();
    int records = 0;
    const int n = std::min(Src.Count(), Dest.Count());
    for (int k = 0; k < n; ++k) {
        const cSnapItem& src = *Src[k];
        const cSnapItem& dest = *Dest[k];
        if (src.FileExt.IsEmpty() && dest.FileExt.IsEmpty())
            continue;
        ++records;
        for (const cSnapItem* item : {&src, &dest}) {
            lines << item->Directory << QString::number(item->FileExt.Count());
            for (int j = 0; j < item->FileExt.Count(); ++j)
                lines << item->FileExt[j];
        }
    }
    lines[0] = QString::number(records);
    return lines;
}

cErrorCode cSnapshot::RemoveNames(const QString& fileName, const std::vector<cName>& names, int& removed)
{
    removed = 0;
    if (names.empty())
        return 0;
    QString text;
    const cErrorCode code = ReadText(fileName, text);
    // A file that is not read is not used either: nothing in it to take out.
    if (code == ec::FileNotFound || code == ec::PathNotFound || !NotUsedBecause(code).isEmpty())
        return 0;
    if (code != 0)
        return code;
    cSnapshot snapshot;
    snapshot.Load(text, false);
    text.clear();
    QSet<QString> gone[2];
    for (const cName& n : names)
        gone[n.DestSide ? 1 : 0].insert(n.Directory.toCaseFolded() + u'\\' + n.Name.toCaseFolded());
    for (int side = 0; side < 2; ++side) {
        if (gone[side].isEmpty())
            continue;
        for (const auto& item : side ? snapshot.Dest : snapshot.Src) {
            const QString dir = item->Directory.toCaseFolded() + u'\\';
            for (int j = item->FileExt.Count() - 1; j >= 0; --j) {
                if (gone[side].contains(dir + item->FileExt[j].toCaseFolded())) {
                    item->FileExt.Delete(j);
                    ++removed;
                }
            }
        }
    }
    return removed > 0 ? Save(fileName, snapshot.Lines()) : 0;
}

QString cSnapshot::NotUsedBecause(cErrorCode code)
{
    switch (code) {
    case ec::NotOwnFile:
        return QStringLiteral("it belongs to another user");
    case ec::OthersMayWriteFile:
        return QStringLiteral("other users may write to it");
    case ec::FileHasOtherNames:
        return QStringLiteral("it has more than one name (a hard link)");
    case ec::StoppedOnSymlink:
        return QStringLiteral("it is a symbolic link");
    case ec::LinkInSharedFolder:
        return QStringLiteral("a symbolic link on its path lies in a folder that other users may write to");
    default:
        return {};
    }
}

bool cSnapshot::IsRunError(cErrorCode code)
{
    return code != 0 && code != ec::FileNotFound && code != ec::PathNotFound && code != ec::RequestAborted &&
           NotUsedBecause(code).isEmpty();
}

cErrorCode cSnapshot::Read(const QString& fileName)
{
    Ui().SetProgressPosition(0);
    Ui().SetProgressVisible(true);
    Ui().ProcessMessages();
    QString text;
    const cErrorCode code = ReadText(fileName, text);
    FWrittenAt = FileTime();
    if (code == 0) {
        Load(text);
        text.clear();
        QString native;
        cFileState state;
        if (NativeName(fileName, native) == 0 && FileStateOf(native, state) == 0)
            FWrittenAt = state.LastWrite;
    }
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

QByteArray cSnapshot::BuildFile(const cEraseList<cCandidate>& candidates, const TMyStringList& srcDirectories,
                                const TMyStringList& destDirectories)
{
    const int rows = std::max(std::min(srcDirectories.Count(), destDirectories.Count()), 0);
    // The candidates of each row in their order, gathered by counting: no list per row.
    std::vector<int> first(size_t(rows) + 1, 0);
    std::vector<int> names[2] = {std::vector<int>(size_t(rows), 0), std::vector<int>(size_t(rows), 0)};
    qsizetype size = 3 + 12; // the mark and the count of records
    for (const auto& c : candidates) {
        if (c->Index < 0 || c->Index >= rows)
            continue;
        ++first[size_t(c->Index) + 1];
        if (c->SrcFileInfo.Exists()) {
            ++names[0][size_t(c->Index)];
            size += c->Filen.size() + c->Ext.size() + 2;
        }
        if (c->DestFileInfo.Exists()) {
            ++names[1][size_t(c->Index)];
            size += (c->DestName.isEmpty() ? c->Filen.size() + c->Ext.size() : c->DestName.size()) + 2;
        }
    }
    int records = 0;
    for (int row = 0; row < rows; ++row) {
        first[size_t(row) + 1] += first[size_t(row)];
        if (names[0][size_t(row)] + names[1][size_t(row)] > 0) {
            ++records;
            size += srcDirectories[row].size() + destDirectories[row].size() + 2 * (2 + 12);
        }
    }
    std::vector<const cCandidate*> byRow(static_cast<size_t>(first[size_t(rows)]));
    {
        std::vector<int> next(first.begin(), first.end() - 1);
        for (const auto& c : candidates) {
            if (c->Index >= 0 && c->Index < rows)
                byRow[size_t(next[size_t(c->Index)]++)] = c.get();
        }
    }
    // The lines go straight into the file's bytes: a snapshot of a big tree held as a list of lines
    // would take several times the memory of the file.
    QByteArray data;
    data.reserve(size);
    data += "\xEF\xBB\xBF";
    AppendLine(data, QString::number(records));
    for (int row = 0; row < rows; ++row) {
        if (names[0][size_t(row)] == 0 && names[1][size_t(row)] == 0)
            continue;
        const auto begin = byRow.begin() + first[size_t(row)];
        const auto end = byRow.begin() + first[size_t(row) + 1];
        AppendLine(data, srcDirectories[row]);
        AppendLine(data, QString::number(names[0][size_t(row)]));
        for (auto c = begin; c != end; ++c) {
            if ((*c)->SrcFileInfo.Exists())
                AppendLine(data, (*c)->SrcFileName());
        }
        AppendLine(data, destDirectories[row]);
        AppendLine(data, QString::number(names[1][size_t(row)]));
        for (auto c = begin; c != end; ++c) {
            if ((*c)->DestFileInfo.Exists())
                AppendLine(data, (*c)->DestFileName());
        }
    }
    return data;
}

cErrorCode cSnapshot::Save(const QString& fileName, const QStringList& lines)
{
    // The size of an all-ASCII file, which most are.
    qsizetype size = 3;
    for (const QString& line : lines)
        size += line.size() + 2;
    QByteArray data;
    data.reserve(size);
    data += "\xEF\xBB\xBF";
    for (const QString& line : lines)
        AppendLine(data, line);
    return SaveFile(fileName, data);
}

cErrorCode cSnapshot::SaveFile(const QString& fileName, const QByteArray& data)
{
    QString target;
    if (const cErrorCode code = NativeName(fileName, target))
        return code;
    // Put in place as it is read: never through a link that someone else could have put on its path.
    QString folderPath;
    QByteArray name;
    SplitNativePath(target, folderPath, name);
    cFd folder(-1);
    if (const cErrorCode code = OpenGuardedFolder(folderPath, false, folder))
        return code;
    cSaveFile file(folder.Get(), name);
    // Never writable by others, or the next run could not use it.
    file.ClearModeBits(S_IWGRP | S_IWOTH);
    cErrorCode code = file.Open();
    if (code == 0)
        code = file.Write(data);
    if (code == 0)
        code = file.Commit();
    return Untitled(code);
}
