/*
 * Turns the selected rows of the preview list into entries of the profile's directory and file
 * lists, or removes such entries, and gives the affected candidates new categories. A fixed table
 * ties each menu item to adding or removing, the list it edits, the kind of entry taken from a
 * file (directory, directory with subdirectories, name or type) and the category the reached files
 * get. RunListCommand collects the entries from the selection, changes the list, asks once per
 * changed value and applies the category through a candidate index built once. It then shows the
 * list for final editing. RunIdentify does the same for the exclude list with one question per
 * extension. Both mark the profile dirty and source-altered when the list changed.
 */
#include "preview/ListEdit.h"

#include "engine/scan/Stamps.h"
#include "model/DisplayNames.h"
#include "model/HelpTopics.h"
#include "model/MessageBox.h"
#include "model/Messages.h"
#include "model/Names.h"
#include "model/Ui.h"

#include <QHash>
#include <QSet>

#include <algorithm>

#include <exception>

namespace {

// Each Reduce item reverses its Expand twin. Removing from a search or compare list makes the
// files Skip, removing from an exclude list sends them back to Forward or Backward by time stamp,
// and removing from the enforce or delete list returns them to the time-stamp decision.
const std::vector<cListCommand> Commands = {
    {"ExpandSearchDirectoriesItm", true, cProfileList::SearchDirectories, cListEntry::Directory,
     cNewCategory::ByTime},
    {"ExpandSearchDirectoriesSubsItm", true, cProfileList::SearchDirectories, cListEntry::DirectoryWithSubs,
     cNewCategory::ByTime},
    {"ExpandExcludeDirectoriesItm", true, cProfileList::ExcludeDirectories, cListEntry::Directory,
     cNewCategory::Skip},
    {"ExpandExcludeDirectoriesSubsItm", true, cProfileList::ExcludeDirectories, cListEntry::DirectoryWithSubs,
     cNewCategory::Skip},
    {"ExpandCompareFilesItm", true, cProfileList::CompareFiles, cListEntry::Name, cNewCategory::ByTime},
    {"ExpandCompareFilesTypeItm", true, cProfileList::CompareFiles, cListEntry::Type, cNewCategory::ByTime},
    {"ExpandEnforceFilesItm", true, cProfileList::EnforceFiles, cListEntry::Name, cNewCategory::Enforced},
    {"ExpandEnforceFilesTypeItm", true, cProfileList::EnforceFiles, cListEntry::Type, cNewCategory::Enforced},
    {"ExpandDeleteFilesItm", true, cProfileList::DeleteFiles, cListEntry::Name, cNewCategory::Delete},
    {"ExpandDeleteFilesTypeItm", true, cProfileList::DeleteFiles, cListEntry::Type, cNewCategory::Delete},
    {"ExpandExcludeFilesItm", true, cProfileList::ExcludeFiles, cListEntry::Name, cNewCategory::Skip},
    {"ExpandExcludeFilesTypeItm", true, cProfileList::ExcludeFiles, cListEntry::Type, cNewCategory::Skip},
    {"ReduceSearchDirectoriesItm", false, cProfileList::SearchDirectories, cListEntry::Directory,
     cNewCategory::Skip},
    {"ReduceSearchDirectoriesSubsItm", false, cProfileList::SearchDirectories, cListEntry::DirectoryWithSubs,
     cNewCategory::Skip},
    {"ReduceExcludeDirectoriesItm", false, cProfileList::ExcludeDirectories, cListEntry::Directory,
     cNewCategory::ByTime},
    {"ReduceExcludeDirectoriesSubsItm", false, cProfileList::ExcludeDirectories,
     cListEntry::DirectoryWithSubs, cNewCategory::ByTime},
    {"ReduceCompareFilesItm", false, cProfileList::CompareFiles, cListEntry::Name, cNewCategory::Skip},
    {"ReduceCompareFilesTypeItm", false, cProfileList::CompareFiles, cListEntry::Type, cNewCategory::Skip},
    {"ReduceEnforceFilesItm", false, cProfileList::EnforceFiles, cListEntry::Name, cNewCategory::ByTime},
    {"ReduceEnforceFilesTypeItm", false, cProfileList::EnforceFiles, cListEntry::Type, cNewCategory::ByTime},
    {"ReduceDeleteFilesItm", false, cProfileList::DeleteFiles, cListEntry::Name, cNewCategory::Skip},
    {"ReduceDeleteFilesTypeItm", false, cProfileList::DeleteFiles, cListEntry::Type, cNewCategory::Skip},
    {"ReduceExcludeFilesItm", false, cProfileList::ExcludeFiles, cListEntry::Name, cNewCategory::ByTime},
    {"ReduceExcludeFilesTypeItm", false, cProfileList::ExcludeFiles, cListEntry::Type, cNewCategory::ByTime},
};

bool IsDirectoryEntry(cListEntry e)
{
    return e == cListEntry::Directory || e == cListEntry::DirectoryWithSubs;
}

// The extension as the lists compare it: lower case, and no extension the same as a lone dot.
QString ExtKey(const QString& ext)
{
    // ".TXT" gives ".txt"; both "" and "." give the empty key, so files with and without a lone
    // trailing dot fall into one group.
    return ext == u"." ? QString() : ext.toLower();
}

// The message texts break lines with "\r". The ending names the category that ApplyCategory will
// set, so Enforced reads Delete or Skip after EnforceBackward exactly as ApplyCategory chooses.
QString QuestionEnding(const cListCommand& command, const cParameters& p)
{
    const bool subs = command.Entry == cListEntry::DirectoryWithSubs;
    QString ending =
        subs ? QStringLiteral("\r\rand all of its subdirectories to ") : QStringLiteral("\r\rto ");
    switch (command.Category) {
    case cNewCategory::ByTime:
        return ending + QStringLiteral("Forward or Backward, respectively?");
    case cNewCategory::Enforced:
        return ending + QStringLiteral("Forward or ") +
               (p.EnforceBackward ? QStringLiteral("Delete") : QStringLiteral("Skip")) +
               QStringLiteral(", respectively?");
    case cNewCategory::Delete:
        return ending + QStringLiteral("Delete?");
    case cNewCategory::Skip:
        break;
    }
    return ending + QStringLiteral("Skip?");
}

void ApplyCategory(cCandidate& c, cNewCategory category, const cParameters& p)
{
    switch (category) {
    case cNewCategory::ByTime: {
        const cStampTolerance tolerance{p.TimeDifference, p.IgnoreDST};
        // A negative comparison means the source is older than the destination within the
        // profile's tolerance, so the destination wins and the file goes Backward; equal stamps
        // count as Forward.
        const bool destNewer =
            CompareStamps(c.SrcFileInfo.LastWriteTime, c.DestFileInfo.LastWriteTime, tolerance) < 0;
        SetCandidateCategory(c, destNewer ? cfBackward : cfForward, p);
        break;
    }
    case cNewCategory::Enforced:
        // The fallback is set first because SetCandidateCategory keeps the old category when
        // Forward is not allowed, for example for a file with no source side; such a file then
        // stays Delete or Skip.
        SetCandidateCategory(c, p.EnforceBackward ? cfDelete : cfSkip, p);
        SetCandidateCategory(c, cfForward, p);
        break;
    case cNewCategory::Delete:
        SetCandidateCategory(c, cfDelete, p);
        break;
    case cNewCategory::Skip:
        SetCandidateCategory(c, cfSkip, p);
        break;
    }
}

// A folder row stands for its first candidate. The result is null when there are no candidates or
// First is outside them.
cCandidate* FirstOfFolder(const cFolder& f)
{
    if (!Candidates || f.First < 0 || f.First >= Candidates->Count())
        return nullptr;
    return (*Candidates)[f.First];
}

// Tells once which entries could not be stored, and why.
void ReportUnstorable(const QStringList& entries, const cParameters& p)
{
    // Nothing is shown for an empty list, so callers may pass the collected entries unchecked.
    if (entries.isEmpty())
        return;
    cMessageBox box;
    box.Id = QStringLiteral("LISTEDIT");
    box.Caption = ListEditCaption(p);
    box.Type = mtWarning;
    box.Buttons = mbOKOnly;
    box.Text = QStringLiteral("These names hold a line break or another control character and cannot be "
                              "stored in the profile; they were not added:\r") +
               entries.join(QStringLiteral("\r"));
    Ui().ShowMessageBox(box);
}

// Shows the changed list; OK replaces the profile's list by what the user kept.
void ShowCurrentList(cListEditUi& ui, cParameters& p, cProfileList which, const QString& countText)
{
    // On Cancel the list keeps whatever the command already wrote. On OK it is replaced by the
    // kept lines in the order given.
    TMyStringList& list = ProfileListOf(p, which);
    try {
        const QStringList before = list.ToStringList();
        const std::optional<QStringList> kept = ui.ShowCurrentList(countText, ListLabel(which), before);
        if (!kept)
            return;
        list.Clear();
        list.AddStrings(*kept);
        // Only a shorter list marks the profile here. Additions made by the command were marked by
        // the caller already.
        if (list.Count() < before.size()) {
            p.IsDirty = true;
            p.SourceAltered = true;
        }
    } catch (const std::exception& e) {
        ReportRoutineError(e, QStringLiteral("CURRENTLIST"));
    }
}

// Which candidates one remembered value reaches; built once per command.
class cCandidateIndex
{
public:
    // Only the map that the command's entry kind needs is filled: pairs for directory entries,
    // names or types otherwise. A later lookup therefore costs one access instead of a pass over
    // every candidate per value.
    cCandidateIndex(const cListCommand& command, const cParameters& p) : Entry(command.Entry)
    {
        if (IsDirectoryEntry(Entry))
            ByPair.resize(size_t(p.SrcDirectories.Count()));
        if (!Candidates)
            return;
        for (int i = 0; i < Candidates->Count(); ++i) {
            cCandidate* c = (*Candidates)[i];
            switch (Entry) {
            case cListEntry::Directory:
            case cListEntry::DirectoryWithSubs:
                // Candidates whose pair index lies outside the source directory list are left out
                // and are never reached.
                if (c->Index >= 0 && size_t(c->Index) < ByPair.size())
                    ByPair[size_t(c->Index)].push_back(c);
                break;
            case cListEntry::Name:
                // The key is the whole name in lower case, the same form that RunListCommand looks
                // up through values[v].toLower().
                ByKey[(c->Filen + c->Ext).toLower()].push_back(c);
                break;
            case cListEntry::Type:
                ByKey[ExtKey(c->Ext)].push_back(c);
                break;
            }
        }
    }

