/*
 * Provides a list of text-and-integer entries held in a vector, with optional sorted order and a
 * duplicate policy. Sorted lists keep their order because AddObject places each text at the point
 * Find's binary search returns, and Find, Sort and IndexOf all order texts through CompareStrings.
 * CompareStrings uses a per-thread locale collator and, in sorted lists that ignore duplicates,
 * breaks locale ties by character codes. Changing the sorted or case setting re-sorts, and every
 * index access goes through At, which throws EStringListError when out of range.
 */
#include "model/MyStringList.h"

#include <QCollator>
#include <QLocale>

#include <algorithm>

namespace {
// Collators are costly to make; one per thread and case mode, renewed when the default locale changes.
QCollator& Collator(bool caseSensitive)
{
    // Index 0 holds the case-insensitive collator and index 1 the case-sensitive one; the default
    // locale is compared on every call.
    thread_local QCollator collators[2];
    thread_local QLocale locales[2];
    thread_local bool made[2] = {false, false};
    const int i = caseSensitive ? 1 : 0;
    const QLocale current;
    if (!made[i] || locales[i] != current) {
        collators[i] = QCollator(current);
        collators[i].setCaseSensitivity(caseSensitive ? Qt::CaseSensitive : Qt::CaseInsensitive);
        // With numeric mode off, digits compare as characters, so "file10" sorts before "file2".
        collators[i].setNumericMode(false);
        locales[i] = current;
        made[i] = true;
    }
    return collators[i];
}

int Sign(int v)
{
    // Maps the collator's result of any size to -1, 0 or 1.
    return (v > 0) - (v < 0);
}
} // namespace

int LocaleCompare(const QString& a, const QString& b, bool caseSensitive)
{
    return Sign(Collator(caseSensitive).compare(a, b));
}

TMyStringList::TMyStringList(bool sorted, cDuplicates duplicates, bool caseSensitive)
    : FSorted(sorted), FDuplicates(duplicates), FCaseSensitive(caseSensitive)
{
    if (FSorted)
        Sort();
}

void TMyStringList::SetSorted(bool sorted)
{
    if (sorted && !FSorted) {
        // FSorted is set before Sort because Sort's duplicate removal and CompareStrings' tie
        // break both read it; turning sorting off keeps the current order.
        FSorted = true;
        Sort();
    }
    FSorted = sorted;
}

void TMyStringList::SetCaseSensitive(bool cs)
{
    if (cs == FCaseSensitive)
        return;
    FCaseSensitive = cs;
    // A sorted list that ignores duplicates and turns case-insensitive merges "Abc" and "abc",
    // keeping whichever sorts first.
    if (FSorted)
        Sort();
}

TMyStringList::Item& TMyStringList::At(int index)
{
    if (index < 0 || index >= Count())
        throw EStringListError("List index out of bounds (" + std::to_string(index) + ")");
    return Items[static_cast<size_t>(index)];
}

const TMyStringList::Item& TMyStringList::At(int index) const
{
    if (index < 0 || index >= Count())
        throw EStringListError("List index out of bounds (" + std::to_string(index) + ")");
    return Items[static_cast<size_t>(index)];
}

int TMyStringList::CompareStrings(const QString& s1, const QString& s2) const
{
    const int r = LocaleCompare(s1, s2, FCaseSensitive);
    // Other lists return the locale's verdict as it is, so an unsorted IndexOf also matches texts
    // the locale finds equal.
    if (r != 0 || !FSorted || FDuplicates != cDuplicates::dupIgnore)
        return r;
    // Texts the locale finds equal but which differ are kept apart by their character codes.
    const QString a = FCaseSensitive ? s1 : s1.toLower();
    const QString b = FCaseSensitive ? s2 : s2.toLower();
    if (a == b)
        return 0;
    const int n = static_cast<int>(std::min(a.size(), b.size()));
    for (int i = 0; i < n; ++i) {
        if (a[i] != b[i])
            return Sign(static_cast<int>(a[i].unicode()) - static_cast<int>(b[i].unicode()));
    }
    // A prefix sorts first: "ab" before "abc".
    return Sign(static_cast<int>(a.size() - b.size()));
}

bool TMyStringList::Find(const QString& s, int& index) const
{
    int lo = 0;
    int hi = Count() - 1;
    bool found = false;
    while (lo <= hi) {
        const int mid = (lo + hi) / 2;
        const int c = CompareStrings(Items[static_cast<size_t>(mid)].Text, s);
        if (c < 0) {
            lo = mid + 1;
        } else {
            hi = mid - 1;
            if (c == 0) {
                found = true;
                // Without dupAccept the match ends the loop, since lo = mid now exceeds hi. With
                // dupAccept the search goes on leftwards, so in ["a","b","b","c"] a search for "b"
                // returns index 1, the first equal entry. When nothing matches, lo is the
                // insertion point.
                if (FDuplicates != cDuplicates::dupAccept)
                    lo = mid;
            }
        }
    }
    index = lo;
    return found;
}

