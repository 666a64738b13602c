#include "engine/scan/FileStates.h"

#include "model/List.h"
#include "model/MyStringList.h"
#include "model/RunModel.h"

#include <QList>
#include <QUrl>

#include <algorithm>
#include <cstring>

std::unique_ptr<cFileStates> FileStates;

namespace {

const QByteArray Header = "Nerolt7 file states 1";
constexpr std::uint64_t FnvOffset = 0xcbf29ce484222325ULL;
constexpr std::uint64_t FnvPrime = 0x100000001b3ULL;
constexpr qsizetype EntryBytes = 24;

// FNV-1a over the four bytes of a case-folded character. A character below 0x100 feeds three zero
// bytes, each only a multiplication: one multiplication by the fourth power does all four.
constexpr std::uint64_t FnvPrime4 = FnvPrime * FnvPrime * FnvPrime * FnvPrime;

std::uint64_t FeedChar(std::uint64_t state, char32_t c)
{
    if (c < 0x100)
        return (state ^ c) * FnvPrime4;
    for (int shift = 0; shift < 32; shift += 8) {
        state ^= (c >> shift) & 0xFF;
        state *= FnvPrime;
    }
    return state;
}

// FNV-1a over the case-folded characters, continued from State. ASCII folds as A-Z to a-z, as the
// general folding does; names are mostly ASCII and the general folding costs a lookup per character.
std::uint64_t Feed(std::uint64_t state, QStringView text)
{
    const qsizetype n = text.size();
    const QChar* units = text.data();
    for (qsizetype i = 0; i < n; ++i) {
        char32_t c = units[i].unicode();
        if (c < 0x80) {
            if (c >= u'A' && c <= u'Z')
                c += u'a' - u'A';
            state = (state ^ c) * FnvPrime4;
            continue;
        }
        if (QChar::isHighSurrogate(c) && i + 1 < n && units[i + 1].isLowSurrogate())
            c = QChar::surrogateToUcs4(char16_t(c), units[++i].unicode());
        state = FeedChar(state, QChar::toCaseFolded(c));
    }
    return state;
}

// The name of a candidate's side fed without joining its parts: a surrogate pair split between the
// name and the extension would be fed apart, so then the parts are joined first.
std::uint64_t FeedName(std::uint64_t state, const QString& filen, const QString& ext)
{
    if (!filen.isEmpty() && !ext.isEmpty() && filen.back().isHighSurrogate() && ext.front().isLowSurrogate())
        return Feed(state, filen + ext);
    return Feed(Feed(state, filen), ext);
}

// Spreads the bits of the sum over the whole word, so that digests of similar names differ throughout.
std::uint64_t Finish(std::uint64_t x)
{
    x ^= x >> 30;
    x *= 0xbf58476d1ce4e5b9ULL;
    x ^= x >> 27;
    x *= 0x94d049bb133111ebULL;
    x ^= x >> 31;
    return x;
}

char* Put(char* out, std::uint64_t value)
{
    for (int i = 0; i < 8; ++i)
        out[i] = char((value >> (8 * i)) & 0xFF);
    return out + 8;
}

std::uint64_t Get(const char* p)
{
    std::uint64_t value = 0;
    for (int i = 7; i >= 0; --i)
        value = (value << 8) | std::uint8_t(p[i]);
    return value;
}

// One entry as the file holds it: digest, size and time.
struct cRecord
{
    char Bytes[EntryBytes];
};
static_assert(sizeof(cRecord) == EntryBytes && alignof(cRecord) == 1);

std::uint64_t RecordKey(const cRecord& r)
{
    return Get(r.Bytes);
}

bool ByKey(const cRecord& a, const cRecord& b)
{
    return RecordKey(a) < RecordKey(b);
}

// Entries of one digest (two names the digest cannot tell apart) in one order, whatever the sort.
bool ByKeyThenValues(const cRecord& a, const cRecord& b)
{
    const std::uint64_t ka = RecordKey(a);
    const std::uint64_t kb = RecordKey(b);
    if (ka != kb)
        return ka < kb;
    return std::memcmp(a.Bytes + 8, b.Bytes + 8, EntryBytes - 8) < 0;
}

} // namespace

std::uint64_t cFileStates::KeyOf(QStringView directory, QStringView name)
{
    return Finish(Feed(Feed(FnvOffset, directory), name));
}

cFileStates::cChange cFileStates::Judge(bool destSide, const QString& directory, const QString& name,
                                        std::int64_t size, std::uint64_t utcTime) const
{
    if (!FHeld)
        return cChange::Unknown;
    const int side = destSide ? 1 : 0;
    if (FLastDirectory[side].isNull() || FLastDirectory[side] != directory) {
        FLastDirectory[side] = directory;
        FLastDirectoryState[side] = Feed(FnvOffset, directory);
    }
    const std::uint64_t key = Finish(Feed(FLastDirectoryState[side], name));
    const cRecord* first = reinterpret_cast<const cRecord*>(FEntries[side]);
    const cRecord* last = first + FCount[side];
    const cRecord* found = std::lower_bound(
        first, last, key, [](const cRecord& r, std::uint64_t k) { return RecordKey(r) < k; });
    if (found == last || RecordKey(*found) != key)
        return cChange::Changed; // the last run did not see it
    return std::int64_t(Get(found->Bytes + 8)) == size && Get(found->Bytes + 16) == utcTime
               ? cChange::Unchanged
               : cChange::Changed;
}

