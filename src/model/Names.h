#pragma once

#include <QString>

// The rules by which the program accepts and tidies the names a user types or a profile holds, and
// the small path routines used everywhere. Names are in the program's own form: a drive is "X:" or a
// share "\\computer\share" (no trailing backslash), a directory is relative to its drive and begins and
// ends with "\" (the root is "\"), a path is a drive followed by a directory.
//
// Texts that hold a variable ("%NAME%") are left as they are by the normalising routines: their value
// is known only when a run expands them.

// --- Validation ----------------------------------------------------------------------------------------

// "X:" or "\\computer\share" with optional further levels, no trailing backslash.
bool IsValidDriveName(const QString& s);
// Not empty, begins and ends with "\", no "\\" and none of / : * ? < | > ".
bool IsValidDirectoryName(const QString& s);
// A valid drive followed by a valid directory.
bool IsValidPathName(const QString& s);
// A valid path (up to and including the last "\" or ":") followed by a valid file name.
bool IsValidPathAndFileName(const QString& s);
// Not empty, not "." or "..", none of \ / : * ? < | > ".
bool IsValidFileName(const QString& s);
// As IsValidFileName, with "*" and "?" allowed.
bool IsValidFileNameWithWildcards(const QString& s);
// A valid file name with the extension ".nrp" (in any case).
bool IsValidProfileName(const QString& s);

// --- Normalisation (each returns the tidied text) -------------------------------------------------------

// "d" -> "D:", "pc\share\" -> "\\PC\SHARE"; upper case throughout.
QString NormalizeDriveName(const QString& s);
// "data/old" -> "\data\old\", "//a//b" -> "\a\b\", "" -> "\".
QString NormalizeDirectoryName(const QString& s);
// Appends "\" unless the text is empty, holds a variable or a wildcard, or already ends with one.
QString AddTrailingBackslash(const QString& s);
// The file-name part with its extension in lower case; "." appended to a mask without a dot or
// wildcard (a mask for files without an extension).
QString NormalizeFileMask(const QString& s);
// The file-name part without its extension, followed by ".nrp".
QString NormalizeProfileName(const QString& s);

// --- Path routines (those taking QString& change the text and return it) ---------------------------------

QString SlashesToBackslashes(QString& s);
// Puts "\" in front of a non-empty text that does not begin with one.
QString AddLeadingBackslash(QString& s);
// Appends "\" to a non-empty text that does not end with one (wildcards and variables make no
// difference here).
QString EnsureTrailingBackslash(QString& s);
// Deletes a leading "\"; with keepOne, appends "\" when the text then holds no backslash at all.
QString RemoveLeadingBackslash(QString& s, bool keepOne);
// Deletes a trailing "\"; with keepRoot, puts it back when the text then holds no backslash at all,
// so "C:\" stays while "C:\A\" becomes "C:\A".
QString RemoveTrailingBackslash(QString& s, bool keepRoot);
// Deletes one trailing ".".
QString RemoveTrailingDot(QString& s);

// The text without any of \ / : * ? < > | ".
QString RemoveIllegalFileNameChars(const QString& s);
// Each of \ / : * ? < > | " replaced by c (which must not be one of them; if it is, they are removed).
QString ReplaceIllegalFileNameChars(const QString& s, QChar c);

// "\a\b\" -> "\a\", "\a\" -> "\", "\" -> "".
QString ParentDirectoryName(const QString& s);

// Whether path a lies inside path b, ignoring case; for equal texts the answer is ifEqual. Only
// whole names match: "\DataOld\" is not inside "\Data".
bool IsInsidePath(const QString& a, const QString& b, bool ifEqual);

// ext := the extension of the file-name part (from its last ".", the dot included; empty when none);
// name := the text without ext (a folder part stays in name).
void SplitFileExt(const QString& fileName, QString& name, QString& ext);

// The name of a file without its folder ("C:\Data\Daily.nrp" gives "Daily.nrp").
QString NameWithoutFolder(const QString& fileName);
// The folder of a file with its trailing backslash ("C:\Data\").
QString FolderOf(const QString& fileName);
