/*
 * Holds the state a run shares (counters, atomic flags, candidate and folder lists), converts file
 * times between UTC and the run's form, and builds and orders the candidates of a run. A candidate
 * takes its Size and Stamp from the side its flags choose. cCandidateOrder compares by the sort
 * mode's key first, then by the joined name and then by directory, both in the locale's
 * case-insensitive order. Remaining ties are broken by character codes, by directory text and then
 * by row index. ReverseOrder flips the final result.
 */
#include "model/RunModel.h"

#include "platform/FileTime.h"

#include <QLocale>
#include <QVarLengthArray>

#include <algorithm>

cRunCounters RunCounters;
std::atomic<bool> Running{false};
std::atomic<bool> Canceled{false};
std::atomic<bool> QuitPending{false};
std::atomic<bool> Interrupted{false};
std::unique_ptr<cEraseList<cCandidate>> Candidates;
std::unique_ptr<cEraseList<cFolder>> Folders;

namespace {

int Sign(std::int64_t v)
{
    // Gives -1, 0 or 1, for example Sign(-7) is -1.
    return (v > 0) - (v < 0);
}

// Ordinal comparison of two texts, each given in two parts (name and extension), without joining them.
int CompareOrdinal(const QString& a1, const QString& a2, const QString& b1, const QString& b2)
{
    const qsizetype lengthA = a1.size() + a2.size();
    const qsizetype lengthB = b1.size() + b2.size();
    const qsizetype n = std::min(lengthA, lengthB);
    for (qsizetype i = 0; i < n; ++i) {
        // Reads each pair as though joined, so "ab"+"c" against "a"+"bd" compares 'a'='a',
        // 'b'='b', then 'c'<'d', giving -1.
        const char16_t ca = i < a1.size() ? a1[i].unicode() : a2[i - a1.size()].unicode();
        const char16_t cb = i < b1.size() ? b1[i].unicode() : b2[i - b1.size()].unicode();
        if (ca != cb)
            return ca < cb ? -1 : 1;
    }
    // When one text is a prefix of the other, the shorter sorts first.
    return Sign(lengthA - lengthB);
}

using cNameBuffer = QVarLengthArray<QChar, 256>;

// Name and extension joined in a buffer that lives on the stack for ordinary names.
QStringView JoinName(const cCandidate& c, cNameBuffer& buffer)
{
    // Without an extension the view points into Filen and the buffer is not touched; otherwise the
    // view is only valid while that buffer lives and is not reused.
    if (c.Ext.isEmpty())
        return QStringView(c.Filen);
    buffer.clear();
    buffer.append(c.Filen.constData(), c.Filen.size());
    buffer.append(c.Ext.constData(), c.Ext.size());
    return QStringView(buffer.constData(), buffer.size());
}
} // namespace

double FileTimeToStamp(std::uint64_t fileTime)
{
    return FileTimeToDateValue(FileTime(fileTime));
}

// --- cFileInfo -----------------------------------------------------------------------------------------

void cFileInfo::Clear()
{
    Attributes = 0;
    LastWriteTime = 0;
    Size = 0;
}

// Both conversions below read this offset, so a value turned into run form and back uses the same
// offset both ways.
int RunUtcOffset = 0;

std::uint64_t RunFormOfUtc(std::uint64_t utc, bool useUtc)
{
    // With useUtc the ticks pass through unchanged; otherwise they become local file time at
    // RunUtcOffset.
    return useUtc ? utc : UtcToLocalFileTime(FileTime(utc), RunUtcOffset).Ticks();
}

std::uint64_t UtcOfRunForm(std::uint64_t time, bool useUtc)
{
    return useUtc ? time : LocalFileTimeToUtc(FileTime(time), RunUtcOffset).Ticks();
}

void cFileInfo::Fill(std::uint32_t attributes, std::uint64_t lastWriteTimeUtc, std::int64_t size, bool useUtc)
{
    Attributes = attributes;
    // Stored in run form, not as UTC, so later comparisons need no conversion.
    LastWriteTime = RunFormOfUtc(lastWriteTimeUtc, useUtc);
    Size = size;
}

// --- cCandidate, cFolder -------------------------------------------------------------------------------

namespace {
cFileInfo CopySide(const cFileInfo& info)
{
    cFileInfo side;
    side.Attributes = info.Attributes;
    side.LastWriteTime = info.LastWriteTime;
    side.Size = info.Size;
    return side;
}
} // namespace

