/*
 * Makes the source dialog's decisions about directory entries and file masks from plain texts and
 * list-box entry lists. Directory texts are normalised before lookup, and IndexOfText ignores
 * case, so a directory counts as already listed with or without its final "*". The subdirectory
 * mark is added only where the text holds no other wildcard. Field checks normalise first and skip
 * validation for texts holding a variable.
 */
#include "config/Source.h"

#include "model/Names.h"
#include "model/Variables.h"

bool HasWildcards(const QString& s)
{
    return s.contains(u'*') || s.contains(u'?');
}

QString DirectoryWithoutMark(const QString& entry)
{
    return entry.endsWith(QStringLiteral("\\*")) ? entry.chopped(1) : entry;
}

QString OpeningDirectoryText(const TMyStringList& searchDirectories)
{
    return searchDirectories.IsEmpty() ? QStringLiteral("\\") : DirectoryWithoutMark(searchDirectories[0]);
}

QString OpeningFileText(const TMyStringList& compareFiles)
{
    return compareFiles.IsEmpty() ? QStringLiteral("*.*") : compareFiles[0];
}

int IndexOfText(const QStringList& entries, const QString& s)
{
    for (int i = 0; i < entries.size(); ++i)
        if (entries[i].compare(s, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

int SortedInsertIndex(const QStringList& entries, const QString& s)
{
    int low = 0;
    int high = static_cast<int>(entries.size());
    while (low < high) {
        const int middle = (low + high) / 2;
        // Using "<= 0" moves past equal entries, so a new text lands after its equals; entries {a,
        // b, b, c} with s = b give 3.
        if (LocaleCompare(entries[middle], s) <= 0)
            low = middle + 1;
        else
            high = middle;
    }
    return low;
}

QString DirectoryToAdd(const QString& directoryText, bool withSubdirectories, const QStringList& entries)
{
    QString d = NormalizeDirectoryName(directoryText);
    if (IndexOfText(entries, d) >= 0 || IndexOfText(entries, d + u'*') >= 0)
        return {};
    if (withSubdirectories && !HasWildcards(d))
        d += u'*';
    return d;
}

QString ToggledDirectory(const QString& entry)
{
    if (!entry.endsWith(u'*'))
        return HasWildcards(entry) ? entry : entry + u'*';
    // A "*" after anything but "\" is a name wildcard and stays unless the entry holds a variable,
    // so "\x*" comes back unchanged.
    if (entry.endsWith(QStringLiteral("\\*")) || HasVariable(entry))
        return entry.chopped(1);
    return entry;
}

bool DirectoryMoveAdds(const QString& entry, const QStringList& target)
{
    if (IndexOfText(target, entry) >= 0)
        return false;
    // For "\a\*" the target is also checked for "\a\", and for "\a\" also for "\a\*", so one list
    // never gets both forms.
    if (entry.endsWith(QStringLiteral("\\*")))
        return IndexOfText(target, entry.chopped(1)) < 0;
    return IndexOfText(target, entry + u'*') < 0;
}

bool MaskMoveAdds(const QString& mask, const QStringList& target)
{
    // This lookup is exact and case-sensitive, unlike the directory lookups.
    return !target.contains(mask);
}

QString MaskOfRow(const QString& name, const QString& type, bool asType)
{
    return NormalizeFileMask(asType ? u'*' + type : name + type);
}

QString MaskOfText(const QString& text, bool asType)
{
    if (!asType)
        return NormalizeFileMask(text);
    QString name;
    QString ext;
    SplitFileExt(text, name, ext);
    return NormalizeFileMask(u'*' + ext);
}

cEmptyDirectoriesOffer EmptyDirectoriesOffer(const QString& directoryText)
{
    cEmptyDirectoriesOffer offer;
    QString t = directoryText;
    if (HasWildcards(t)) {
        // Only a "\*" at the very end is the mark: "\a\*" becomes "\a\", while "\a*\" or "\*\b\*"
        // set HasWildcards.
        const qsizetype mark = t.indexOf(QStringLiteral("\\*"));
        if (mark >= 0 && mark == t.size() - 2)
            t.chop(1);
        else
            offer.HasWildcards = true;
    }
    offer.Directory = NormalizeDirectoryName(t);
    return offer;
}

cFieldCheck CheckDriveField(const QString& text)
{
    cFieldCheck check;
    check.Text = NormalizeDriveName(text);
    check.Failed = !HasVariable(check.Text) && !IsValidDriveName(check.Text);
    return check;
}

cFieldCheck CheckDirectoryField(const QString& text)
{
    cFieldCheck check;
    check.Text = NormalizeDirectoryName(text);
    check.Failed = !HasVariable(check.Text) && !IsValidDirectoryName(check.Text);
    return check;
}
