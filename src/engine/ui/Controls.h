#pragma once

#include <QString>

class QHBoxLayout;
class QLabel;
class QPushButton;
class QRect;
class QWidget;

// Named controls as the dialogs of a run build them: the object name is the control's name, labels
// show plain text only (a file name is never taken for markup).

QLabel* MakeLabel(QWidget* parent, const char* name, const QString& text = {});
// Placed at Geometry with the text aligned as given.
QLabel* MakeLabel(QWidget* parent, const char* name, const QRect& geometry, const QString& text = {},
                  Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter);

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
