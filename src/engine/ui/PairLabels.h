#pragma once

#include "model/Ui.h"

class QLabel;
class QWidget;

// The labels of a file pair that the progress window and the interruption dialog share: the From row at
// the top, the To row below it, each with folder, name (bold), size, date and time.
class cPairLabels
{
public:
    QLabel* FromDirLbl = nullptr;
    QLabel* FromFileLbl = nullptr;
    QLabel* FromSizeLbl = nullptr;
    QLabel* FromDateLbl = nullptr;
    QLabel* FromTimeLbl = nullptr;
    QLabel* ToDirLbl = nullptr;
    QLabel* ToFileLbl = nullptr;
    QLabel* ToSizeLbl = nullptr;
    QLabel* ToDateLbl = nullptr;
    QLabel* ToTimeLbl = nullptr;

    // Shows a pair; folders and names are shortened to the labels' widths. Lazily, they are shortened
    // only while the labels can be seen and only when their text or width changed (SetFittedText).
    void ShowPair(const cPairTexts& pair, bool lazily = false);

protected:
    // Creates the labels on the window, in their places.
    void MakePairLabels(QWidget* window);
};
