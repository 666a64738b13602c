/*
 * Table-driven tests for routines that check, normalise and change Windows-style drive, directory,
 * path and file names. Each row names its routine, so a failing check prints the routine and its
 * input. The validity table checks yes/no answers, and the normalisation table checks returned
 * values. The in-place table checks both the changed argument and the returned value. Separate
 * tests cover IsInsidePath and SplitFileExt.
 */
#include "model/Names.h"
#include "model/Strings.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {
// A row for a routine that answers whether its input is valid.
struct ValidityCase
{
    const char* Routine;
    std::function<bool(const QString&)> Check;
    QString Input;
    bool Valid;
};

// A row for a routine that maps its input to a new string.
struct NormalCase
{
    const char* Routine;
    std::function<QString(const QString&)> Normalize;
    QString Input;
    QString Result;
};

// Works on a copy because RemoveTrailingBackslash changes its argument; true keeps a root's
// backslash.
QString KeepRoot(const QString& s)
{
    QString t = s;
    return RemoveTrailingBackslash(t, true);
}

// Packs two strings into one input split at '|', so CommonPrefixLength fits a NormalCase row.
// "|abc" compares an empty string with "abc".
QString CommonPrefix(const QString& s)
{
    const QStringList parts = s.split(u'|');
    return QString::number(CommonPrefixLength(parts[0], parts[1]));
}
} // namespace

TEST(Names, ValidationRules)
{
    // A drive is a letter from A to Z with a colon, or \\server\share with optional deeper parts
    // and no trailing backslash. A directory starts and ends with one backslash, and a path needs
    // both a drive and a directory.
    const std::vector<ValidityCase> cases = {
        {"IsValidDriveName", IsValidDriveName, "C:", true},
        {"IsValidDriveName", IsValidDriveName, "c:", true},
        {"IsValidDriveName", IsValidDriveName, "C", false},
        {"IsValidDriveName", IsValidDriveName, "C:\\", false},
        {"IsValidDriveName", IsValidDriveName, "1:", false},
        {"IsValidDriveName", IsValidDriveName, "\u00e4:", false}, // a letter beyond A to Z
        {"IsValidDriveName", IsValidDriveName, "\\\\PC\\Share", true},
        {"IsValidDriveName", IsValidDriveName, "\\\\PC\\Share\\Docs", true},
        {"IsValidDriveName", IsValidDriveName, "\\\\PC\\C:", true}, // a colon is fine in a share
        {"IsValidDriveName", IsValidDriveName, "\\\\PC", false},
        {"IsValidDriveName", IsValidDriveName, "\\\\PCNAME", false},
        {"IsValidDriveName", IsValidDriveName, "\\\\PC\\Share\\", false},
        {"IsValidDriveName", IsValidDriveName, "\\\\\\PC\\Share", false},
        {"IsValidDriveName", IsValidDriveName, "\\\\PC\\Sh*re", false},
        {"IsValidDriveName", IsValidDriveName, "", false},
        {"IsValidDirectoryName", IsValidDirectoryName, "\\", true},
        {"IsValidDirectoryName", IsValidDirectoryName, "\\A\\B\\", true},
        {"IsValidDirectoryName", IsValidDirectoryName, "", false},
        {"IsValidDirectoryName", IsValidDirectoryName, "A\\", false},
        {"IsValidDirectoryName", IsValidDirectoryName, "\\A", false},
        {"IsValidDirectoryName", IsValidDirectoryName, "\\A\\\\B\\", false},
        {"IsValidDirectoryName", IsValidDirectoryName, "\\A:B\\", false},
        {"IsValidDirectoryName", IsValidDirectoryName, "\\A/B\\", false},
        {"IsValidPathName", IsValidPathName, "C:\\", true},
        {"IsValidPathName", IsValidPathName, "C:\\Data\\Old\\", true},
        {"IsValidPathName", IsValidPathName, "\\\\PC\\Share\\Docs\\", true},
        {"IsValidPathName", IsValidPathName, "\\\\PC\\Share", false}, // no directory part
        {"IsValidPathName", IsValidPathName, "C:", false},
        {"IsValidPathName", IsValidPathName, "C:Data\\", false},
        {"IsValidPathName", IsValidPathName, "\\Data\\", false},
        {"IsValidPathAndFileName", IsValidPathAndFileName, "C:\\Logs\\run.log", true},
        {"IsValidPathAndFileName", IsValidPathAndFileName, "\\\\PC\\Share\\run.log", true},
        {"IsValidPathAndFileName", IsValidPathAndFileName, "C:\\Logs\\", false},
        {"IsValidPathAndFileName", IsValidPathAndFileName, "C:run.log", false},
        {"IsValidPathAndFileName", IsValidPathAndFileName, "run.log", false},
        {"IsValidFileName", IsValidFileName, "a.txt", true},
        {"IsValidFileName", IsValidFileName, ".", false},
        {"IsValidFileName", IsValidFileName, "..", false},
        {"IsValidFileName", IsValidFileName, "", false},
        {"IsValidFileName", IsValidFileName, "a?b", false},
        {"IsValidFileName", IsValidFileName, "a|b", false},
        {"IsValidFileNameWithWildcards", IsValidFileNameWithWildcards, "*.txt", true},
        {"IsValidFileNameWithWildcards", IsValidFileNameWithWildcards, "a?.*", true},
        {"IsValidFileNameWithWildcards", IsValidFileNameWithWildcards, "a\\*.txt", false},
        {"IsValidFileNameWithWildcards", IsValidFileNameWithWildcards, "..", false},
        {"IsValidProfileName", IsValidProfileName, "Daily.NRP", true},
        {"IsValidProfileName", IsValidProfileName, "Daily.txt", false},
        {"IsValidProfileName", IsValidProfileName, "Daily", false},
        {"IsValidProfileName", IsValidProfileName, "C:\\x\\Daily.nrp", false},
    };
    for (const ValidityCase& c : cases)
        EXPECT_EQ(c.Check(c.Input), c.Valid) << c.Routine << "(" << c.Input.toStdString() << ")";
}

