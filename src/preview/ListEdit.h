#pragma once

#include "model/Global.h"
#include "model/RunModel.h"
#include "preview/List.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

// Editing the profile's include and exclude lists from the preview's selected rows: the Expand and
// Reduce commands, identifying a file type, and the current list shown afterwards. Questions and
// notices go through the UI port; the two dialogs and the list's repainting through cListEditUi.

// The six lists of a profile that the commands edit.
enum class cProfileList
{
    SearchDirectories,
    ExcludeDirectories,
    CompareFiles,
    EnforceFiles,
    DeleteFiles,
    ExcludeFiles
};

// What one command makes of a candidate.
enum class cListEntry
{
    Directory,
    DirectoryWithSubs,
    Name,
    Type
};

// The category the candidates concerned get once the user confirms.
enum class cNewCategory
{
    ByTime, // Backward when the destination is newer, else Forward
    Skip,
    Enforced, // Forward, or Delete/Skip where Forward is not possible
    Delete
};

struct cListCommand
{
    const char* Item; // the menu item's object name
    bool Add;         // Expand adds, Reduce removes
    cProfileList List;
    cListEntry Entry;
    cNewCategory Category;
};

// The command behind an Expand or Reduce item; null for any other name.
const cListCommand* FindListCommand(const QString& itemName);
// Every Expand and Reduce item, in menu order.
const std::vector<cListCommand>& ListCommands();

TMyStringList& ProfileListOf(cParameters& p, cProfileList list);

// The entries of a candidate: its directory row ("\a\b\"), with "*" for the subdirectories, its name
// (Filen + lower-case Ext) or its type ("*" + lower-case Ext; "*." for a name without extension).
QString DirectoryEntry(const cParameters& p, const cCandidate& c, bool withSubs);
QString NameEntry(const cCandidate& c);
QString TypeEntry(const cCandidate& c);
// An entry the profile cannot store: it holds a control character (a line break in a file name).
bool EntryUnstorable(const QString& entry);

// The count text and the label of the current list after a command.
QString CountText(const cListCommand& command, int n);
QString IdentifyCountText(int n);
QString ListLabel(cProfileList list);

// The caption of the commands' boxes: the file-name part of the profile and "Nerolt 7".
QString ListEditCaption(const cParameters& p);

// The dialogs and the window of the commands.
class cListEditUi
{
public:
    virtual ~cListEditUi() = default;
    // The file-type dialog on a candidate: mrAll ("Yes, as type"), mrYes, or anything else for no.
    virtual int ShowLink(cCandidate& c) = 0;
    // The current-list dialog: the entries the user kept on OK, nothing on Cancel.
    virtual std::optional<QStringList> ShowCurrentList(const QString& countText, const QString& label,
                                                       const QStringList& entries) = 0;
    // Candidates changed their category: repaint the rows and recount the totals.
    virtual void CategoriesChanged() = 0;
    // The hourglass while a long command works (nests).
    virtual void SetBusy(bool busy) = 0;
};

// The candidates a selection gives to a command: a file row its candidate; a folder row the first
// candidate of its group, for directory entries only when sorted by path, for type entries only when
// sorted by type. In row order.
std::vector<cCandidate*> CandidatesOfSelection(const cPreviewList& rows, const std::vector<int>& selected,
                                               cListEntry entry, cSortMode sortMode);

// Runs an Expand or Reduce command on the selected rows (ascending). Returns the number of entries added
// or removed.
int RunListCommand(const cListCommand& command, cPreviewList& rows, const std::vector<int>& selected,
                   cParameters& p, cListEditUi& ui);

// Identifies the types of the selected files one extension at a time and excludes a name or a type
// when the user says so. Returns the number of entries added to ExcludeFiles.
int RunIdentify(cPreviewList& rows, const std::vector<int>& selected, cParameters& p, cListEditUi& ui);
