#pragma once

#include "model/ui/DialogFrame.h"

#include <QFont>

class QCheckBox;
class QLabel;
class TNameBox;

// Shows two names one above the other and draws what they have in common black over the red names,
// so that the difference stands out; counts their characters.
class TCompareNamesDlg : public TDialogFrame
{
    Q_OBJECT
public:
    explicit TCompareNamesDlg(QWidget* parent = nullptr);

    QLabel *Type1Lbl, *Type2Lbl, *Count1Lbl, *Count2Lbl, *Count3Lbl, *Count4Lbl;
    QLabel *Name1Lbl, *Name1aLbl, *Name1bLbl, *Name2Lbl, *Name2aLbl, *Name2bLbl;
    QLabel *Arrow1aLbl, *Arrow1bLbl, *Arrow2aLbl, *Arrow2bLbl;
    QCheckBox *RightChk, *CourierChk;
    bool ShowDiff = true;
    // The names' lengths as they are on disk; -1: the length of the text shown.
    int Length1 = -1;
    int Length2 = -1;
    int n3 = 0;
    int n4 = 0;

    // Fills the counts and the common parts; called as the dialog shows.
    void FormShow();
    void ShowArrows();

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void RightChkClick();
    void CourierChkClick();

    TNameBox *Box1, *Box2;
    QString BaseFontName;
    qreal BaseFontSize = 0;
};
