/*
 * Renames a preview candidate's file in the source, the destination or both. Rename1ItmClick asks
 * for the new name, validates it and picks the sides from the selection state. It then runs the
 * clash checks in order: other listed candidates, unlisted files found on disk, then directories.
 * The first check that reports ends the command. The source is renamed before the destination and
 * is renamed back when the destination fails in a two-sided rename. Each rename is logged, and the
 * candidate's name and path-length flags are updated. The code shares the global Parameters,
 * Candidates and RunLog.
 */
#include "model/DisplayNames.h"
#include "model/ErrorText.h"
#include "model/Global.h"
#include "model/HelpTopics.h"
#include "model/Log.h"
#include "model/MessageBox.h"
#include "model/Messages.h"
#include "model/Names.h"
#include "model/Strings.h"
#include "model/Ui.h"
#include "platform/DirectoryListing.h"
#include "platform/Folders.h"
#include "platform/NativePath.h"
#include "preview/ListCommands.h"

#include <algorithm>

QString SourceDirectoryOf(const cCandidate& c)
{
    // The directory is the drive prefix plus the candidate's entry in the profile's directory
    // list, picked by its Index.
    return Parameters.SrcDrive0 + Parameters.SrcDirectories[c.Index];
}

QString DestinationDirectoryOf(const cCandidate& c)
{
    return Parameters.DestDrive0 + Parameters.DestDirectories[c.Index];
}

QString ListBoxCaption()
{
    const QString& p = Parameters.ProfileName;
    // Only the text after the last backslash or colon is kept. With neither present, lastIndexOf
    // gives -1 and the whole profile name is kept, followed by a fixed suffix.
    const qsizetype cut = std::max(p.lastIndexOf(u'\\'), p.lastIndexOf(u':'));
    return p.mid(cut + 1) + QStringLiteral(" - Nerolt 7");
}

bool RenameFile(const QString& dir1, const QString& name1, const QString& dir2, const QString& name2,
                bool inSource)
{
    QString p1 = dir1 + name1, p2 = dir2 + name2;
    // Trailing dots are removed so that a stored name without an extension, such as "readme.",
    // matches the file on disk.
    RemoveTrailingDot(p1);
    RemoveTrailingDot(p2);
    cErrorCode code = ec::Success;
    const QString n1 = ToNativePath(p1, &code);
    // When the first path cannot be converted, the second is not tried and that error code is
    // reported.
    const QString n2 = code == ec::Success ? ToNativePath(p2, &code) : QString();
    if (code == ec::Success)
        code = RenameNoReplace(n1, n2);
    // Both "already exists" codes are reported as the single ecNameExists. Any failure shows the
    // NOTRENAMED message for the side given by inSource and returns false.
    if (code == ec::AlreadyExists || code == ec::FileExists)
        code = ecNameExists;
    if (code == ec::Success)
        return true;
    ShowMessageById(MessageOptionsOf(Parameters), QStringLiteral("NOTRENAMED"),
                    {DisplayName(name1), DisplayName(name2), inSource}, code);
    return false;
}

void LogRenamed(const QString& dir, const QString& oldName, const QString& newName)
{
    // Without a run log nothing is written. With one, the full old and new paths are logged.
    if (!RunLog)
        return;
    try {
        RunLog->Write(QStringLiteral("RENAMED"), {dir + oldName, dir + newName}, 0);
    } catch (const std::exception&) {
        // The file is renamed all the same; a log that cannot be written must not undo that.
    }
}

void CheckPathTooLong(cCandidate& c, const QString& name)
{
    // When either side's full path would exceed MaxPathLength, the candidate is forced to Skip and
    // flagged. Otherwise only the flag is cleared and the category is left as it is.
    if ((SourceDirectoryOf(c) + name).size() > MaxPathLength ||
        (DestinationDirectoryOf(c) + name).size() > MaxPathLength) {
        c.Flags = (c.Flags & ~(cfForward | cfDelete | cfBackward)) | cfSkip | cfPathTooLong;
        return;
    }
    c.Flags &= ~cfPathTooLong;
}

