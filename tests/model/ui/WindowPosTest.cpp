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
