#include "FuzzSupport.h"

#include "engine/paths/Masks.h"

#include <QRegularExpression>

// File masks and directory patterns (src/engine/Masks.h). The input, as UTF-16 text, is split at line
// breaks: the first lines are masks, the last one a name. Whatever they hold:
// - every translation is a valid expression, built and matched without harm;
// - the fast list (cMaskList) and the plain matching (MatchesMaskList) agree;
// - a mask matches a name made from it (each "*" left out, each "?" as one character);
// - a directory pattern that covers its subtree matches every row below a row it matches.

namespace {

// The name a mask stands for at its shortest ("*" left out, "?" as "x").
QString NameFrom(const QString& mask)
{
    QString name;
    for (const QChar c : mask) {
        if (c == u'?')
            name += u'x';
        else if (c != u'*')
            name += c;
    }
    return name;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzInit();
    const QString text = InputUtf16(InputBytes(data, size));
    QStringList parts = text.split(u'\n');
    // Names come from the file system through UTF-8, never with a lone surrogate.
    const QString name = QString::fromUtf8(parts.takeLast().toUtf8());
    const QStringList masks = parts.mid(0, 16);

    TMyStringList maskList;
    for (const QString& mask : masks)
        maskList.Add(mask);
    const cMaskList fast(masks);
    FUZZ_CHECK(fast.Matches(name) == MatchesMaskList(name, maskList));

    for (const QString& mask : masks) {
        const QRegularExpression expression = MakeMaskExpression(WildcardToRegExpr(mask, true));
        if (IsValidUtf16(mask))
            FUZZ_CHECK(expression.isValid());
        if (IsValidUtf16(mask)) {
            const QString made = NameFrom(mask);
            TMyStringList one;
            one.Add(mask);
            FUZZ_CHECK(MatchesMaskList(made, one));
            FUZZ_CHECK(cMaskList(QStringList{mask}).Matches(made));
        }

        bool subtree = false;
        const QRegularExpression directory = MakeMaskExpression(WildcardDirToRegExpr(mask, &subtree));
        if (IsValidUtf16(mask))
            FUZZ_CHECK(directory.isValid());
        const cDirectoryPatternList patterns(QStringList{mask});
        const QString row = name.endsWith(u'\\') ? name : name + u'\\';
        if (patterns.MatchesSubtree(row))
            FUZZ_CHECK(patterns.Matches(row + QStringLiteral("below\\")) &&
                       patterns.MatchesSubtree(row + QStringLiteral("below\\")));

        const QString base = PatternBaseDirectory(mask);
        FUZZ_CHECK(mask.startsWith(base));
        FUZZ_CHECK(!HasWildcards(base));
        IsWholeSubtreePattern(mask);
    }
    return 0;
}