namespace {
// The entry of a directory named name ignoring case, of the wanted kind; the first in binary order.
const cDirEntry* FindEntry(const std::vector<cDirEntry>& entries, const QString& name, bool directory)
{
    const cDirEntry* found = nullptr;
    for (const cDirEntry& e : entries) {
        const bool isDir = e.Kind == cEntryKind::Directory;
        // Entries whose names do not round-trip are ignored. When looking for a file, anything
        // that is not a regular file is ignored too.
        if (!e.NameRoundTrips || isDir != directory || (!directory && e.Kind != cEntryKind::RegularFile))
            continue;
        // The smallest matching name wins, so the result does not depend on the listing order.
        if (e.Name.compare(name, Qt::CaseInsensitive) == 0 && (!found || e.Name < found->Name))
            found = &e;
    }
    return found;
}

bool ListModelDirectory(QString dir, std::vector<cDirEntry>& entries)
{
    cErrorCode code = ec::Success;
    const QString native = ToNativePath(EnsureTrailingBackslash(dir), &code);
    // A path that cannot be converted and a directory that cannot be listed both give false, which
    // callers treat the same as "not found".
    return code == ec::Success && ListDirectory(native, entries) == ec::Success;
}
} // namespace

bool GetFileInfo(const QString& dir, const QString& name, cFileInfo& info, QString& foundName)
{
    std::vector<cDirEntry> entries;
    if (!ListModelDirectory(dir, entries))
        return false;
    const cDirEntry* e = FindEntry(entries, name, false);
    if (!e)
        return false;
    // foundName gets the spelling on disk, which may differ in case from name.
    foundName = e->Name;
    info.Fill(e->Attributes, e->LastWriteTime.Ticks(), e->Size, Parameters.UseUTC);
    return true;
}

bool GetDirectoryName(const QString& dir, const QString& name, QString& foundName)
{
    QString n = name;
    EnsureTrailingBackslash(n);
    // The name is matched without a trailing backslash. The found name gets one back, so callers
    // chop it off before showing it.
    RemoveTrailingBackslash(n, false);
    std::vector<cDirEntry> entries;
    if (!ListModelDirectory(dir, entries))
        return false;
    const cDirEntry* e = FindEntry(entries, n, true);
    if (!e)
        return false;
    foundName = e->Name + u'\\';
    return true;
}

int FindCandidateRow(const cPreviewList& rows, const cCandidate& c)
{
    // This is a linear search. A match needs the same directory index and, ignoring case, the same
    // name and extension. -1 means the candidate has no row in the list.
    for (int i = 0; i < rows.Count(); ++i) {
        const cCandidate* d = rows.CandidateAt(i);
        if (d && d->Index == c.Index && SameTextLower(d->Filen, c.Filen) && SameTextLower(d->Ext, c.Ext))
            return i;
    }
    return -1;
}

