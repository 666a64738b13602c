#pragma once

#include <QDialog>

class QCheckBox;
class QLabel;
class QPushButton;

// "Novice?": warns a user with fewer than 10 runs before an advanced configuration dialog opens. When it
// closes with its check box ticked, whatever the answer, the run count becomes 10 so that the warning
// does not come again.
class TNoviceDlg : public QDialog
{
    Q_OBJECT
public:
    explicit TNoviceDlg(QWidget* parent = nullptr);

    QLabel* Line1Lbl;
    QLabel* Line2Lbl;
    QLabel* Line3Lbl;
    QCheckBox* DontShowChk;
    QPushButton* YesBtn;
    QPushButton* NoBtn;

    void done(int result) override;

protected:
    void keyPressEvent(QKeyEvent* event) override;
};

// The number of runs below which the advanced dialogs warn first.
constexpr int NoviceRuns = 10;

// Asks the novice question when the run count is below 10; True when the command may go on.
bool NoviceCheck(QWidget* parent);