    const std::vector<cCandidate*>& OfPair(int index) const
    {
        // An unknown index or key yields the shared empty vector, so callers can iterate without a
        // check.
        return index >= 0 && size_t(index) < ByPair.size() ? ByPair[size_t(index)] : Empty;
    }
    const std::vector<cCandidate*>& OfKey(const QString& key) const
    {
        const auto it = ByKey.constFind(key);
        return it == ByKey.cend() ? Empty : it.value();
    }

private:
    cListEntry Entry;
    std::vector<std::vector<cCandidate*>> ByPair;
    QHash<QString, std::vector<cCandidate*>> ByKey;
    std::vector<cCandidate*> Empty;
};

// For the "with subdirectories" commands: the directory pairs below (and at) each remembered directory,
// found by walking every pair's ancestors once.
std::vector<std::vector<int>> PairsBelow(const std::vector<int>& remembered, const cParameters& p)
{
    std::vector<std::vector<int>> pairs(remembered.size());
    QHash<QString, size_t> position;
    // A directory name is matched ignoring case. Each remembered pair maps to its slot in the
    // result.
    for (size_t v = 0; v < remembered.size(); ++v)
        position.insert(p.SrcDirectories.Strings(remembered[v]).toLower(), v);
    for (int j = 0; j < p.SrcDirectories.Count(); ++j) {
        QString d = p.SrcDirectories.Strings(j);
        // The walk begins at the pair's own directory, so every remembered directory also reaches
        // itself. It climbs through ParentDirectoryName until that gives an empty name, and each
        // remembered ancestor on the way gains pair j.
        while (!d.isEmpty()) {
            const auto it = position.constFind(d.toLower());
            if (it != position.cend())
                pairs[it.value()].push_back(j);
            d = ParentDirectoryName(d);
        }
    }
    return pairs;
}

} // namespace

