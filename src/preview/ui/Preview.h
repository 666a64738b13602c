#pragma once

#include "model/Global.h"
#include "model/HelpTopics.h"

#include <QDialog>
#include <QFont>

#include <array>

class QButtonGroup;
class QCheckBox;
class QColorDialog;
class QFontDialog;
class QFrame;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QToolButton;

// The preview settings of the open profile (Parameters.Preview): folders open or closed, one-line or
// two-line files, the filters at the start of a run, the colours, "Always show paths" and the list's
// font. OK copies everything back and marks the profile changed; Cancel changes nothing.
class TPreviewDlg : public QDialog
{
    Q_OBJECT
public:
    explicit TPreviewDlg(QWidget* parent = nullptr);

    // One row of ColorsGrp.
    struct cColorRow
    {
        QLabel* Lbl = nullptr;
        QRadioButton* SystemRdo = nullptr;
        QRadioButton* CustomRdo = nullptr;
        QFrame* CustomPnl = nullptr;
        QToolButton* Btn = nullptr;
        qint32 Color = 0; // the panel's colour as stored ($00BBGGRR, or a system colour)
    };
    static constexpr int ColorRowCount = 6; // Block 1, Block 2, Forward, Skip, Delete, Backward

    QGroupBox *FoldersGrp, *FilesGrp, *FiltersGrp, *ColorsGrp;
    QRadioButton *OpenRdo, *ClosedRdo, *OneLineRdo, *TwoLineRdo;
    QCheckBox *DoubleModificationsChk, *SizeDifferencesChk, *DifferentPropertiesChk, *PathTooLongChk;
    QCheckBox *ForwardChk, *SkipChk, *DeleteChk, *BackwardChk, *ForcePathsChk;
    std::array<cColorRow, ColorRowCount> ColorRows;
    QWidget* PaintBox = nullptr;
    QPushButton *FontBtn, *OKBtn, *CancelBtn, *HelpBtn;
    QColorDialog* ColorDlg;
    QFontDialog* FontDlg;
    QString MyHelpContext = htPreview;

    // The colour a row shows now: its system colour with "System" checked, else its panel's colour.
    QColor ShownColor(int row) const;
    // The sample's font.
    QFont SampleFont() const { return Font; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void KeepButtonsInSight();
    void CreateControls();
    void CreateColorRow(int row, const char* name, const QString& caption, int y);
    void ToControls();
    void FromControls();
    void ChooseColor(int row);
    void ChooseFont();
    void SetPanel(int row);
    void PaintSample();

    QFont Font;
    bool FontChosen = false;
};
