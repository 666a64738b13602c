/*
 * Converts between file bytes and text. DecodeText picks an encoding from a byte order mark, or
 * from whether the bytes decode as UTF-8. IsWholeText then checks whether that decoding lost
 * anything, and EncodeText writes text back with the mark its encoding takes. UTF-16 is handled
 * byte by byte in either byte order. Windows-1252 goes through one 32-entry table for bytes
 * 0x80..0x9F, which the decoder and the encoder both use.
 */
#include "platform/TextFile.h"

#include <QStringDecoder>
#include <QStringEncoder>

namespace {
// Bytes 0x80..0x9F of Windows-1252; the rest of the page equals ISO 8859-1.
constexpr char16_t Cp1252High[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                     0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                     0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                     0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

QString DecodeUtf16(const QByteArray& bytes, qsizetype start, bool bigEndian)
{
    // For example, 7 bytes after a 2-byte mark give 2 units. The trailing byte is dropped here,
    // and IsWholeText reports it through the odd byte count.
    const qsizetype units = (bytes.size() - start) / 2; // an odd last byte is no character
    QString text(units, Qt::Uninitialized);
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.constData()) + start;
    for (qsizetype i = 0; i < units; ++i) {
        const unsigned hi = bigEndian ? p[2 * i] : p[2 * i + 1];
        const unsigned lo = bigEndian ? p[2 * i + 1] : p[2 * i];
        // Surrogates are stored as they come; whether they pair up is checked only by IsWholeText.
        text[i] = QChar(static_cast<char16_t>((hi << 8) | lo));
    }
    return text;
}

QByteArray EncodeUtf16(const QString& text, bool bigEndian)
{
    QByteArray bytes;
    bytes.reserve(2 + 2 * text.size());
    // The mark comes first, in the same byte order as the units after it.
    bytes.append(bigEndian ? "\xFE\xFF" : "\xFF\xFE", 2);
    for (const QChar c : text) {
        // Each UTF-16 unit, surrogates included, becomes exactly two bytes, so the result is 2 + 2
        // × length bytes.
        const char hi = static_cast<char>(c.unicode() >> 8);
        const char lo = static_cast<char>(c.unicode() & 0xFF);
        bytes.append(bigEndian ? hi : lo);
        bytes.append(bigEndian ? lo : hi);
    }
    return bytes;
}
} // namespace

QString DecodeWindows1252(const QByteArray& bytes)
{
    QString text(bytes.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < bytes.size(); ++i)
        text[i] = Windows1252Char(static_cast<unsigned char>(bytes[i]));
    return text;
}

QChar Windows1252Char(unsigned char byte)
{
    // Only bytes 0x80..0x9F go through the table. Every other byte maps to the code point of the
    // same value, for example 0xE9 to U+00E9.
    return QChar(byte >= 0x80 && byte < 0xA0 ? Cp1252High[byte - 0x80] : static_cast<char16_t>(byte));
}

char Windows1252Byte(QChar c)
{
    const char16_t u = c.unicode();
    // Any character up to U+00FF becomes the byte of its own value, so the table is searched only
    // for characters above that. For example, U+20AC is at index 0 and gives 0x80.
    if (u <= 0xFF)
        return static_cast<char>(u);
    for (int i = 0; i < 32; ++i)
        if (Cp1252High[i] == u)
            return static_cast<char>(0x80 + i);
    return '?';
}

QString DecodeText(const QByteArray& bytes, cTextEncoding* found)
{
    cTextEncoding encoding;
    QString text;
    if (bytes.startsWith("\xFF\xFE")) {
        encoding = cTextEncoding::Utf16Le;
        // Decoding starts at 2, so the mark's two bytes do not reach the text.
        text = DecodeUtf16(bytes, 2, false);
    } else if (bytes.startsWith("\xFE\xFF")) {
        encoding = cTextEncoding::Utf16Be;
        text = DecodeUtf16(bytes, 2, true);
    } else if (bytes.startsWith("\xEF\xBB\xBF")) {
        encoding = cTextEncoding::Utf8Bom;
        // Only the first mark is taken away: a second one is a character of the text.
        QStringDecoder decoder(QStringConverter::Utf8,
                               QStringConverter::Flag::Stateless | QStringConverter::Flag::ConvertInitialBom);
        text = decoder.decode(QByteArrayView(bytes).sliced(3));
    } else {
        // Any invalid sequence anywhere sends the whole file to Windows-1252, which decodes every
        // byte.
        QStringDecoder decoder(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
        text = decoder.decode(bytes);
        encoding = cTextEncoding::Utf8;
        if (decoder.hasError()) {
            encoding = cTextEncoding::Windows1252;
            text = DecodeWindows1252(bytes);
        }
    }
    if (found)
        *found = encoding;
    return text;
}

bool IsWholeText(const QByteArray& bytes, const QString& text, cTextEncoding encoding)
{
    switch (encoding) {
    case cTextEncoding::Utf16Le:
    case cTextEncoding::Utf16Be: {
        if (bytes.size() % 2 != 0)
            return false;
        // A high surrogate followed by a low one is skipped as a pair. Any other surrogate is a
        // lone half, for example D800 followed by 0041, and fails.
        for (qsizetype i = 0; i < text.size(); ++i) {
            if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
                ++i;
            else if (text[i].isSurrogate())
                return false;
        }
        return true;
    }
    case cTextEncoding::Utf8Bom: {
        // The decoded text is not used. The bytes after the mark are decoded again only to see
        // whether the decoder reports an invalid sequence, because DecodeText keeps the UTF-8
        // choice for a marked file even when it has errors.
        QStringDecoder decoder(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
        [[maybe_unused]] const QString decoded = decoder.decode(QByteArrayView(bytes).sliced(3));
        return !decoder.hasError();
    }
    case cTextEncoding::Utf8:
    case cTextEncoding::Windows1252:
        // Unmarked UTF-8 was chosen only when it decoded without error, and Windows-1252 decodes
        // any byte, so both are whole.
        break;
    }
    return true;
}

QByteArray EncodeText(const QString& text, cTextEncoding encoding)
{
    switch (encoding) {
    case cTextEncoding::Utf16Be:
        return EncodeUtf16(text, true);
    case cTextEncoding::Utf8Bom:
        return QByteArray("\xEF\xBB\xBF") + text.toUtf8();
    case cTextEncoding::Utf8:
        return text.toUtf8();
    case cTextEncoding::Utf16Le:
    case cTextEncoding::Windows1252:
        break;
    }
    // Reached for Utf16Le and for Windows1252; both are written as UTF-16LE with its mark.
    return EncodeUtf16(text, false);
}
