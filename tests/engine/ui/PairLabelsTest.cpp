#include "engine/ui/CopyWnd.h"
#include "engine/ui/InterruptionDlg.h"

#include "support/ScriptedUi.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QFrame>
#include <QLabel>
#include <QTest>

#include <functional>
#include <memory>

namespace {
const QString LongDir = "C:\\" + QString("A rather long folder name\\").repeated(12);
const QString LongName = QString("Quarterly report ").repeated(6) + "final.xlsx";

cPairTexts LongPair()
{
    cPairTexts pair;
    pair.From = {LongDir, LongName, "1,234,567,890", "12/31/2025", "11:59:59 PM"};
    pair.To = {"E:\\Backup\\", "Short.txt", "987,654,321", "12/30/2025", "10:00:00 AM"};
    return pair;
}

struct cPairWindow
{
    const char* Name;
    std::function<std::unique_ptr<QWidget>()> Open;
};

QString Description(QLabel* label)
{
    return QAccessible::queryAccessibleInterface(label)->text(QAccessible::Description);
}
} // namespace

// Cut to a narrow screen (1280x1024 at a scale of 2, less a frame), the progress window and the
// interruption dialog keep every part of the pair in sight: long folders and names give way in their
// middle and keep their full text for the tool tip and the screen reader; size, date and time stay whole.
TEST(PairLabels, FitTheWindowAtEveryWidthAndKeepTheFullPathForTheUser)
{
    ScriptedUi port;
    qint64 transfer = 1000, done = 400;
    const cPairWindow windows[] = {
        {"Interruption",
         [] {
             auto dlg = std::make_unique<TInterruptionDlg>(cMessageOptions(), true, cWindowPlace());
             cInterruption i;
             i.Pair = LongPair();
             dlg->Fill(i);
             return dlg;
         }},
        {"Copy",
         [&] {
             auto wnd =
                 std::make_unique<TCopyWnd>("Backup.nrp", cPhaseTotals{&transfer, &done}, cWindowPlace());
             wnd->ShowPair(LongPair());
             return wnd;
         }},
    };
    for (const cPairWindow& w : windows)
        for (const int width : {782, 632}) {
            SCOPED_TRACE(std::string(w.Name) + " " + std::to_string(width));
            const std::unique_ptr<QWidget> window = w.Open();
            window->show();
            window->setMinimumSize(width, window->minimumHeight());
            window->resize(width, window->height());
            QCoreApplication::processEvents();
            ASSERT_EQ(window->width(), width);
            auto& pair = dynamic_cast<cPairLabels&>(*window);
            for (QLabel* label : window->findChildren<QLabel*>())
                EXPECT_TRUE(window->rect().contains(label->geometry())) << label->objectName().toStdString();
            for (QLabel* value : {pair.FromSizeLbl, pair.FromDateLbl, pair.FromTimeLbl, pair.ToSizeLbl,
                                  pair.ToDateLbl, pair.ToTimeLbl})
                EXPECT_GE(value->width(), value->sizeHint().width()) << value->objectName().toStdString();
            for (const auto& [label, full] :
                 {std::pair{pair.FromDirLbl, LongDir}, {pair.FromFileLbl, LongName}}) {
                EXPECT_TRUE(label->text().contains(" ... ")) << label->text().toStdString();
                EXPECT_EQ(label->toolTip(), full);
                EXPECT_EQ(Description(label), full);
            }
            // What is shown whole needs no second reading.
            EXPECT_EQ(pair.ToDirLbl->text(), "E:\\Backup\\");
            EXPECT_EQ(Description(pair.ToDirLbl), "");
            if (auto* copy = dynamic_cast<TCopyWnd*>(window.get())) {
                EXPECT_LE(copy->GrayPnl->geometry().right(), width - 8);
                EXPECT_EQ(copy->w, copy->GrayPnl->width() - 2);
                EXPECT_EQ(copy->Bitmap.width(), copy->w);
            }
        }
}
