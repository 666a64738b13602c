/*
 * Tests how wildcard file masks and directory patterns become regular-expression text and how mask
 * and pattern lists match names and folders. File masks turn "*" into ".*" and "?" into "." and
 * escape regex metacharacters, with "\A" and "\z" added when anchored. Directory patterns of a
 * known form gain optional level groups so that they match a whole subtree. A pattern of no known
 * form is translated whole, "*" spanning levels. Matching ignores case by simple folding only.
 */
#include "engine/paths/Masks.h"

#include <gtest/gtest.h>

namespace {
TMyStringList List(const QStringList& items)
{
    TMyStringList list;
    list.AddStrings(items);
    return list;
}
} // namespace

TEST(Masks, FileMaskTranslation)
{
    struct Case
    {
        const char* Mask;
        bool Anchored;
        const char* Expected;
    };
    // Punctuation that is no regex metacharacter, such as "#-,&%!", passes through unchanged; an
    // empty anchored mask becomes "\A\z" and so matches only an empty name.
    const Case cases[] = {
        {"*.txt", true, R"(\A.*\.txt\z)"},
        {"*.txt", false, R"(.*\.txt)"},
        {"*.*", true, R"(\A.*\..*\z)"},
        {"*.", true, R"(\A.*\.\z)"},
        {"a?c", true, R"(\Aa.c\z)"},
        {"^$.+[]{}()|\\", false, R"(\^\$\.\+\[\]\{\}\(\)\|\\)"},
        {"c++ (1).h", true, R"(\Ac\+\+ \(1\)\.h\z)"},
        {"#-,&%!", false, "#-,&%!"},
        {"", true, R"(\A\z)"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(WildcardToRegExpr(QString::fromUtf8(c.Mask), c.Anchored), QString::fromUtf8(c.Expected))
            << c.Mask;
}

TEST(Masks, DirectoryPatternTranslation)
{
    // The group matches nothing or any run of levels ending in a backslash; it sits before and
    // after the last component, so "\Data\Img*" also matches "\Data\a\IMG2\" and
    // "\Data\Img1\deep\".
    const QString g = QStringLiteral(R"((|.+\\))");
    struct Case
    {
        const char* Pattern;
        QString Expected;
    };
    // In "\Data\?cache?" the question marks disappear and the surrounding groups alone allow
    // levels around "cache"; "\a\b\*" gets no group and matches anything under "\a\b\".
    const Case cases[] = {
        {R"(\a\b\*)", R"(\A\\a\\b\\.*\z)"},
        {R"(\Data\Img*)", QStringLiteral(R"(\A\\Data\\)") + g + R"(Img.*\\)" + g + R"(\z)"},
        {R"(\Data\*.tmp)", QStringLiteral(R"(\A\\Data\\)") + g + R"(.*\.tmp\\)" + g + R"(\z)"},
        {R"(\Data\*old*)", QStringLiteral(R"(\A\\Data\\)") + g + R"(.*old.*\\)" + g + R"(\z)"},
        {R"(\Data\?cache?)", QStringLiteral(R"(\A\\Data\\)") + g + R"(cache\\)" + g + R"(\z)"},
        // No known form: the whole pattern, "*" spanning levels.
        {R"(\*\node_modules\)", R"(\A\\.*\\node_modules\\\z)"},
        {R"(\a*\b\*)", R"(\A\\a.*\\b\\.*\z)"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(WildcardDirToRegExpr(QString::fromUtf8(c.Pattern)), c.Expected) << c.Pattern;

    // The five forms match whole subtrees; a pattern of no form does not.
    bool subtree = false;
    // The second argument is an out-flag telling whether the translation took a subtree form.
    WildcardDirToRegExpr(R"(\Data\*old*)", &subtree);
    EXPECT_TRUE(subtree);
    WildcardDirToRegExpr(R"(\*\node_modules\)", &subtree);
    EXPECT_FALSE(subtree);
    // MatchesSubtree holds only for the subtree form; the level-spanning pattern and a plain
    // folder without wildcards do not match whole subtrees.
    const cDirectoryPatternList list(QStringList{R"(\Data\Img*)", R"(\*\node_modules\)", R"(\Plain\)"});
    EXPECT_TRUE(list.MatchesSubtree(u"\\Data\\Img1\\"));
    EXPECT_FALSE(list.MatchesSubtree(u"\\a\\node_modules\\"));
    EXPECT_FALSE(list.MatchesSubtree(u"\\Plain\\"));
}

TEST(Masks, PatternBaseAndWholeSubtree)
{
    // The base is the path up to the component holding the first wildcard, so "\*\cache\" reduces
    // to the root "\".
    EXPECT_EQ(PatternBaseDirectory(R"(\Data\Img*)"), R"(\Data\)");
    EXPECT_EQ(PatternBaseDirectory(R"(\Data\*)"), R"(\Data\)");
    EXPECT_EQ(PatternBaseDirectory(R"(\*\cache\)"), R"(\)");
    EXPECT_EQ(PatternBaseDirectory(R"(\Data\)"), R"(\Data\)");
    // Only a trailing "\*" makes a whole-subtree pattern.
    EXPECT_TRUE(IsWholeSubtreePattern(R"(\Data\*)"));
    EXPECT_FALSE(IsWholeSubtreePattern(R"(\Data\Img*)"));
    EXPECT_FALSE(IsWholeSubtreePattern(R"(\*\Data\*)")); // the first "\*" is not the end
}

TEST(Masks, FileMaskMatching)
{
    struct Case
    {
        const char* Name;
        const char* Mask;
        bool Matches;
    };
    // Names as the scan tests them: a name without a dot has one appended.
    const Case cases[] = {
        {"README.", "*.", true},
        {"README.", "*.*", true},
        {"README.", "*", true},
        {"a.txt", "*.", false},
        {"a.txt", "*.*", true},
        {"A.TXT", "*.txt", true},
        {"a.txt.bak", "*.txt", false},
        {"readme.", "README.", true},
        {"c++ (1).h", "c++ (1).h", true},
        {"c++ (1).h", "c+? (1)*", true},
        {"cx+ (1).h", "c++ (1)*", false},
        {"a[1].txt", "a[1].*", true},
        {"a1.txt", "a[1].*", false},
        {"x$y^z.log", "*$y^*", true},
        {"a|b.txt", "a|b.*", true},
        {"a.txt", "a|b.*", false},
        {"ÄRGER.TXT", "*ärger*", true},
        {"ärger.txt", "ÄRGER.TXT", true},
        {"ΣΟΦΙΑ.doc", "σοφια.*", true},
        {"straße.txt", "*SSE.txt", false}, // no full folding: ß is not "ss"
        {"line\nbreak.txt", "*.txt", true},
        {"evil.txt\n", "*.txt", false},
        {"ab", "a?", true},
        {"abc", "a?", false},
    };
    // Each case is checked three ways, which must agree: cMaskList, MatchesMaskList over a
    // TMyStringList, and for wildcard masks the anchored expression itself.
    for (const Case& c : cases) {
        const QString name = QString::fromUtf8(c.Name);
        const QStringList masks{QString::fromUtf8(c.Mask)};
        EXPECT_EQ(cMaskList(masks).Matches(name), c.Matches) << c.Name << " / " << c.Mask;
        EXPECT_EQ(MatchesMaskList(name, List(masks)), c.Matches) << c.Name << " / " << c.Mask;
        // The shortcuts for common masks agree with the expression itself.
        if (HasWildcards(masks[0])) {
            // Because "\z" anchors the very end, "evil.txt\n" fails "*.txt" while an inner line
            // break still matches.
            const QRegularExpression expression = MakeMaskExpression(WildcardToRegExpr(masks[0], true));
            EXPECT_EQ(expression.match(name).hasMatch(), c.Matches) << c.Name << " / " << c.Mask;
        }
    }
}

TEST(Masks, ListMatchesWhenAnyMaskMatches)
{
    // The list matches when any one mask does; the default-constructed list matches no name.
    const cMaskList list(QStringList{"*.doc", "Makefile.", "*.t?t"});
    EXPECT_TRUE(list.Matches(u"makefile."));
    EXPECT_TRUE(list.Matches(u"notes.TXT"));
    EXPECT_TRUE(list.Matches(u"x.DOC"));
    EXPECT_FALSE(list.Matches(u"x.docx"));
    EXPECT_FALSE(cMaskList().Matches(u"x.doc"));
}

TEST(Masks, DirectoryPatternMatching)
{
    struct Case
    {
        const char* Dir;
        const char* Pattern;
        bool Matches;
    };
    // A pattern without wildcards matches that folder only, ignoring case: "\data\" matches
    // "\Data\" but not "\Data\x\".
    const Case cases[] = {
        {R"(\Data\)", R"(\Data\*)", true},
        {R"(\data\x\y\)", R"(\Data\*)", true},
        {R"(\DataOld\)", R"(\Data\*)", false},
        {R"(\Data\)", R"(\Data\Img*)", false},
        {R"(\Data\Img1\)", R"(\Data\Img*)", true},
        {R"(\Data\a\IMG2\)", R"(\Data\Img*)", true},
        {R"(\Data\Img1\deep\)", R"(\Data\Img*)", true},
        {R"(\Data\MyImg\)", R"(\Data\Img*)", false},
        {R"(\Data\x.tmp\)", R"(\Data\*.tmp)", true},
        {R"(\Data\x.tmp2\)", R"(\Data\*.tmp)", false},
        {R"(\Data\the old one\)", R"(\Data\*old*)", true},
        {R"(\Data\a\cache\)", R"(\Data\?cache?)", true},
        {R"(\Data\caches\)", R"(\Data\?cache?)", false},
        {R"(\Data\)", R"(\data\)", true},
        {R"(\Data\x\)", R"(\data\)", false},
        {R"(\a\node_modules\)", R"(\*\node_modules\)", true},
    };
    for (const Case& c : cases) {
        const cDirectoryPatternList list(QStringList{QString::fromUtf8(c.Pattern)});
        EXPECT_EQ(list.Matches(QString::fromUtf8(c.Dir)), c.Matches) << c.Dir << " / " << c.Pattern;
    }
}