void cFileStates::Clear()
{
    FHeld = false;
    FData.clear();
    for (int side = 0; side < 2; ++side) {
        FEntries[side] = nullptr;
        FCount[side] = 0;
        FLastDirectory[side].clear();
    }
}

cFileStates::cParsed cFileStates::Parse(const QByteArray& data, const QString& srcDrive,
                                        const QString& destDrive)
{
    Clear();
    qsizetype at = 0;
    QList<QByteArray> lines;
    for (int i = 0; i < 3; ++i) {
        const qsizetype end = data.indexOf('\n', at);
        if (end < 0)
            return cParsed::Damaged;
        lines << data.mid(at, end - at);
        at = end + 1;
    }
    if (lines[0] != Header)
        return cParsed::Damaged;
    const QList<QByteArray> drives = lines[1].split(' ');
    const QList<QByteArray> counts = lines[2].split(' ');
    if (drives.size() != 2 || counts.size() != 2)
        return cParsed::Damaged;
    // Another pair of drives is another pair of trees: what was seen there tells nothing of these.
    if (QUrl::fromPercentEncoding(drives[0]).compare(srcDrive, Qt::CaseInsensitive) != 0 ||
        QUrl::fromPercentEncoding(drives[1]).compare(destDrive, Qt::CaseInsensitive) != 0)
        return cParsed::OtherDrives;
    bool ok[2] = {};
    const qint64 n[2] = {counts[0].toLongLong(&ok[0]), counts[1].toLongLong(&ok[1])};
    const qint64 room = (data.size() - at) / EntryBytes;
    if (!ok[0] || !ok[1] || n[0] < 0 || n[1] < 0 || n[0] > room || n[1] > room ||
        data.size() - at != (n[0] + n[1]) * EntryBytes)
        return cParsed::Damaged;
    // The entries are looked up where they lie in the bytes read (shared, not copied): a record of a
    // million files is held once. A side that is not sorted (the program writes none) is sorted in a
    // copy of the bytes.
    FData = data;
    const qsizetype offset[2] = {at, at + qsizetype(n[0]) * EntryBytes};
    for (int side = 0; side < 2; ++side) {
        const cRecord* first = reinterpret_cast<const cRecord*>(FData.constData() + offset[side]);
        if (!std::is_sorted(first, first + n[side], ByKey)) {
            cRecord* own = reinterpret_cast<cRecord*>(FData.data() + offset[side]);
            std::sort(own, own + n[side], ByKey);
        }
    }
    for (int side = 0; side < 2; ++side) {
        FEntries[side] = FData.constData() + offset[side];
        FCount[side] = std::size_t(n[side]);
    }
    FHeld = true;
    return cParsed::Held;
}

QByteArray cFileStates::Format(const cEraseList<cCandidate>& candidates, const TMyStringList& srcDirectories,
                               const TMyStringList& destDirectories, const QString& srcDrive,
                               const QString& destDrive, bool useUtc)
{
    const int rows = std::min(srcDirectories.Count(), destDirectories.Count());
    // The entries are put straight into the file's bytes and sorted there: no second copy of them.
    qsizetype count[2] = {0, 0};
    for (const auto& c : candidates) {
        if (c->Index < 0 || c->Index >= rows)
            continue;
        count[0] += c->SrcFileInfo.Exists() ? 1 : 0;
        count[1] += c->DestFileInfo.Exists() ? 1 : 0;
    }
    QByteArray out = Header + '\n' + QUrl::toPercentEncoding(srcDrive) + ' ' +
                     QUrl::toPercentEncoding(destDrive) + '\n' + QByteArray::number(qulonglong(count[0])) +
                     ' ' + QByteArray::number(qulonglong(count[1])) + '\n';
    const qsizetype head = out.size();
    out.resize(head + (count[0] + count[1]) * EntryBytes);
    char* const begin[2] = {out.data() + head, out.data() + head + count[0] * EntryBytes};
    char* p[2] = {begin[0], begin[1]};
    // Candidates come row by row: each row's digest is worked out once.
    int lastRow = -1;
    std::uint64_t rowState[2] = {};
    for (const auto& c : candidates) {
        if (c->Index < 0 || c->Index >= rows)
            continue;
        if (c->Index != lastRow) {
            lastRow = c->Index;
            rowState[0] = Feed(FnvOffset, srcDirectories.Strings(lastRow));
            rowState[1] = Feed(FnvOffset, destDirectories.Strings(lastRow));
        }
        if (c->SrcFileInfo.Exists()) {
            p[0] = Put(p[0], Finish(FeedName(rowState[0], c->Filen, c->Ext)));
            p[0] = Put(p[0], std::uint64_t(c->SrcFileInfo.Size));
            p[0] = Put(p[0], UtcOfRunForm(c->SrcFileInfo.LastWriteTime, useUtc));
        }
        if (c->DestFileInfo.Exists()) {
            p[1] = Put(p[1], Finish(c->DestName.isEmpty() ? FeedName(rowState[1], c->Filen, c->Ext)
                                                          : Feed(rowState[1], c->DestName)));
            p[1] = Put(p[1], std::uint64_t(c->DestFileInfo.Size));
            p[1] = Put(p[1], UtcOfRunForm(c->DestFileInfo.LastWriteTime, useUtc));
        }
    }
    for (int side = 0; side < 2; ++side) {
        cRecord* first = reinterpret_cast<cRecord*>(begin[side]);
        std::sort(first, first + count[side], ByKeyThenValues);
    }
    return out;
}