const std::vector<cListCommand>& ListCommands()
{
    return Commands;
}

// This is a linear search over the table by object name; the result is null for an item the table
// lacks.
const cListCommand* FindListCommand(const QString& itemName)
{
    for (const cListCommand& c : Commands)
        if (itemName == QLatin1String(c.Item))
            return &c;
    return nullptr;
}

// Any value not named in a case falls through to the exclude list.
TMyStringList& ProfileListOf(cParameters& p, cProfileList list)
{
    switch (list) {
    case cProfileList::SearchDirectories:
        return p.SearchDirectories;
    case cProfileList::ExcludeDirectories:
        return p.ExcludeDirectories;
    case cProfileList::CompareFiles:
        return p.CompareFiles;
    case cProfileList::EnforceFiles:
        return p.EnforceFiles;
    case cProfileList::DeleteFiles:
        return p.DeleteFiles;
    case cProfileList::ExcludeFiles:
        break;
    }
    return p.ExcludeFiles;
}

// The entry is the source directory of the candidate's pair; with withSubs a "*" is appended, for
// example "X\Docs\" becomes "X\Docs\*".
QString DirectoryEntry(const cParameters& p, const cCandidate& c, bool withSubs)
{
    const QString row = p.SrcDirectories.Strings(c.Index);
    return withSubs ? row + u'*' : row;
}

