#pragma once

#include <algorithm>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

// A list that owns its items: the run's candidates and folder rows, the snapshot lists, the source
// change watchers. Deleting an item from the list frees it; Clear frees the items from the last to the
// first. Items are handed out as plain pointers, which stay valid until the item is deleted (sorting
// moves only the pointers).
template <class T> class cEraseList
{
public:
    cEraseList() = default;
    cEraseList(const cEraseList&) = delete;
    cEraseList& operator=(const cEraseList&) = delete;
    ~cEraseList() { Clear(); }

    int Count() const { return static_cast<int>(FItems.size()); }
    bool IsEmpty() const { return FItems.empty(); }

    T* Items(int index) const { return At(index).get(); }
    T* operator[](int index) const { return At(index).get(); }
    T* First() const { return Items(0); }
    T* Last() const { return Items(Count() - 1); }

    // Adds an item at the end and returns its index.
    int Add(std::unique_ptr<T> item)
    {
        FItems.push_back(std::move(item));
        return Count() - 1;
    }
    void Insert(int index, std::unique_ptr<T> item)
    {
        if (index < 0 || index > Count())
            throw std::out_of_range("List index out of bounds (" + std::to_string(index) + ")");
        FItems.insert(FItems.begin() + index, std::move(item));
    }

    // Frees the item at index and removes it from the list.
    void Delete(int index)
    {
        At(index);
        FItems.erase(FItems.begin() + index);
    }
    // Frees the given item when it is in the list; returns its former index or -1.
    int Remove(const T* item)
    {
        const int index = IndexOf(item);
        if (index >= 0)
            Delete(index);
        return index;
    }
    // Removes the item at index from the list without freeing it: the caller owns it.
    std::unique_ptr<T> Extract(int index)
    {
        std::unique_ptr<T> item = std::move(At(index));
        FItems.erase(FItems.begin() + index);
        return item;
    }
    // Frees every item, the last first, and empties the list.
    // Frees and removes every item for which pred is true; the others keep their order.
    template <class Pred> int RemoveIf(const Pred& pred)
    {
        const auto from = std::remove_if(FItems.begin(), FItems.end(), [&](const std::unique_ptr<T>& item) {
            return pred(item.get());
        });
        const int removed = static_cast<int>(FItems.end() - from);
        FItems.erase(from, FItems.end());
        return removed;
    }
    void Clear()
    {
        while (!FItems.empty())
            FItems.pop_back();
    }

    int IndexOf(const T* item) const
    {
        for (int i = 0; i < Count(); ++i) {
            if (FItems[static_cast<size_t>(i)].get() == item)
                return i;
        }
        return -1;
    }
    void Exchange(int a, int b) { std::swap(At(a), At(b)); }

    // Sorts by a comparison compare(const T&, const T&) -> int (negative: the first comes first).
    // Items that compare equal keep their order.
    template <class Compare> void Sort(const Compare& compare)
    {
        std::stable_sort(FItems.begin(), FItems.end(),
                         [&compare](const std::unique_ptr<T>& a, const std::unique_ptr<T>& b) {
                             return compare(*a, *b) < 0;
                         });
    }

    int Capacity() const { return static_cast<int>(FItems.capacity()); }
    void SetCapacity(int capacity) { FItems.reserve(static_cast<size_t>(std::max(capacity, 0))); }
    // Gives back memory reserved beyond the count.
    void TrimCapacity() { FItems.shrink_to_fit(); }

    auto begin() const { return FItems.begin(); }
    auto end() const { return FItems.end(); }

private:
    std::unique_ptr<T>& At(int index)
    {
        if (index < 0 || index >= Count())
            throw std::out_of_range("List index out of bounds (" + std::to_string(index) + ")");
        return FItems[static_cast<size_t>(index)];
    }
    const std::unique_ptr<T>& At(int index) const
    {
        if (index < 0 || index >= Count())
            throw std::out_of_range("List index out of bounds (" + std::to_string(index) + ")");
        return FItems[static_cast<size_t>(index)];
    }

    std::vector<std::unique_ptr<T>> FItems;
};
