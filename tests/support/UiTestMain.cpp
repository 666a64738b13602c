#include <QApplication>
#include <QLocale>

#include <gtest/gtest.h>

// Tests of the windows: the offscreen platform, the locale pinned to en_US.
int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
