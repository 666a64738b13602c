/*
 * Checks TSummaryDlg, which lays out a caption and a value label for each counter row of a
 * cSummary, shows optional rows only when their Show flags are set, closes up the gaps, parts
 * groups by one empty line and ends the window a fixed margin below the buttons. It also formats
 * counts with thousands separators, gives a nonzero error count a red background and a success
 * check box, calls the supplied callback from the log button and exposes the rows as accessible
 * text. The title uses the profile's file name in its displayed form.
 */
#include "engine/ui/SummaryDlg.h"
#include "support/ShownNames.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QAccessible>
#include <QLabel>
#include <QPushButton>
#include <QTest>

namespace {
// The rows the dialog shows, top to bottom, with "|" where an empty line parts two groups.
QString VisibleRows(const TSummaryDlg& dlg)
{
    // Reads the layout rather than the flags: a row counts if its caption is not hidden, and a
    // group break is any vertical gap between one visible caption and the next.
    QStringList rows;
    int lastBottom = -1;
    for (int i = 0; i < TSummaryDlg::RowCount; ++i) {
        const QLabel* caption = dlg.CaptionLbls[i];
        if (caption->isHidden())
            continue;
        // lastBottom holds the pixel just below the previous caption, so directly adjoining rows
        // get no "|" and any empty space gives one.
        if (lastBottom >= 0 && caption->y() > lastBottom)
            rows << "|";
        // Drops the four-character suffix of the caption's object name, e.g. "DirsSearched1Lbl"
        // becomes "DirsSearched".
        rows << caption->objectName().chopped(4);
        lastBottom = caption->geometry().bottom() + 1;
    }
    return rows.join(' ');
}

struct SummaryCase
{
    const char* Name;
    cSummary Summary;
    const char* Rows;
};

// Starts from a default cSummary, so each case states only the flags it changes.
cSummary With(std::function<void(cSummary&)> change)
{
    cSummary s;
    change(s);
    return s;
}

} // namespace

TEST(TSummaryDlg, ShowsTheRowsTheOptionsCallForWithoutGaps)
{
    const SummaryCase cases[] = {
        {"no optional rows", With([](cSummary&) {}),
         "DirsSearched FilesExamined | FilesForward FilesBackward FilesSkipped FilesDeleted | Errors"},
        {"created directories only", With([](cSummary& s) { s.ShowDirsCreated = true; }),
         "DirsSearched FilesExamined | FilesForward FilesBackward FilesSkipped FilesDeleted | DirsCreated | "
         "Errors"},
        {"deleted directories and verify", With([](cSummary& s) {
             s.ShowDirsDeleted = true;
             s.ShowVerified = true;
         }),
         "DirsSearched FilesExamined | FilesForward FilesBackward FilesSkipped FilesDeleted | DirsDeleted | "
         "FilesVerified | Errors"},
        {"properties and retries", With([](cSummary& s) {
             s.ShowProperties = true;
             s.ShowAutoRetries = true;
         }),
         "DirsSearched FilesExamined | FilesForward FilesBackward FilesSkipped FilesDeleted | PropsForward "
         "PropsBackward | AutoRetries | Errors"},
        {"every row", With([](cSummary& s) {
             s.ShowDirsCreated = s.ShowDirsDeleted = s.ShowVerified = s.ShowProperties = true;
             s.ShowNotConfirmed = s.ShowAutoRetries = true;
         }),
         "DirsSearched FilesExamined | FilesForward FilesBackward FilesSkipped FilesDeleted | DirsCreated "
         "DirsDeleted | FilesVerified | PropsForward PropsBackward | ErrorsNotConfirmed AutoRetries | "
         "Errors"},
    };
    int previousHeight = 0;
    for (const SummaryCase& c : cases) {
        // An empty callback: these cases never press the log button.
        TSummaryDlg dlg(c.Summary, "Backup.nrp", {});
        EXPECT_EQ(VisibleRows(dlg), c.Rows) << c.Name;
        // Nothing below the buttons: the window ends where they end.
        EXPECT_EQ(dlg.height(), dlg.OKBtn->geometry().bottom() + 1 + 16) << c.Name;
        EXPECT_GE(dlg.height(), previousHeight) << c.Name; // cases go from fewest to most rows
        previousHeight = dlg.height();
    }
}

