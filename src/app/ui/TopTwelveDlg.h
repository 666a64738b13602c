#pragma once

#include "model/ui/DialogFrame.h"
#include "model/ui/VariableMenu.h"

#include <QColor>

#include <array>

class QLabel;
class QLineEdit;
class QMenu;

// "Top 12": the twelve files the function keys F1 to F12 open and run, with their descriptions. The
// dialog changes the program's Top 12 only at OK; the open file is never marked changed by it.
class TTopTwelveDlg : public TDialogFrame
{
    Q_OBJECT
public:
    explicit TTopTwelveDlg(QWidget* parent = nullptr);
    ~TTopTwelveDlg() override;

    // Row n (1 to 12) at index n; index 0 is unused.
    std::array<QLineEdit*, 13> DescriptionEdts{};
    std::array<QLineEdit*, 13> FileEdts{};
    QPushButton* BrowseBtn;
    QPushButton* CurrentBtn;
    QPushButton* TestBtn;
    QPushButton* SwapBtn;
    QMenu* FilePop;

    // The row whose description or file field last had the focus; -1 while none has.
    int LastIndex = -1;

    void DescriptionEdtEnter(int row);
    void FileEdtEnter(int row);
    void FileEdtChange();
    void BrowseBtnClick();
    void CurrentBtnClick();
    void TestBtnClick();
    void SwapBtnClick();

    void done(int result) override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    // Puts a file into the field of row LastIndex, with a description when the row has none.
    void TakeFile(const QString& fileName);
    void FocusFileField();
    cRememberedEdit Edit;
};

// The Top 12 dialog while it is open, for the swap dialog; null otherwise.
extern TTopTwelveDlg* TopTwelveDlg;

// "Swap": exchanges two rows of the Top 12 dialog when the user presses their two function keys.
class TTopTwelveSwapDlg : public QDialog
{
    Q_OBJECT
public:
    explicit TTopTwelveSwapDlg(QWidget* parent = nullptr);

    int Key1 = -1;
    int Key2 = -1;
    // How long the two picked rows stay marked before they change places, in milliseconds.
    static int SwapPauseMs;

    void ResetSwap();
    void done(int result) override;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void MarkRow(int row, bool marked);
    QLabel* InfoLbl;
    QColor Highlight;
    bool Started = false;
};

// Shows the Top 12 dialog; True after OK.
bool OpenTopTwelve(QWidget* parent);
