#pragma once

#include <vector>

class QListWidget;

// The list commands Move up, Move down and a drop within the list, on a multi-selection list widget.
// The entries move with their data; afterwards the same entries are selected, the entry that had the
// focus has it again and the list is the active control. Which entries moved is kept here, beside the
// list, never in the entries' data.

void MoveSelectedUp(QListWidget* list);
void MoveSelectedDown(QListWidget* list);
// A drop of the selected entries (and the focused one) on row Target; a row past the end or -1 (below
// the last entry) counts as the last entry.
void DropSelected(QListWidget* list, int target);

// Puts the entries in the given order (old row indexes) and restores selection and focus.
void ReorderList(QListWidget* list, const std::vector<int>& order);
