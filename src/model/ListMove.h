#pragma once

#include <vector>

// Moving the selected entries of a multi-selection list. Each routine takes which entries are marked
// (selected, and for a drop the focused one too) and returns the new order as the old indexes of the
// entries, so that the caller can move the entries with their data and select them again.

// Move up: selected entries at the top wrap around to the end, keeping their order; then every other
// selected entry, from the top down, moves one place up. With every entry selected nothing moves.
std::vector<int> MoveUpOrder(const std::vector<bool>& selected);
// The mirror image: selected entries at the end wrap to the top; the others move one place down.
std::vector<int> MoveDownOrder(const std::vector<bool>& selected);

// A drop of the marked entries on entry Target (past the end or negative: the last entry). The marked
// entries come together in their former order: those from above the target end up after it, those
// from below before it (after the ones from above when both are there). A drop on one of the marked
// entries puts the block at that entry's place.
std::vector<int> DropOrder(const std::vector<bool>& marked, int target);
