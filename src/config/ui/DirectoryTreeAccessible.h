#pragma once

class QModelIndex;
class TSelectableDirectoryTree;

// Screen readers read each directory of a selectable tree as a check box: ticked, partly ticked (some
// directories below it) or not. Called by the tree once it is built.
void UseMarkTreeAccessibility(TSelectableDirectoryTree* tree);

// Tells screen readers that the mark of a directory changed.
void TellMarkChanged(TSelectableDirectoryTree* tree, const QModelIndex& index);