int TMyStringList::IndexOf(const QString& s) const
{
    if (FSorted) {
        int index = -1;
        return Find(s, index) ? index : -1;
    }
    for (int i = 0; i < Count(); ++i) {
        if (CompareStrings(Items[static_cast<size_t>(i)].Text, s) == 0)
            return i;
    }
    return -1;
}

int TMyStringList::AddObject(const QString& s, qint64 object)
{
    int index = Count();
    if (FSorted) {
        // With dupAccept a new duplicate goes before the existing equal entries, at the index Find
        // returned.
        if (Find(s, index)) {
            if (FDuplicates == cDuplicates::dupIgnore)
                return index;
            if (FDuplicates == cDuplicates::dupError)
                throw EStringListError("String list does not allow duplicates");
        }
    }
    Items.insert(Items.begin() + index, Item{s, object});
    return index;
}

void TMyStringList::Insert(int index, const QString& s, qint64 object)
{
    if (FSorted)
        throw EStringListError("Operation not allowed on sorted list");
    if (index < 0 || index > Count())
        throw EStringListError("List index out of bounds (" + std::to_string(index) + ")");
    Items.insert(Items.begin() + index, Item{s, object});
}

void TMyStringList::SetString(int index, const QString& s)
{
    if (FSorted)
        throw EStringListError("Operation not allowed on sorted list");
    At(index).Text = s;
}

void TMyStringList::Delete(int index)
{
    // Called only for its range check, so a bad index throws before erase.
    At(index);
    Items.erase(Items.begin() + index);
}

void TMyStringList::Exchange(int a, int b)
{
    std::swap(At(a), At(b));
}

void TMyStringList::Move(int from, int to)
{
    if (from == to)
        return;
    Item item = At(from);
    // Checks the destination against the current count; to == Count() is rejected.
    At(to);
    Items.erase(Items.begin() + from);
    Items.insert(Items.begin() + to, std::move(item));
}

void TMyStringList::Assign(const TMyStringList& other)
{
    if (this == &other)
        return;
    Items = other.Items;
    FSorted = other.FSorted;
    FDuplicates = other.FDuplicates;
    FCaseSensitive = other.FCaseSensitive;
}

void TMyStringList::AddStrings(const TMyStringList& other)
{
    // Each entry passes through this list's own rules; with dupError, entries added before the
    // throw stay.
    for (const Item& item : other.Items)
        AddObject(item.Text, item.Object);
}

void TMyStringList::AddStrings(const QStringList& other)
{
    for (const QString& s : other)
        Add(s);
}

void TMyStringList::Sort()
{
    std::stable_sort(Items.begin(), Items.end(),
                     [this](const Item& a, const Item& b) { return CompareStrings(a.Text, b.Text) < 0; });
    // The stable sort puts equal texts together, and unique keeps the first of each run; the
    // objects of dropped entries are lost.
    if (FSorted && FDuplicates == cDuplicates::dupIgnore) {
        auto last = std::unique(Items.begin(), Items.end(), [this](const Item& a, const Item& b) {
            return CompareStrings(a.Text, b.Text) == 0;
        });
        Items.erase(last, Items.end());
    }
}

QString TMyStringList::Text() const
{
    QString result;
    for (const Item& item : Items) {
        result += item.Text;
        // A one-entry list "a" gives "a\r\n".
        result += QStringLiteral("\r\n");
    }
    return result;
}

void TMyStringList::SetText(const QString& text)
{
    Clear();
    int start = 0;
    const int n = static_cast<int>(text.size());
    // CR LF counts as one break, so "a\r\n\r\nb" gives "a", "", "b", and a final break adds no
    // empty line. Lines go through Add, so a sorted list reorders and may drop them.
    while (start < n) {
        int end = start;
        while (end < n && text[end] != '\r' && text[end] != '\n')
            ++end;
        Add(text.mid(start, end - start));
        if (end < n && text[end] == '\r')
            ++end;
        if (end < n && text[end] == '\n')
            ++end;
        start = end;
    }
}

QStringList TMyStringList::ToStringList() const
{
    QStringList result;
    result.reserve(Count());
    for (const Item& item : Items)
        result.append(item.Text);
    return result;
}

bool TMyStringList::operator==(const TMyStringList& other) const
{
    if (Items.size() != other.Items.size())
        return false;
    for (size_t i = 0; i < Items.size(); ++i) {
        // Compares texts exactly and objects, ignoring the sorted, duplicate and case settings.
        if (Items[i].Text != other.Items[i].Text || Items[i].Object != other.Items[i].Object)
            return false;
    }
    return true;
}
