#pragma once

#include <QString>

class QHBoxLayout;
class QPushButton;
class QWidget;

// Buttons as every dialog of the program builds them: the object name is the control's name.

// A button that does not take the default role when it gets the focus unless AutoDefault.
QPushButton* MakeButton(QWidget* parent, const char* name, const QString& caption, bool autoDefault = false);

// The OKBtn, CancelBtn and HelpBtn of a dialog, at the right of their row; OK is the default.
struct cOkCancelHelp
{
    QPushButton* OKBtn;
    QPushButton* CancelBtn;
    QPushButton* HelpBtn;
    QHBoxLayout* Row;
};
cOkCancelHelp MakeOkCancelHelp(QWidget* parent, bool autoDefault = false);
