/*
 * Turns stored colour values into QColor and draws the small vector symbols of the preview list
 * and its printout. Each Draw function opens a cSymbolScope first. The scope saves the painter,
 * moves the origin to (x, y), scales by rx/96 and ry/96 and sets a one-pixel black outline pen,
 * then restores the painter when the function returns, so the caller's pen, brush and transform
 * come back unchanged. Points turns flat coordinate lists into polygons in those units.
 */
#include "model/ui/Symbols.h"

#include "model/RunModel.h"

#include <QPainter>
#include <QPolygon>

QColor ColorFromBgr(std::uint32_t bgr)
{
    // The low byte is red, the next is green and the third is blue: 0x123456 gives QColor(0x56,
    // 0x34, 0x12), and any high byte is ignored.
    return QColor(int(bgr & 0xFF), int((bgr >> 8) & 0xFF), int((bgr >> 16) & 0xFF));
}

QColor StoredColor(qint32 stored, const QPalette& palette)
{
    // The cast keeps the bit pattern, so a negative stored value is tested by its unsigned bits.
    const auto value = std::uint32_t(stored);
    // Only a high byte of exactly 0xFF selects a palette colour; any other high byte is masked off
    // below, and the low 24 bits are read as BGR.
    if ((value >> 24) == 0xFF) {
        switch (value & 0xFF) {
        case 5:
            return palette.color(QPalette::Active, QPalette::Base);
        case 12:
            return palette.color(QPalette::Active, QPalette::AlternateBase);
        case 13:
            return palette.color(QPalette::Active, QPalette::Highlight);
        case 14:
            return palette.color(QPalette::Active, QPalette::HighlightedText);
        case 17:
            return palette.color(QPalette::Disabled, QPalette::Text);
        // Code 8 and every low byte not listed fall back to the active text colour.
        case 8:
        default:
            return palette.color(QPalette::Active, QPalette::Text);
        }
    }
    return ColorFromBgr(value & 0xFFFFFF);
}

QColor CountColor(int k)
{
    static const std::uint32_t colours[4] = {0x008000, 0x008080, 0x000080, 0x800000};
    // k & 3 keeps the index within the four entries for any k: k = 5 uses entry 1, and k = -1 uses
    // entry 3.
    return ColorFromBgr(colours[k & 3]);
}

namespace {
// Draws in 1/96 inch units from (x, y); the outline pen stays one device pixel wide.
class cSymbolScope
{
public:
    cSymbolScope(QPainter& p, int x, int y, double rx, double ry) : P(p)
    {
        // Paired with the restore in the destructor, so everything set while drawing a symbol is
        // undone when the scope ends.
        P.save();
        P.setRenderHint(QPainter::Antialiasing, true);
        P.translate(x, y);
        // With rx = 192, one unit is two pixels; with the default of 96, one unit is one pixel.
        P.scale(rx / 96.0, ry / 96.0);
        QPen pen(Qt::black);
        // A cosmetic pen keeps its width in device pixels, whatever the scale.
        pen.setCosmetic(true);
        pen.setWidth(1);
        P.setPen(pen);
    }
    ~cSymbolScope() { P.restore(); }

private:
    // Held by reference, so the painter must outlive the scope.
    QPainter& P;
};

// The values are taken in pairs (x, y), so the list must hold an even number of them.
QPolygon Points(std::initializer_list<int> xy)
{
    QPolygon polygon;
    for (auto it = xy.begin(); it != xy.end(); it += 2)
        polygon << QPoint(*it, *(it + 1));
    return polygon;
}

// A one-device-pixel pen of the given colour, used where the outline should match the fill.
QPen CosmeticPen(const QColor& c)
{
    QPen pen(c);
    pen.setCosmetic(true);
    pen.setWidth(1);
    return pen;
}
} // namespace

void DrawFolderSymbol(QPainter& p, int x, int y, bool open, bool colour, double rx, double ry)
{
    cSymbolScope scope(p, x, y, rx, ry);
    p.setBrush(colour ? ColorFromBgr(0x00FFFF) : ColorFromBgr(0xC0C0C0));
    if (open) {
        p.drawPolygon(Points({0, 11, 0, 2, 2, 0, 5, 0, 7, 2, 11, 2, 12, 3, 12, 5}));
        p.drawPolygon(Points({0, 11, 4, 5, 15, 5, 11, 11}));
    } else {
        p.drawPolygon(Points({0, 2, 2, 0, 5, 0, 7, 2}));
        p.drawPolygon(Points({0, 2, 13, 2, 14, 3, 14, 11, 1, 11, 0, 10}));
    }
}

void DrawWarningSymbol(QPainter& p, int x, int y, std::uint16_t flag, bool colour, double rx, double ry)
{
    // A flag that is not exactly one of the four cases returns before any scope is made, so
    // nothing is drawn and the painter is left untouched. A combination of these bits also draws
    // nothing.
    std::uint32_t fill = 0x808080;
    switch (flag) {
    case cfDoubleModification:
        fill = colour ? 0x0000FF : 0x808080;
        break;
    case cfSizeDifference:
        fill = colour ? 0x00FFFF : 0xC0C0C0;
        break;
    case cfDifferentProperties:
        fill = colour ? 0xFF0000 : 0x808080;
        break;
    case cfPathTooLong:
        fill = colour ? 0xFF00FF : 0x808080;
        break;
    default:
        return;
    }
    cSymbolScope scope(p, x, y, rx, ry);
    p.setBrush(ColorFromBgr(fill));
    p.drawEllipse(QRectF(0, 0, 7, 7));
}

void DrawCategorySymbol(QPainter& p, int x, int y, std::uint16_t flags, bool colour, double rx, double ry)
{
    cSymbolScope scope(p, x, y, rx, ry);
    // The order of these tests decides which symbol is drawn when several bits are set: with both
    // cfSkip and cfDelete, the skip bars are drawn.
    if (flags & cfForward) {
        const QColor c = colour ? ColorFromBgr(0x008000) : QColor(Qt::black);
        p.setPen(CosmeticPen(c));
        p.setBrush(c);
        p.drawPolygon(Points({0, 5, 12, 5, 12, 0, 19, 7, 12, 14, 12, 9, 0, 9}));
    } else if (flags & cfSkip) {
        // With no pen, the bars are not widened by an outline.
        p.setPen(Qt::NoPen);
        p.setBrush(colour ? ColorFromBgr(0x008080) : QColor(Qt::black));
        // A QRect built from two points includes both corners: (0, 5) to (6, 9) is 7 by 5 units.
        p.drawRect(QRect(QPoint(0, 5), QPoint(6, 9)));
        p.drawRect(QRect(QPoint(13, 5), QPoint(19, 9)));
    } else if (flags & cfDelete) {
        QPen pen(colour ? ColorFromBgr(0x000080) : QColor(Qt::black));
        // This pen is not cosmetic, so the cross's four-unit strokes scale with rx and ry. Flat
        // caps stop each stroke at its end points.
        pen.setWidthF(4);
        pen.setCapStyle(Qt::FlatCap);
        p.setPen(pen);
        p.drawLine(4, 2, 15, 12);
        p.drawLine(4, 12, 15, 2);
    } else if (flags & cfBackward) {
        const QColor c = colour ? ColorFromBgr(0x800000) : QColor(Qt::black);
        p.setPen(CosmeticPen(c));
        p.setBrush(c);
        p.drawPolygon(Points({19, 5, 7, 5, 7, 0, 0, 7, 7, 14, 7, 9, 19, 9}));
    }
}
