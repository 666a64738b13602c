#pragma once

class QApplication;
class QWidget;

// Accessible names, so that screen readers and keyboard users can tell every control apart. A control
// without a name of its own is named after what the user sees with it:
// - a button or a label that shows only a picture (or a caption without any letter): its hint;
// - an input field (edit, number, combo box, list, tree, slider): the label or check box just before it
//   in its row (unless a label names it as its buddy), else the label just above it (or above the row
//   it begins), else its hint.
// Names given explicitly are kept, and so are the names that a button's or a check box's caption gives.

// Names the controls of a window (and the window's own descendants) that have none.
void NameControls(QWidget* window);

// Names the controls of every window when the window is shown, and lets a combo box be read by its
// name (given, or its label's) rather than by the entry it shows.
void InstallControlNaming(QApplication& application);
