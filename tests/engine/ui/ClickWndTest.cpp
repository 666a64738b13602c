#include "engine/ui/ClickWnd.h"

#include "model/RunModel.h"

#include <gtest/gtest.h>

#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

namespace {
// A main window with a Go button and another control, disabled as during a run.
class ClickWndTest : public testing::Test
{
protected:
    void SetUp() override
    {
        Canceled = false;
        Main.resize(300, 200);
        GoBtn = new QPushButton("Go", &Main);
        GoBtn->setGeometry(20, 20, 105, 105);
        Other = new QPushButton("Options", &Main);
        Other->setGeometry(150, 20, 100, 30);
        Main.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&Main));
    }
    void TearDown() override { Canceled = false; }

    // A click as the window system delivers it, at a point of the main window.
    void ClickAt(QPoint p) { QTest::mouseClick(Main.windowHandle(), Qt::LeftButton, {}, p); }

    QWidget Main;
    QPushButton* GoBtn = nullptr;
    QPushButton* Other = nullptr;
};
} // namespace

TEST_F(ClickWndTest, AClickOnGoCancelsTheRunWhileTheMainWindowIsDisabled)
{
    TClickWnd catcher(GoBtn);
    Main.setEnabled(false);
    EXPECT_EQ(catcher.geometry(), GoBtn->geometry());
    ClickAt({170, 30}); // elsewhere: nothing
    EXPECT_FALSE(Canceled);
    ClickAt({60, 60});
    EXPECT_TRUE(Canceled);
}

TEST_F(ClickWndTest, EscInTheMainWindowCancelsTheRun)
{
    TClickWnd catcher(GoBtn);
    Main.setEnabled(false);
    QTest::keyClick(Main.windowHandle(), Qt::Key_Space);
    EXPECT_FALSE(Canceled);
    QTest::keyClick(Main.windowHandle(), Qt::Key_Escape);
    EXPECT_TRUE(Canceled);
}

TEST_F(ClickWndTest, GoneAfterTheRun)
{
    int goClicks = 0;
    QObject::connect(GoBtn, &QPushButton::clicked, [&] { ++goClicks; });
    {
        TClickWnd catcher(GoBtn);
        GoBtn->move(40, 40); // the window's layout moved the button
        EXPECT_EQ(catcher.geometry(), GoBtn->geometry());
    }
    ClickAt({60, 60});
    QTest::keyClick(Main.windowHandle(), Qt::Key_Escape);
    EXPECT_FALSE(Canceled);
    EXPECT_EQ(goClicks, 1);
}