TEST(TSummaryDlg, ValuesWithSeparatorsAndErrorsInRed)
{
    cSummary s;
    s.Counters.FilesExamined = 1234567;
    s.Counters.Errors = 3;
    s.LogAvailable = true;
    int views = 0;
    // The lambda counts log button presses, checked after the click below.
    TSummaryDlg dlg(s, "C:\\Profiles\\Backup.nrp", [&] { ++views; });
    EXPECT_EQ(dlg.windowTitle(), "Summary - Backup.nrp - Nerolt 7");
    EXPECT_EQ(dlg.findChild<QLabel*>("FilesExamined2Lbl")->text(), "1,234,567");
    QLabel* errors = dlg.findChild<QLabel*>("Errors2Lbl");
    EXPECT_EQ(errors->text(), "3");
    EXPECT_TRUE(errors->autoFillBackground());
    // Only the error value gets the red fill; autoFillBackground is needed for the palette's
    // Window colour to be painted.
    EXPECT_EQ(errors->palette().color(QPalette::Window), QColor(Qt::red));
    EXPECT_FALSE(dlg.SuccessChk->isHidden());
    EXPECT_EQ(dlg.SuccessChk->text(), "Count this run as a success");
    // The OK button lies more than 16 pixels below the check box, leaving an empty line.
    EXPECT_GT(dlg.OKBtn->y(), dlg.SuccessChk->geometry().bottom() + 16); // an empty line between
    // A screen reader reads each number with its caption, and the whole table with the window.
    QAccessibleInterface* read = QAccessible::queryAccessibleInterface(errors);
    // The value's accessible name carries its caption, so a screen reader never hears "3" alone.
    EXPECT_EQ(read->text(QAccessible::Name), "Errors: 3");
    const QString table = QAccessible::queryAccessibleInterface(&dlg)->text(QAccessible::Description);
    EXPECT_TRUE(table.contains("File pairs examined: 1,234,567")) << table.toStdString();
    // Errors is the last row, so the description, built from the rows in order, ends with it.
    EXPECT_TRUE(table.endsWith("Errors: 3")) << table.toStdString();

    dlg.show();
    dlg.LogBtn->click();
    EXPECT_EQ(views, 1);
    // The box is ticked before Escape closes the dialog, and CountAsSuccess still reports the
    // choice afterwards.
    dlg.SuccessChk->click();
    QTest::keyClick(&dlg, Qt::Key_Escape);
    EXPECT_FALSE(dlg.isVisible());
    EXPECT_TRUE(dlg.CountAsSuccess());
}

TEST(TSummaryDlg, WithoutErrorsNoSuccessBoxAndNoRed)
{
    cSummary s;
    TSummaryDlg dlg(s, "Backup.nrp", {});
    EXPECT_TRUE(dlg.SuccessChk->isHidden());
    EXPECT_FALSE(dlg.CountAsSuccess());
    EXPECT_FALSE(dlg.findChild<QLabel*>("Errors2Lbl")->autoFillBackground());
    EXPECT_EQ(dlg.findChild<QLabel*>("Errors2Lbl")->text(), "0");
    // LogAvailable is off by default, leaving the log button disabled.
    EXPECT_FALSE(dlg.LogBtn->isEnabled());
    // The buttons follow the Errors row after one empty line.
    const QLabel* errors = dlg.findChild<QLabel*>("Errors1Lbl");
    // One empty line is the height of a row: the button starts a full caption height below the
    // Errors caption.
    EXPECT_EQ(dlg.OKBtn->y(), errors->geometry().bottom() + 1 + errors->height());
}

// A cancelled run says so above its counters, and first to a screen reader.
TEST(TSummaryDlg, CancelledRunSaysSo)
{
    cSummary s;
    s.Canceled = true;
    TSummaryDlg dlg(s, "Backup.nrp", {});
    const QLabel* canceled = dlg.findChild<QLabel*>("CanceledLbl");
    ASSERT_NE(canceled, nullptr);
    EXPECT_EQ(canceled->text(), "Canceled");
    EXPECT_LT(canceled->geometry().bottom(), dlg.findChild<QLabel*>("DirsSearched1Lbl")->y());
    EXPECT_TRUE(dlg.accessibleDescription().startsWith("Canceled\n"));
    // Without Canceled the label is not created at all, not merely hidden.
    EXPECT_EQ(TSummaryDlg(cSummary{}, "Backup.nrp", {}).findChild<QLabel*>("CanceledLbl"), nullptr);
}

namespace {
// The title names the profile's file as it is on disk.
TEST(TSummaryDlg, TitleNamesTheProfileAsItIsOnDisk)
{
    for (const cShownName& name : ShownNames) {
        // ModelOf gives the stored form of the name and ShownOf the form the user sees; the title
        // must use the latter.
        TSummaryDlg dlg(cSummary{}, "C:\\Profiles\\" + ModelOf(name), [] {});
        EXPECT_EQ(dlg.windowTitle(), "Summary - " + ShownOf(name) + " - Nerolt 7") << name.Shown;
    }
}
} // namespace
