#include "model/ui/WindowPos.h"

#include <QEvent>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QWidget>

#include <algorithm>
#include <limits>

namespace {

std::int16_t Clamp16(int value)
{
    return static_cast<std::int16_t>(std::clamp<int>(value, std::numeric_limits<std::int16_t>::min(),
                                                     std::numeric_limits<std::int16_t>::max()));
}

// The screen that holds most of a rectangle, else the one nearest to it.
QScreen* ScreenFor(const QRect& frame)
{
    QScreen* best = QGuiApplication::primaryScreen();
    qint64 bestArea = -1;
    qint64 bestDistance = std::numeric_limits<qint64>::max();
    for (QScreen* screen : QGuiApplication::screens()) {
        const QRect common = screen->geometry().intersected(frame);
        const qint64 area = common.isEmpty() ? 0 : qint64(common.width()) * common.height();
        const QPoint d = screen->geometry().center() - frame.center();
        const qint64 distance = qint64(d.x()) * d.x() + qint64(d.y()) * d.y();
        if (area > bestArea || (area == bestArea && distance < bestDistance)) {
            best = screen;
            bestArea = area;
            bestDistance = distance;
        }
    }
    return best;
}

// Puts the window's client area at a point; the window manager adds its frame around it.
void MoveClientTo(QWidget* form, QPoint topLeft)
{
    if (form->geometry().topLeft() != topLeft)
        form->setGeometry(QRect(topLeft, form->size()));
}

} // namespace

QPoint FrameOntoArea(const QRect& frame, const QRect& area)
{
    QPoint topLeft = frame.topLeft();
    topLeft.setX(std::max(area.left(), std::min(topLeft.x(), area.x() + area.width() - frame.width())));
    topLeft.setY(std::max(area.top(), std::min(topLeft.y(), area.y() + area.height() - frame.height())));
    return topLeft;
}

void MoveOntoScreen(QWidget* form)
{
    const QRect frame = form->frameGeometry();
    QScreen* screen = ScreenFor(frame);
    if (!screen)
        return;
    const QPoint shift = FrameOntoArea(frame, screen->availableGeometry()) - frame.topLeft();
    if (!shift.isNull())
        MoveClientTo(form, form->geometry().topLeft() + shift);
}

namespace {
// A window manager adds the frame only once the window is shown, so a window placed at the top or left
// edge of the screen is checked again then: until its frame is known, each show, move and resize
// brings the title bar and the left edge onto the screen; after that the user may put it anywhere.
class cFrameKeeper : public QObject
{
public:
    explicit cFrameKeeper(QWidget* form) : QObject(form), Form(form) { form->installEventFilter(this); }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == Form) {
            switch (event->type()) {
            case QEvent::Show:
            case QEvent::Move:
            case QEvent::Resize:
            case QEvent::Expose:
                Check();
                break;
            case QEvent::Hide:
                deleteLater();
                break;
            default:
                break;
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    void Check()
    {
        if (!Form || !Form->isVisible() || Form->isMaximized() || Form->isFullScreen())
            return;
        // Only the title bar and the left edge are brought back: the rest was settled on restoring.
        const QRect frame = Form->frameGeometry();
        if (QScreen* screen = ScreenFor(frame)) {
            const QRect area = screen->availableGeometry();
            const QPoint shift(std::max(0, area.left() - frame.left()), std::max(0, area.top() - frame.top()));
            if (!shift.isNull())
                MoveClientTo(Form, Form->geometry().topLeft() + shift);
        }
        if (Form->frameGeometry() != Form->geometry()) {
            Form->removeEventFilter(this);
            deleteLater();
        }
    }

    QPointer<QWidget> Form;
};

void KeepFrameOnScreen(QWidget* form)
{
    for (QObject* child : form->children())
        if (dynamic_cast<cFrameKeeper*>(child))
            return;
    new cFrameKeeper(form);
}
} // namespace

void RestoreWindowPos(QWidget* Form, const cWindowPos& Pos, bool Placement)
{
    if (!Placement) {
        MoveClientTo(Form, QPoint(Pos.Left, Pos.Top));
        MoveOntoScreen(Form);
        KeepFrameOnScreen(Form);
        return;
    }
    const QRect normal(QPoint(Pos.Left, Pos.Top), QSize(Pos.Right - Pos.Left, Pos.Bottom - Pos.Top));
    if (Form->isMaximized()) {
        Form->setWindowState(Form->windowState() & ~Qt::WindowMaximized);
    }
    if (normal.isValid()) {
        Form->setGeometry(normal);
    } else {
        MoveClientTo(Form, normal.topLeft());
    }
    if (Pos.Maximized) {
        Form->setWindowState(Form->windowState() | Qt::WindowMaximized);
    } else {
        MoveOntoScreen(Form);
        KeepFrameOnScreen(Form);
    }
}

void SaveWindowPos(QWidget* Form, cWindowPos& Pos, bool Placement)
{
    if (!Placement) {
        const QPoint topLeft = Form->geometry().topLeft();
        Pos.Left = Clamp16(topLeft.x());
        Pos.Top = Clamp16(topLeft.y());
        return;
    }
    QRect normal = Form->isMaximized() ? Form->normalGeometry() : Form->geometry();
    if (normal.isEmpty()) {
        normal = Form->geometry();
    }
    Pos.Left = Clamp16(normal.left());
    Pos.Top = Clamp16(normal.top());
    Pos.Right = Clamp16(normal.left() + normal.width());
    Pos.Bottom = Clamp16(normal.top() + normal.height());
    Pos.Maximized = Form->isMaximized();
}
