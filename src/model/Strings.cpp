/*
 * Implements the shared string helpers with ASCII-only case mapping. AsciiLower and AsciiUpper
 * shift only the 26 letters by 32 code points, and SameTextLower and CommonPrefixLength compare
 * through AsciiLower, so they agree with AsciiLowerCase. The remaining routines stand on their
 * own: quoting, a reverse search, the continue-mode label and a size-unit multiplication that
 * saturates.
 */
#include "model/Strings.h"

#include <algorithm>
#include <limits>

namespace {
QChar AsciiLower(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= u'A' && u <= u'Z') ? QChar(char16_t(u + 32)) : c;
}

QChar AsciiUpper(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= u'a' && u <= u'z') ? QChar(char16_t(u - 32)) : c;
}
} // namespace

QString AsciiUpperCase(const QString& s)
{
    QString result = s;
    for (QChar& c : result)
        c = AsciiUpper(c);
    return result;
}

QString AsciiLowerCase(const QString& s)
{
    QString result = s;
    for (QChar& c : result)
        c = AsciiLower(c);
    return result;
}

QString AddQuotes(QString& s)
{
    if (s.isEmpty())
        return s;
    if (s.front() != u'"')
        s.prepend(u'"');
    if (s.back() != u'"')
        s.append(u'"');
    return s;
}

int LastCharPos(const QString& s, QChar c, int start)
{
    const int length = static_cast<int>(s.size());
    // Example: s "a/b/c", c '/', start 0 becomes start 5. The scan from index 4 finds '/' at index
    // 3 and returns 4; with start 3 it finds index 1 and returns 2.
    if (start <= 0 || start > length)
        start = length;
    for (int i = start - 1; i >= 0; --i) {
        if (s[i] == c)
            return i + 1;
    }
    return 0;
}

bool SameTextLower(const QString& a, const QString& b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        if (AsciiLower(a[i]) != AsciiLower(b[i]))
            return false;
    }
    return true;
}

int CommonPrefixLength(const QString& a, const QString& b)
{
    const qsizetype n = std::min(a.size(), b.size());
    qsizetype i = 0;
    while (i < n && AsciiLower(a[i]) == AsciiLower(b[i]))
        ++i;
    return static_cast<int>(i);
}

QString ContinueModeText(cContinueMode mode)
{
    switch (mode) {
    case cmAlways:
        return QStringLiteral("Always continue");
    case cmSuccess:
        return QStringLiteral("Continue on success");
    case cmFailure:
        return QStringLiteral("Continue on failure");
    }
    // Reached only by a value outside the three listed modes.
    return QString();
}

std::int64_t ApplySizeUnit(std::int64_t value, int sizeUnit)
{
    // Example: value 3 with unit 2 gives 3·1024·1024 = 3145728. Value 2^30 with unit 4 overflows
    // at the fourth step (2^70) and returns the 64-bit maximum.
    if (sizeUnit < 0 || sizeUnit > 4)
        sizeUnit = 2;
    std::int64_t result = value;
    for (int i = 0; i < sizeUnit; ++i) {
        if (__builtin_mul_overflow(result, std::int64_t{1024}, &result))
            return value < 0 ? std::numeric_limits<std::int64_t>::min()
                             : std::numeric_limits<std::int64_t>::max();
    }
    return result;
}
