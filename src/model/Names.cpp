/*
 * Checks and tidies drive, directory, path, file-name, mask and profile-name texts in the
 * program's backslash form, and supplies small string routines that edit paths. The validators
 * build on each other. A path-and-file check splits its text at FileNameStart, a path check splits
 * at DrivePart, and each piece goes to its own rule. The normalisers return new text and leave any
 * text holding a variable untouched. The routines taking QString& change their argument and also
 * return a copy of it. No routine touches the file system; all of it is plain text work.
 */
#include "model/Names.h"

#include "model/Strings.h"
#include "platform/NativePath.h"

namespace {
// Longest name part that the checks look at; the rest of a longer text is not judged.
constexpr int PathLengthLimit = MaxPathLength;

// These nine characters are the set that IsValidFileName rejects and that the remove and replace
// routines below take out. A cleaned name therefore fails IsValidFileName only when it is empty,
// "." or "..".
const QString IllegalFileNameChars = QStringLiteral("\\/:*?\"<>|");

bool ContainsAny(const QString& s, const QString& chars)
{
    for (QChar c : s) {
        if (chars.contains(c))
            return true;
    }
    return false;
}

bool HasWildcard(const QString& s)
{
    return s.contains(u'*') || s.contains(u'?');
}

// A variable is a "%" with another "%" 2 to 261 characters after the first one ("%%" is none).
bool ContainsVariable(const QString& s)
{
    const qsizetype first = s.indexOf(u'%');
    if (first < 0)
        return false;
    // The search starts two places on so that a "%" right after the first cannot end it. In
    // "a%x%b" first is 1 and next is 3, a distance of 2, so it counts; "100%" has no second "%"
    // and does not.
    const qsizetype next = s.indexOf(u'%', first + 2);
    return next >= 0 && next - first <= 261;
}

bool IsAsciiLetter(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= u'A' && u <= u'Z') || (u >= u'a' && u <= u'z');
}

// Index just after the last "\" or ":" (0 when there is none): where the file-name part begins.
qsizetype FileNameStart(const QString& s)
{
    // Scanning from the end finds the last separator. "C:\Data\a.txt" gives 8, "C:a.txt" gives 2
    // and "a.txt" gives 0.
    for (qsizetype i = s.size() - 1; i >= 0; --i) {
        if (s[i] == u'\\' || s[i] == u':')
            return i + 1;
    }
    return 0;
}

// Index of the extension's dot in the file-name part, or -1.
qsizetype ExtensionStart(const QString& s)
{
    const qsizetype nameStart = FileNameStart(s);
    // A dot before the file-name part belongs to a folder. In "C:\a.b\file" the dot at 4 lies
    // before 7, so there is no extension.
    const qsizetype dot = s.lastIndexOf(u'.');
    return dot >= nameStart ? dot : -1;
}

// The drive part of a path: "X:" or "\\computer\share" (up to the backslash after the share name, or
// the whole text when there is none); empty when the text has neither form.
QString DrivePart(const QString& s)
{
    if (s.size() >= 2 && s[1] == u':')
        return s.left(2);
    if (s.startsWith(QStringLiteral("\\\\"))) {
        int separators = 0;
        // Counting starts after the leading "\\". In "\\pc\share\dir" the backslash at 4 is the
        // first and the one at 10 the second, so the result is "\\pc\share".
        for (qsizetype i = 2; i < s.size(); ++i) {
            if (s[i] == u'\\' && ++separators == 2)
                return s.left(i);
        }
        return s;
    }
    return QString();
}
} // namespace

// --- Validation ----------------------------------------------------------------------------------------

bool IsValidDriveName(const QString& s)
{
    // Upper-casing lets the single range check below accept "c:" as well as "C:".
    const QString u = AsciiUpperCase(s);
    if (ContainsAny(u, QStringLiteral("/*?<|>\"")))
        return false;
    if (u.size() == 2)
        return u[0] >= u'A' && u[0] <= u'Z' && u[1] == u':';
    // A share needs at least five characters, as in "\\a\b". It may have no trailing "\" and no
    // run of three backslashes, and it needs a backslash after the leading pair, so "\\pc" fails.
    return u.size() >= 5 && u.startsWith(QStringLiteral("\\\\")) && !u.endsWith(u'\\') &&
           !u.contains(QStringLiteral("\\\\\\")) && u.mid(2, PathLengthLimit).contains(u'\\');
}

