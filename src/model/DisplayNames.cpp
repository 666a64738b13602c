/*
 * Converts names between their stored form and the text shown to the user. In the stored form some
 * characters and raw bytes are carried as MappedCharBase plus the character or byte. Shown escapes
 * control characters and carried bytes and gives mapped characters back as themselves, so two
 * different stored names can look alike. DisplayName also drops the dots and blanks at the end of
 * each path part first. StoredText reverses the display for edited text; it needs the earlier
 * stored form to tell which "\xHH" sequences were carried bytes.
 */
#include "model/DisplayNames.h"

#include "platform/NativeName.h"

#include <algorithm>

namespace {
// The characters a name carries as MappedCharBase + the character.
bool IsMappedCharacter(char16_t c)
{
    // MappedCharBase + '?' counts as mapped, while MappedCharBase + 'a' lies in range but does
    // not.
    return c >= MappedCharBase && c < MappedCharBase + 0x80 &&
           QStringView(u"\\/:*?\"<>|. ").contains(QChar(char16_t(c - MappedCharBase)));
}

bool IsCarriedByte(char16_t c)
{
    // Offsets 0x80 to 0xFF carry bytes that are not valid text; they are shown as "\xHH".
    return c >= MappedCharBase + 0x80 && c <= MappedCharBase + 0xFF;
}

bool IsControl(char16_t c)
{
    // C0 controls, DEL, C1 controls, and the Unicode line and paragraph separators.
    return c < 0x20 || (c >= 0x7F && c <= 0x9F) || c == 0x2028 || c == 0x2029;
}

QString Hex(unsigned value, int width)
{
    // Zero-padded lowercase hex: Hex(0x1F, 2) gives "1f", and Hex(0x2028, 4) gives "2028".
    return QStringLiteral("%1").arg(value, width, 16, QLatin1Char('0'));
}

// Both display forms; lines: a text of several lines, whose line breaks and tabs stay.
QString Shown(const QString& text, bool lines)
{
    const auto plain = [lines](QChar ch) {
        const char16_t c = ch.unicode();
        if (c >= 0x20 && c < 0x7F)
            return true;
        // In lines mode CR, LF and tab pass through unchanged; in single-text mode they become
        // "\r", "\n" and "\t".
        const bool control = IsControl(c) && !(lines && (c == u'\r' || c == u'\n' || c == u'\t'));
        return !control && !IsMappedCharacter(c) && !IsCarriedByte(c);
    };
    // The common case returns the text itself, without building a copy.
    if (std::all_of(text.begin(), text.end(), plain))
        return text;
    QString shown;
    shown.reserve(text.size() + 8);
    for (const QChar ch : text) {
        const char16_t c = ch.unicode();
        if (plain(ch))
            shown += ch;
        else if (IsMappedCharacter(c))
            shown += QChar(char16_t(c - MappedCharBase));
        else if (IsCarriedByte(c))
            shown += QLatin1String("\\x") + Hex(unsigned(c - MappedCharBase), 2);
        else if (c == u'\n')
            shown += QLatin1String("\\n");
        else if (c == u'\r')
            shown += QLatin1String("\\r");
        else if (c == u'\t')
            shown += QLatin1String("\\t");
        else if (c < 0x100)
            shown += QLatin1String("\\x") + Hex(unsigned(c), 2);
        else
            shown += QLatin1String("\\u") + Hex(unsigned(c), 4);
    }
    return shown;
}
} // namespace

QString DisplayText(const QString& text)
{
    return Shown(text, false);
}

QString DisplayLines(const QString& text)
{
    return Shown(text, true);
}

