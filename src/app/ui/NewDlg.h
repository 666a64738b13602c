#pragma once

#include <QDialog>

class QPushButton;

// "New File": asks whether the new file is a profile (result Yes) or a batch file (result No);
// Cancel (the focused button) gives Cancel.
class TNewDlg : public QDialog
{
    Q_OBJECT
public:
    explicit TNewDlg(QWidget* parent = nullptr);

    QPushButton* ProfileBtn;
    QPushButton* BatchBtn;
    QPushButton* CancelBtn;

    // The answer: mrYes, mrNo or mrCancel.
    int Answer() const { return FAnswer; }

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    int FAnswer;
};
