#pragma once

#include <QList>
#include <QString>

#include <initializer_list>

class QCheckBox;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QWidget;

// Buttons as every dialog of the program builds them: the object name is the control's name.

// A button that does not take the default role when it gets the focus unless AutoDefault.
QPushButton* MakeButton(QWidget* parent, const char* name, const QString& caption, bool autoDefault = false);

// A check box with its name, caption and state.
QCheckBox* MakeCheck(QWidget* parent, const char* name, const QString& caption, bool checked);
// A label that gives the keyboard to Buddy.
QLabel* MakeBuddyLabel(QWidget* parent, const QString& caption, QWidget* buddy);
// The keyboard's Tab goes through the controls in this order.
void ChainTabOrder(std::initializer_list<QWidget*> controls);
// The controls of a container that Tab can reach, in the order its layouts show them: each layout's
// items in turn (a grid's row by row), a control that holds a layout of its own (a group box) before
// the controls in it, and the controls of a page that scrolls in their place.
QList<QWidget*> ControlsInLayoutOrder(QWidget* container);
// Tab goes through a container's controls in that order, whatever order they were made in.
void ChainTabOrderByLayout(QWidget* container);

// The OKBtn, CancelBtn and HelpBtn of a dialog, at the right of their row; OK is the default.
struct cOkCancelHelp
{
    QPushButton* OKBtn;
    QPushButton* CancelBtn;
    QPushButton* HelpBtn;
    QHBoxLayout* Row;
};
cOkCancelHelp MakeOkCancelHelp(QWidget* parent, bool autoDefault = false);
