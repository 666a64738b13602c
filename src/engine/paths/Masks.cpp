/*
 * Turns wildcard masks, where * stands for any run of characters and ? for one, into regular
 * expressions and matches file names and directory paths against them, ignoring case. cMaskList
 * sorts each file mask into a shape when it is added, so Matches tests plain names, "*", "*.*" and
 * "*suffix" without an expression and compiles one only for other masks. cDirectoryPatternList
 * compares entries without wildcards exactly and compiles the rest with WildcardDirToRegExpr,
 * recording which patterns cover a whole subtree for MatchesSubtree. MatchesMaskList does the same
 * for a plain list but compiles an expression at each call.
 */
#include "engine/paths/Masks.h"

namespace {

const QString G = QStringLiteral("(|.+\\\\)"); // any number of directory levels, each ending in "\"
const QString Begin = QStringLiteral("\\A");
const QString End = QStringLiteral("\\z");

// Position (counted from 1) of the last c among the first count characters (all when count is -1);
// 0 when there is none.
int LastPos(const QString& s, QChar c, qsizetype count = -1)
{
    // LastPos("\a\*", '*') is 4; with count 3 only "\a\" is searched and the result is 0.
    for (qsizetype i = (count < 0 ? s.size() : count) - 1; i >= 0; --i) {
        if (s[i] == c)
            return int(i) + 1;
    }
    return 0;
}

// Characters from position from to position to (both counted from 1, inclusive).
QString Part(const QString& s, int from, int to)
{
    if (to < from)
        return QString();
    return s.mid(from - 1, to - from + 1);
}

QString R(const QString& s)
{
    // Unanchored, for pieces joined into a larger expression.
    return WildcardToRegExpr(s, false);
}

QStringList ToStringList(const TMyStringList& list)
{
    QStringList result;
    result.reserve(list.Count());
    for (int i = 0; i < list.Count(); ++i)
        result << list[i];
    return result;
}

} // namespace

bool HasWildcards(QStringView s)
{
    return s.contains(u'*') || s.contains(u'?');
}

QString WildcardToRegExpr(const QString& mask, bool anchored)
{
    QString text;
    text.reserve(mask.size() * 2 + 4);
    // Every regular-expression special character other than * and ? is escaped, so "a.b" matches
    // only a literal dot.
    for (const QChar c : mask) {
        switch (c.unicode()) {
        case u'\\':
        case u'^':
        case u'$':
        case u'.':
        case u'+':
        case u'[':
        case u']':
        case u'{':
        case u'}':
        case u'(':
        case u')':
        case u'|':
            text += u'\\';
            text += c;
            break;
        case u'*':
            text += QStringLiteral(".*");
            break;
        case u'?':
            text += u'.';
            break;
        default:
            text += c;
        }
    }
    // \A and \z anchor at the very start and end, so the whole text must match.
    return anchored ? Begin + text + End : text;
}

QString WildcardDirToRegExpr(const QString& pattern, bool* coversSubtree)
{
    // For "\a\b\x*": L is 7, b 5, a1 7 and a2 0, so the second shape applies, with head "\a\b\"
    // and piece "x". The result matches a level starting with x at any depth under \a\b\, followed
    // by any levels, such as "\a\b\c\xyz\d\".
    const int L = int(pattern.size());
    const int b = LastPos(pattern, u'\\');
    const int a1 = LastPos(pattern, u'*');
    const int a2 = a1 > 0 ? LastPos(pattern, u'*', a1 - 1) : 0;
    const int q1 = LastPos(pattern, u'?');
    const int q2 = q1 > 0 ? LastPos(pattern, u'?', q1 - 1) : 0;
    const QString head = pattern.left(b);
    if (coversSubtree)
        *coversSubtree = true;

    if (a1 == L && L > 0 && b == a1 - 1 && a2 == 0) // \a\b\*
        return WildcardToRegExpr(pattern, true);
    if (a1 == L && L > 0 && b < a1 - 1 && a2 == 0) // \a\b\x*
        return Begin + R(head) + G + R(Part(pattern, b + 1, a1 - 1)) + QStringLiteral(".*\\\\") + G + End;
    if (a1 > 0 && a1 == b + 1 && a1 < L && a2 == 0) // \a\b\*x
        return Begin + R(head) + G + QStringLiteral(".*") + R(Part(pattern, a1 + 1, L)) +
               QStringLiteral("\\\\") + G + End;
    if (a1 == L && L > 0 && a2 > 0 && a2 == b + 1 && a2 < a1 - 1) // \a\b\*x*
        return Begin + R(head) + G + QStringLiteral(".*") + R(Part(pattern, a2 + 1, a1 - 1)) +
               QStringLiteral(".*\\\\") + G + End;
    if (q1 == L && L > 0 && q2 > 0 && q2 == b + 1 && q2 < q1 - 1) // \a\b\?x?
        return Begin + R(head) + G + R(Part(pattern, q2 + 1, q1 - 1)) + QStringLiteral("\\\\") + G + End;
    // Any other shape is converted as one whole mask and covers no subtree.
    if (coversSubtree)
        *coversSubtree = false;
    return WildcardToRegExpr(pattern, true);
}

