#pragma once

#include <QFont>
#include <QFontMetrics>
#include <QSize>
#include <QString>

class QLabel;
class QListWidget;
class QWidget;

// Measuring texts and fitting them into controls.

// Width and height of s in the given font metrics.
QSize GetTextExtent(const QFontMetrics& metrics, const QString& s);
// Width and height of s in the given font.
QSize CanvasTextExtent(const QFont& font, const QString& s);
// Width of s in the given font.
int CanvasTextWidth(const QFont& font, const QString& s);

// The text shortened in its middle with " ... " until it fits the control's width (in the control's
// font). A text that fits comes back unchanged; its first and last characters always stay.
QString FitTextToWidth(const QWidget* control, const QString& text);

// Shows text in the label shortened as FitTextToWidth does. The label keeps the full text and shortens
// it only while it is visible and only when the text or its width changed; a hidden label gets the full
// text, shortened when it is shown or resized. With fullAsHint, a shortened text has the full one as the
// label's tool tip, which screen readers give as its description.
void SetFittedText(QLabel* label, const QString& text, bool fullAsHint = false);

// Makes the list's rows as wide as its widest entry plus 5 pixels, so that the list scrolls sideways
// over exactly that extent. Returns the extent (5 for an empty list).
int SetListBoxScrollWidth(QListWidget* listBox);
