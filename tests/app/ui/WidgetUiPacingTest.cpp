#include "app/ui/WidgetUi.h"

#include "engine/ui/CopyWnd.h"
#include "model/Global.h"
#include "support/FakeClock.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QProgressBar>

#include <functional>

namespace {
// A run in progress on the real port, with the main window shown and time moved by hand.
class WidgetUiPacing : public testing::Test
{
protected:
    void SetUp() override
    {
        Parameters.TransferSize = 1000;
        Parameters.DoneSize = 0;
        Main.resize(600, 200);
        Info2.setGeometry(0, 0, 300, 20);
        Ui.Attach({&Main, &Info1, &Info2, &Info3, {}, &Bar, {}, {}});
        Main.show();
        Running = true;
    }
    void TearDown() override
    {
        Running = false;
        Ui.CloseCopyWindow();
        Parameters.TransferSize = Parameters.DoneSize = 0;
    }

    FakeClock Clock{QDateTime(QDate(2026, 3, 1), QTime(12, 0), Qt::UTC)};
    QWidget Main;
    QLabel Info1{&Main}, Info2{&Main}, Info3{&Main};
    QProgressBar Bar{&Main};
    cWidgetUi Ui;
};

struct cPacingCase
{
    const char* Phase;
    std::function<void(cWidgetUi&)> Open;     // what the phase opens first
    std::function<void(cWidgetUi&, int)> Set; // the run shows item i
    std::function<QString()> Shown;           // what the user sees
};

QString Folder(int i)
{
    return QStringLiteral("C:\\Data\\Folder %1\\").arg(i);
}

cPairTexts Pair(int i)
{
    cPairTexts pair;
    pair.From = {Folder(i), QStringLiteral("file %1.txt").arg(i), "1", "3/1/2026", "12:00:00 PM"};
    pair.To = {"E:\\Backup\\", pair.From.File, "", "", ""};
    return pair;
}
} // namespace

TEST_F(WidgetUiPacing, AHundredThousandChangesShowFewTimesAndTheLastAlways)
{
    const cPacingCase cases[] = {
        {"scan",
         {},
         [](cWidgetUi& ui, int i) { ui.SetInfoText(cInfoLabel::Info2Lbl, Folder(i)); },
         [this] { return Info2.text(); }},
        {"copy", [](cWidgetUi& ui) { ui.OpenCopyWindow(wmCopy, true); },
         [](cWidgetUi& ui, int i) { ui.SetCopyPair(Pair(i)); }, [] { return CopyWnd->FromFileLbl->text(); }},
        {"verify", [](cWidgetUi& ui) { ui.OpenCopyWindow(wmVerify, true); },
         [](cWidgetUi& ui, int i) { ui.SetCopyPair(Pair(i)); }, [] { return CopyWnd->FromFileLbl->text(); }},
    };
    constexpr int Calls = 100000;
    constexpr qint64 StepUs = 100; // 10 seconds of run in all
    constexpr int MostShown = int(Calls * StepUs / 1000 / cWidgetUi::DisplayIntervalMs) + 1;
    for (const cPacingCase& c : cases) {
        SCOPED_TRACE(c.Phase);
        if (c.Open)
            c.Open(Ui);
        int shown = 0;
        QString last = c.Shown();
        for (int i = 0; i < Calls; ++i) {
            c.Set(Ui, i);
            if (i % 10 == 9)
                Clock.AdvanceMs(StepUs * 10 / 1000);
            if (i % 50 == 0)
                Ui.ProcessMessages();
            if (c.Shown() != last) {
                last = c.Shown();
                ++shown;
            }
        }
        EXPECT_GT(shown, 1);
        EXPECT_LE(shown, MostShown);
        // The last one waits at most one interval, then the run's next serving of events shows it.
        Clock.AdvanceMs(cWidgetUi::DisplayIntervalMs);
        Ui.ProcessMessages();
        EXPECT_TRUE(c.Shown().contains(QString::number(Calls - 1))) << qPrintable(c.Shown());
        Ui.CloseCopyWindow();
    }
}

TEST_F(WidgetUiPacing, ReadsBackAndQuestionsShowTheLatestValue)
{
    Ui.SetInfoText(cInfoLabel::Info1Lbl, "Copying");
    Ui.SetInfoText(cInfoLabel::Info1Lbl, "Verifying"); // within the interval: waits
    EXPECT_EQ(Info1.text(), "Copying");
    EXPECT_EQ(Ui.InfoText(cInfoLabel::Info1Lbl), "Verifying"); // the run reads what it set
    Ui.SetProgressMaximum(10);
    Ui.SetProgressPosition(7);
    Ui.OpenCopyWindow(wmCopy, false); // a new phase shows what waits before it begins
    EXPECT_EQ(Info1.text(), "Verifying");
    EXPECT_EQ(Bar.value(), 7);

    // Every block counts for the rates, even while the bar waits.
    Ui.ShowCopyProgress(100, 100);
    Ui.ShowCopyProgress(300, 200);
    EXPECT_EQ(CopyWnd->Counts().FileWritten(), 300);
    Clock.AdvanceMs(cWidgetUi::DisplayIntervalMs);
    Ui.ProcessMessages();
    EXPECT_EQ(CopyWnd->Image->width(), CopyWnd->w * 3 / 10);
}

TEST_F(WidgetUiPacing, AHiddenLabelIsFittedOnlyWhenShown)
{
    Running = false;
    Main.hide(); // a muted program
    const QString path = "C:\\" + QString("Long folder name\\").repeated(30);
    Ui.SetInfoText(cInfoLabel::Info2Lbl, path);
    EXPECT_EQ(Info2.text(), path);
    Main.show();
    EXPECT_TRUE(Info2.text().contains(" ... ")) << qPrintable(Info2.text());
    EXPECT_LE(Info2.fontMetrics().horizontalAdvance(Info2.text()), Info2.width());
    Info2.resize(600, 20);
    EXPECT_GT(Info2.text().size(), 40);
    EXPECT_LE(Info2.fontMetrics().horizontalAdvance(Info2.text()), Info2.width());
}