bool IsValidDirectoryName(const QString& s)
{
    // The root "\" passes: it both begins and ends with a backslash and holds no double one.
    return !s.isEmpty() && !ContainsAny(s, QStringLiteral("/:*?<|>\"")) && s.startsWith(u'\\') &&
           s.endsWith(u'\\') && !s.contains(QStringLiteral("\\\\"));
}

bool IsValidPathName(const QString& s)
{
    // "C:\Data\" splits into "C:" and "\Data\". A text without a drive gives an empty drive part,
    // which IsValidDriveName rejects, so a drive is required.
    const QString drive = DrivePart(s);
    return IsValidDriveName(drive) && IsValidDirectoryName(s.mid(drive.size(), PathLengthLimit));
}

bool IsValidPathAndFileName(const QString& s)
{
    const qsizetype nameStart = FileNameStart(s);
    // "C:a.txt" splits into "C:" and "a.txt", but the empty directory fails IsValidDirectoryName.
    // A file must therefore sit at least under the root "\".
    return IsValidPathName(s.left(nameStart)) && IsValidFileName(s.mid(nameStart, PathLengthLimit));
}

bool IsValidFileName(const QString& s)
{
    return !s.isEmpty() && s != u"." && s != u".." && !ContainsAny(s, IllegalFileNameChars);
}

bool IsValidFileNameWithWildcards(const QString& s)
{
    return !s.isEmpty() && s != u"." && s != u".." && !ContainsAny(s, QStringLiteral("\\/:<|>\""));
}

bool IsValidProfileName(const QString& s)
{
    const qsizetype dot = ExtensionStart(s);
    // "Daily.NRP" passes because only the extension is lowered for the comparison. "Daily.nrp.bak"
    // fails because its last dot starts ".bak".
    return dot >= 0 && AsciiLowerCase(s.mid(dot)) == u".nrp" && IsValidFileName(s);
}

// --- Normalisation -------------------------------------------------------------------------------------

QString NormalizeDriveName(const QString& s)
{
    if (s.isEmpty() || ContainsVariable(s))
        return s;
    QString result = s;
    // A single letter becomes a drive. A longer text gets up to two backslashes in front:
    // "pc\share\" gets one, then another since position 1 is still not a backslash, then loses its
    // trailing one. Two-character texts such as "c:" are only upper-cased.
    if (result.size() == 1 && IsAsciiLetter(result[0])) {
        result.append(u':');
    } else if (result.size() > 2) {
        if (result[0] != u'\\')
            result.prepend(u'\\');
        if (result[1] != u'\\')
            result.prepend(u'\\');
        if (result.endsWith(u'\\'))
            result.chop(1);
    }
    return AsciiUpperCase(result);
}

QString NormalizeDirectoryName(const QString& s)
{
    if (s.isEmpty())
        return QStringLiteral("\\");
    if (ContainsVariable(s))
        return s;
    QString result = s;
    // Collapsing runs of backslashes needs a loop because one replace pass halves a run rather
    // than ending it. Three backslashes become two after the first pass and one after the second.
    SlashesToBackslashes(result);
    if (!result.startsWith(u'\\'))
        result.prepend(u'\\');
    if (!HasWildcard(result) && !result.endsWith(u'\\'))
        result.append(u'\\');
    while (result.contains(QStringLiteral("\\\\")))
        result.replace(QStringLiteral("\\\\"), QStringLiteral("\\"));
    return result;
}

QString AddTrailingBackslash(const QString& s)
{
    if (s.isEmpty() || ContainsVariable(s) || HasWildcard(s) || s.endsWith(u'\\'))
        return s;
    return s + u'\\';
}

QString NormalizeFileMask(const QString& s)
{
    if (s.isEmpty() || ContainsVariable(s))
        return s;
    // The folder is cut off and only the extension is lowered. "C:\x\Report.TXT" gives
    // "Report.txt", "readme" gives "readme." and "*" stays "*".
    QString result = s.mid(FileNameStart(s));
    const qsizetype dot = result.lastIndexOf(u'.');
    if (dot >= 0)
        result = result.left(dot) + AsciiLowerCase(result.mid(dot));
    if (!result.contains(u'.') && !HasWildcard(result))
        result.append(u'.');
    return result;
}

QString NormalizeProfileName(const QString& s)
{
    if (s.isEmpty() || ContainsVariable(s))
        return s;
    // "C:\p\Daily.txt" and "Daily" both give "Daily.nrp". A name that is only an extension, such
    // as ".x", gives ".nrp".
    QString name = s.mid(FileNameStart(s));
    const qsizetype dot = name.lastIndexOf(u'.');
    if (dot >= 0)
        name.truncate(dot);
    return name + QStringLiteral(".nrp");
}