QString NameEntry(const cCandidate& c)
{
    // Only the extension is lowered, so "Report.PDF" gives "Report.pdf" while the base name keeps
    // its case.
    return c.Filen + c.Ext.toLower();
}

QString TypeEntry(const cCandidate& c)
{
    // Never "*" alone: that would reach every file. No extension gives "*." (names without one).
    const QString ext = ExtKey(c.Ext);
    // ".TXT" gives "*.txt"; no extension or a lone dot gives "*.".
    return ext.isEmpty() ? QStringLiteral("*.") : u'*' + ext;
}

// Any character below 0x20 or DEL (0x7F) makes the entry unstorable.
bool EntryUnstorable(const QString& entry)
{
    for (QChar ch : entry)
        if (ch.unicode() < 0x20 || ch.unicode() == 0x7F)
            return true;
    return false;
}

// For example, one directory added gives "1 directory added."; three types removed gives "3 file
// types removed.".
QString CountText(const cListCommand& command, int n)
{
    const bool one = n == 1;
    const QString count = QString::number(n);
    const QString verb = command.Add ? QStringLiteral(" added.") : QStringLiteral(" removed.");
    switch (command.Entry) {
    case cListEntry::Directory:
    case cListEntry::DirectoryWithSubs:
        return (one ? QStringLiteral("1 directory") : count + QStringLiteral(" directories")) + verb;
    case cListEntry::Name:
        return (one ? QStringLiteral("1 file") : count + QStringLiteral(" files")) + verb;
    case cListEntry::Type:
        break;
    }
    return (one ? QStringLiteral("1 file type") : count + QStringLiteral(" file types")) + verb;
}

QString IdentifyCountText(int n)
{
    return n == 1 ? QStringLiteral("1 file or file type added.")
                  : QString::number(n) + QStringLiteral(" files or file types added.");
}

QString ListLabel(cProfileList list)
{
    switch (list) {
    case cProfileList::SearchDirectories:
        return QStringLiteral("Current list of directories to be searched:");
    case cProfileList::ExcludeDirectories:
        return QStringLiteral("Current list of directories to be excluded:");
    case cProfileList::CompareFiles:
        return QStringLiteral("Current list of files to be compared:");
    case cProfileList::EnforceFiles:
        return QStringLiteral("Current list of files to be enforced:");
    case cProfileList::DeleteFiles:
        return QStringLiteral("Current list of files to be deleted:");
    case cProfileList::ExcludeFiles:
        break;
    }
    return QStringLiteral("Current list of files to be excluded:");
}

// The caption is "Nerolt 7" alone when the profile name has no file part.
QString ListEditCaption(const cParameters& p)
{
    const QString file = ProfileFilePart(p.ProfileName);
    return file.isEmpty() ? QStringLiteral("Nerolt 7") : file + QStringLiteral(" - Nerolt 7");
}

