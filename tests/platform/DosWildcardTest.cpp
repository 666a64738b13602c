/*
 * Checks MatchesDosWildcard against Windows file-search matching, whose rules differ from shell
 * globbing. A mask ending in '.' or '.*' also matches a name without an extension, and a trailing
 * '?' may match nothing. Brackets are literal, and case is ignored beyond ASCII too.
 */
#include "platform/DosWildcard.h"

#include <QString>

#include <gtest/gtest.h>

TEST(DosWildcard, MatchesAsTheWindowsFileFindCallDoes)
{
    struct Case
    {
        const char* Mask;
        const char* Name;
        bool Match;
    };
    const Case cases[] = {
        {"*.*", "README", true},
        {"*.*", "a.txt", true},
        {"*.*", ".profile", true},
        {"*", "a.b.c", true},
        {"*.", "README", true},
        {"*.", "a.txt", false},
        {"*.txt", "A.TXT", true},
        {"*.txt", "a.b.txt", true},
        {"*.txt", "a.txt.bak", false},
        {"*.txt", "txt", false},
        {"a*b", "axxb", true},
        {"a*b", "axxbc", false},
        {"a?", "ab", true},
        {"a?", "a", true},
        {"a?.txt", "a.txt", true},
        {"a?c", "abc", true},
        {"a?c", "ac", false},
        {"???", "ab", true},
        {"???", "abcd", false},
        {"data.*", "data", true},
        {"data.*", "data.bin", true},
        {"data.*", "database", false},
        {"[ab].txt", "[ab].txt", true},
        {"[ab].txt", "a.txt", false},
        {"x[*", "x[yz", true},
        {"*.tar.gz", "a.tar.gz", true},
        {"*.tar.gz", "a.gz", false},
        {"Ä*", "äpfel", true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(MatchesDosWildcard(QString::fromUtf8(c.Name), QString::fromUtf8(c.Mask)), c.Match)
            << c.Mask << " / " << c.Name;
    }
}

// A long name against many stars with no final b. A matcher that backtracked through every split
// would take exponential time, so this must finish quickly and report no match.
TEST(DosWildcard, ManyStarsStayFast)
{
    const QString name(200, QLatin1Char('a'));
    EXPECT_FALSE(MatchesDosWildcard(name, QStringLiteral("*a*a*a*a*a*a*a*a*a*a*a*a*b")));
}
