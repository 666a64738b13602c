#include "ProfileWindowsFixture.h"

#include "app/ui/LogDlg.h"
#include "app/ui/LogEmailDlg.h"
#include "app/ui/Main.h"
#include "app/ui/NewDlg.h"
#include "app/ui/NoviceDlg.h"
#include "app/ui/SchedulerDlg.h"
#include "app/ui/ShortcutDlg.h"
#include "app/ui/TopTwelveDlg.h"
#include "config/ui/BatchOptionsDlg.h"
#include "config/ui/BatchProfilesDlg.h"
#include "config/ui/DestinationDlg.h"
#include "config/ui/ExpressSetupDlg.h"
#include "config/ui/OptionsDlg.h"
#include "config/ui/ProgrammDlg.h"
#include "config/ui/SourceDlg.h"
#include "model/Global.h"
#include "model/ui/DialogFrame.h"
#include "preview/ui/Preview.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QAccessible>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTabBar>
#include <QTest>
#include <QTextEdit>

#include <functional>
#include <memory>

#include <gtest/gtest.h>

// Every control a user can reach in the program's windows has a name a screen reader can read: the
// caption or label that goes with it, never nothing, the hint about its pop-up menu or the value it
// holds at the moment.
namespace {

QString SpokenName(QWidget* w)
{
    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(w);
    return a ? a->text(QAccessible::Name) : QString();
}

// A part of a compound control (a combo box's edit, a spin box's edit, a view's scroll bars, a tab
// bar's scroll buttons) is named by the control itself.
bool IsPartOfAnother(const QWidget* w, const QWidget* window)
{
    for (const QWidget* p = w->parentWidget(); p && p != window; p = p->parentWidget())
        if (qobject_cast<const QComboBox*>(p) || qobject_cast<const QAbstractSpinBox*>(p) ||
            qobject_cast<const QAbstractItemView*>(p) || qobject_cast<const QTabBar*>(p) ||
            (qobject_cast<const QAbstractScrollArea*>(p) && !qobject_cast<const QStackedWidget*>(p)))
            return true;
    return qobject_cast<const QScrollBar*>(w) || qobject_cast<const QTabBar*>(w);
}

// Shown with the window, or on a page of a page control that the user can turn to.
bool Reachable(const QWidget* w, const QWidget* window)
{
    for (const QWidget* p = w; p && p != window; p = p->parentWidget()) {
        // A window of its own (a font or colour dialog kept for later) is not part of this one.
        if (p->isWindow())
            return false;
        const bool hidden =
            p->testAttribute(Qt::WA_WState_ExplicitShowHide) && p->testAttribute(Qt::WA_WState_Hidden);
        if (hidden && !qobject_cast<const QStackedWidget*>(p->parentWidget()))
            return false;
    }
    return true;
}

bool IsInteractive(const QWidget* w)
{
    if (qobject_cast<const QLabel*>(w))
        return false;
    return qobject_cast<const QAbstractButton*>(w) || qobject_cast<const QLineEdit*>(w) ||
           qobject_cast<const QAbstractSpinBox*>(w) || qobject_cast<const QComboBox*>(w) ||
           qobject_cast<const QAbstractItemView*>(w) || qobject_cast<const QAbstractSlider*>(w) ||
           qobject_cast<const QPlainTextEdit*>(w) || qobject_cast<const QTextEdit*>(w) ||
           (w->focusPolicy() & Qt::TabFocus && !w->isWindow() && w->children().isEmpty());
}

// What the control shows at the moment, which is no name for it.
QString ValueOf(const QWidget* w)
{
    if (const auto* combo = qobject_cast<const QComboBox*>(w))
        return combo->currentText();
    if (const auto* edit = qobject_cast<const QLineEdit*>(w))
        return edit->text();
    if (const auto* spin = qobject_cast<const QAbstractSpinBox*>(w))
        return spin->text();
    return {};
}

// The controls of the window whose spoken name is missing, a hint about a menu, or the value.
QStringList BadlyNamed(QWidget& window)
{
    window.show();
    QStringList bad;
    for (QWidget* w : window.findChildren<QWidget*>()) {
        if (!IsInteractive(w) || IsPartOfAnother(w, &window) || !Reachable(w, &window))
            continue;
        const QString name = SpokenName(w).trimmed();
        const QString value = ValueOf(w).trimmed();
        const QString what = QStringLiteral("%1 %2 \"%3\"")
                                 .arg(QLatin1String(w->metaObject()->className()), w->objectName(), name);
        if (name.isEmpty() || (!name.front().isLetterOrNumber() && name.size() < 4))
            bad << what + QStringLiteral(" unnamed");
        else if (name.startsWith(QStringLiteral("Right-click")) || name.startsWith(QStringLiteral("Press ")))
            bad << what + QStringLiteral(" named after its hint");
        else if (!value.isEmpty() && name == value)
            bad << what + QStringLiteral(" named after its value");
    }
    window.hide();
    return bad;
}

class WindowNames : public ProfileWindows
{
protected:
    WindowNames() : ProfileWindows(QStringLiteral("Data/Mail")) {}
    void SetUp() override
    {
        ProfileWindows::SetUp();
        Parameters.DestDirectory = QStringLiteral("\\Data\\");
        Parameters.Scheduleds.AddObject(QString(), qint64(0x7C00021A));
    }
    void TearDown() override
    {
        Parameters.Scheduleds.Clear();
        Parameters.InitProfile();
    }
};

TEST_F(WindowNames, EveryControlOfEveryWindowIsNamedAfterItsLabel)
{
    const struct
    {
        const char* Window;
        std::function<std::unique_ptr<QWidget>()> Open;
    } windows[] = {
        {"main window", [] { return std::make_unique<TMainFrm>(); }},
        {"Express Setup", [] { return std::make_unique<TExpressSetupDlg>(); }},
        {"Source", [] { return std::make_unique<TSourceDlg>(); }},
        {"Destination", [] { return std::make_unique<TDestinationDlg>(); }},
        {"Options", [] { return std::make_unique<TOptionsDlg>(); }},
        {"Program Options", [] { return std::make_unique<TProgrammDlg>(); }},
        {"Preview", [] { return std::make_unique<TPreviewDlg>(); }},
        {"Log", [] { return std::make_unique<TLogDlg>(); }},
        {"Log e-mail", [] { return std::make_unique<TLogEmailDlg>(); }},
        {"Scheduler", [] { return std::make_unique<TSchedulerDlg>(); }},
        {"Fill", [] { return std::make_unique<TFillDlg>(); }},
        {"Top 12", [] { return std::make_unique<TTopTwelveDlg>(); }},
        {"Shortcut", [] { return std::make_unique<TShortcutDlg>(); }},
        {"New", [] { return std::make_unique<TNewDlg>(); }},
        {"Novice", [] { return std::make_unique<TNoviceDlg>(); }},
        {"Batch options", [] { return std::make_unique<TBatchOptionsDlg>(); }},
        {"Profiles", [] { return std::make_unique<TBatchProfilesDlg>(); }},
    };
    for (const auto& w : windows) {
        const std::unique_ptr<QWidget> window = w.Open();
        EXPECT_EQ(BadlyNamed(*window), QStringList()) << w.Window;
    }
}

} // namespace
