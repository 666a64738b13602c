#include "model/ui/WindowPos.h"

#include <QGuiApplication>
#include <QScreen>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

TEST(WindowPos, MaximisedWindowKeepsItsNormalBoundsAndComesBackMaximised)
{
    QWidget window;
    window.setGeometry(100, 120, 300, 200);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    window.showMaximized();
    QTest::qWait(10);
    ASSERT_TRUE(window.isMaximized());

    cWindowPos pos;
    SaveWindowPos(&window, pos, true);
    EXPECT_EQ(pos, (cWindowPos{100, 120, 400, 320, true}));

    QWidget again;
    RestoreWindowPos(&again, pos, true);
    again.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&again));
    EXPECT_TRUE(again.isMaximized());
    again.showNormal();
    QTest::qWait(10);
    EXPECT_EQ(again.geometry(), QRect(100, 120, 300, 200));
}

TEST(WindowPos, NormalWindowRoundTripsItsBounds)
{
    QWidget window;
    RestoreWindowPos(&window, cWindowPos{40, 50, 340, 250, false}, true);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    cWindowPos pos;
    SaveWindowPos(&window, pos, true);
    EXPECT_EQ(pos, (cWindowPos{40, 50, 340, 250, false}));
}

TEST(WindowPos, PositionOnlyKeepsTheOtherFieldsAndLandsOnTheScreen)
{
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    QWidget window;
    window.resize(200, 100);
    RestoreWindowPos(&window, cWindowPos{30000, -5000, 0, 0, false}, false);
    EXPECT_TRUE(area.contains(window.frameGeometry())) << window.x() << "," << window.y();

    window.move(60, 70);
    cWindowPos pos{1, 2, 3, 4, true};
    SaveWindowPos(&window, pos, false);
    EXPECT_EQ(pos, (cWindowPos{60, 70, 3, 4, true}));
}

// The saved point is the one restored: a window with a frame, saved and restored on three starts in a
// row, stays where it was put, and its frame stays on the screen.
TEST(WindowPos, PositionOnlyStaysPutOverStartsWithAFrame)
{
    cWindowPos pos{100, 120, 0, 0, false};
    for (int start = 0; start < 3; ++start) {
        QWidget window;
        window.resize(200, 100);
        RestoreWindowPos(&window, pos, false);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        cWindowPos saved = pos;
        SaveWindowPos(&window, saved, false);
        EXPECT_EQ(saved, pos) << "start " << start;
        pos = saved;
    }
}

TEST(WindowPos, AFrameThatWouldBeOffTheScreenIsPulledBack)
{
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    QWidget window;
    window.resize(200, 100);
    RestoreWindowPos(&window, cWindowPos{qint16(area.left()), qint16(area.top()), 0, 0, false}, false);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    EXPECT_TRUE(area.contains(window.frameGeometry()))
        << window.frameGeometry().x() << "," << window.frameGeometry().y();
}

// The arithmetic with a frame of 4 pixels at the sides and 24 above, as a window manager draws it.
TEST(WindowPos, FrameOntoAreaKeepsTheTitleBarOnTheScreen)
{
    const QRect area(0, 0, 1024, 768);
    const struct
    {
        QRect Frame;
        QPoint Expected;
    } cases[] = {
        {QRect(-4, -24, 308, 228), QPoint(0, 0)},       // client at 0,0: the title bar would be off
        {QRect(100, 100, 308, 228), QPoint(100, 100)},  // on the screen: stays
        {QRect(900, 700, 308, 228), QPoint(716, 540)},  // beyond the bottom right
        {QRect(-50, 10, 2000, 228), QPoint(0, 10)},     // wider than the screen: its left edge shows
    };
    for (const auto& c : cases)
        EXPECT_EQ(FrameOntoArea(c.Frame, area), c.Expected) << c.Frame.x() << "," << c.Frame.y();
}
