#pragma once

#include "model/MyStringList.h"

#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <vector>

// File masks ("*.txt", "README.", "*.*") and directory patterns ("\Data\*", "\Data\Img*") of a
// profile, translated into regular expressions. Matching ignores case. The expressions are anchored
// with \A and \z, so a name holding a line break cannot end a match early.

// True when the text holds "*" or "?".
bool HasWildcards(QStringView s);

// A file mask as a regular expression: the characters \ ^ $ . + [ ] { } ( ) | escaped, "*" as ".*"
// and "?" as "."; with anchored the whole name must match ("*.txt" gives "\A.*\.txt\z").
QString WildcardToRegExpr(const QString& mask, bool anchored);

// A directory pattern as a regular expression over directory rows ("\a\b\"). Five forms are known:
//   \a\b\*     \a\b\ and everything below it
//   \a\b\x*    directories below \a\b\ (at any depth) whose name begins with x, and their subtrees
//   \a\b\*x    ... whose name ends with x
//   \a\b\*x*   ... whose name contains x
//   \a\b\?x?   ... whose name is x
// A pattern of no such form (a wildcard in a middle level, "\*\cache\") is matched as a whole by its
// anchored file-mask translation, where "*" spans levels.
// *coversSubtree tells whether the expression also matches everything below a directory it matches
// (true for the five forms).
QString WildcardDirToRegExpr(const QString& pattern, bool* coversSubtree = nullptr);

// The directory a search pattern is scanned from: its text up to and including the last "\" before its
// first wildcard ("\Data\Img*" gives "\Data\"). A text without wildcards is returned unchanged.
QString PatternBaseDirectory(const QString& pattern);

// True when a search or exclude pattern takes the whole subtree of its base directory: its first "\*"
// is its last two characters ("\Data\*").
bool IsWholeSubtreePattern(const QString& pattern);

// Whether a name matches a list of masks: a mask without wildcards when it equals the name ignoring case,
// a mask with wildcards when its anchored expression matches. Builds the expressions on every call;
// loops over many names use cMaskList.
bool MatchesMaskList(const QString& name, const TMyStringList& masks);

// A list of file masks made ready for matching many names: every expression is built once. Masks of
// the common shapes ("*", "*.*", "*.ext", a plain name) are matched without the expression engine,
// with the same result.
class cMaskList
{
public:
    cMaskList() = default;
    explicit cMaskList(const QStringList& masks);
    explicit cMaskList(const TMyStringList& masks);

    bool IsEmpty() const { return FMasks.empty(); }
    bool Matches(QStringView name) const;

private:
    enum class cShape
    {
        Plain,  // no wildcards: equal ignoring case
        All,    // "*"
        HasDot, // "*.*": the name holds a dot
        Suffix, // "*" followed by text without wildcards: the name ends with it
        Expression,
    };
    struct cMask
    {
        cShape Shape = cShape::Plain;
        QString Text; // Plain: the mask; Suffix: the text after "*"
        QRegularExpression Expression;
    };
    void Add(const QString& mask);

    std::vector<cMask> FMasks;
};

// A list of directory entries of a profile (search or exclude directories) made ready for testing
// directory rows: entries without wildcards match a row equal to them ignoring case, the others by
// their directory expression, built once.
class cDirectoryPatternList
{
public:
    cDirectoryPatternList() = default;
    explicit cDirectoryPatternList(const QStringList& entries);
    explicit cDirectoryPatternList(const TMyStringList& entries);

    bool IsEmpty() const { return FPlain.empty() && FPatterns.empty(); }
    bool Matches(QStringView dir) const;
    // A pattern matches the directory and, by its form, everything below it as well.
    bool MatchesSubtree(QStringView dir) const;

private:
    struct cPattern
    {
        QRegularExpression Expression;
        bool CoversSubtree = false;
    };
    void Add(const QString& entry);

    std::vector<QString> FPlain;
    std::vector<cPattern> FPatterns;
};

// Makes a case-insensitive, anchored expression; an invalid one matches nothing.
QRegularExpression MakeMaskExpression(const QString& pattern);