cCandidate::cCandidate(int index, const QString& filen, const QString& ext, const cFileInfo& srcInfo,
                       const cFileInfo& destInfo, std::uint16_t flags)
    : cGeneric(u'C'), Flags(flags), Index(index), Filen(filen), Ext(ext), SrcFileInfo(CopySide(srcInfo)),
      DestFileInfo(CopySide(destInfo))
{
    // Forward is checked first and wins if several flags are set. Skip or delete uses the source
    // when it exists, else the destination. With none of these flags, Size and Stamp keep their
    // defaults.
    const cFileInfo* from = nullptr;
    if (Flags & cfForward)
        from = &SrcFileInfo;
    else if (Flags & (cfSkip | cfDelete))
        from = SrcFileInfo.Exists() ? &SrcFileInfo : &DestFileInfo;
    else if (Flags & cfBackward)
        from = &DestFileInfo;
    if (from) {
        Size = from->Size;
        Stamp = from->LastWriteTime;
    }
}

cFolder::cFolder(const QString& title, int first, bool open, int directoryIndex)
    : cGeneric(u'F'), Title(title), First(first), Open(open), DirectoryIndex(directoryIndex)
{
}

// --- Sort order ----------------------------------------------------------------------------------------

cCandidateOrder::cCandidateOrder(cSortMode sortMode, bool reverseOrder, const TMyStringList& srcDirectories)
    : SortMode(sortMode), ReverseOrder(reverseOrder), FSrcDirectories(srcDirectories), FCollator(QLocale())
{
    // The same notion of equality as LocaleCompare: the locale's order, case ignored.
    FCollator.setCaseSensitivity(Qt::CaseInsensitive);
    // Digits collate as characters, so "file10" sorts before "file9".
    FCollator.setNumericMode(false);
}

int cCandidateOrder::CompareText(QStringView a, QStringView b) const
{
    return Sign(FCollator.compare(a, b));
}

QStringView cCandidateOrder::Directory(int index) const
{
    // A row out of range reads as empty rather than ending a sort half-way.
    if (index < 0 || index >= FSrcDirectories.Count())
        return QStringView();
    return QStringView(FSrcDirectories.Strings(index));
}

int cCandidateOrder::CompareNames(const cCandidate& a, const cCandidate& b) const
{
    cNameBuffer bufferA;
    cNameBuffer bufferB;
    return CompareText(JoinName(a, bufferA), JoinName(b, bufferB));
}

int cCandidateOrder::CompareDirectories(const cCandidate& a, const cCandidate& b) const
{
    // The same row is the same directory, so the collator is not run.
    if (a.Index == b.Index)
        return 0;
    return CompareText(Directory(a.Index), Directory(b.Index));
}

int cCandidateOrder::ComparePrimary(const cCandidate& a, const cCandidate& b) const
{
    switch (SortMode) {
    case smPath:
        return CompareDirectories(a, b);
    case smName:
        return CompareText(a.Filen, b.Filen);
    case smType:
        return CompareText(a.Ext, b.Ext);
    case smSize:
        // Larger sizes come first, and at 195 newer (larger) stamps come first; categories at 197
        // are ascending.
        return a.Size == b.Size ? 0 : (a.Size > b.Size ? -1 : 1);
    case smStamp:
        return a.Stamp == b.Stamp ? 0 : (a.Stamp > b.Stamp ? -1 : 1);
    case smCategory:
        return Sign(static_cast<int>(a.Category()) - static_cast<int>(b.Category()));
    }
    // An unlisted mode ties here, leaving the order to names and directories.
    return 0;
}

int cCandidateOrder::Finish(const cCandidate& a, const cCandidate& b, int result) const
{
    // Ties left by the locale's order (case twins, characters without weight) by character codes.
    if (result == 0)
        result = CompareOrdinal(a.Filen, a.Ext, b.Filen, b.Ext);
    // Directories equal under collation are separated case-sensitively, then by row index, so
    // candidates in different rows never tie.
    if (result == 0 && a.Index != b.Index) {
        result = Sign(Directory(a.Index).compare(Directory(b.Index), Qt::CaseSensitive));
        if (result == 0)
            result = a.Index < b.Index ? -1 : 1;
    }
    // The negation covers the tie-breakers too, so reversed order is the exact mirror.
    return ReverseOrder ? -result : result;
}

int cCandidateOrder::operator()(const cCandidate& a, const cCandidate& b) const
{
    if (&a == &b)
        return 0;
    int result = ComparePrimary(a, b);
    if (result == 0)
        result = CompareNames(a, b);
    // In path mode the directory was already the primary key.
    if (result == 0 && SortMode != smPath)
        result = CompareDirectories(a, b);
    return Finish(a, b, result);
}

int CompareCandidates(const cCandidate* item1, const cCandidate* item2, const cCandidateOrder& order)
{
    // Identical pointers tie without calling the order.
    if (item1 == item2)
        return 0;
    return order(*item1, *item2);
}
