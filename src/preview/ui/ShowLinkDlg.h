#pragma once

#include <QDialog>

class cCandidate;
class QLabel;
class QPushButton;

// "File Type": the type of a candidate's file and the application that opens it. With InfoOnly (the
// source dialog's "Identify file type") it only informs and has an OK button; otherwise it asks whether
// files of this name or type are to be excluded (AllBtn "Yes, as type", YesBtn, NoBtn).
class TShowLinkDlg : public QDialog
{
    Q_OBJECT
public:
    explicit TShowLinkDlg(QWidget* parent = nullptr);

    // Set by the caller before the window shows.
    const cCandidate* pc = nullptr;
    bool InfoOnly = false;

    QLabel* Image;
    QLabel* Info1Lbl;
    QLabel* FriendlyNameLbl; // bold
    QLabel* Info2Lbl;
    QLabel* ApplicationLbl; // bold
    QLabel* QuestionLbl;
    QPushButton* AllBtn;
    QPushButton* YesBtn;
    QPushButton* NoBtn;
    QPushButton* OKBtn;
    QPushButton* OpenBtn;

    // The file looked at: the candidate's source path when its source side exists, else its
    // destination path.
    QString FileName() const;
    // Fills the labels for pc and arranges the buttons for InfoOnly (done as the window shows).
    void FormShow();
    void OpenBtnClick();

protected:
    void showEvent(QShowEvent* event) override;

private:
    bool Shown = false;
};