TEST(Names, NormalisationAndPathRoutines)
{
    // Texts like %NAME% pass through unchanged. Directory names gain leading and trailing
    // backslashes and lose doubled separators, but nothing is added after a wildcard. A file
    // mask's extension is lowercased, so "Big.File.DOC" becomes "Big.File.doc". A '*' replacement
    // is itself illegal, so the colon is dropped. CommonPrefixLength ignores case only for A to Z:
    // "\Data\" matches for 6 characters.
    const std::vector<NormalCase> cases = {
        {"NormalizeDriveName", NormalizeDriveName, "d", "D:"},
        {"NormalizeDriveName", NormalizeDriveName, "d:", "D:"},
        {"NormalizeDriveName", NormalizeDriveName, "pc\\share\\", "\\\\PC\\SHARE"},
        {"NormalizeDriveName", NormalizeDriveName, "\\pc\\share", "\\\\PC\\SHARE"},
        {"NormalizeDriveName", NormalizeDriveName, "\\\\pc\\share\\docs", "\\\\PC\\SHARE\\DOCS"},
        {"NormalizeDriveName", NormalizeDriveName, "\\\\pc\\sh\u00e4re", "\\\\PC\\SH\u00e4RE"}, // only a-z
        {"NormalizeDriveName", NormalizeDriveName, "%NEROLT_DRIVE%", "%NEROLT_DRIVE%"},
        {"NormalizeDriveName", NormalizeDriveName, "", ""},
        {"NormalizeDirectoryName", NormalizeDirectoryName, "data/old", "\\data\\old\\"},
        {"NormalizeDirectoryName", NormalizeDirectoryName, "//a//b", "\\a\\b\\"},
        {"NormalizeDirectoryName", NormalizeDirectoryName, "\\\\\\a", "\\a\\"},
        {"NormalizeDirectoryName", NormalizeDirectoryName, "", "\\"},
        {"NormalizeDirectoryName", NormalizeDirectoryName, "data\\*", "\\data\\*"},
        {"NormalizeDirectoryName", NormalizeDirectoryName, "%DIR%/x", "%DIR%/x"},
        {"AddTrailingBackslash", AddTrailingBackslash, "C:\\a", "C:\\a\\"},
        {"AddTrailingBackslash", AddTrailingBackslash, "C:\\a\\", "C:\\a\\"},
        {"AddTrailingBackslash", AddTrailingBackslash, "C:\\a*", "C:\\a*"},
        {"AddTrailingBackslash", AddTrailingBackslash, "%X%", "%X%"},
        {"AddTrailingBackslash", AddTrailingBackslash, "", ""},
        {"NormalizeFileMask", NormalizeFileMask, "*.TXT", "*.txt"},
        {"NormalizeFileMask", NormalizeFileMask, "Readme", "Readme."},
        {"NormalizeFileMask", NormalizeFileMask, "Re*", "Re*"},
        {"NormalizeFileMask", NormalizeFileMask, "C:\\x\\Big.File.DOC", "Big.File.doc"},
        {"NormalizeFileMask", NormalizeFileMask, "%MASK%", "%MASK%"},
        {"NormalizeProfileName", NormalizeProfileName, "C:\\x\\Daily.txt", "Daily.nrp"},
        {"NormalizeProfileName", NormalizeProfileName, "Daily", "Daily.nrp"},
        {"RemoveTrailingBackslash with KeepRoot", KeepRoot, "C:\\", "C:\\"},
        {"RemoveTrailingBackslash with KeepRoot", KeepRoot, "C:\\A\\", "C:\\A"},
        {"RemoveTrailingBackslash with KeepRoot", KeepRoot, "C:", "C:"},
        {"ParentDirectoryName", ParentDirectoryName, "\\a\\b\\", "\\a\\"},
        {"ParentDirectoryName", ParentDirectoryName, "\\a\\", "\\"},
        {"ParentDirectoryName", ParentDirectoryName, "\\", ""},
        {"ParentDirectoryName", ParentDirectoryName, "C:\\a\\b", "C:\\a\\"},
        {"ParentDirectoryName", ParentDirectoryName, "abc", ""},
        {"CommonPrefixLength", CommonPrefix, "\\Data\\A|\\data\\B", "6"},
        {"CommonPrefixLength", CommonPrefix, "|abc", "0"},
        {"CommonPrefixLength", CommonPrefix, "abc|ABC", "3"},
        {"CommonPrefixLength", CommonPrefix, "\u00c4x|\u00e4x", "0"}, // case only for A to Z
        {"RemoveIllegalFileNameChars", RemoveIllegalFileNameChars, "a\\b/c:d*e?f\"g<h>i|j", "abcdefghij"},
        {"ReplaceIllegalFileNameChars", [](const QString& s) { return ReplaceIllegalFileNameChars(s, u'_'); },
         "C:\\x\\", "C__x_"},
        {"ReplaceIllegalFileNameChars", [](const QString& s) { return ReplaceIllegalFileNameChars(s, u'*'); },
         "a:b", "ab"},
    };
    // Prints the routine and its input on failure.
    for (const NormalCase& c : cases)
        EXPECT_EQ(c.Normalize(c.Input), c.Result) << c.Routine << "(" << c.Input.toStdString() << ")";
}