std::vector<cCandidate*> CandidatesOfSelection(const cPreviewList& rows, const std::vector<int>& selected,
                                               cListEntry entry, cSortMode sortMode)
{
    // A folder row counts only when the folders group by the entry's key: the path sort for
    // directory entries, the type sort for type entries. Otherwise folder rows are skipped.
    const bool folders =
        (IsDirectoryEntry(entry) && sortMode == smPath) || (entry == cListEntry::Type && sortMode == smType);
    std::vector<cCandidate*> result;
    result.reserve(selected.size());
    for (int row : selected) {
        if (row < 0 || row >= rows.Count())
            continue;
        if (cCandidate* c = rows.CandidateAt(row))
            result.push_back(c);
        else if (folders)
            if (const cFolder* f = rows.FolderAt(row))
                if (cCandidate* c = FirstOfFolder(*f))
                    result.push_back(c);
    }
    return result;
}

// Returns how many values changed the list. Entries that were already present (on adding) or
// absent (on removing), as well as unstorable ones, are not counted.
int RunListCommand(const cListCommand& command, cPreviewList& rows, const std::vector<int>& selected,
                   cParameters& p, cListEditUi& ui)
{
    const bool directories = IsDirectoryEntry(command.Entry);
    // The busy state is shown only for directory commands over more than 1000 candidates.
    const bool busy = directories && Candidates && Candidates->Count() > 1000;
    if (busy)
        ui.SetBusy(true);
    TMyStringList& list = ProfileListOf(p, command.List);

    // Step 1: the entries, each value remembered once when the list changed.
    std::vector<int> pairs; // directory items: the directory pairs, by Index
    QStringList values;     // mask items: the names or types
    QStringList unstorable;
    QSet<QString> seen;    // entries this command has looked at already
    QStringList additions; // new entries, taken into the list at once
    for (cCandidate* c : CandidatesOfSelection(rows, selected, command.Entry, p.ThisSortMode)) {
        QString entry;
        if (directories)
            entry = DirectoryEntry(p, *c, command.Entry == cListEntry::DirectoryWithSubs);
        else
            entry = command.Entry == cListEntry::Name ? NameEntry(*c) : TypeEntry(*c);
        // Duplicates are dropped ignoring case, so two selected files of one directory or type
        // give a single entry and a single question.
        if (seen.contains(entry.toLower()))
            continue;
        seen.insert(entry.toLower());
        int at = -1;
        if (command.Add) {
            if (EntryUnstorable(entry)) {
                unstorable << entry;
                continue;
            }
            // An entry already in the list is skipped and not counted.
            if (list.Find(entry, at))
                continue;
            additions << entry;
        } else {
            at = list.IndexOf(entry);
            if (at < 0)
                continue;
            list.Delete(at);
        }
        if (directories)
            pairs.push_back(c->Index);
        else
            values << (command.Entry == cListEntry::Name ? entry : c->Ext.toLower());
    }
    if (!additions.isEmpty()) {
        // One sort for all of them: inserting each into the sorted list would move the list every time.
        list.SetSorted(false);
        list.AddStrings(additions);
        list.SetSorted(true);
    }
    ReportUnstorable(unstorable, p);

    // The list change is already made at this point: a No below only leaves the categories of that
    // value untouched.
    const int count = directories ? int(pairs.size()) : int(values.size());
    if (count > 0) {
        p.IsDirty = true;
        p.SourceAltered = true;
        const cCandidateIndex index(command, p);
        std::vector<std::vector<int>> below;
        if (command.Entry == cListEntry::DirectoryWithSubs)
            below = PairsBelow(pairs, p);
        cMessageBox box;
        box.Id = QStringLiteral("LISTEDIT");
        box.Caption = ListEditCaption(p);
        box.Type = mtConfirmation;
        // The All button is offered only when there is more than one value. After All, the
        // remaining values are applied without asking.
        box.Buttons = mbYesNo | (count > 1 ? ButtonBit(mbAll) : 0) | ButtonBit(mbHelp);
        box.DefaultButton = mbYes;
        box.HelpTopic = htList;
        box.Preset = mrNo;
        const QString ending = QuestionEnding(command, p);
        bool all = false;
        for (int v = 0; v < count; ++v) {
            if (!all) {
                if (directories)
                    box.Text = QStringLiteral("Do you want to set all files in the directory\r\r  ") +
                               DisplayName(p.SrcDirectories.Strings(pairs[size_t(v)])) + ending;
                else if (command.Entry == cListEntry::Name)
                    box.Text = QStringLiteral("Do you want to set all files with the name\r\r  ") +
                               DisplayName(values[v]) + ending;
                else
                    box.Text = QStringLiteral("Do you want to set all files with the extension\r\r  ") +
                               values[v] + ending;
                const int answer = Ui().ShowMessageBox(box);
                if (answer == mrAll)
                    all = true;
                else if (answer != mrYes)
                    continue;
            }
            auto apply = [&](const std::vector<cCandidate*>& concerned) {
                for (cCandidate* c : concerned)
                    ApplyCategory(*c, command.Category, p);
            };
            // For a subdirectory entry every pair at or below the remembered directory is reached,
            // through the PairsBelow result for that value.
            if (command.Entry == cListEntry::DirectoryWithSubs)
                for (int j : below[size_t(v)])
                    apply(index.OfPair(j));
            else if (directories)
                apply(index.OfPair(pairs[size_t(v)]));
            else
                apply(
                    index.OfKey(command.Entry == cListEntry::Name ? values[v].toLower() : ExtKey(values[v])));
            // The UI is told after each value, so the list can show the new categories while later
            // questions are pending.
            ui.CategoriesChanged();
        }
    }
    if (busy)
        ui.SetBusy(false);
    // The list is shown even when nothing changed, with a count text of 0.
    ShowCurrentList(ui, p, command.List, CountText(command, count));
    return count;
}

