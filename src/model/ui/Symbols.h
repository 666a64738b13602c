#pragma once

#include <QColor>
#include <QPalette>

#include <cstdint>

class QPainter;

// The symbols of the preview list and its printout, drawn as vectors in units of 1/96 inch: one point
// (a, b) lands at (x + a * rx / 96, y + b * ry / 96) for rx and ry pixels per inch. With colour off
// they are drawn black, grey and silver, as on a black-and-white page.

// A colour stored as $00BBGGRR.
QColor ColorFromBgr(std::uint32_t bgr);
// A stored colour of the preview settings: with the high byte $FF a system colour (low byte 5 window,
// 8 window text, 12 workspace, 13 highlight, 14 highlight text, 17 grayed text), else its low 24 bits.
QColor StoredColor(qint32 stored, const QPalette& palette);

// The folder symbol (15 x 12 units), open or closed.
void DrawFolderSymbol(QPainter& p, int x, int y, bool open, bool colour, double rx = 96, double ry = 96);
// The warning dot (7 x 7 units) of one marker flag (cfDoubleModification, cfSizeDifference,
// cfDifferentProperties, cfPathTooLong).
void DrawWarningSymbol(QPainter& p, int x, int y, std::uint16_t flag, bool colour, double rx = 96,
                       double ry = 96);
// The category symbol (21 x 16 units) of the first category bit set in flags; nothing without one.
void DrawCategorySymbol(QPainter& p, int x, int y, std::uint16_t flags, bool colour, double rx = 96,
                        double ry = 96);
// The colour of a folder count (Forward, Skip, Delete, Backward: k = 0..3).
QColor CountColor(int k);
