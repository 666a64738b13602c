#pragma once

class QWidget;

// Tab enters a group of radio buttons at its checked button and leaves the group with the next Tab, as
// the arrow keys move within it: while one button of the group is checked, the others take the focus
// only by a click or an arrow key. A group with no button checked is entered at its first button.
// Groups are the exclusive button groups and, for buttons without one, the auto-exclusive buttons of
// one parent.
void EnterRadioGroupsAtChecked(QWidget* window);
