#include "model/ui/AccessibleNames.h"

#include <QApplication>
#include <QLocale>

#include <gtest/gtest.h>

// Tests of the windows: the offscreen platform, the locale pinned to en_US, controls named as in the
// program.
int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    InstallControlNaming(app);
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
