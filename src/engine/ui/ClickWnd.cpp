/*
 * Keeps an invisible child widget laid exactly over the Go button and turns a click on it, or Esc
 * in the main window, into Canceled.
 */
#include "engine/ui/ClickWnd.h"

#include "model/RunModel.h"

#include <QKeyEvent>

// The parent is the Go button's parent, so the button's geometry is in the same coordinates as the
// catcher's. The filters on the button and the main window feed eventFilter.
TClickWnd::TClickWnd(QWidget* goBtn) : QWidget(goBtn->parentWidget()), GoBtn(goBtn), MainForm(goBtn->window())
{
    setObjectName(QStringLiteral("ClickWnd"));
    setAttribute(Qt::WA_NoSystemBackground);
    setAttribute(Qt::WA_TranslucentBackground);
    setAutoFillBackground(false);
    setFocusPolicy(Qt::NoFocus);
    FollowGoButton();
    installEventFilter(this);
    GoBtn->installEventFilter(this);
    if (MainForm)
        MainForm->installEventFilter(this);
    show();
    raise();
}

// The QPointers are null once their widget is gone, so filters are removed only from widgets that
// still exist.
TClickWnd::~TClickWnd()
{
    if (GoBtn)
        GoBtn->removeEventFilter(this);
    if (MainForm)
        MainForm->removeEventFilter(this);
}

void TClickWnd::FollowGoButton()
{
    if (GoBtn)
        setGeometry(GoBtn->geometry());
}

// A cancelling click or Esc is consumed by returning true, so it never reaches the window below; a
// move or resize of GoBtn is only followed and is then passed on.
bool TClickWnd::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        if (watched == this) {
            Canceled = true;
            return true;
        }
        break;
    case QEvent::KeyPress:
        if (watched == MainForm && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
            Canceled = true;
            return true;
        }
        break;
    case QEvent::Move:
    case QEvent::Resize:
        if (watched == GoBtn)
            FollowGoButton();
        break;
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}
