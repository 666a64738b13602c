#pragma once

#include <QByteArray>
#include <QString>

// Reading rich-text (RTF) message files for a text box, which knows HTML but not RTF.

// True when the bytes are a rich-text document ("{\rtf" at the start).
bool IsRichText(const QByteArray& bytes);

// The document as HTML: paragraphs and their alignment, line breaks and tabs, bold, italic, underline,
// strike-out, font size and face, text and background colours, Unicode characters and characters of the
// Windows-1252 code page. Everything else (pictures, objects, headers, document information) is left
// out; the text of unknown formatting is kept. A damaged document gives what could be read of it.
QString RtfToHtml(const QByteArray& rtf);