namespace {
// Each name without the literal dots and blanks at its end.
QString WithoutTrailingDots(const QString& modelName)
{
    // Few names end in a dot or a blank, so the text is copied only from the first that does; most
    // paths go to DisplayText as they are.
    const QStringView model(modelName);
    const auto trimmed = [](QChar c) { return c == u'.' || c == u' '; };
    // A position ends a name when it is the last character or a backslash follows it.
    const auto endsName = [&model](qsizetype i) { return i + 1 == model.size() || model[i + 1] == u'\\'; };
    qsizetype at = 0;
    while (at < model.size() && !(trimmed(model[at]) && endsName(at)))
        ++at;
    // No name ends in a dot or blank, so the input is returned unchanged.
    if (at == model.size())
        return modelName;
    QString name;
    name.reserve(modelName.size());
    qsizetype start = 0; // of the name being looked at
    // Everything before copied has already been appended to name, or has been dropped.
    qsizetype copied = 0;
    for (qsizetype i = 0; i < model.size(); ++i) {
        if (model[i] == u'\\') {
            start = i + 1;
            continue;
        }
        if (!(trimmed(model[i]) && endsName(i)))
            continue;
        qsizetype keep = i + 1;
        // Walks back over the whole run of dots and blanks: in "a\b. .\c", at the last dot keep
        // returns to just after "b", and the result is "a\b\c".
        while (keep > start && trimmed(model[keep - 1]))
            --keep;
        // "." and ".." and a name of blanks are no names the scan gives: shown as they are.
        if (keep == start)
            continue;
        name += model.mid(copied, keep - copied);
        copied = i + 1;
    }
    // The text after the last dropped run.
    name += model.mid(copied);
    return name;
}
} // namespace

QString DisplayName(const QString& modelName)
{
    return DisplayText(WithoutTrailingDots(modelName));
}

qsizetype DisplayNameLength(const QString& modelName)
{
    // Counts the characters of the model name with the trailing dots and blanks dropped, before
    // any escaping.
    return WithoutTrailingDots(modelName).size();
}

QString StoredText(const QString& shownText, const QString& storedBefore)
{
    QString stored;
    stored.reserve(shownText.size());
    // The byte that "\xHH" at i shows, or -1.
    const auto byteAt = [&shownText, &storedBefore](qsizetype i) {
        // Four characters are needed, a backslash, an x and two hex digits, so a "\x" near the end
        // stays literal text.
        if (i + 3 >= shownText.size() || shownText[i] != u'\\' || shownText[i + 1] != u'x')
            return -1;
        const auto digit = [](QChar c) {
            const char16_t u = c.toLower().unicode();
            return u >= u'0' && u <= u'9' ? int(u - u'0') : u >= u'a' && u <= u'f' ? int(u - u'a' + 10) : -1;
        };
        const int high = digit(shownText[i + 2]);
        const int low = digit(shownText[i + 3]);
        // A high digit of 8 or more limits the match to 0x80 to 0xFF, the carried-byte range.
        // "\xC3" turns back into a byte only if the earlier stored text held that byte, so typed
        // text such as "\xC3" in a new name is kept as written.
        const int byte = high >= 8 && low >= 0 ? high * 16 + low : -1;
        return byte >= 0 && storedBefore.contains(QChar(char16_t(MappedCharBase + byte))) ? byte : -1;
    };
    for (qsizetype i = 0; i < shownText.size(); ++i) {
        const QChar ch = shownText[i];
        if (const int byte = byteAt(i); byte >= 0) {
            stored += QChar(char16_t(MappedCharBase + byte));
            i += 3;
        } else if (QStringView(u":\"<>|").contains(ch)) {
            stored += QChar(char16_t(MappedCharBase + ch.unicode()));
        } else if (ch == u' ') {
            qsizetype end = i;
            while (end < shownText.size() && shownText[end] == u' ')
                ++end;
            // Only a run of blanks that ends a path part is mapped; in "a  b" the blanks stay,
            // while in "a  \b" both are mapped.
            const bool atNameEnd = end == shownText.size() || shownText[end] == u'\\';
            for (; i < end; ++i)
                stored += atNameEnd ? QChar(char16_t(MappedCharBase + u' ')) : QChar(u' ');
            // Steps back one, because the for loop's own increment follows.
            --i;
        } else {
            stored += ch;
        }
    }
    return stored;
}
