/*
 * Checks InstallContextMenuKey, an application-wide hook that makes Shift+F10 ask for a context
 * menu. cMenuList records the reason of every context menu event it receives, and a push button
 * with a custom menu policy counts its customContextMenuRequested signals, so both ways a widget
 * can take a menu are covered.
 */
#include "model/ui/ContextMenuKey.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

// A list that records the context menus it is asked for.
class cMenuList : public QListWidget
{
public:
    using QListWidget::QListWidget;
    QList<QContextMenuEvent::Reason> Asked;

protected:
    // Only the reason is kept; no menu is shown, so nothing is left open that would block the
    // following key clicks.
    void contextMenuEvent(QContextMenuEvent* event) override { Asked << event->reason(); }
};

} // namespace

// Shift+F10 asks the control with the focus for its context menu, as the Menu key does; F10 alone and
// with other keys does not.
TEST(ContextMenuKey, ShiftF10AsksTheFocusedControlForItsMenuAsTheMenuKeyDoes)
{
    // The hook goes onto qApp, which outlives each test, so the static flag keeps it from being
    // installed twice within one run.
    static bool installed = false;
    if (!installed)
        InstallContextMenuKey(*qApp);
    installed = true;
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* list = new cMenuList(&window);
    list->addItems({QStringLiteral("one"), QStringLiteral("two")});
    auto* custom = new QPushButton(QStringLiteral("Other"), &window);
    custom->setContextMenuPolicy(Qt::CustomContextMenu);
    int customAsked = 0;
    QObject::connect(custom, &QWidget::customContextMenuRequested, custom, [&] { ++customAsked; });
    layout->addWidget(list);
    layout->addWidget(custom);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // Keys reach the focused widget only in the active window, so the window is made active before
    // any key is sent.
    QApplication::setActiveWindow(&window);

    list->setFocus();
    QTest::keyClick(list, Qt::Key_F10, Qt::ShiftModifier);
    EXPECT_EQ(list->Asked, QList<QContextMenuEvent::Reason>{QContextMenuEvent::Keyboard});
    for (const Qt::KeyboardModifiers other : {Qt::KeyboardModifiers(Qt::NoModifier),
                                              Qt::KeyboardModifiers(Qt::ShiftModifier | Qt::ControlModifier)})
        QTest::keyClick(list, Qt::Key_F10, other);
    EXPECT_EQ(list->Asked.size(), 1);

    custom->setFocus();
    QTest::keyClick(custom, Qt::Key_F10, Qt::ShiftModifier);
    // The custom-policy button gets the request as a signal, and the list, which no longer has
    // focus, gets none.
    EXPECT_EQ(customAsked, 1);
    EXPECT_EQ(list->Asked.size(), 1);
}
