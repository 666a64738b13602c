#pragma once

#include "model/ui/DialogFrame.h"

class QLabel;
class QLineEdit;

// Asks for a new file name, showing how long the full paths on each side would become.
class TFileNameInputDlg : public TDialogFrame
{
    Q_OBJECT
public:
    explicit TFileNameInputDlg(QWidget* parent = nullptr);
    // Sets the name with the caret after its first half and nothing selected.
    void SetName(const QString& name);

    QLabel* PromptLbl;
    QLineEdit* InputEdt;
    QLabel *Count1aLbl, *Count1bLbl, *Count2aLbl, *Count2bLbl;
    // Lengths of the source and the destination directory, set before the dialog shows.
    int n1 = 0;
    int n2 = 0;

    void InputEdtChange();
};
