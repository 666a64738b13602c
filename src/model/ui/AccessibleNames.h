#pragma once

class QApplication;
class QString;
class QWidget;

// Accessible names, so that screen readers and keyboard users can tell every control apart. A control
// without a name of its own is named after what the user sees with it:
// - a button or a label that shows only a picture (or a caption without any letter): its hint;
// - an input field (edit, number, combo box, list, tree, slider): the label or check box just before it
//   in its row (unless a label names it as its buddy), else the label just above it (or above the row
//   it begins), else its hint.
// Names given explicitly are kept, and so are the names that a button's or a check box's caption gives.
// A label that names a control as its buddy takes the control's name where that says more than the
// label's text: screen readers read a control by its label.

// Controls of a row or group that repeats (a sound row per problem, a Before and an After group) are
// named with the row's caption first ("Others: Sound", "Before: Delay"), so that each name says which
// row it belongs to. Prefix applies to the control itself or, for a container, to every control in it.
void SetNamePrefix(QWidget* controlOrContainer, const QString& prefix);

// Names the controls of a window (and the window's own descendants) that have none.
void NameControls(QWidget* window);

// Names the controls of every window when the window is shown, and lets a combo box be read by its
// name (given, or its label's) with the entry it shows as its value, a new entry read as it is chosen;
// a tool button that stays down reads as a radio button of its group or as a check box.
void InstallControlNaming(QApplication& application);

// Passes on to screen readers the changes to a window's controls only once the window has appeared (its
// names, texts and values are read with it then), not each change made while it is built and named.
// Part of InstallControlNaming; the handler installed before it gets what is passed on.
void InstallQuietAccessibility();

// While it lives, changes to the controls of shown windows are not told to screen readers either: for
// a rearrangement behind the control that has the focus, which shows the user nothing new.
class cUntoldChanges
{
public:
    cUntoldChanges();
    ~cUntoldChanges();
    cUntoldChanges(const cUntoldChanges&) = delete;
    cUntoldChanges& operator=(const cUntoldChanges&) = delete;
};