// Returns the number of entries the exclude list actually grew by.
int RunIdentify(cPreviewList& rows, const std::vector<int>& selected, cParameters& p, cListEditUi& ui)
{
    const int before = p.ExcludeFiles.Count();
    // One candidate per extension, the last selected row that has it; in the extensions' sorted order.
    TMyStringList extensions(true, cDuplicates::dupIgnore);
    std::vector<cCandidate*> byExtension;
    const std::vector<cCandidate*> picked =
        CandidatesOfSelection(rows, selected, cListEntry::Type, p.ThisSortMode);
    // The walk runs backwards because the list ignores duplicates and keeps the first copy. The
    // last selected row with a given extension therefore wins, and byExtension gains an item only
    // when the count grew.
    for (auto it = picked.rbegin(); it != picked.rend(); ++it) {
        const int n = extensions.Count();
        extensions.AddObject(ExtKey((*it)->Ext), qint64(byExtension.size()));
        if (extensions.Count() > n)
            byExtension.push_back(*it);
    }
    bool anyYes = false;
    QStringList unstorable;
    for (int e = 0; e < extensions.Count(); ++e) {
        // The object stored with each extension is its position in byExtension, so the sorted
        // order of the list still finds the right candidate.
        cCandidate* c = byExtension[size_t(extensions.Objects(e))];
        int answer = mrCancel;
        try {
            // An exception is reported and then counts as Cancel, so that extension is skipped.
            answer = ui.ShowLink(*c);
        } catch (const std::exception& ex) {
            ReportRoutineError(ex, QStringLiteral("SHOWLINK"));
        }
        if (answer != mrAll && answer != mrYes)
            continue;
        anyYes = true;
        // Yes excludes the file's name; All excludes its whole type, such as "*.txt".
        const bool asType = answer == mrAll;
        const QString entry = asType ? TypeEntry(*c) : NameEntry(*c);
        if (EntryUnstorable(entry)) {
            unstorable << entry;
            continue;
        }
        p.ExcludeFiles.Add(entry);
        const QString key = asType ? ExtKey(c->Ext) : entry.toLower();
        // Only candidates that have a row are set to Skip; filtered-out candidates keep their
        // category.
        for (int r = 0; r < rows.Count(); ++r) {
            cCandidate* shown = rows.CandidateAt(r);
            if (shown && (asType ? ExtKey(shown->Ext) : (shown->Filen + shown->Ext).toLower()) == key)
                SetCandidateCategory(*shown, cfSkip, p);
        }
        ui.CategoriesChanged();
    }
    ReportUnstorable(unstorable, p);
    // The count comes from the list size, so an entry the list already held does not count as
    // added.
    const int added = p.ExcludeFiles.Count() - before;
    if (added != 0) {
        p.IsDirty = true;
        p.SourceAltered = true;
    }
    // The list is shown only when some question was answered Yes or All.
    if (anyYes)
        ShowCurrentList(ui, p, cProfileList::ExcludeFiles, IdentifyCountText(added));
    return added;
}
