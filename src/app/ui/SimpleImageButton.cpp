#include "app/ui/SimpleImageButton.h"

#include <QMouseEvent>
#include <QPainter>

TSimpleImageButton::TSimpleImageButton(QWidget* parent) : QAbstractButton(parent)
{
    setFocusPolicy(Qt::NoFocus);
    setCursor(Qt::PointingHandCursor);
}

void TSimpleImageButton::SetPictureUnpressed(const QPixmap& picture)
{
    FPictureUnpressed = picture;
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
    painter.drawPixmap(rect(), FPicture);
}

void TSimpleImageButton::mousePressEvent(QMouseEvent* event)
{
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
