#include "preview/CandidateSort.h"

#include <QCollator>
#include <QCollatorSortKey>
#include <QHash>
#include <QLocale>

#include <algorithm>
#include <numeric>
#include <vector>

namespace {
int Sign(int value)
{
    return value < 0 ? -1 : (value > 0 ? 1 : 0);
}

template <class T> int CompareValues(T a, T b)
{
    return a == b ? 0 : (a < b ? -1 : 1);
}

// The collation keys of one sort: each text is given to the collator at most once, and only when a
// comparison needs it.
class cKeys
{
public:
    explicit cKeys(const QCollator& collator) : Collator(collator) {}
    // The index of the key of a text that many candidates share (a directory, an extension).
    int Shared(const QString& text)
    {
        auto it = Distinct.constFind(text);
        if (it == Distinct.constEnd())
            it = Distinct.insert(text, Add(text));
        return *it;
    }
    int Add(const QString& text)
    {
        Keys.push_back(Collator.sortKey(text));
        return int(Keys.size()) - 1;
    }
    int Compare(int a, int b) const { return a == b ? 0 : Sign(Keys[size_t(a)].compare(Keys[size_t(b)])); }

private:
    const QCollator& Collator;
    QHash<QString, int> Distinct;
    std::vector<QCollatorSortKey> Keys;
};
} // namespace

void SortCandidatesByKeys(cEraseList<cCandidate>& candidates, cSortMode sortMode, bool reverseOrder,
                          const TMyStringList& srcDirectories)
{
    const int count = candidates.Count();
    if (count < 2)
        return;
    // The same collation as cCandidateOrder: the locale's order, case ignored.
    QCollator collator{QLocale()};
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    collator.setNumericMode(false);
    cKeys keys(collator);

    // A directory row out of range reads as empty.
    auto directory = [&](int index) {
        return index >= 0 && index < srcDirectories.Count() ? srcDirectories.Strings(index) : QString();
    };
    std::vector<int> directoryKeys(size_t(srcDirectories.Count()) + 1);
    for (int i = 0; i < srcDirectories.Count(); ++i)
        directoryKeys[size_t(i)] = keys.Shared(srcDirectories.Strings(i));
    directoryKeys.back() = keys.Shared(QString());
    auto directoryKey = [&](int index) {
        return directoryKeys[size_t(index >= 0 && index < srcDirectories.Count() ? index
                                                                                 : srcDirectories.Count())];
    };

    std::vector<const cCandidate*> items(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i)
        items[size_t(i)] = candidates[i];
    // Key indexes per position, -1 until needed.
    std::vector<int> nameKeys(static_cast<size_t>(count), -1);
    std::vector<int> primaryKeys(static_cast<size_t>(count), -1);
    std::vector<int> position(static_cast<size_t>(count));
    std::iota(position.begin(), position.end(), 0);
    auto nameKey = [&](int i) {
        int& k = nameKeys[size_t(i)];
        if (k < 0)
            k = keys.Add(items[size_t(i)]->Filen + items[size_t(i)]->Ext);
        return k;
    };
    auto primaryKey = [&](int i) {
        int& k = primaryKeys[size_t(i)];
        if (k < 0)
            k = sortMode == smName ? keys.Add(items[size_t(i)]->Filen) : keys.Shared(items[size_t(i)]->Ext);
        return k;
    };

    auto compare = [&](int x, int y) {
        const cCandidate& a = *items[size_t(x)];
        const cCandidate& b = *items[size_t(y)];
        auto byDirectory = [&] {
            return a.Index == b.Index ? 0 : keys.Compare(directoryKey(a.Index), directoryKey(b.Index));
        };
        int result = 0;
        switch (sortMode) {
        case smPath:
            result = byDirectory();
            break;
        case smName:
        case smType:
            result = keys.Compare(primaryKey(x), primaryKey(y));
            break;
        case smSize:
            result = -CompareValues(a.Size, b.Size);
            break;
        case smStamp:
            result = -CompareValues(a.Stamp, b.Stamp);
            break;
        case smCategory:
            result = CompareValues(int(a.Category()), int(b.Category()));
            break;
        }
        if (result == 0)
            result = keys.Compare(nameKey(x), nameKey(y));
        if (result == 0 && sortMode != smPath)
            result = byDirectory();
        // Ties left by the locale's order (case twins, characters without weight) by character codes.
        if (result == 0)
            result = Sign(QString::compare(a.Filen + a.Ext, b.Filen + b.Ext, Qt::CaseSensitive));
        if (result == 0 && a.Index != b.Index) {
            result = Sign(QString::compare(directory(a.Index), directory(b.Index), Qt::CaseSensitive));
            if (result == 0)
                result = a.Index < b.Index ? -1 : 1;
        }
        return reverseOrder ? -result : result;
    };
    std::stable_sort(position.begin(), position.end(), [&](int x, int y) { return compare(x, y) < 0; });

    // Taken from the back, so that each extraction is cheap, then added in the new order.
    std::vector<std::unique_ptr<cCandidate>> owned(static_cast<size_t>(count));
    for (int i = count - 1; i >= 0; --i)
        owned[size_t(i)] = candidates.Extract(i);
    for (int i : position)
        candidates.Add(std::move(owned[size_t(i)]));
}
