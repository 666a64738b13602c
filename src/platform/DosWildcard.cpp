/*
 * Matches a file name against a Windows find mask without regular expressions. Translate
 * classifies each mask character by the character after it, so that "*" before a dot and "."
 * before "*", "?" or the end get their special DOS meanings. cMatcher then walks mask and name
 * positions recursively, memoising each (mask position, name position) pair so it is decided only
 * once. MatchesDosWildcard answers "*" and "*.*" at once and builds a matcher for every other
 * mask.
 */
#include "platform/DosWildcard.h"

#include <QString>

#include <vector>

namespace {

// The mask in the file system's own wildcard form.
enum class cToken : char
{
    Literal,
    Star,
    DosStar,
    DosQm,
    DosDot
};

struct cMaskChar
{
    cToken Kind;
    QChar Char;
};

// "*.t?" becomes DosStar, Literal '.', Literal 't', DosQm, since a dot followed by 't' is plain.
// "*.*" becomes DosStar, DosDot, Star.
std::vector<cMaskChar> Translate(QStringView mask)
{
    std::vector<cMaskChar> out;
    out.reserve(mask.size());
    for (qsizetype i = 0; i < mask.size(); ++i) {
        const QChar c = mask[i];
        const QChar next = i + 1 < mask.size() ? mask[i + 1] : QChar();
        if (c == QLatin1Char('?')) {
            out.push_back({cToken::DosQm, c});
        } else if (c == QLatin1Char('*')) {
            out.push_back({next == QLatin1Char('.') ? cToken::DosStar : cToken::Star, c});
        } else if (c == QLatin1Char('.') &&
                   (next.isNull() || next == QLatin1Char('*') || next == QLatin1Char('?'))) {
            out.push_back({cToken::DosDot, c});
        } else {
            out.push_back({cToken::Literal, c});
        }
    }
    return out;
}

class cMatcher
{
public:
    // The memo table holds one cell per mask position (end included) times name position (end
    // included), starting as Unknown. Name is a view, so the name must outlive the matcher.
    cMatcher(QStringView name, std::vector<cMaskChar> mask)
        : Name(name), Mask(std::move(mask)), LastDot(name.lastIndexOf(QLatin1Char('.'))),
          Memo((Mask.size() + 1) * (Name.size() + 1), Unknown)
    {
    }

    bool Match(size_t m, qsizetype n)
    {
        char& memo = Memo[m * (Name.size() + 1) + n];
        if (memo == Unknown) {
            memo = Compute(m, n) ? Yes : No;
        }
        return memo == Yes;
    }

private:
    static constexpr char Unknown = 0, Yes = 1, No = 2;

    bool AtEnd(qsizetype n) const { return n == Name.size(); }

    // The result for mask position m and name position n: true when Mask[m..] matches Name[n..].
    bool Compute(size_t m, qsizetype n)
    {
        if (m == Mask.size()) {
            return AtEnd(n);
        }
        const cMaskChar& t = Mask[m];
        switch (t.Kind) {
        case cToken::Star:
            for (qsizetype k = n; k <= Name.size(); ++k) {
                if (Match(m + 1, k)) {
                    return true;
                }
            }
            return false;
        case cToken::DosStar: {
            // Up to, never past, the last dot of the name.
            const qsizetype limit = LastDot >= n ? LastDot : Name.size();
            for (qsizetype k = n; k <= limit; ++k) {
                if (Match(m + 1, k)) {
                    return true;
                }
            }
            return false;
        }
        case cToken::DosQm:
            if (AtEnd(n) || Name[n] == QLatin1Char('.')) {
                size_t after = m;
                while (after < Mask.size() && Mask[after].Kind == cToken::DosQm) {
                    ++after;
                }
                return Match(after, n);
            }
            return Match(m + 1, n + 1);
        case cToken::DosDot:
            // Matching nothing at the end of a name lets "a.*" match "a", with the following star
            // taking the empty rest.
            if (AtEnd(n)) {
                return Match(m + 1, n);
            }
            return Name[n] == QLatin1Char('.') && Match(m + 1, n + 1);
        case cToken::Literal:
            // Characters compare after case folding, one character at a time.
            return !AtEnd(n) && Name[n].toCaseFolded() == t.Char.toCaseFolded() && Match(m + 1, n + 1);
        }
        return false;
    }

    QStringView Name;
    std::vector<cMaskChar> Mask;
    qsizetype LastDot;
    std::vector<char> Memo;
};

} // namespace

bool MatchesDosWildcard(QStringView name, QStringView mask)
{
    // These two masks match every name, so no matcher or memo table is built for them.
    if (mask == u"*" || mask == u"*.*") {
        return true;
    }
    return cMatcher(name, Translate(mask)).Match(0, 0);
}
