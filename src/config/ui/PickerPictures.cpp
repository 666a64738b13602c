/*
 * Draws the drive icon strip, the square marks of the selectable tree and the two folder pictures
 * with QPainter on first use, and keeps each in a function-local static, so every later call
 * returns the same shared pixmap. Drive pictures sit in cells indexed by drive type; DriveCellOf
 * maps any type to its cell. SquareOf cuts one mark out of the square strip, clamping the index
 * first. The helpers in the anonymous namespace each take one cell's rectangle and place their
 * shapes at fixed offsets from its top-left corner.
 */
#include "config/ui/PickerPictures.h"

#include "model/ui/Symbols.h"

#include <QPainter>
#include <QPainterPath>

#include <array>

namespace {
// The outline shared by the drive pictures: a one-pixel dark pen and corners of radius 2 around
// the given fill.
void DrawBox(QPainter& p, const QRectF& r, const QColor& fill)
{
    p.setPen(QPen(QColor(60, 60, 60), 1));
    p.setBrush(fill);
    p.drawRoundedRect(r, 2, 2);
}

// The offsets are relative to the cell. The second, smaller box sticks out to the right of the
// first.
void DrawRemovable(QPainter& p, const QRectF& c)
{
    DrawBox(p, QRectF(c.left() + 6, c.top() + 9, 18, 10), QColor(90, 130, 200));
    DrawBox(p, QRectF(c.left() + 24, c.top() + 11, 5, 6), QColor(200, 200, 200));
}

void DrawFixed(QPainter& p, const QRectF& c)
{
    DrawBox(p, QRectF(c.left() + 4, c.top() + 8, 26, 12), QColor(190, 190, 190));
    p.setBrush(QColor(40, 200, 40));
    p.setPen(Qt::NoPen);
    // With no pen the dot is fill only, so it stays three pixels wide.
    p.drawEllipse(QRectF(c.left() + 24, c.top() + 15, 3, 3));
}

void DrawRemote(QPainter& p, const QRectF& c)
{
    DrawBox(p, QRectF(c.left() + 4, c.top() + 4, 26, 11), QColor(190, 190, 190));
    p.setPen(QPen(QColor(40, 40, 40), 2));
    // A stem from the box's lower edge down to a horizontal bar drawn at the same height.
    p.drawLine(QPointF(c.left() + 17, c.top() + 15), QPointF(c.left() + 17, c.top() + 23));
    p.drawLine(QPointF(c.left() + 7, c.top() + 23), QPointF(c.left() + 27, c.top() + 23));
}

void DrawCd(QPainter& p, const QRectF& c)
{
    p.setPen(QPen(QColor(90, 90, 90), 1));
    // The gradient's radius matches the disc's, so it runs from the centre to the rim.
    QRadialGradient disc(c.center(), 11);
    disc.setColorAt(0, QColor(230, 230, 250));
    disc.setColorAt(1, QColor(170, 190, 220));
    p.setBrush(disc);
    p.drawEllipse(c.center(), 11, 11);
    p.setBrush(Qt::white);
    // The hole keeps the one-pixel pen set above for the disc.
    p.drawEllipse(c.center(), 3, 3);
}

void DrawRam(QPainter& p, const QRectF& c)
{
    DrawBox(p, QRectF(c.left() + 5, c.top() + 8, 24, 10), QColor(40, 120, 60));
    p.setPen(QPen(QColor(200, 170, 40), 1));
    // x steps through 7, 10, 13, 16, 19, 22 and 25, giving seven pins below the box.
    for (int x = 7; x < 28; x += 3)
        p.drawLine(QPointF(c.left() + x, c.top() + 18), QPointF(c.left() + x, c.top() + 21));
}

void DrawUnknown(QPainter& p, const QRectF& c)
{
    DrawBox(p, QRectF(c.left() + 6, c.top() + 5, 22, 18), QColor(230, 230, 230));
    p.setPen(QColor(60, 60, 60));
    // The "?" is centred in the whole cell, not only in the box.
    p.drawText(c, Qt::AlignCenter, QStringLiteral("?"));
}
} // namespace

