#pragma once

#include <QString>
#include <QStringList>

#include <cstdint>
#include <stdexcept>
#include <vector>

// Text comparison as the user's locale orders texts (-1, 0, 1); case is ignored unless asked for.
// This is the order of every sorted list and of the candidate list.
int LocaleCompare(const QString& a, const QString& b, bool caseSensitive = false);

enum class cDuplicates : std::uint8_t { dupIgnore, dupAccept, dupError };

// Raised by a sorted list that refuses duplicates, by inserting into a sorted list, and by an index
// out of range.
class EStringListError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// The string list behind every list of the settings model (directories, masks, commands, schedule and
// batch entries) and the line buffer of the profile reader. Each entry carries a text and an integer
// object (a batch entry's continue condition, a schedule value).
//
// Sorted lists keep their order on every Add; with dupIgnore an entry that is already there changes
// nothing. Texts that the locale finds equal although they differ (characters without weight) are
// kept apart in such lists and ordered by their character codes, so that neither is dropped.
class TMyStringList
{
public:
    TMyStringList() = default;
    TMyStringList(bool sorted, cDuplicates duplicates, bool caseSensitive = false);

    // --- settings -------------------------------------------------------------------------------
    bool Sorted() const { return FSorted; }
    void SetSorted(bool sorted);
    cDuplicates Duplicates() const { return FDuplicates; }
    void SetDuplicates(cDuplicates d) { FDuplicates = d; }
    bool CaseSensitive() const { return FCaseSensitive; }
    void SetCaseSensitive(bool cs);

    // --- contents -------------------------------------------------------------------------------
    int Count() const { return static_cast<int>(Items.size()); }
    bool IsEmpty() const { return Items.empty(); }
    const QString& operator[](int index) const { return At(index).Text; }
    const QString& Strings(int index) const { return At(index).Text; }
    void SetString(int index, const QString& s);
    qint64 Objects(int index) const { return At(index).Object; }
    void SetObject(int index, qint64 object) { At(index).Object = object; }

    // Adds a text (at its sorted place in a sorted list). Returns its index; in a sorted list that
    // ignores duplicates, the index of the entry already there.
    int Add(const QString& s) { return AddObject(s, 0); }
    int AddObject(const QString& s, qint64 object);
    // Inserts at a position; not allowed in a sorted list.
    void Insert(int index, const QString& s, qint64 object = 0);
    void Delete(int index);
    void Clear() { Items.clear(); }
    // Room for this many entries, made once.
    void Reserve(int count) { Items.reserve(static_cast<size_t>(count > 0 ? count : 0)); }
    void Exchange(int a, int b);
    void Move(int from, int to);
    void Assign(const TMyStringList& other);
    // Adds every entry of another list (through Add, so sorting and duplicates apply).
    void AddStrings(const TMyStringList& other);
    void AddStrings(const QStringList& other);

    // Index of a text (the list's comparison decides equality), -1 when absent.
    int IndexOf(const QString& s) const;
    // Sorted lists: binary search; returns whether found and sets index to the match or the insert point.
    bool Find(const QString& s, int& index) const;
    void Sort();

    // The entries joined by CR LF, each followed by one (empty for an empty list).
    QString Text() const;
    // Replaces the entries by the lines of a text (CR LF, LF or CR between lines).
    void SetText(const QString& text);
    QStringList ToStringList() const;

    // The list's comparison of two texts.
    int CompareStrings(const QString& s1, const QString& s2) const;

    bool operator==(const TMyStringList& other) const;

private:
    struct Item
    {
        QString Text;
        qint64 Object = 0;
    };
    Item& At(int index);
    const Item& At(int index) const;

    std::vector<Item> Items;
    bool FSorted = false;
    cDuplicates FDuplicates = cDuplicates::dupIgnore;
    bool FCaseSensitive = false;
};
