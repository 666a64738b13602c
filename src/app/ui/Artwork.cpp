/*
 * Paints the main window's pictures with QPainter into transparent pixmaps. ButtonPicture draws a
 * rounded gradient frame and hands the symbol to DrawSymbol, while the arrows, switches, program
 * icon and background are drawn directly. The geometry is given as fractions of the picture's
 * size, so the icon scales to each size ProgramIcon makes.
 */
#include "app/ui/Artwork.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

namespace {
constexpr int ButtonSize = 105;
const QColor Blue(49, 99, 255);

// The symbol of a button, drawn into a square of side s centred on c.
void DrawSymbol(QPainter& p, cButtonPicture kind, QPointF c, qreal s)
{
    // The pen width scales with the symbol: for a button, s is 105 × 0.55 = 57.75, giving lines
    // about 5.8 pixels wide.
    QPen pen(Qt::white, s / 10, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    switch (kind) {
    case cButtonPicture::File: {
        // A page 0.6 s wide and 0.8 s high, with its top right corner cut off by 0.2 s.
        const QRectF page(c.x() - s * 0.3, c.y() - s * 0.4, s * 0.6, s * 0.8);
        QPainterPath path;
        path.moveTo(page.topLeft());
        path.lineTo(page.right() - s * 0.2, page.top());
        path.lineTo(page.right(), page.top() + s * 0.2);
        path.lineTo(page.bottomRight());
        path.lineTo(page.bottomLeft());
        path.closeSubpath();
        p.drawPath(path);
        break;
    }
    case cButtonPicture::Configure: {
        // Eight spokes 45 degrees apart, each running from radius 0.25 s, the ring's edge, out to
        // 0.42 s.
        for (int i = 0; i < 8; ++i) {
            p.save();
            p.translate(c);
            p.rotate(i * 45.0);
            p.drawLine(QPointF(0, s * 0.25), QPointF(0, s * 0.42));
            p.restore();
        }
        p.drawEllipse(c, s * 0.25, s * 0.25);
        break;
    }
    case cButtonPicture::Go: {
        p.setBrush(QColor(0, 200, 0));
        // A thinner outline than the other symbols, around a green filled triangle whose tip
        // points right.
        p.setPen(QPen(Qt::white, s / 16, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        const QPolygonF triangle({QPointF(c.x() - s * 0.3, c.y() - s * 0.4), QPointF(c.x() + s * 0.4, c.y()),
                                  QPointF(c.x() - s * 0.3, c.y() + s * 0.4)});
        p.drawPolygon(triangle);
        break;
    }
    case cButtonPicture::Help: {
        QPainterPath path;
        path.moveTo(c.x() - s * 0.22, c.y() - s * 0.15);
        // The hook of the question mark: an arc of radius 0.22 s starting at its left side and
        // turning 240 degrees clockwise over the top. The curve then drops to the stem, and the
        // dot sits below it.
        path.arcTo(QRectF(c.x() - s * 0.22, c.y() - s * 0.42, s * 0.44, s * 0.44), 180, -240);
        path.quadTo(QPointF(c.x(), c.y() + s * 0.02), QPointF(c.x(), c.y() + s * 0.15));
        p.drawPath(path);
        p.setBrush(Qt::white);
        p.drawEllipse(QPointF(c.x(), c.y() + s * 0.36), s * 0.04, s * 0.04);
        break;
    }
    case cButtonPicture::Exit: {
        p.drawLine(QPointF(c.x() - s * 0.3, c.y() - s * 0.3), QPointF(c.x() + s * 0.3, c.y() + s * 0.3));
        p.drawLine(QPointF(c.x() + s * 0.3, c.y() - s * 0.3), QPointF(c.x() - s * 0.3, c.y() + s * 0.3));
        break;
    }
    }
}
} // namespace

QPixmap ButtonPicture(cButtonPicture kind, bool pressed)
{
    QPixmap pixmap(ButtonSize, ButtonSize);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF frame(2, 2, ButtonSize - 4, ButtonSize - 4);
    QLinearGradient gradient(frame.topLeft(), frame.bottomLeft());
    // The gradient's ends swap when pressed, light at the bottom instead of the top, so the button
    // looks sunk in.
    gradient.setColorAt(0, pressed ? QColor(20, 40, 110) : QColor(70, 120, 255));
    gradient.setColorAt(1, pressed ? QColor(40, 80, 200) : QColor(15, 35, 100));
    p.setBrush(gradient);
    p.setPen(QPen(QColor(200, 210, 255), 2));
    p.drawRoundedRect(frame, 14, 14);
    // A pressed button also moves its symbol 2 pixels right and down.
    const qreal shift = pressed ? 2 : 0;
    DrawSymbol(p, kind, QPointF(ButtonSize / 2.0 + shift, ButtonSize / 2.0 + shift), ButtonSize * 0.55);
    return pixmap;
}

QPixmap ArrowPicture(bool down)
{
    QPixmap pixmap(12, 12);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    if (down)
        p.drawPolygon(QPolygonF({QPointF(1, 3), QPointF(11, 3), QPointF(6, 10)}));
    else
        p.drawPolygon(QPolygonF({QPointF(3, 1), QPointF(10, 6), QPointF(3, 11)}));
    return pixmap;
}

QPixmap SwitchPicture(bool on)
{
    QPixmap pixmap(14, 14);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(on ? QColor(0, 255, 0) : QColor(128, 128, 128), 1.5));
    p.setBrush(on ? QColor(0, 180, 0) : QColor(40, 40, 40));
    p.drawEllipse(QRectF(1.5, 1.5, 11, 11));
    return pixmap;
}

void PaintProgramIcon(QPainter& p, int size, bool negative)
{
    p.setRenderHint(QPainter::Antialiasing);
    const QColor back = negative ? Qt::white : Blue;
    const QColor fore = negative ? Blue : Qt::white;
    p.setPen(Qt::NoPen);
    p.setBrush(back);
    // Inset by half a pixel so the antialiased edge stays inside the pixmap.
    p.drawEllipse(QRectF(0.5, 0.5, size - 1, size - 1));
    // Two arrows, one each way: two trees kept in step.
    p.setBrush(fore);
    const qreal s = size;
    // The upper arrow points right with its tip at 0.84 of the size; the lower one mirrors it,
    // pointing left with its tip at 0.16.
    p.drawPolygon(QPolygonF({QPointF(s * 0.2, s * 0.32), QPointF(s * 0.62, s * 0.32), QPointF(s * 0.62, s * 0.2),
                             QPointF(s * 0.84, s * 0.4), QPointF(s * 0.62, s * 0.6), QPointF(s * 0.62, s * 0.48),
                             QPointF(s * 0.2, s * 0.48)}));
    p.drawPolygon(QPolygonF({QPointF(s * 0.8, s * 0.62), QPointF(s * 0.38, s * 0.62), QPointF(s * 0.38, s * 0.5),
                             QPointF(s * 0.16, s * 0.7), QPointF(s * 0.38, s * 0.9), QPointF(s * 0.38, s * 0.78),
                             QPointF(s * 0.8, s * 0.78)}));
}

QIcon ProgramIcon(bool negative)
{
    QIcon icon;
    for (const int size : {16, 22, 32, 48, 64}) {
        QPixmap pixmap(size, size);
        pixmap.fill(Qt::transparent);
        QPainter p(&pixmap);
        PaintProgramIcon(p, size, negative);
        // The painter must end before the pixmap is added, so the icon gets the finished picture.
        p.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}

void PaintBackground(QPainter& painter, const QRect& rect)
{
    QLinearGradient gradient(rect.topLeft(), rect.bottomLeft());
    gradient.setColorAt(0, QColor(18, 30, 70));
    gradient.setColorAt(1, QColor(0, 0, 0));
    painter.fillRect(rect, gradient);
}
