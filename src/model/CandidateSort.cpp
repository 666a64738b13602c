#include "model/CandidateSort.h"

#include "model/TextRanks.h"

#include <QHash>
#include <QLocale>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <numeric>
#include <system_error>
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
// Whether the cache was made for exactly these candidates, names and order.
bool IsCurrent(const cSortCache& cache, const cEraseList<cCandidate>& candidates)
{
    if (cache.Owners.size() != size_t(candidates.Count()))
        return false;
    for (int i = 0; i < candidates.Count(); ++i) {
        const cCandidate* c = candidates[i];
        if (cache.Owners[size_t(i)] != c || cache.Filen[size_t(i)] != c->Filen ||
            cache.Ext[size_t(i)] != c->Ext)
            return false;
    }
    return true;
}
// Records the candidates and their names, in list order, for a cache that starts empty.
void TakeNames(cSortCache& cache, const cEraseList<cCandidate>& candidates)
{
    const int count = candidates.Count();
    cache.Owners.reserve(size_t(count));
    cache.Filen.reserve(size_t(count));
    cache.Ext.reserve(size_t(count));
    for (int i = 0; i < count; ++i) {
        cache.Owners.push_back(candidates[i]);
        cache.Filen.push_back(candidates[i]->Filen);
        cache.Ext.push_back(candidates[i]->Ext);
    }
}

} // namespace

void SortCandidatesByKeys(cEraseList<cCandidate>& candidates, cSortMode sortMode, bool reverseOrder,
                          const TMyStringList& srcDirectories, cSortCache* cache)
{
    const int count = candidates.Count();
    if (count < 2)
        return;
    const QLocale locale;
    cSortCache scratch;
    cSortCache& known = cache ? *cache : scratch;
    if (!IsCurrent(known, candidates)) {
        known = {};
        if (cache)
            TakeNames(known, candidates);
    }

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
        if (known.StemClass.empty()) {
            std::vector<cTextPart> names(static_cast<size_t>(count));
            for (int i = 0; i < count; ++i)
                names[size_t(i)].Head = &candidates[i]->Filen;
            known.StemClass = RankTexts(names, locale).Class;
        }
        for (size_t i = 0; i < rows.size(); ++i)
            rows[i].Primary = std::uint64_t(known.StemClass[i]);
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

    if (known.NameClass.empty()) {
        // The names are needed only where the sort mode's key ties.
        std::vector<int> byPrimary(static_cast<size_t>(count));
        std::iota(byPrimary.begin(), byPrimary.end(), 0);
        std::sort(byPrimary.begin(), byPrimary.end(), [&rows](int a, int b) {
            const cSortRow& x = rows[size_t(a)];
            const cSortRow& y = rows[size_t(b)];
            return x.Primary != y.Primary ? x.Primary < y.Primary : a < b;
        });
        std::vector<int> tied;
        for (size_t i = 0; i < byPrimary.size();) {
            size_t end = i + 1;
            while (end < byPrimary.size() &&
                   rows[size_t(byPrimary[end])].Primary == rows[size_t(byPrimary[i])].Primary)
                ++end;
            if (end - i > 1)
                tied.insert(tied.end(), byPrimary.begin() + std::ptrdiff_t(i),
                            byPrimary.begin() + std::ptrdiff_t(end));
            i = end;
        }
        // When most names are needed, all are placed and kept for the next sort.
        if (cache && tied.size() > size_t(count) / 2) {
            tied.resize(size_t(count));
            std::iota(tied.begin(), tied.end(), 0);
            std::vector<cTextPart> names(tied.size());
            for (size_t k = 0; k < tied.size(); ++k)
                names[k] = {&candidates[tied[k]]->Filen, &candidates[tied[k]]->Ext};
            cTextRanks ranks = RankTexts(names, locale);
            for (size_t k = 0; k < tied.size(); ++k) {
                rows[size_t(tied[k])].NameClass = ranks.Class[k];
                rows[size_t(tied[k])].NameExact = ranks.Exact[k];
            }
            known.NameClass = std::move(ranks.Class);
            known.NameExact = std::move(ranks.Exact);
        } else {
            // Names are compared only within a group of equal keys (by path: a folder's files), so
            // whole groups are placed a batch at a time: the joined and folded texts of a million
            // names are never held at once. A batch is large enough to be placed on several threads.
            constexpr size_t batch = 1 << 15;
            std::vector<cTextPart> names;
            for (size_t i = 0; i < tied.size();) {
                size_t end = i + 1;
                while (end < tied.size() && (end - i < batch || rows[size_t(tied[end])].Primary ==
                                                                    rows[size_t(tied[end - 1])].Primary))
                    ++end;
                names.clear();
                for (size_t k = i; k < end; ++k)
                    names.push_back({&candidates[tied[k]]->Filen, &candidates[tied[k]]->Ext});
                const cTextRanks ranks = RankTexts(names, locale);
                for (size_t k = i; k < end; ++k) {
                    rows[size_t(tied[k])].NameClass = ranks.Class[k - i];
                    rows[size_t(tied[k])].NameExact = ranks.Exact[k - i];
                }
                i = end;
            }
        }
    } else {
        for (size_t i = 0; i < rows.size(); ++i) {
            rows[i].NameClass = known.NameClass[i];
            rows[i].NameExact = known.NameExact[i];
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

    // What is known follows the candidates to their new places.
    if (cache) {
        auto follow = [&rows](auto& byPosition) {
            if (byPosition.empty())
                return;
            std::remove_reference_t<decltype(byPosition)> moved(byPosition.size());
            for (size_t j = 0; j < rows.size(); ++j)
                moved[j] = std::move(byPosition[size_t(rows[j].Position)]);
            byPosition.swap(moved);
        };
        follow(known.Owners);
        follow(known.Filen);
        follow(known.Ext);
        follow(known.NameClass);
        follow(known.NameExact);
        follow(known.StemClass);
    }
}

// --- Preparing the first sort -----------------------------------------------------------------------------

cSortPreparation::~cSortPreparation()
{
    if (Worker.joinable()) {
        Stop = true;
        Worker.join();
    }
}

void cSortPreparation::Start(const cEraseList<cCandidate>& candidates)
{
    if (Worker.joinable())
        return;
    Prepared = {};
    TakeNames(Prepared, candidates);
    // The worker reads only its own copies of the names, never the candidates.
    Worker = std::thread([this, locale = QLocale()] {
        const size_t count = Prepared.Owners.size();
        std::vector<cTextPart> names(count);
        for (size_t i = 0; i < count; ++i)
            names[i] = {&Prepared.Filen[i], &Prepared.Ext[i]};
        try {
            cTextRanks ranks = RankTexts(names, locale, &Stop);
            Prepared.NameClass = std::move(ranks.Class);
            Prepared.NameExact = std::move(ranks.Exact);
            for (size_t i = 0; i < count; ++i)
                names[i] = {&Prepared.Filen[i], nullptr};
            Prepared.StemClass = RankTexts(names, locale, &Stop).Class;
        } catch (const std::system_error&) {
            // Work not done is left to the sort itself, on its own thread, where a failure is told.
        }
    });
}

void cSortPreparation::Finish(cSortCache& cache)
{
    if (!Worker.joinable())
        return;
    Worker.join();
    // A cache that knows names already is as good; work cut short is no use.
    const size_t count = Prepared.Owners.size();
    if (cache.NameClass.empty() && Prepared.NameClass.size() == count && Prepared.StemClass.size() == count)
        cache = std::move(Prepared);
    Prepared = {};
}