TEST(Names, InPlaceRoutinesChangeTheirArgument)
{
    struct Case
    {
        const char* Routine;
        // Takes a non-const reference, so the change made to the argument can be checked.
        std::function<QString(QString&)> Change;
        QString Input;
        QString Result;
    };
    // AddQuotes completes a half-quoted string and leaves an empty one empty.
    // EnsureTrailingBackslash adds one even after a wildcard, where AddTrailingBackslash would
    // not. Without keeping the root, "C:\" becomes "C:". RemoveTrailingDot removes only one dot.
    const std::vector<Case> cases = {
        {"SlashesToBackslashes", SlashesToBackslashes, "a/b//c", "a\\b\\\\c"},
        {"AddQuotes", AddQuotes, "C:\\a b", "\"C:\\a b\""},
        {"AddQuotes", AddQuotes, "\"C:\\a b", "\"C:\\a b\""},
        {"AddQuotes", AddQuotes, "C:\\a b\"", "\"C:\\a b\""},
        {"AddQuotes", AddQuotes, "", ""},
        {"AddLeadingBackslash", AddLeadingBackslash, "a", "\\a"},
        {"AddLeadingBackslash", AddLeadingBackslash, "\\a", "\\a"},
        {"AddLeadingBackslash", AddLeadingBackslash, "", ""},
        {"EnsureTrailingBackslash", EnsureTrailingBackslash, "a*", "a*\\"},
        {"EnsureTrailingBackslash", EnsureTrailingBackslash, "", ""},
        {"RemoveLeadingBackslash", [](QString& s) { return RemoveLeadingBackslash(s, false); }, "\\a\\b",
         "a\\b"},
        {"RemoveLeadingBackslash with KeepOne", [](QString& s) { return RemoveLeadingBackslash(s, true); },
         "\\", "\\"},
        {"RemoveLeadingBackslash", [](QString& s) { return RemoveLeadingBackslash(s, false); }, "\\", ""},
        {"RemoveTrailingBackslash", [](QString& s) { return RemoveTrailingBackslash(s, false); }, "C:\\",
         "C:"},
        {"RemoveTrailingDot", RemoveTrailingDot, "name..", "name."},
        {"RemoveTrailingDot", RemoveTrailingDot, "name", "name"},
    };
    for (const Case& c : cases) {
        // Works on a copy, so the row's input stays available for the failure message.
        QString s = c.Input;
        // The returned string must equal the changed argument.
        const QString returned = c.Change(s);
        EXPECT_EQ(s, c.Result) << c.Routine << "(" << c.Input.toStdString() << ")";
        EXPECT_EQ(returned, c.Result) << c.Routine << "(" << c.Input.toStdString() << ")";
    }
}

