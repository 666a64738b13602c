#pragma once

#include <QDialog>

#include <functional>

class QAction;
class QLabel;
class QPushButton;

// After a single pair was renamed and turned out identical: asks whether to take it out of the preview
// (TListRemoveDlg) or, when only its properties differ, whether to transfer the properties only
// (TListUncopyDlg). The two compare buttons run the list's comparisons on the new pair.
class TListAskDlg : public QDialog
{
    Q_OBJECT
public:
    // compareInternally/compareExternally: the list's items, whose caption and state the buttons take.
    TListAskDlg(QWidget* parent, const QString& situation, const QString& question, QAction* compareInternally,
                QAction* compareExternally);

    QLabel *PictureImg, *SituationLbl, *HintLbl, *QuestionLbl;
    QPushButton *Compare1Btn, *Compare2Btn, *YesBtn, *NoBtn;
    // What the compare buttons run.
    std::function<void()> OnCompareInternally, OnCompareExternally;

    void Compare1BtnClick();
    void Compare2BtnClick();
};

class TListRemoveDlg : public TListAskDlg
{
public:
    TListRemoveDlg(QWidget* parent, QAction* compareInternally, QAction* compareExternally);
};

class TListUncopyDlg : public TListAskDlg
{
public:
    TListUncopyDlg(QWidget* parent, QAction* compareInternally, QAction* compareExternally);
};
