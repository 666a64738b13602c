#include "app/ui/MainAccessible.h"

#include "app/ui/ClickLabel.h"
#include "app/ui/SimpleImageButton.h"
#include "model/ui/DialogFrame.h"

#include <QAccessibleWidget>
#include <QApplication>
#include <QPointer>
#include <QWindow>

namespace {

// A picture button of the main window, or a label that acts as one (other labels of the window read as
// labels).
class cPressableAccessible : public QAccessibleWidget
{
public:
    explicit cPressableAccessible(QWidget* w) : QAccessibleWidget(w, QAccessible::Button) {}

    // A label that is no control reads as the label it is: a text or a picture.
    bool IsControl() const
    {
        const auto* label = qobject_cast<const TClickLabel*>(widget());
        return !label || label->IsKeyboardControl();
    }

    QAccessible::Role role() const override
    {
        if (IsControl()) {
            const auto* label = qobject_cast<const TClickLabel*>(widget());
            return label && label->Checked ? QAccessible::CheckBox : QAccessible::Button;
        }
        const auto* label = static_cast<const QLabel*>(widget());
        return label->pixmap().isNull() ? QAccessible::StaticText : QAccessible::Graphic;
    }

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name) {
            if (!widget()->accessibleName().isEmpty())
                return widget()->accessibleName();
            if (const auto* label = qobject_cast<const QLabel*>(widget()); label && !label->text().isEmpty())
                return label->text();
            return HintOf(widget());
        }
        return QAccessibleWidget::text(t);
    }

    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        if (!IsControl())
            s.focusable = false;
        if (const auto* label = qobject_cast<const TClickLabel*>(widget()); label && label->Expanded) {
            s.expandable = true;
            s.expanded = *label->Expanded;
            s.collapsed = !*label->Expanded;
        }
        if (const auto* label = qobject_cast<const TClickLabel*>(widget()); label && label->Checked) {
            s.checkable = true;
            s.checked = *label->Checked;
        }
        if (const auto* button = qobject_cast<const QAbstractButton*>(widget()); button && button->isDown())
            s.pressed = true;
        return s;
    }

    QStringList actionNames() const override
    {
        if (!IsControl())
            return {};
        const auto* label = qobject_cast<const TClickLabel*>(widget());
        return label && label->Checked ? QStringList{toggleAction()} : QStringList{pressAction()};
    }

    void doAction(const QString& actionName) override
    {
        if ((actionName != pressAction() && actionName != toggleAction()) || !IsControl() ||
            !widget()->isEnabled() || BlockedByModal(widget()))
            return;
        if (auto* button = qobject_cast<QAbstractButton*>(widget()))
            button->click();
        else if (auto* label = qobject_cast<TClickLabel*>(widget()))
            emit label->clicked();
    }
};

QAccessibleInterface* MainFactory(const QString& className, QObject* object)
{
    // The main window is a window (a frame) named by its title, not a plain panel.
    if (className == QLatin1String("TMainFrm"))
        return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::Window);
    if (className == QLatin1String("TSimpleImageButton"))
        return new cPressableAccessible(static_cast<QWidget*>(object));
    // Asked for while the label is built, before it may become a control: what it is, it says later.
    if (className == QLatin1String("TClickLabel"))
        return new cPressableAccessible(static_cast<QWidget*>(object));
    return nullptr;
}

// Holds back the main window's loss of the input focus to one of its menus. The window's own handling
// of that loss is only to tell screen readers its active state, which it has not lost.
class cQuietMenuFocus : public QObject
{
public:
    explicit cQuietMenuFocus(QWidget* mainWindow) : QObject(mainWindow), MainWindow(mainWindow) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        return event->type() == QEvent::FocusOut && watched->isWindowType() && MainWindow &&
               watched == MainWindow->windowHandle() && QApplication::activePopupWidget() != nullptr;
    }

private:
    QPointer<QWidget> MainWindow;
};

} // namespace

void InstallMainAccessibility()
{
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    QAccessible::installFactory(MainFactory);
}

bool BlockedByModal(const QWidget* widget)
{
    const QWidget* modal = QApplication::activeModalWidget();
    if (!modal)
        return false;
    // The dialogs are application modal: every other window is blocked while one is open.
    return modal != widget->window();
}

void QuietWhileMenusOpen(QWidget* mainWindow)
{
    // On the application: the window's platform window comes and goes with the window being shown.
    qApp->installEventFilter(new cQuietMenuFocus(mainWindow));
}
