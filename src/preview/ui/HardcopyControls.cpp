/*
 * Two small widgets of the print dialog: cCanvasPanel shows an image it owns, which its owner
 * draws into Canvas and then asks to update, and cUpDown keeps a position clamped between Min and
 * Max that its two arrow buttons, or the field it belongs to, step by Step, emitting Changed
 * whenever it sets a new position.
 */
#include "preview/ui/Hardcopy.h"

#include "model/ui/FileDialogs.h"
#include "engine/ui/RunWindow.h"
#include "model/Global.h"
#include "model/Help.h"
#include "model/MessageBox.h"
#include "model/RunModel.h"
#include "model/Ui.h"
#include "model/ui/WindowPos.h"
#include "platform/NativePath.h"
#include "preview/ui/HardcopyShared.h"
#include "preview/ui/List.h"
#include "model/ui/Symbols.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QFontDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QStandardPaths>
#include <QTemporaryFile>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>

// --- cCanvasPanel -------------------------------------------------------------------------------------

cCanvasPanel::cCanvasPanel(QWidget* parent, const QColor& colour) : QWidget(parent), Colour(colour)
{
    // The panel paints every pixel itself, from Canvas or with Colour, so Qt need not erase its
    // background first.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void cCanvasPanel::SetCanvasSize(const QSize& size)
{
    resize(size);
    // A new image is made only when the size changes, so an unchanged size keeps what was drawn; a
    // new image starts as plain Colour until the next drawing.
    if (Canvas.size() != size) {
        Canvas = QImage(size, QImage::Format_RGB32);
        Canvas.fill(Colour);
    }
}

void cCanvasPanel::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    if (Canvas.isNull())
        p.fillRect(rect(), Colour);
    else
        p.drawImage(0, 0, Canvas);
}

// --- cUpDown -----------------------------------------------------------------------------------------

cUpDown::cUpDown(QWidget* parent, const char* name, Qt::Orientation orientation, int min, int max, int step,
                 int increment)
    : QWidget(parent), MinValue(min), MaxValue(max), Pos(min), Step(step), Increment(increment),
      Vertical(orientation == Qt::Vertical)
{
    setObjectName(QLatin1String(name));
    const bool vertical = Vertical;
    QBoxLayout* l = vertical ? static_cast<QBoxLayout*>(new QVBoxLayout(this)) : new QHBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(0);
    UpperBtn = new QToolButton(this);
    LowerBtn = new QToolButton(this);
    UpperBtn->setArrowType(vertical ? Qt::UpArrow : Qt::RightArrow);
    LowerBtn->setArrowType(vertical ? Qt::DownArrow : Qt::LeftArrow);
    for (QToolButton* b : {UpperBtn, LowerBtn}) {
        b->setAutoRepeat(true);
        // The arrows never take the focus, so the keyboard stays in the field they step.
        b->setFocusPolicy(Qt::NoFocus);
        b->setFixedSize(vertical ? QSize(17, 11) : QSize(13, 22));
    }
    // Laid out left to right, the lower (left) arrow comes first, so the upper arrow sits on the
    // right.
    if (vertical) {
        l->addWidget(UpperBtn);
        l->addWidget(LowerBtn);
    } else {
        l->addWidget(LowerBtn);
        l->addWidget(UpperBtn);
    }
    connect(UpperBtn, &QToolButton::clicked, this, [this] { Click(true); });
    connect(LowerBtn, &QToolButton::clicked, this, [this] { Click(false); });
}

void cUpDown::SetRange(int min, int max)
{
    MinValue = min;
    // A maximum below the minimum is raised to it; the position is clamped silently, without
    // Changed.
    MaxValue = std::max(min, max);
    Pos = std::clamp(Pos, MinValue, MaxValue);
}

void cUpDown::SetPosition(int position)
{
    // Changed is emitted even when the clamped position equals the old one; Click and StepValue
    // call this only for a real change.
    Pos = std::clamp(position, MinValue, MaxValue);
    emit Changed();
}

void cUpDown::Click(bool upper)
{
    // Increment turns the direction: with Increment -1, Step 5 and Pos 20 the upper arrow gives
    // 15; a step that the clamp cancels emits nothing.
    const int next = std::clamp(Pos + (upper ? Increment : -Increment) * Step, MinValue, MaxValue);
    if (next != Pos)
        SetPosition(next);
}

void cUpDown::StepValue(bool larger)
{
    // Unlike Click, Increment plays no part here: larger always adds Step.
    const int next = std::clamp(Pos + (larger ? Step : -Step), MinValue, MaxValue);
    if (next != Pos)
        SetPosition(next);
}

void cUpDown::NameArrows(const QString& field)
{
    UpperBtn->setAccessibleName(field + (Vertical ? QStringLiteral(": up") : QStringLiteral(": right")));
    LowerBtn->setAccessibleName(field + (Vertical ? QStringLiteral(": down") : QStringLiteral(": left")));
}