namespace {
enum class cSides
{
    Source,
    Destination,
    Both
};

const QString H = QStringLiteral("\r\rIt is highlighted now.");
const QString T1 = QStringLiteral(
    "\r\rYou can rename the file in the destination nevertheless. It is better, however, to use Nerolt's "
    "special rename commands for such cases.\r\rThe files are highlighted now. After OK, press Ctrl+F6 to rename.");
const QString T2 = QStringLiteral(
    "\r\rYou can rename the file in the source nevertheless. It is better, however, to use Nerolt's "
    "special rename commands for such cases.\r\rThe files are highlighted now. After OK, press Shift+F6 to rename.");

// The box of a clash with another file: its opening and ending by what is renamed and what the other file
// has; notListed inserts the note that the file was added to the list.
void ShowClash(cSides renaming, const cCandidate& other, bool notListed)
{
    const bool otherSrc = other.SrcFileInfo.Exists(), otherDest = other.DestFileInfo.Exists();
    const QString name = other.Filen + other.Ext;
    QString opening, ending = H;
    cMsgDlgType type = mtError;
    auto in = [&](const char* side) {
        return QStringLiteral("There already is a file\r\r  %1\r\rin the %2.").arg(name, QLatin1String(side));
    };
    // A one-sided rename clashing with a file that exists only on the other side gets an
    // information box, because renaming anyway is possible. Every other case is an error.
    if (renaming == cSides::Destination && !otherDest) {
        opening = QStringLiteral("There is a file\r\r  %1\r\rin the source.").arg(name);
        ending = T1;
        type = mtInformation;
    } else if (renaming == cSides::Destination) {
        opening = in("destination");
    } else if (renaming == cSides::Source && !otherSrc) {
        opening = QStringLiteral("There is a file\r\r  %1\r\rin the destination.").arg(name);
        ending = T2;
        type = mtInformation;
    } else if (renaming == cSides::Source) {
        opening = in("source");
    } else if (otherSrc && otherDest) {
        opening = QStringLiteral("There already is a file pair\r\r  %1\r\rand\r\r  %1\r\rin source and destination.")
                      .arg(name);
    } else {
        opening = in(otherSrc ? "source" : "destination");
    }
    if (notListed)
        opening += otherSrc && otherDest ? QStringLiteral(" This file pair was not listed in the preview but is now.")
                                         : QStringLiteral(" This file was not listed in the preview but is now.");
    Ui().ShowMessageBox({QString(), ListBoxCaption(), opening + ending, type, mbOKHelp, {}, htList,
                         mrOk});
}

void SelectAlso(cListHost& host, std::vector<int> rows, int row)
{
    // rows is a copy, so the caller's vector is untouched. A row of -1, or a row already present,
    // is not added.
    if (row >= 0 && std::find(rows.begin(), rows.end(), row) == rows.end())
        rows.push_back(row);
    std::sort(rows.begin(), rows.end());
    host.SelectRows(rows);
}

// Steps of a clash check; true when the command must end.
bool ClashWithListed(cListHost& host, const cCandidate& c, cSides sides, const QString& filen, const QString& ext)
{
    // Every other candidate in the same directory with the new name and extension, ignoring case,
    // is a clash. The first one found is selected alongside and reported.
    for (const auto& d : *Candidates) {
        if (d.get() == &c || d->Index != c.Index || !SameTextLower(d->Filen, filen) || !SameTextLower(d->Ext, ext))
            continue;
        SelectAlso(host, host.SelectedRows(), FindCandidateRow(host.Rows(), *d));
        ShowClash(sides, *d, false);
        return true;
    }
    return false;
}

bool ClashWithUnlisted(cListHost& host, cCandidate& c, cSides sides, const QString& newName)
{
    cFileInfo srcInfo, destInfo;
    QString srcName, destName;
    // Both directories on disk are searched for the new name.
    const bool inSrc = GetFileInfo(SourceDirectoryOf(c), newName, srcInfo, srcName);
    const bool inDest = GetFileInfo(DestinationDirectoryOf(c), newName, destInfo, destName);
    if (!inSrc && !inDest)
        return false;
    QString filen, ext;
    // The added candidate takes the source's spelling when the file exists there, gets "." for a
    // missing extension, starts as Skip, and keeps DestName when the two sides' spellings differ.
    SplitFileExt(inSrc ? srcName : destName, filen, ext);
    if (ext.isEmpty())
        ext = QStringLiteral(".");
    auto added = std::make_unique<cCandidate>(c.Index, filen, ext, inSrc ? srcInfo : cFileInfo(),
                                              inDest ? destInfo : cFileInfo(), cfSkip);
    if (inSrc && inDest && srcName != destName)
        added->DestName = destName;
    cCandidate* d = added.get();
    Candidates->Add(std::move(added));
    host.FillList(true);
    std::vector<int> rows;
    // Starting from an empty selection makes the renamed candidate and the added one the only
    // selected rows after the list is refilled.
    SelectAlso(host, rows, FindCandidateRow(host.Rows(), c));
    SelectAlso(host, host.SelectedRows(), FindCandidateRow(host.Rows(), *d));
    ShowClash(sides, *d, true);
    return true;
}

bool ClashWithDirectory(const cCandidate& c, cSides sides, const QString& newName)
{
    QString found;
    auto inUse = [&](bool source) {
        if (!GetDirectoryName(source ? SourceDirectoryOf(c) : DestinationDirectoryOf(c), newName, found))
            return false;
        Ui().ShowMessageBox({QString(), ListBoxCaption(),
                             QStringLiteral("The name\r\r  %1\r\ris already in use in the %2 for a directory.")
                                 .arg(found.chopped(1), source ? QStringLiteral("source") : QStringLiteral("destination")),
                             mtError, mbOKHelp, {}, htList, mrOk});
        return true;
    };
    // A directory with the new name on any side being renamed is an error that ends the command.
    if (sides != cSides::Destination && inUse(true))
        return true;
    if (sides != cSides::Source && inUse(false))
        return true;
    if (sides == cSides::Both)
        return false;
    // In a one-sided rename, a directory on the other side only warns. Only the answer No ends the
    // command.
    const bool farSource = sides == cSides::Destination;
    if (!GetDirectoryName(farSource ? SourceDirectoryOf(c) : DestinationDirectoryOf(c), newName, found))
        return false;
    const QString side = farSource ? QStringLiteral("source") : QStringLiteral("destination");
    const int answer = Ui().ShowMessageBox(
        {QString(), ListBoxCaption(),
         QStringLiteral("There is a directory\r\r  %1\r\rin the %2.\r\rAfter renaming, trying to copy this file into "
                        "the %2 will result in an error. Continue anyway?")
             .arg(found.chopped(1), side),
         mtConfirmation, mbYesNoHelp, {}, htList, mrYes});
    return answer == mrNo;
}
} // namespace

