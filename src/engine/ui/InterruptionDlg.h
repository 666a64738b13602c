#pragma once

#include "engine/ui/PairLabels.h"
#include "engine/ui/RunWindow.h"
#include "model/HelpTopics.h"
#include "model/Messages.h"
#include "model/Ui.h"

#include <QDialog>

class QFrame;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QTimer;

// The question after a file failed or the user interrupted: Retry, Next file, Next folder, End, Delete
// (after a confirmation) or Quit; its modal result is the cInterruptionAnswer. Every button stays
// disabled for the first second after it is shown, so that a key meant for another window cannot answer
// it.
class TInterruptionDlg : public QDialog, public cPairLabels
{
    Q_OBJECT
public:
    // Options: the profile name of the titles and the directory program (pShowA, pShowB); ShowTwo: the
    // program option pShowTwo. LockMs: how long the buttons stay disabled after showing.
    TInterruptionDlg(const cMessageOptions& options, bool showTwo, const cWindowPlace& place,
                     QWidget* parent = nullptr, int lockMs = 1000);

    QLabel* Line1Lbl;
    QLabel* Line3Lbl;
    QLabel* Line5Lbl;
    QLabel* HintLbl;
    QFrame* Bevel;
    QTimer* Timer;
    QPushButton* RetryBtn;
    QPushButton* NextFileBtn;
    QPushButton* NextFolderBtn;
    QPushButton* EndBtn;
    QPushButton* DeleteBtn;
    QPushButton* QuitBtn;
    QPushButton* ShowDirectoryBtn;
    QPushButton* HelpBtn;

    cWorkMode WorkMode = wmCopy;
    const QString MyHelpContext = htInterruption;

    // Sets WorkMode and fills the labels (folders and names shortened to the labels' widths once they
    // are shown); the full texts are kept for the delete confirmation and the Directories button.
    void Fill(const cInterruption& interruption);

    // The end of the lock: enables every button and focuses RetryBtn.
    void TimerTimer();
    void DeleteBtnClick();
    void ShowDirectoryBtnClick();

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void reject() override;

private:
    QList<QPushButton*> Buttons() const;
    // The width the buttons need in one row; Reflow puts them in two rows where the window is narrower,
    // gives the hint the lines it needs at that width and sets the window's height to match.
    int OneRowWidth() const;
    void Reflow(int width);
    QString FromPath() const;
    QString ToPath() const;

    cMessageOptions Options;
    bool ShowTwo = true;
    cWindowPlace Place;
    cPairTexts Pair;
    QWidget* ButtonRows;
    QHBoxLayout* FirstRow;
    QHBoxLayout* SecondRow;
};
