#include <QCoreApplication>
#include <QLocale>

#include <gtest/gtest.h>

// Tests of the platform and the core: no window system, the locale pinned to en_US.
int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