void Rename1ItmClick(cListHost& host, cListDialogs& dialogs)
{
    const cSelectionAnalysis s = host.Selection();
    cCandidate* c = s.SelectionPointer1;
    if (!c)
        return;
    const QString oldName = c->Filen + c->Ext;
    const QString srcDir = SourceDirectoryOf(*c), destDir = DestinationDirectoryOf(*c);
    const std::optional<QString> entered = dialogs.AskFileName(int(srcDir.size()), int(destDir.size()), oldName);
    if (!entered)
        return;
    // Any path the user typed is dropped: only the text after the last backslash or colon is used.
    const qsizetype cut = std::max(entered->lastIndexOf(u'\\'), entered->lastIndexOf(u':'));
    QString filen, ext;
    SplitFileExt(entered->mid(cut + 1), filen, ext);
    // A name without an extension gets "." as its extension, as candidates store it. For example,
    // "readme" becomes "readme.", and RenameFile drops the dot on disk.
    if (ext.isEmpty())
        ext = QStringLiteral(".");
    const QString newName = filen + ext;
    const cMessageOptions options = MessageOptionsOf(Parameters);
    if (!IsValidFileName(newName)) {
        ShowMessageById(options, QStringLiteral("BADFILE"), {newName});
        return;
    }
    // Only an exactly identical name is refused here. A change that differs only in case passes,
    // and it then skips the clash checks below.
    if (newName == oldName) {
        ShowMessageById(options, QStringLiteral("NOTRENAMED"), {DisplayName(oldName), DisplayName(newName)},
                        ecSameName);
        return;
    }
    cSides sides;
    // Destination-only is tested first, then both sides, then source-only. Any other selection
    // state ends the command silently.
    if (s.SelectionState & ssFirstDestOnly)
        sides = cSides::Destination;
    else if (s.SelectionState & ssBothSides)
        sides = cSides::Both;
    else if (s.SelectionState & ssFirstSrcOnly)
        sides = cSides::Source;
    else
        return;
    if (!SameTextLower(newName, oldName) &&
        (ClashWithListed(host, *c, sides, filen, ext) || ClashWithUnlisted(host, *c, sides, newName) ||
         ClashWithDirectory(*c, sides, newName)))
        return;

    // The destination's old name is read before renaming, because it can differ from Filen + Ext.
    // It is cleared afterwards because both sides now carry newName.
    const QString destOld = c->DestFileName();
    if (sides != cSides::Destination && !RenameFile(srcDir, oldName, srcDir, newName, true))
        return;
    // In a two-sided rename the source has already been renamed at this point, so it is renamed
    // back.
    if (sides != cSides::Source && !RenameFile(destDir, destOld, destDir, newName, false)) {
        if (sides == cSides::Both)
            RenameFile(srcDir, newName, srcDir, oldName, true);
        return;
    }
    // Logging happens only after every rename on the chosen sides has succeeded.
    if (sides != cSides::Destination)
        LogRenamed(srcDir, oldName, newName);
    if (sides != cSides::Source)
        LogRenamed(destDir, destOld, newName);
    c->Filen = filen;
    c->Ext = ext;
    c->DestName.clear();
    // The new name changes the path lengths, so the too-long check is repeated.
    CheckPathTooLong(*c, newName);
    host.RepaintCurrentRow();
}
