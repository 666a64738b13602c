#pragma once

#include <QByteArray>
#include <QString>

// How the bytes of a text file were encoded; readers detect it, writers keep or choose it.
enum class cTextEncoding
{
    Utf16Le,
    Utf16Be,
    Utf8Bom,
    Utf8,
    Windows1252
};

// Decodes the bytes of a text file: a byte order mark decides (UTF-16LE, UTF-16BE, UTF-8); without
// one the text is UTF-8 when it decodes as such, else Windows-1252. The mark is not part of the text.
QString DecodeText(const QByteArray& bytes, cTextEncoding* found = nullptr);

// Whether bytes that DecodeText found in an encoding (and decoded to text) are whole text: UTF-16 of
// whole characters (an even number of bytes, every surrogate in a pair), UTF-8 without a sequence that
// is none. Bytes without a mark always are: what is not UTF-8 is Windows-1252.
bool IsWholeText(const QByteArray& bytes, const QString& text, cTextEncoding encoding);

// Encodes a text in the given encoding, with the byte order mark where the encoding has one.
// Windows-1252 is never written: the text is written as UTF-16LE with a mark so that nothing is lost.
QByteArray EncodeText(const QString& text, cTextEncoding encoding);

// The Windows-1252 code page by our own table (the five unassigned bytes keep their own code).
QString DecodeWindows1252(const QByteArray& bytes);
// One byte of that code page as a character, and back; a character above U+00FF that the page lacks
// becomes "?".
QChar Windows1252Char(unsigned char byte);
char Windows1252Byte(QChar c);