int DriveCellOf(int driveType)
{
    // Types 2 to 6 keep their own cell and every other value goes to cell 8. For example, 3 gives
    // 3, while 0, 1 and 7 give 8; cells 0, 1 and 7 are never drawn.
    return driveType >= 2 && driveType <= 6 ? driveType : 8;
}

QPixmap DrivesBitmap()
{
    // C++ initialises a function-local static once, on the first call, even when several threads
    // call at the same time.
    static const QPixmap strip = [] {
        // Nine cells of 34 x 28 make a strip 306 pixels wide.
        QPixmap pixmap(DriveCellWidth * 9, DriveCellHeight);
        // The transparent fill keeps the undrawn cells 0, 1 and 7 empty.
        pixmap.fill(Qt::transparent);
        QPainter p(&pixmap);
        p.setRenderHint(QPainter::Antialiasing);
        const auto cell = [](int i) {
            // Cell i starts at x = i * 34. For example, cell 8 starts at 272.
            return QRectF(i * DriveCellWidth, 0, DriveCellWidth, DriveCellHeight);
        };
        DrawRemovable(p, cell(2));
        DrawFixed(p, cell(3));
        DrawRemote(p, cell(4));
        DrawCd(p, cell(5));
        DrawRam(p, cell(6));
        DrawUnknown(p, cell(8));
        return pixmap;
    }();
    return strip;
}

QPixmap SquaresBitmap()
{
    static const QPixmap strip = [] {
        QPixmap pixmap(SquareSize * 6, SquareSize);
        pixmap.fill(Qt::transparent);
        QPainter p(&pixmap);
        // Mark 0 falls to the default case and gets only the empty box.
        for (int mark = 0; mark < 6; ++mark) {
            // The 11 x 11 box starts two pixels into each 16-pixel square. For example, mark 3
            // starts at x = 50.
            const QRect box(mark * SquareSize + 2, 2, 11, 11);
            p.setPen(QColor(80, 80, 80));
            p.setBrush(Qt::white);
            p.drawRect(box);
            // adjusted(2, 2, -1, -1) turns the 11 x 11 box into an 8 x 8 area two pixels inside
            // its top-left corner.
            const QRect inner = box.adjusted(2, 2, -1, -1);
            const QColor selected(20, 100, 200);
            const QColor partial(150, 180, 220);
            switch (mark) {
            case 1: // the directory alone: a filled centre
                p.fillRect(inner.adjusted(1, 1, -1, -1), selected);
                break;
            case 2: // something below is marked
                p.fillRect(inner, partial);
                break;
            case 3: // the directory and something below
                p.fillRect(inner, partial);
                p.fillRect(inner.adjusted(2, 2, -2, -2), selected);
                break;
            case 4: // everything below, not the directory
                p.fillRect(inner, partial);
                p.setPen(selected);
                p.drawRect(inner.adjusted(0, 0, -1, -1));
                break;
            case 5: // the directory with all its subdirectories
                p.fillRect(inner, selected);
                break;
            default:
                break;
            }
        }
        return pixmap;
    }();
    return strip;
}

QPixmap SquareOf(int mark)
{
    // Out-of-range marks are clamped. For example, 9 gives the square of mark 5 at x = 80, and -1
    // gives the square of mark 0.
    return SquaresBitmap().copy(std::clamp(mark, 0, 5) * SquareSize, 0, SquareSize, SquareSize);
}

QPixmap FolderPicture(bool open)
{
    // The yellow folders of the preview list, in a 16 x 16 cell.
    static const std::array<QPixmap, 2> pictures = [] {
        std::array<QPixmap, 2> result;
        for (int i = 0; i < 2; ++i) {
            QPixmap pixmap(SquareSize, SquareSize);
            pixmap.fill(Qt::transparent);
            QPainter p(&pixmap);
            // i == 1 draws the picture that the open flag selects, index 1 of the array.
            DrawFolderSymbol(p, 0, 2, i == 1, true);
            result[std::size_t(i)] = pixmap;
        }
        return result;
    }();
    // Both pictures are drawn together on the first call, whichever flag that call asks for.
    return pictures[open ? 1 : 0];
}
