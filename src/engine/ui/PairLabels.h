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

    // Shows a pair. Folders and names are shortened in their middle to the labels' widths, with the
    // full text as their tool tip; only while the labels can be seen and only when their text or width
    // changed (SetFittedText), so a run can call it for every file.
    void ShowPair(const cPairTexts& pair);

protected:
    // Creates the labels on the window, in their places for a client area of the full width.
    void MakePairLabels(QWidget* window);
    // Places the labels for a client area Width wide (a window cut to a narrow screen): folders span
    // it, size, date and time keep their widths at its right edge, and the name takes the rest.
    void PlacePairLabels(int width);
};