QString PatternBaseDirectory(const QString& pattern)
{
    // For "\a\b*\c" the first wildcard is at index 4 and the backslash before it at index 2, so
    // "\a\" is returned; a pattern without wildcards is returned unchanged, and one starting with
    // a wildcard gives an empty string.
    qsizetype first = pattern.size();
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        if (pattern[i] == u'*' || pattern[i] == u'?') {
            first = i;
            break;
        }
    }
    if (first == pattern.size())
        return pattern;
    const qsizetype slash = first == 0 ? -1 : pattern.lastIndexOf(u'\\', first - 1);
    return pattern.left(slash + 1);
}

bool IsWholeSubtreePattern(const QString& pattern)
{
    // True only when the first "\*" ends the pattern, as in "\a\b\*"; "\a\*\b\*" gives false
    // because its first "\*" comes earlier.
    const qsizetype first = pattern.indexOf(QStringLiteral("\\*"));
    return first >= 0 && first == pattern.size() - 2;
}

QRegularExpression MakeMaskExpression(const QString& pattern)
{
    // Matches ignore case, and the dot matches line breaks too.
    QRegularExpression expression(pattern, QRegularExpression::CaseInsensitiveOption |
                                               QRegularExpression::DotMatchesEverythingOption);
    expression.optimize();
    return expression;
}

bool MatchesMaskList(const QString& name, const TMyStringList& masks)
{
    for (int i = 0; i < masks.Count(); ++i) {
        const QString& mask = masks[i];
        // Masks without wildcards are compared as whole names.
        if (!HasWildcards(mask)) {
            if (name.compare(mask, Qt::CaseInsensitive) == 0)
                return true;
            continue;
        }
        const QRegularExpression expression = MakeMaskExpression(WildcardToRegExpr(mask, true));
        // An invalid expression matches nothing.
        if (expression.isValid() && expression.match(name).hasMatch())
            return true;
    }
    return false;
}

// --- cMaskList -----------------------------------------------------------------------------------------

cMaskList::cMaskList(const QStringList& masks)
{
    FMasks.reserve(size_t(masks.size()));
    for (const QString& mask : masks)
        Add(mask);
}

cMaskList::cMaskList(const TMyStringList& masks) : cMaskList(ToStringList(masks))
{
}

void cMaskList::Add(const QString& mask)
{
    cMask m;
    if (!HasWildcards(mask)) {
        m.Shape = cShape::Plain;
        m.Text = mask;
    } else if (mask == QStringLiteral("*")) {
        m.Shape = cShape::All;
    } else if (mask == QStringLiteral("*.*")) {
        m.Shape = cShape::HasDot;
    } else if (mask.startsWith(u'*') && !HasWildcards(QStringView(mask).mid(1))) {
        m.Shape = cShape::Suffix;
        m.Text = mask.mid(1);
    } else {
        m.Shape = cShape::Expression;
        m.Expression = MakeMaskExpression(WildcardToRegExpr(mask, true));
    }
    FMasks.push_back(std::move(m));
}

bool cMaskList::Matches(QStringView name) const
{
    for (const cMask& m : FMasks) {
        switch (m.Shape) {
        case cShape::Plain:
            if (name.compare(m.Text, Qt::CaseInsensitive) == 0)
                return true;
            break;
        case cShape::All:
            // "*" matches any name, so the masks after it are not tried.
            return true;
        case cShape::HasDot:
            if (name.contains(u'.'))
                return true;
            break;
        case cShape::Suffix:
            if (name.endsWith(m.Text, Qt::CaseInsensitive))
                return true;
            break;
        case cShape::Expression:
            if (m.Expression.isValid() && m.Expression.match(name).hasMatch())
                return true;
            break;
        }
    }
    return false;
}

// --- cDirectoryPatternList -----------------------------------------------------------------------------

cDirectoryPatternList::cDirectoryPatternList(const QStringList& entries)
{
    for (const QString& entry : entries)
        Add(entry);
}

cDirectoryPatternList::cDirectoryPatternList(const TMyStringList& entries)
    : cDirectoryPatternList(ToStringList(entries))
{
}

void cDirectoryPatternList::Add(const QString& entry)
{
    // Entries without wildcards are kept for an exact comparison that ignores case.
    if (HasWildcards(entry)) {
        cPattern pattern;
        pattern.Expression = MakeMaskExpression(WildcardDirToRegExpr(entry, &pattern.CoversSubtree));
        FPatterns.push_back(std::move(pattern));
    } else
        FPlain.push_back(entry);
}

bool cDirectoryPatternList::Matches(QStringView dir) const
{
    for (const QString& plain : FPlain) {
        if (dir.compare(plain, Qt::CaseInsensitive) == 0)
            return true;
    }
    for (const cPattern& pattern : FPatterns) {
        if (pattern.Expression.isValid() && pattern.Expression.match(dir).hasMatch())
            return true;
    }
    return false;
}

bool cDirectoryPatternList::MatchesSubtree(QStringView dir) const
{
    // Plain entries never count here, only patterns whose shape covers a whole subtree.
    for (const cPattern& pattern : FPatterns) {
        if (pattern.CoversSubtree && pattern.Expression.isValid() && pattern.Expression.match(dir).hasMatch())
            return true;
    }
    return false;
}
