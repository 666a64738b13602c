/*
 * Converts names and paths between the native form and the model's form. NativeNameToModel and
 * ModelNameToNative move the reserved characters and the trailing dots and spaces into and out of
 * the private block U+F000..U+F0FF. The Usable functions add the checks for separators, NUL, "."
 * and "..". NativePathBytes and NativePathFromBytes carry bytes that are not valid UTF-8 as
 * U+F080..U+F0FF, with Utf8SequenceAt deciding which bytes are valid. Each conversion first tries
 * a quick path for plain text and builds its result character by character only when that fails.
 */
#include "platform/NativeName.h"

#include <algorithm>

namespace {

// The characters a model name cannot hold; "/" is among them for completeness only.
bool IsReservedChar(char16_t c)
{
    switch (c) {
    case u'\\':
    case u'/':
    case u':':
    case u'*':
    case u'?':
    case u'"':
    case u'<':
    case u'>':
    case u'|':
        return true;
    default:
        return false;
    }
}

bool IsTrailingChar(char16_t c)
{
    return c == u'.' || c == u' ';
}

bool IsMappedTrailingChar(char16_t c)
{
    return c == MappedCharBase + u'.' || c == MappedCharBase + u' ';
}

// The whole block the mapping can produce, U+F000 plus any value 0..0xFF, so it covers mapped
// characters and raw bytes alike.
bool IsPrivateRange(char16_t c)
{
    return c >= MappedCharBase && c <= MappedCharBase + 0xFF;
}

// The characters that carry a byte that is not UTF-8.
bool IsRawByteChar(char32_t c)
{
    // Only bytes 0x80..0xFF can fail to be UTF-8, hence U+F080..U+F0FF. It takes char32_t so that
    // a decoded code point above U+FFFF is compared without being cut.
    return c >= MappedCharBase + 0x80u && c <= MappedCharBase + 0xFFu;
}

// The length (1 to 4) of the valid UTF-8 sequence that begins at p, with its code point; 0 when the
// byte there begins none (a stray continuation byte, a cut or overlong sequence, a surrogate, a code
// point above U+10FFFF).
int Utf8SequenceAt(const unsigned char* p, qsizetype left, char32_t& code)
{
    const unsigned char lead = p[0];
    if (lead < 0x80) {
        code = lead;
        return 1;
    }
    int length = 0;
    char32_t least = 0;
    // C0 and C1 are not accepted as leads, since they could only begin an overlong two-byte form.
    // Overlong E0 and F0 forms are caught by least: E0 80 80 decodes to 0, which is below 0x800,
    // and gives 0.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        code = lead & 0x1F;
        least = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        code = lead & 0x0F;
        least = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        code = lead & 0x07;
        least = 0x10000;
    } else {
        return 0;
    }
    // A sequence cut off by the end of the buffer is rejected before any byte past the end is
    // read.
    if (left < length)
        return 0;
    for (int i = 1; i < length; ++i) {
        if ((p[i] & 0xC0) != 0x80)
            return 0;
        code = (code << 6) | (p[i] & 0x3F);
    }
    // ED A0 80 decodes to U+D800, a surrogate, and is rejected; F4 90 80 80 goes above U+10FFFF.
    if (code < least || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
        return 0;
    return length;
}

} // namespace

QString NativeNameToModel(QStringView nativeName, bool* exact)
{
    // keep is where the run of trailing dots and spaces begins, and every character from there on
    // is mapped, so "name. " becomes "name" U+F02E U+F020.
    qsizetype keep = nativeName.size();
    while (keep > 0 && IsTrailingChar(nativeName[keep - 1].unicode()))
        --keep;
    bool hasPrivate = false;
    QString model;
    model.reserve(nativeName.size());
    for (qsizetype i = 0; i < nativeName.size(); ++i) {
        const char16_t c = nativeName[i].unicode();
        // Only a name that already holds a character of the private block may fail to come back
        // unchanged, so only then is the round trip actually run to set *exact.
        hasPrivate = hasPrivate || IsPrivateRange(c);
        const bool map = i >= keep || IsReservedChar(c);
        model.append(QChar(map ? char16_t(MappedCharBase + c) : c));
    }
    if (exact)
        *exact = !hasPrivate || ModelNameToNative(model) == nativeName;
    return model;
}

QString ModelNameToNative(QStringView modelName)
{
    // Most names hold no private character and end in neither a dot nor a blank: they stay as they are.
    if (!modelName.isEmpty() && !IsTrailingChar(modelName.back().unicode()) &&
        std::none_of(modelName.begin(), modelName.end(), [](QChar c) { return IsPrivateRange(c.unicode()); }))
        return modelName.toString();
    // Literal trailing dots and spaces are dropped, and the mapped ones just before them become
    // real. Example: "README" U+F02E "." gives end 7, run stops at 6, and U+F02E turns into ".",
    // so the result is "README.".
    qsizetype end = modelName.size();
    while (end > 0 && IsTrailingChar(modelName[end - 1].unicode()))
        --end;
    qsizetype run = end;
    while (run > 0 && IsMappedTrailingChar(modelName[run - 1].unicode()))
        --run;
    QString native;
    native.reserve(end);
    for (qsizetype i = 0; i < end; ++i) {
        const char16_t c = modelName[i].unicode();
        // A mapped dot or space inside the name stays private, because "." and " " are not
        // reserved. Raw-byte characters and U+F02F stay as well.
        const bool unmap = i >= run || (IsPrivateRange(c) && c != MappedCharBase + u'/' &&
                                        IsReservedChar(char16_t(c - MappedCharBase)));
        native.append(QChar(unmap ? char16_t(c - MappedCharBase) : c));
    }
    return native;
}