TEST(Names, IsInsidePathMatchesWholeNamesOnly)
{
    // Case never matters here, and the parent may lack its trailing backslash.
    EXPECT_TRUE(IsInsidePath("\\Data\\Sub\\", "\\data\\", false));
    EXPECT_TRUE(IsInsidePath("\\Data\\Sub\\", "\\Data", false));
    // "DataOld" does not count as inside "Data", because only whole names match.
    EXPECT_FALSE(IsInsidePath("\\DataOld\\", "\\Data", false));
    // The third argument decides whether the path itself counts as inside. A parent is never
    // inside its own child.
    EXPECT_FALSE(IsInsidePath("\\Data\\", "\\Data\\Sub\\", true));
    EXPECT_TRUE(IsInsidePath("\\DATA\\", "\\data\\", true));
    EXPECT_FALSE(IsInsidePath("\\DATA\\", "\\data\\", false));
    // Every directory is inside the root.
    EXPECT_TRUE(IsInsidePath("\\x\\", "\\", false));
}

TEST(Names, SplitFileExtTakesTheLastDotOfTheNamePart)
{
    struct Case
    {
        QString FileName, Name, Ext;
    };
    // A dot in the directory part is ignored. A name made only of a leading dot part has an empty
    // name and the whole text as its extension.
    const std::vector<Case> cases = {
        {"a.tar.gz", "a.tar", ".gz"},
        {"Readme", "Readme", ""},
        {"Readme.", "Readme", "."},
        {"C:\\x.d\\file", "C:\\x.d\\file", ""},
        {"C:\\x\\file.txt", "C:\\x\\file", ".txt"},
        {".profile", "", ".profile"},
    };
    for (const Case& c : cases) {
        // Both outputs start as "old", so an output that is not overwritten fails the check.
        QString name = "old";
        QString ext = "old";
        SplitFileExt(c.FileName, name, ext);
        EXPECT_EQ(name, c.Name) << c.FileName.toStdString();
        EXPECT_EQ(ext, c.Ext) << c.FileName.toStdString();
    }
}
