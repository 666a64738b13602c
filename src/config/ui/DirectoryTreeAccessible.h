#pragma once

class QModelIndex;
class TSelectableDirectoryTree;

// Screen readers read each directory of a selectable tree as a check box: ticked, partly ticked (some
// directories below it) or not. Installed once, before the first tree is asked for.
void InstallMarkTreeAccessibility();

// Tells screen readers that the mark of a directory changed.
void TellMarkChanged(TSelectableDirectoryTree* tree, const QModelIndex& index);
