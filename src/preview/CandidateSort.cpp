#include "preview/CandidateSort.h"

#include <QCollator>
#include <QCollatorSortKey>
#include <QLocale>

#include <algorithm>
#include <optional>
#include <vector>

namespace {
int Sign(int value)
{
    return value < 0 ? -1 : (value > 0 ? 1 : 0);
}

// The character codes of name with extension, as the final tie-break compares them.
int CompareOrdinalNames(const cCandidate& a, const cCandidate& b)
{
    const QString na = a.Filen + a.Ext;
    const QString nb = b.Filen + b.Ext;
    return Sign(na.compare(nb, Qt::CaseSensitive));
}

struct cKeyed
{
    std::unique_ptr<cCandidate> Item;
    std::optional<QCollatorSortKey> Name;    // Filen + Ext
    std::optional<QCollatorSortKey> Primary; // Filen by name, Ext by type
};
} // namespace

void SortCandidatesByKeys(cEraseList<cCandidate>& candidates, cSortMode sortMode, bool reverseOrder,
                          const TMyStringList& srcDirectories)
{
    if (candidates.Count() < 2)
        return;
    // The same collation as cCandidateOrder: the locale's order, case ignored.
    QCollator collator{QLocale()};
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    collator.setNumericMode(false);

    std::vector<QCollatorSortKey> directoryKeys;
    directoryKeys.reserve(size_t(srcDirectories.Count()));
    for (int i = 0; i < srcDirectories.Count(); ++i)
        directoryKeys.push_back(collator.sortKey(srcDirectories.Strings(i)));
    const QCollatorSortKey emptyKey = collator.sortKey(QString());
    auto directoryKey = [&](int index) -> const QCollatorSortKey& {
        return index >= 0 && index < int(directoryKeys.size()) ? directoryKeys[size_t(index)] : emptyKey;
    };
    auto directory = [&](int index) -> QString {
        return index >= 0 && index < srcDirectories.Count() ? srcDirectories.Strings(index) : QString();
    };

    // Taken from the back, so that each extraction is cheap; the order is restored below.
    std::vector<cKeyed> items;
    items.reserve(size_t(candidates.Count()));
    while (!candidates.IsEmpty())
        items.push_back({candidates.Extract(candidates.Count() - 1), std::nullopt, std::nullopt});
    std::reverse(items.begin(), items.end());
    for (cKeyed& k : items) {
        k.Name = collator.sortKey(k.Item->Filen + k.Item->Ext);
        if (sortMode == smName)
            k.Primary = collator.sortKey(k.Item->Filen);
        else if (sortMode == smType)
            k.Primary = collator.sortKey(k.Item->Ext);
    }

    auto compareDirectories = [&](const cCandidate& a, const cCandidate& b) {
        if (a.Index == b.Index)
            return 0;
        return Sign(directoryKey(a.Index).compare(directoryKey(b.Index)));
    };
    auto primary = [&](const cKeyed& ka, const cKeyed& kb) {
        const cCandidate& a = *ka.Item;
        const cCandidate& b = *kb.Item;
        switch (sortMode) {
        case smPath:
            return compareDirectories(a, b);
        case smName:
        case smType:
            return Sign(ka.Primary->compare(*kb.Primary));
        case smSize:
            return a.Size == b.Size ? 0 : (a.Size > b.Size ? -1 : 1);
        case smStamp:
            return a.Stamp == b.Stamp ? 0 : (a.Stamp > b.Stamp ? -1 : 1);
        case smCategory:
            return Sign(int(a.Category()) - int(b.Category()));
        }
        return 0;
    };
    auto compare = [&](const cKeyed& ka, const cKeyed& kb) {
        const cCandidate& a = *ka.Item;
        const cCandidate& b = *kb.Item;
        int result = primary(ka, kb);
        if (result == 0)
            result = Sign(ka.Name->compare(*kb.Name));
        if (result == 0 && sortMode != smPath)
            result = compareDirectories(a, b);
        if (result == 0)
            result = CompareOrdinalNames(a, b);
        if (result == 0 && a.Index != b.Index) {
            result = Sign(directory(a.Index).compare(directory(b.Index), Qt::CaseSensitive));
            if (result == 0)
                result = a.Index < b.Index ? -1 : 1;
        }
        return reverseOrder ? -result : result;
    };
    std::stable_sort(items.begin(), items.end(),
                     [&](const cKeyed& a, const cKeyed& b) { return compare(a, b) < 0; });
    candidates.SetCapacity(int(items.size()));
    for (cKeyed& k : items)
        candidates.Add(std::move(k.Item));
}
