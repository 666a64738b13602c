/*
 * Checks the file-type dialog in information-only mode for a candidate with the extension ".zzq":
 * the label names the extension, OK and Open stay visible, the question and the All, Yes and No
 * buttons are hidden, and the friendly-name and application labels get some text.
 */
#include "preview/ui/ShowLinkDlg.h"

#include "model/RunModel.h"

#include <QLabel>
#include <QPushButton>

#include <gtest/gtest.h>

namespace {
TEST(ShowLinkDlg, InformationOnlyShowsTheTypeWithAnOkButton)
{
    cFileInfo source;
    source.LastWriteTime = 1;
    const cCandidate candidate(0, "Report", ".zzq", source, cFileInfo(), 0);
    TShowLinkDlg d;
    d.pc = &candidate;
    d.InfoOnly = true;
    d.show();
    EXPECT_EQ(d.Info1Lbl->text(), "The type of files with the extension \".zzq\" is:");
    EXPECT_TRUE(d.OKBtn->isVisible());
    EXPECT_TRUE(d.OpenBtn->isVisible());
    // The failing widget's object name is streamed into each failure so the report says which one
    // was visible.
    for (QWidget* hidden : std::initializer_list<QWidget*>{d.QuestionLbl, d.AllBtn, d.YesBtn, d.NoBtn})
        EXPECT_FALSE(hidden->isVisible()) << hidden->objectName().toStdString();
    EXPECT_FALSE(d.FriendlyNameLbl->text().isEmpty());
    EXPECT_FALSE(d.ApplicationLbl->text().isEmpty());
    // Only when that environment variable names a folder is a picture of the shown dialog saved
    // there; otherwise nothing is written.
    if (const QByteArray dir = qgetenv("NEROLT_SCREENSHOTS"); !dir.isEmpty())
        d.grab().save(QString::fromLocal8Bit(dir) + "/ShowLinkDlg.png");
}
} // namespace
