/*
 * Tests the preview settings dialog against Parameters.Preview. The dialog must show each stored
 * value, write them all back on OK and mark the profile changed, and leave them untouched on
 * Cancel or Esc. The fixture restores default preview settings and a clean profile before and
 * after each test, because the settings are process-wide. ChangeAll moves many fields off their
 * defaults, and the local operator== compares them field by field, so a round trip through the
 * dialog is checked as one equality.
 */
#include "preview/ui/Preview.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QColorDialog>
#include <QFrame>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>

namespace {
class PreviewDlgTest : public testing::Test
{
protected:
    void SetUp() override
    {
        Parameters.Preview.SetDefaults();
        Parameters.IsDirty = false;
    }
    void TearDown() override
    {
        Parameters.Preview.SetDefaults();
        Parameters.IsDirty = false;
    }
};

// Every field once changed: the dialog shows it and writes it back.
void ChangeAll(cPreviewParameters& pv)
{
    pv.pOpenFolders = !pv.pOpenFolders;
    pv.pOneLineFiles = !pv.pOneLineFiles;
    // Flips each listed boolean through a pointer to member, so one loop covers the filters, the
    // path flag and two default flags.
    for (bool cPreviewParameters::*f :
         {&cPreviewParameters::pDoubleModificationsFilter, &cPreviewParameters::pSizeDifferencesFilter,
          &cPreviewParameters::pDifferentPropertiesFilter, &cPreviewParameters::pPathTooLongFilter,
          &cPreviewParameters::pForwardFilter, &cPreviewParameters::pSkipFilter,
          &cPreviewParameters::pDeleteFilter, &cPreviewParameters::pBackwardFilter,
          &cPreviewParameters::pForcePaths, &cPreviewParameters::pBlock1Default,
          &cPreviewParameters::pSkipDefault})
        pv.*f = !(pv.*f);
    // Colours are stored with red in the low byte: 0x123456 shows as red 0x56, green 0x34, blue
    // 0x12.
    pv.pBlock2Color = 0x123456;
    pv.pDeleteColor = qint32(0xFF000011); // a system colour, kept as it is
}

bool operator==(const cPreviewParameters& a, const cPreviewParameters& b)
{
    return a.pOpenFolders == b.pOpenFolders && a.pOneLineFiles == b.pOneLineFiles &&
           a.pDoubleModificationsFilter == b.pDoubleModificationsFilter &&
           a.pSizeDifferencesFilter == b.pSizeDifferencesFilter &&
           a.pDifferentPropertiesFilter == b.pDifferentPropertiesFilter &&
           a.pPathTooLongFilter == b.pPathTooLongFilter && a.pForwardFilter == b.pForwardFilter &&
           a.pSkipFilter == b.pSkipFilter && a.pDeleteFilter == b.pDeleteFilter &&
           a.pBackwardFilter == b.pBackwardFilter && a.pBlock1Default == b.pBlock1Default &&
           a.pBlock2Default == b.pBlock2Default && a.pForwardDefault == b.pForwardDefault &&
           a.pSkipDefault == b.pSkipDefault && a.pDeleteDefault == b.pDeleteDefault &&
           a.pBackwardDefault == b.pBackwardDefault && a.pBlock1Color == b.pBlock1Color &&
           a.pBlock2Color == b.pBlock2Color && a.pForwardColor == b.pForwardColor &&
           a.pSkipColor == b.pSkipColor && a.pDeleteColor == b.pDeleteColor &&
           a.pBackwardColor == b.pBackwardColor && a.pForcePaths == b.pForcePaths &&
           a.pFontName == b.pFontName && a.pFontSize == b.pFontSize;
}
} // namespace

