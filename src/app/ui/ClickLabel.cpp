/*
 * Turns a QLabel into a clickable control. A mouse press and release emit clicked, and so does a
 * key when keyboard control is on; a focused label paints a frame over itself.
 */
#include "app/ui/ClickLabel.h"

#include "app/ui/SimpleImageButton.h"

#include <QAccessible>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

TClickLabel::TClickLabel(QWidget* parent, int tag) : QLabel(parent), Tag(tag)
{
    setCursor(Qt::PointingHandCursor);
}

void TClickLabel::SetKeyboardControl()
{
    setFocusPolicy(Qt::StrongFocus);
    // Room for the focus frame around the text.
    setContentsMargins(3, 1, 3, 1);
    adjustSize();
}

void TClickLabel::SetChecked(bool on)
{
    if (Checked == on)
        return;
    Checked = on;
    // Only the checked flag is set, naming which state changed for screen readers.
    QAccessible::State changed;
    changed.checked = true;
    QAccessibleStateChangeEvent event(this, changed);
    QAccessible::updateAccessibility(&event);
}

void TClickLabel::mousePressEvent(QMouseEvent* event)
{
    Pressed = event->button() == Qt::LeftButton;
    QLabel::mousePressEvent(event);
}

void TClickLabel::mouseReleaseEvent(QMouseEvent* event)
{
    // A click needs the left button both pressed and released on the label; moving off the label
    // before the release cancels it.
    const bool click =
        Pressed && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
    Pressed = false;
    QLabel::mouseReleaseEvent(event);
    if (click)
        emit clicked();
}

void TClickLabel::keyPressEvent(QKeyEvent* event)
{
    // The keypad modifier is ignored so keypad Enter counts, and auto-repeat is skipped so a held
    // key clicks only once.
    const bool plain = (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
    const int key = event->key();
    if (IsKeyboardControl() && plain && !event->isAutoRepeat() &&
        (key == Qt::Key_Space || key == Qt::Key_Return || key == Qt::Key_Enter)) {
        emit clicked();
        return;
    }
    QLabel::keyPressEvent(event);
}

void TClickLabel::paintEvent(QPaintEvent* event)
{
    QLabel::paintEvent(event);
    if (hasFocus()) {
        QPainter painter(this);
        DrawFocusFrame(painter, rect().adjusted(1, 1, -1, -1));
    }
}
