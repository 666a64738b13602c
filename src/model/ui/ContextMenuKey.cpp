#include "model/ui/ContextMenuKey.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QCursor>
#include <QKeyEvent>
#include <QWidget>
#include <QWindow>

namespace {

class cContextMenuKey : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress || !watched->isWidgetType())
            return false;
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() != Qt::Key_F10 || (key->modifiers() & ~Qt::KeypadModifier) != Qt::ShiftModifier)
            return false;
        QWindow* window = static_cast<QWidget*>(watched)->window()->windowHandle();
        if (!window)
            return false;
        // What the Menu key gives the window: the window passes it on to the control with the focus, at
        // the control's caret or current item.
        QContextMenuEvent menu(QContextMenuEvent::Keyboard, QPoint(), QCursor::pos(), Qt::NoModifier);
        QCoreApplication::sendEvent(window, &menu);
        return true;
    }
};

} // namespace

void InstallContextMenuKey(QApplication& application)
{
    application.installEventFilter(new cContextMenuKey(&application));
}