TEST_F(PreviewDlgTest, OkWritesBackWhatItShowedAndMarksTheProfileChanged)
{
    ChangeAll(Parameters.Preview);
    // A font that no system has and an outsized size test how the dialog falls back.
    Parameters.Preview.pFontName = QStringLiteral("No Such Font Anywhere");
    Parameters.Preview.pFontSize = 300;
    const cPreviewParameters before = Parameters.Preview;
    TPreviewDlg dlg;
    EXPECT_EQ(dlg.windowTitle().left(10), QStringLiteral("Preview - "));
    EXPECT_EQ(dlg.OpenRdo->isChecked(), before.pOpenFolders);
    EXPECT_EQ(dlg.TwoLineRdo->isChecked(), !before.pOneLineFiles);
    EXPECT_EQ(dlg.SkipChk->isChecked(), before.pSkipFilter);
    EXPECT_TRUE(dlg.ColorRows[0].SystemRdo->isChecked());
    EXPECT_EQ(dlg.ColorRows[1].CustomPnl->palette().color(QPalette::Window), QColor(0x56, 0x34, 0x12));
    // The sample falls back to 8 points, yet OK below must still write back the stored name and
    // size unchanged.
    EXPECT_EQ(dlg.SampleFont().pointSize(), 8);
    dlg.OKBtn->click();
    // 1 is QDialog::Accepted.
    EXPECT_EQ(dlg.result(), 1);
    EXPECT_TRUE(Parameters.IsDirty);
    EXPECT_TRUE(Parameters.Preview == before);

    // A change in the dialog reaches the profile.
    TPreviewDlg again;
    // Flips the folder radio pair and the backward filter; OK must carry both into Parameters.
    again.ClosedRdo->setChecked(!before.pOpenFolders);
    again.OpenRdo->setChecked(before.pOpenFolders == false);
    again.BackwardChk->setChecked(!before.pBackwardFilter);
    again.OKBtn->click();
    EXPECT_EQ(Parameters.Preview.pOpenFolders, !before.pOpenFolders);
    EXPECT_EQ(Parameters.Preview.pBackwardFilter, !before.pBackwardFilter);
}

TEST_F(PreviewDlgTest, ColourChosenUnderSystemKeepsSystem)
{
    // With Skip on its system colour, row 3 shows the disabled text colour of the dialog's
    // palette.
    Parameters.Preview.pSkipDefault = true;
    TPreviewDlg dlg;
    dlg.show();
    const QColor grayed = dlg.palette().color(QPalette::Disabled, QPalette::Text);
    EXPECT_EQ(dlg.ShownColor(3), grayed);
    // The row's button opens the colour dialog modally; the timer picks red 10, green 20, blue 30
    // and accepts it.
    QTimer::singleShot(0, &dlg, [&dlg] {
        dlg.ColorDlg->setCurrentColor(QColor(10, 20, 30));
        dlg.ColorDlg->accept();
    });
    dlg.ColorRows[3].Btn->click();
    // The row stays on System and still shows gray, while the chosen colour is kept for the
    // profile.
    EXPECT_TRUE(dlg.ColorRows[3].SystemRdo->isChecked());
    EXPECT_EQ(dlg.ShownColor(3), grayed);
    // The sample shows Skip in grayed text on both blocks.
    const QImage sample = dlg.PaintBox->grab().toImage();
    bool grayedSeen = false;
    // One tenth of the sample's height. The scan covers the full width for y from 3u+2 up to 4u;
    // for a 200-pixel box that is 62 to 79.
    const int u = dlg.PaintBox->height() / 10;
    for (int x = 0; x < sample.width() && !grayedSeen; ++x)
        for (int y = 3 * u + 2; y < 4 * u && !grayedSeen; ++y) {
            const QColor c = sample.pixelColor(x, y);
            // Text is smoothed: its darkest pixels come near the colour.
            grayedSeen = std::abs(c.red() - grayed.red()) < 24 && std::abs(c.green() - grayed.green()) < 24 &&
                         std::abs(c.blue() - grayed.blue()) < 24;
        }
    EXPECT_TRUE(grayedSeen);
    dlg.OKBtn->click();
    EXPECT_TRUE(Parameters.Preview.pSkipDefault);
    // Red 10, green 20 and blue 30 are stored as 0x1E140A, with blue in the high byte.
    EXPECT_EQ(Parameters.Preview.pSkipColor, 0x1E140A);
}

TEST_F(PreviewDlgTest, CancelAndEscChangeNothing)
{
    for (bool esc : {false, true}) {
        TPreviewDlg dlg;
        dlg.show();
        // Both radios are set against the stored value and one filter is flipped, then all of it
        // is discarded.
        dlg.OpenRdo->setChecked(!Parameters.Preview.pOpenFolders);
        dlg.ClosedRdo->setChecked(Parameters.Preview.pOpenFolders);
        dlg.ForwardChk->setChecked(!Parameters.Preview.pForwardFilter);
        if (esc)
            QTest::keyClick(&dlg, Qt::Key_Escape);
        else
            dlg.CancelBtn->click();
        EXPECT_EQ(dlg.result(), 0);
        // These checks rely on the defaults restored in SetUp: folders open and the forward filter
        // off.
        EXPECT_TRUE(Parameters.Preview.pOpenFolders);
        EXPECT_FALSE(Parameters.Preview.pForwardFilter);
        EXPECT_FALSE(Parameters.IsDirty);
    }
}