// --- Path routines -------------------------------------------------------------------------------------

QString SlashesToBackslashes(QString& s)
{
    s.replace(u'/', u'\\');
    return s;
}

QString AddLeadingBackslash(QString& s)
{
    if (!s.isEmpty() && !s.startsWith(u'\\'))
        s.prepend(u'\\');
    return s;
}

QString EnsureTrailingBackslash(QString& s)
{
    if (!s.isEmpty() && !s.endsWith(u'\\'))
        s.append(u'\\');
    return s;
}

QString RemoveLeadingBackslash(QString& s, bool keepOne)
{
    if (s.startsWith(u'\\')) {
        s.remove(0, 1);
        // With keepOne, "\a" becomes "a\" and the root "\" is restored as "\", while "\a\b" just
        // loses its first backslash.
        if (keepOne && !s.contains(u'\\'))
            s.append(u'\\');
    }
    return s;
}

QString RemoveTrailingBackslash(QString& s, bool keepRoot)
{
    if (s.endsWith(u'\\')) {
        s.chop(1);
        // keepRoot also keeps the directory root: "\" is emptied and then restored.
        if (keepRoot && !s.contains(u'\\'))
            s.append(u'\\');
    }
    return s;
}

QString RemoveTrailingDot(QString& s)
{
    if (s.endsWith(u'.'))
        s.chop(1);
    return s;
}

QString RemoveIllegalFileNameChars(const QString& s)
{
    QString result;
    result.reserve(s.size());
    for (QChar c : s) {
        if (!IllegalFileNameChars.contains(c))
            result.append(c);
    }
    return result;
}

QString ReplaceIllegalFileNameChars(const QString& s, QChar c)
{
    // A replacement that is itself illegal would leave an illegal name: such characters go instead.
    if (IllegalFileNameChars.contains(c))
        return RemoveIllegalFileNameChars(s);
    QString result = s;
    for (QChar& ch : result) {
        if (IllegalFileNameChars.contains(ch))
            ch = c;
    }
    return result;
}

QString ParentDirectoryName(const QString& s)
{
    // The root has no parent. It is tested first because RemoveTrailingBackslash with keepRoot
    // would give it back unchanged.
    if (s == u"\\")
        return QString();
    QString t = s;
    // "\a\b\" becomes "\a\b" with its last backslash at 2, giving "\a\". "\a\" becomes "\a" with
    // its last backslash at 0, giving the root.
    RemoveTrailingBackslash(t, true);
    const qsizetype last = t.lastIndexOf(u'\\');
    if (last < 0)
        return QString();
    if (last == 0)
        return QStringLiteral("\\");
    return t.left(last) + u'\\';
}

bool IsInsidePath(const QString& a, const QString& b, bool ifEqual)
{
    // Equality is tested first so that ifEqual alone decides equal texts. An empty b holds every
    // path; otherwise b must be a prefix of a, ignoring case.
    if (SameTextLower(a, b))
        return ifEqual;
    if (b.isEmpty())
        return true;
    if (a.size() < b.size() || !SameTextLower(a.left(b.size()), b))
        return false;
    // A prefix counts only at a name boundary: "\Data" holds "\Data\x\" but not "\DataOld\".
    const QChar last = b.back();
    // A b ending in "\" or ":" already ends at a boundary, so "C:" holds "C:\x".
    return last == u'\\' || last == u':' || a[b.size()] == u'\\';
}

void SplitFileExt(const QString& fileName, QString& name, QString& ext)
{
    // The dot stays in ext: "C:\Data\Daily.nrp" gives name "C:\Data\Daily" and ext ".nrp".
    const qsizetype dot = ExtensionStart(fileName);
    if (dot < 0) {
        name = fileName;
        ext.clear();
    } else {
        ext = fileName.mid(dot);
        name = fileName.left(dot);
    }
}

QString NameWithoutFolder(const QString& fileName)
{
    // With no backslash, lastIndexOf gives -1, so the whole text is returned. "/" and ":" are not
    // separators here, unlike in BareFileName.
    return fileName.mid(fileName.lastIndexOf(u'\\') + 1);
}

QString FolderOf(const QString& fileName)
{
    // Without a backslash the folder is empty.
    return fileName.left(fileName.lastIndexOf(u'\\') + 1);
}
