#pragma once

#include <QColor>
#include <QScreen>
#include <QWidget>

#include <cmath>

// Small pieces the print dialog's files share.

// The factor of the screen's resolution to the 96 dpi the dialog is designed at.
inline double ScreenScale(const QWidget* w)
{
    const QScreen* s = w->screen();
    return s ? s->logicalDotsPerInch() / 96.0 : 1.0;
}

// The grey of a shading percentage (0 black, 100 white).
inline QColor ShadeColour(int percent)
{
    const int g = static_cast<int>(std::lround(255.0 * percent / 100.0));
    return QColor(g, g, g);
}
