/*
 * An image button that paints one of two pixmaps, dims itself when disabled, draws a focus frame
 * when focused, and records whether its last click came from the keyboard. Mouse press and release
 * swap the shown picture through ShowPressed and then hand the event on, so QAbstractButton still
 * emits the click. Enter clicks at once, while Space is left to the base class's
 * press-then-release handling.
 */
#include "app/ui/SimpleImageButton.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

TSimpleImageButton::TSimpleImageButton(QWidget* parent) : QAbstractButton(parent)
{
    // StrongFocus lets both Tab and a click give the button focus, so the key handlers and the
    // focus frame below can take effect.
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
}

void TSimpleImageButton::SetPictureUnpressed(const QPixmap& picture)
{
    FPictureUnpressed = picture;
    // Setting the unpressed picture also makes it the one shown, whereas setting the pressed
    // picture alone repaints nothing.
    FPicture = picture;
    update();
}

void TSimpleImageButton::SetPicturePressed(const QPixmap& picture)
{
    FPicturePressed = picture;
}

void TSimpleImageButton::ShowPressed(bool pressed)
{
    FPicture = pressed ? FPicturePressed : FPictureUnpressed;
    update();
}

void TSimpleImageButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    if (!isEnabled()) {
        painter.setOpacity(0.4);
    }
    // Space held down shows the button pressed, as the mouse does.
    painter.drawPixmap(rect(), isDown() ? FPicturePressed : FPicture);
    // Opacity goes back to full so the frame is not dimmed; a 40x40 button gets its frame from
    // (3,3) to (35,35).
    if (hasFocus()) {
        painter.setOpacity(1.0);
        DrawFocusFrame(painter, rect().adjusted(3, 3, -4, -4));
    }
}

void TSimpleImageButton::mousePressEvent(QMouseEvent* event)
{
    // Any mouse press, whichever button it is, clears the flag before the base class can click.
    FClickedByKey = false;
    if (event->button() == Qt::LeftButton)
        ShowPressed(true);
    QAbstractButton::mousePressEvent(event);
}

void TSimpleImageButton::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        ShowPressed(false);
    QAbstractButton::mouseReleaseEvent(event);
}

void TSimpleImageButton::keyPressEvent(QKeyEvent* event)
{
    // The keypad modifier is masked out, so Enter on the number pad counts as plain.
    const bool plain = (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
    // Enter clicks on the press, and auto-repeat is swallowed, so holding it down gives one click;
    // the event never reaches the base class.
    if (plain && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)) {
        if (!event->isAutoRepeat()) {
            FClickedByKey = true;
            click();
        }
        return;
    }
    // Space marks the click as coming from the keyboard; the base class emits that click on the
    // release.
    if (event->key() == Qt::Key_Space && !event->isAutoRepeat())
        FClickedByKey = true;
    QAbstractButton::keyPressEvent(event);
}

void TSimpleImageButton::keyReleaseEvent(QKeyEvent* event)
{
    // The flag is set again on the release, where the base class clicks, so it holds while the
    // clicked handlers run.
    if (event->key() == Qt::Key_Space && !event->isAutoRepeat())
        FClickedByKey = true;
    QAbstractButton::keyReleaseEvent(event);
}

void DrawFocusFrame(QPainter& painter, const QRect& rect)
{
    // The caller's painter state is saved and restored; a 2-pixel white dotted line is drawn over
    // a solid black one on the same rectangle.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(Qt::black, 2));
    painter.drawRect(rect);
    painter.setPen(QPen(Qt::white, 2, Qt::DotLine));
    painter.drawRect(rect);
    painter.restore();
}
