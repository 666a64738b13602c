#include "preview/CandidateSort.h"

#include "preview/TextRanks.h"

#include <QHash>
#include <QLocale>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <numeric>
#include <vector>

namespace {
// Everything the order of one candidate depends on, as integers.
struct cSortRow
{
    std::uint64_t Primary = 0; // the sort mode's key, ascending
    int NameClass = 0;         // name with extension
    int DirectoryClass = 0;
    int NameExact = 0;
    int DirectoryExact = 0;
    int Index = 0;
    int Position = 0; // in the list before the sort, for candidates that are equal in everything
};

// 64-bit values ascending as unsigned keys; descending values are their complement.
std::uint64_t Ascending(std::int64_t value)
{
    return std::uint64_t(value) ^ (std::uint64_t(1) << 63);
}
} // namespace

void SortCandidatesByKeys(cEraseList<cCandidate>& candidates, cSortMode sortMode, bool reverseOrder,
                          const TMyStringList& srcDirectories)
{
    const int count = candidates.Count();
    if (count < 2)
        return;
    const QLocale locale;

    // The directory rows; every row out of range reads as empty, and sorts by its Index among those.
    const int directoryCount = srcDirectories.Count();
    const QString empty;
    std::vector<cTextPart> directories(size_t(directoryCount) + 1, cTextPart{&empty});
    for (int i = 0; i < directoryCount; ++i)
        directories[size_t(i)].Head = &srcDirectories.Strings(i);
    const cTextRanks directoryRanks = RankTexts(directories, locale);
    auto directory = [&](int index) {
        return size_t(index >= 0 && index < directoryCount ? index : directoryCount);
    };

    std::vector<cSortRow> rows(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        const cCandidate& c = *candidates[i];
        cSortRow& r = rows[size_t(i)];
        const size_t d = directory(c.Index);
        r.DirectoryClass = directoryRanks.Class[d];
        r.DirectoryExact = directoryRanks.Exact[d];
        r.Index = c.Index;
        r.Position = i;
        switch (sortMode) {
        case smPath:
            r.Primary = std::uint64_t(r.DirectoryClass);
            break;
        case smName:
        case smType:
            break; // below
        case smSize:
            r.Primary = ~Ascending(c.Size); // the largest first
            break;
        case smStamp:
            r.Primary = ~c.Stamp; // the newest first
            break;
        case smCategory:
            r.Primary = c.Category();
            break;
        }
    }
    if (sortMode == smName) {
        std::vector<cTextPart> names(static_cast<size_t>(count));
        for (int i = 0; i < count; ++i)
            names[size_t(i)].Head = &candidates[i]->Filen;
        const cTextRanks ranks = RankTexts(names, locale);
        for (size_t i = 0; i < rows.size(); ++i)
            rows[i].Primary = std::uint64_t(ranks.Class[i]);
    } else if (sortMode == smType) {
        // Few extensions, many candidates: each extension is ranked once.
        QHash<QString, int> ids;
        std::vector<cTextPart> types;
        std::vector<int> typeOf(static_cast<size_t>(count));
        for (int i = 0; i < count; ++i) {
            const QString& ext = candidates[i]->Ext;
            auto it = ids.constFind(ext);
            if (it == ids.constEnd()) {
                it = ids.insert(ext, int(types.size()));
                types.push_back({&ext});
            }
            typeOf[size_t(i)] = *it;
        }
        const cTextRanks ranks = RankTexts(types, locale);
        for (size_t i = 0; i < rows.size(); ++i)
            rows[i].Primary = std::uint64_t(ranks.Class[size_t(typeOf[i])]);
    }

    // The names are needed only where the sort mode's key ties.
    std::vector<int> byPrimary(static_cast<size_t>(count));
    std::iota(byPrimary.begin(), byPrimary.end(), 0);
    std::sort(byPrimary.begin(), byPrimary.end(), [&rows](int a, int b) {
        const cSortRow& x = rows[size_t(a)];
        const cSortRow& y = rows[size_t(b)];
        return x.Primary != y.Primary ? x.Primary < y.Primary : a < b;
    });
    {
        std::vector<int> tied;
        std::vector<cTextPart> names;
        for (size_t i = 0; i < byPrimary.size();) {
            size_t end = i + 1;
            while (end < byPrimary.size() &&
                   rows[size_t(byPrimary[end])].Primary == rows[size_t(byPrimary[i])].Primary)
                ++end;
            if (end - i > 1) {
                for (size_t k = i; k < end; ++k) {
                    const cCandidate& c = *candidates[byPrimary[k]];
                    tied.push_back(byPrimary[k]);
                    names.push_back({&c.Filen, &c.Ext});
                }
            }
            i = end;
        }
        const cTextRanks ranks = RankTexts(names, locale);
        for (size_t k = 0; k < tied.size(); ++k) {
            rows[size_t(tied[k])].NameClass = ranks.Class[k];
            rows[size_t(tied[k])].NameExact = ranks.Exact[k];
        }
    }

    // By the key, the name, the directory (by path it was the key), then ties left by the locale's
    // order (case twins, characters without weight) by character codes of the name and of the directory,
    // then by Index. Reverse order inverts all of that; what is still equal keeps its order.
    const bool byPath = sortMode == smPath;
    auto compare = [&](const cSortRow& a, const cSortRow& b) {
        if (a.Primary != b.Primary)
            return a.Primary < b.Primary ? -1 : 1;
        if (a.NameClass != b.NameClass)
            return a.NameClass < b.NameClass ? -1 : 1;
        if (!byPath && a.DirectoryClass != b.DirectoryClass)
            return a.DirectoryClass < b.DirectoryClass ? -1 : 1;
        if (a.NameExact != b.NameExact)
            return a.NameExact < b.NameExact ? -1 : 1;
        if (a.Index == b.Index)
            return 0;
        if (a.DirectoryExact != b.DirectoryExact)
            return a.DirectoryExact < b.DirectoryExact ? -1 : 1;
        return a.Index < b.Index ? -1 : 1;
    };
    std::sort(rows.begin(), rows.end(), [&](const cSortRow& a, const cSortRow& b) {
        const int c = compare(a, b);
        if (c != 0)
            return reverseOrder ? c > 0 : c < 0;
        return a.Position < b.Position;
    });

    // Taken from the back, so that each extraction is cheap, then added in the new order.
    std::vector<std::unique_ptr<cCandidate>> owned(static_cast<size_t>(count));
    for (int i = count - 1; i >= 0; --i)
        owned[size_t(i)] = candidates.Extract(i);
    for (const cSortRow& r : rows)
        candidates.Add(std::move(owned[size_t(r.Position)]));
}
