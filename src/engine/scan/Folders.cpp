/*
 * Groups the sorted preview candidates into folder rows, each a run of neighbouring candidates
 * that share the key of the sort mode and titled from its first candidate. BuildFolders walks the
 * candidates once and asks KeyOf for each key. It starts a row whenever the key differs from the
 * one before, then sets each row's Last from the next row's First. Only neighbours are compared,
 * so the candidates must already be sorted by the same mode, or one key opens several rows.
 */
#include "engine/scan/Folders.h"

#include "platform/FileTime.h"

#include <QDate>
#include <QLocale>

#include <algorithm>

namespace {

QString Thousands(std::int64_t value)
{
    return QLocale().toString(qint64(value));
}

QString OrWithoutName(const QString& s)
{
    return s.isEmpty() ? QStringLiteral("<without name>") : s;
}

// When the common directory is a prefix ending at a name boundary, it is cut and its closing
// backslash kept: common "\Data" or "\Data\" with row "\Data\x\" both give "... \x\". A row out of
// range gives "... " alone.
QString PathTitle(const cFolderSettings& settings, int row)
{
    QString dir;
    if (settings.SrcDirectories && row >= 0 && row < settings.SrcDirectories->Count())
        dir = settings.SrcDirectories->Strings(row);
    const QString& common = settings.CommonDirectory;
    // Only whole names are cut: "\Data" is the start of "\Data\x\", not of "\DataOld\".
    if (!common.isEmpty() && dir.size() > common.size() && dir.startsWith(common, Qt::CaseInsensitive) &&
        (common.endsWith(u'\\') || dir[common.size()] == u'\\'))
        dir = dir.mid(common.endsWith(u'\\') ? common.size() - 1 : common.size());
    return QStringLiteral("... ") + dir;
}

// Extensions shorter than two characters count as no type.
QString TypeTitle(const QString& ext)
{
    return ext.size() < 2 ? QStringLiteral("<without type>") : ext;
}

// Whole days since the stamp's epoch, which DayTitle counts from 1 January 1601.
std::int64_t DayOf(std::uint64_t stamp)
{
    return std::int64_t(stamp / FileTime::TicksPerDay);
}

QString DayTitle(std::uint64_t stamp)
{
    const QDate date = QDate(1601, 1, 1).addDays(DayOf(stamp));
    const QLocale locale;
    return locale.toString(date, QStringLiteral("dddd")) + u' ' + locale.toString(date, QLocale::ShortFormat);
}

QString CategoryTitle(std::uint16_t category)
{
    switch (category) {
    case cfForward:
        return QStringLiteral("Forward");
    case cfSkip:
        return QStringLiteral("Skip");
    case cfDelete:
        return QStringLiteral("Delete");
    case cfBackward:
        return QStringLiteral("Backward");
    default:
        return QString();
    }
}

// The grouping key of a candidate (by name the key is the block number) and the title of its group.
struct cKey
{
    std::int64_t Number = 0;
    QString Text;
    bool operator==(const cKey&) const = default;
};

// By name, candidates are grouped by their position in the sorted list, not by the name itself:
// with blocks of 20, indexes 0..19 get key 0 and 20..39 get key 1.
cKey KeyOf(const cCandidate& c, int index, int blockSize, cSortMode mode)
{
    switch (mode) {
    case smPath:
        return {c.Index, {}};
    case smName:
        return {index / blockSize, {}};
    case smType:
        return {0, c.Ext.toLower()};
    case smSize:
        return {SizeClass(c.Size), {}};
    case smStamp:
        return {DayOf(c.Stamp), {}};
    case smCategory:
        return {c.Category(), {}};
    }
    return {};
}

QString TitleOf(const cEraseList<cCandidate>& candidates, int first, int blockSize, const cKey& key,
                const cFolderSettings& settings)
{
    const cCandidate& c = *candidates[first];
    switch (settings.SortMode) {
    case smPath:
        return PathTitle(settings, c.Index);
    case smName: {
        // The last block may be short: 45 candidates in blocks of 20, first 40, gives last 44.
        const int last = std::min(first + blockSize, candidates.Count()) - 1;
        return QStringLiteral("%1 ... %2")
            .arg(OrWithoutName(c.Filen), OrWithoutName(candidates[last]->Filen));
    }
    case smType:
        return TypeTitle(key.Text);
    case smSize:
        return SizeClassTitle(int(key.Number));
    case smStamp:
        return DayTitle(c.Stamp);
    case smCategory:
        return CategoryTitle(c.Category());
    }
    return QString();
}

} // namespace

// 500 candidates give 10, raised to 20; 3000 give 60; 10000 give 200, cut to 100.
int NameBlockSize(int candidateCount)
{
    return std::clamp(candidateCount / 50, 20, 100);
}

// Decimal digits of the size: 0 for 0 or less, 3 for 999, 4 for 1000.
int SizeClass(std::int64_t size)
{
    int digits = 0;
    for (std::int64_t s = size; s > 0; s /= 10)
        ++digits;
    return digits;
}

// Class 4 gives "1,000 ... 9,999 Bytes" (in the locale's grouping). Every class from 12 up shares
// one open-ended title.
QString SizeClassTitle(int sizeClass)
{
    if (sizeClass <= 0)
        return Thousands(0) + QStringLiteral(" Bytes");
    if (sizeClass >= 12)
        return Thousands(100'000'000'000) + QStringLiteral(" or more Bytes");
    std::int64_t low = 1;
    for (int i = 1; i < sizeClass; ++i)
        low *= 10;
    return Thousands(low) + QStringLiteral(" ... ") + Thousands(low * 10 - 1) + QStringLiteral(" Bytes");
}

void BuildFolders(const cEraseList<cCandidate>& candidates, cEraseList<cFolder>& folders,
                  const cFolderSettings& settings)
{
    folders.Clear();
    const int blockSize = NameBlockSize(candidates.Count());
    cKey current;
    for (int i = 0; i < candidates.Count(); ++i) {
        const cKey key = KeyOf(*candidates[i], i, blockSize, settings.SortMode);
        // The first candidate always opens a row, even if its key equals the default-made current.
        if (i > 0 && key == current)
            continue;
        current = key;
        const int directoryIndex = settings.SortMode == smPath ? candidates[i]->Index : -1;
        folders.Add(std::make_unique<cFolder>(TitleOf(candidates, i, blockSize, key, settings), i,
                                              settings.OpenFolders, directoryIndex));
    }
    // A row ends just before the next row starts, and the last row ends at the last candidate.
    for (int f = 0; f < folders.Count(); ++f)
        folders[f]->Last = f + 1 < folders.Count() ? folders[f + 1]->First - 1 : candidates.Count() - 1;
}
