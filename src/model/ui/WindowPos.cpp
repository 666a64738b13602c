#include "model/ui/WindowPos.h"

#include <QGuiApplication>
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

// Moves a window as little as possible so that it lies wholly on a screen's working area; a window
// larger than the area keeps its top left corner on it.
void MoveOntoScreen(QWidget* form)
{
    const QRect frame = form->frameGeometry();
    QScreen* screen = ScreenFor(frame);
    if (!screen) {
        return;
    }
    const QRect area = screen->availableGeometry();
    QPoint topLeft = frame.topLeft();
    topLeft.setX(std::max(area.left(), std::min(topLeft.x(), area.x() + area.width() - frame.width())));
    topLeft.setY(std::max(area.top(), std::min(topLeft.y(), area.y() + area.height() - frame.height())));
    if (topLeft != frame.topLeft()) {
        form->move(topLeft);
    }
}

} // namespace

void RestoreWindowPos(QWidget* Form, const cWindowPos& Pos, bool Placement)
{
    if (!Placement) {
        Form->move(Pos.Left, Pos.Top);
        MoveOntoScreen(Form);
        return;
    }
    const QRect normal(QPoint(Pos.Left, Pos.Top), QSize(Pos.Right - Pos.Left, Pos.Bottom - Pos.Top));
    if (Form->isMaximized()) {
        Form->setWindowState(Form->windowState() & ~Qt::WindowMaximized);
    }
    if (normal.isValid()) {
        Form->setGeometry(normal);
    } else {
        Form->move(normal.topLeft());
    }
    if (Pos.Maximized) {
        Form->setWindowState(Form->windowState() | Qt::WindowMaximized);
    } else {
        MoveOntoScreen(Form);
    }
}

void SaveWindowPos(QWidget* Form, cWindowPos& Pos, bool Placement)
{
    if (!Placement) {
        Pos.Left = Clamp16(Form->x());
        Pos.Top = Clamp16(Form->y());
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