QString UsableNativeName(QStringView modelName)
{
    // These checks run on the model text before mapping. A literal "\", "/" or NUL makes the name
    // unusable, while U+F05C passes and becomes a native "\".
    if (modelName.contains(u'\\') || modelName.contains(u'/') || modelName.contains(QChar(0)))
        return {};
    QString native = ModelNameToNative(modelName);
    // An empty result (a name of only dots and spaces) is returned as it is, and callers read it
    // as unusable too.
    if (native == u"." || native == u"..")
        return {};
    return native;
}

bool AppendUsableNativeName(QStringView modelName, QString& out)
{
    const auto special = [](QChar c) {
        const char16_t u = c.unicode();
        return u == u'\\' || u == u'/' || u == 0 || IsPrivateRange(u);
    };
    if (!modelName.isEmpty() && !IsTrailingChar(modelName.back().unicode()) &&
        std::none_of(modelName.begin(), modelName.end(), special)) {
        // Neither "." nor "..", which end in a dot.
        out += modelName;
        return true;
    }
    // Names that need mapping or checking take the full way; nothing is appended before this
    // succeeds, so out stays as it was on failure.
    const QString native = UsableNativeName(modelName);
    if (native.isEmpty())
        return false;
    out += native;
    return true;
}

bool IsUsableModelName(QStringView modelName)
{
    return !UsableNativeName(modelName).isEmpty();
}

QByteArray NativePathBytes(QStringView nativePath)
{
    // Most paths are ASCII, whose bytes are their code units: no conversion, one allocation.
    QByteArray ascii(nativePath.size(), Qt::Uninitialized);
    char* to = ascii.data();
    qsizetype i = 0;
    for (; i < nativePath.size(); ++i) {
        const char16_t c = nativePath[i].unicode();
        if (c >= 0x80)
            break;
        to[i] = char(c);
    }
    // The buffer filled so far is returned only for a fully ASCII path; otherwise it is discarded.
    if (i == nativePath.size())
        return ascii;
    const auto raw = [](QChar c) { return IsRawByteChar(c.unicode()); };
    // Without raw-byte characters the path is plain UTF-8, including any private characters below
    // U+F080.
    if (std::none_of(nativePath.begin(), nativePath.end(), raw))
        return nativePath.toUtf8();
    QByteArray bytes;
    bytes.reserve(nativePath.size() * 3);
    qsizetype start = 0;
    // The text between raw-byte characters is encoded as UTF-8 run by run, and each raw-byte
    // character becomes its single byte: "a" U+F0E9 "b" gives 61 E9 62.
    for (qsizetype i = 0; i < nativePath.size(); ++i) {
        if (!raw(nativePath[i]))
            continue;
        bytes += nativePath.mid(start, i - start).toUtf8();
        bytes += char(nativePath[i].unicode() - MappedCharBase);
        start = i + 1;
    }
    bytes += nativePath.mid(start).toUtf8();
    return bytes;
}

QString NativePathFromBytes(QByteArrayView bytes, bool* exact)
{
    if (exact)
        *exact = true;
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const qsizetype size = bytes.size();
    // Bytes that are all ASCII read the same as Latin-1, so the decoding loop is not needed.
    if (std::all_of(p, p + size, [](unsigned char b) { return b < 0x80; }))
        return QString::fromLatin1(bytes);
    QString text;
    text.reserve(size);
    for (qsizetype i = 0; i < size;) {
        char32_t code = 0;
        const int length = Utf8SequenceAt(p + i, size - i, code);
        // A byte that begins no valid sequence is carried on its own, and decoding goes on at the
        // next byte. E9 61 gives U+F0E9 "a", because 61 is no continuation byte.
        if (length == 0) {
            text.append(QChar(char16_t(MappedCharBase + p[i])));
            ++i;
            continue;
        }
        // A valid sequence that decodes into U+F080..U+F0FF would be written back as one raw byte
        // by NativePathBytes, so it cannot come back the same.
        if (exact && IsRawByteChar(code))
            *exact = false;
        // Code points above U+FFFF need a surrogate pair, which fromUcs4 builds.
        if (code >= 0x10000) {
            const char32_t c[] = {code};
            text.append(QString::fromUcs4(c, 1));
        } else {
            text.append(QChar(char16_t(code)));
        }
        i += length;
    }
    return text;
}
