/*
 * Computes the reorderings for moving the selected entries of a list up, down or to a drop target,
 * each returned as the old indexes in their new order. Each routine copies the flags into working
 * entries or index blocks, rearranges those and reads the old indexes back out; moving down reuses
 * moving up on the mirrored list.
 */
#include "model/ListMove.h"

#include <algorithm>
#include <numeric>

namespace {
// Pairs an entry's old index with whether it still has to move; the wrap and swap steps clear the
// flag once the entry has moved.
struct cEntry
{
    int Index;
    bool Selected;
};

std::vector<cEntry> Entries(const std::vector<bool>& selected)
{
    std::vector<cEntry> entries;
    entries.reserve(selected.size());
    for (std::size_t i = 0; i < selected.size(); ++i)
        entries.push_back({int(i), bool(selected[i])});
    return entries;
}

std::vector<int> Indexes(const std::vector<cEntry>& entries)
{
    std::vector<int> order;
    order.reserve(entries.size());
    for (const cEntry& e : entries)
        order.push_back(e.Index);
    return order;
}

std::vector<int> Identity(std::size_t n)
{
    std::vector<int> order(n);
    std::iota(order.begin(), order.end(), 0);
    return order;
}
} // namespace

std::vector<int> MoveUpOrder(const std::vector<bool>& selected)
{
    const std::size_t n = selected.size();
    // With every entry selected the wrap-around would never end; the order stays as it is.
    if (n < 2 || std::all_of(selected.begin(), selected.end(), [](bool s) { return s; }))
        return Identity(n);
    std::vector<cEntry> entries = Entries(selected);
    // Wrapped entries are unselected here, so that they do not move again.
    while (entries.front().Selected) {
        cEntry first = entries.front();
        first.Selected = false;
        entries.erase(entries.begin());
        entries.push_back(first);
    }
    // Each selected entry swaps with its upper neighbour, so a run of selected entries moves up
    // together while the unselected entry above it is carried down past the run: {T,F,T,F} wraps
    // to 1,2,3,0 and then gives 2,1,3,0.
    for (std::size_t i = 1; i < n; ++i)
        if (entries[i].Selected) {
            entries[i].Selected = false;
            std::swap(entries[i - 1], entries[i]);
        }
    return Indexes(entries);
}

std::vector<int> MoveDownOrder(const std::vector<bool>& selected)
{
    const std::vector<bool> reversed(selected.rbegin(), selected.rend());
    std::vector<int> order = MoveUpOrder(reversed);
    std::reverse(order.begin(), order.end());
    // Mirroring back maps index i of the reversed list to last - i.
    const int last = int(selected.size()) - 1;
    for (int& index : order)
        index = last - index;
    return order;
}

std::vector<int> DropOrder(const std::vector<bool>& marked, int target)
{
    const int n = int(marked.size());
    if (n == 0)
        return {};
    if (target < 0 || target >= n)
        target = n - 1;
    std::vector<int> above;
    std::vector<int> below;
    std::vector<int> block;
    for (int i = 0; i < n; ++i)
        if (marked[std::size_t(i)]) {
            block.push_back(i);
            if (i < target)
                above.push_back(i);
            else if (i > target)
                below.push_back(i);
        }
    std::vector<int> order;
    order.reserve(std::size_t(n));
    if (marked[std::size_t(target)]) {
        // The target belongs to the block: the block takes the target's place among the others.
        for (int i = 0; i < n; ++i) {
            if (i == target)
                order.insert(order.end(), block.begin(), block.end());
            else if (!marked[std::size_t(i)])
                order.push_back(i);
        }
        return order;
    }
    // The target is unmarked here: {T,F,F,T,F} dropped on 2 gives 1,2,0,3,4, and with nothing
    // marked above the target the block goes before it, so {F,T} dropped on 0 gives 1,0.
    for (int i = 0; i < n; ++i) {
        if (marked[std::size_t(i)])
            continue;
        if (i != target) {
            order.push_back(i);
            continue;
        }
        if (above.empty()) {
            order.insert(order.end(), below.begin(), below.end());
            order.push_back(i);
        } else {
            order.push_back(i);
            order.insert(order.end(), above.begin(), above.end());
            order.insert(order.end(), below.begin(), below.end());
        }
    }
    return order;
}
