#pragma once

#include "preview/List.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

// The commands of the preview list that act on the files of the selected rows: renaming, opening,
// showing, copying names, shortcuts and comparing. They run without windows: the list window is reached
// through cListHost and the command dialogs through cListDialogs, so that tests drive every flow with a
// plain cPreviewList and scripted answers.

// What the commands need of the list window.
class cListHost
{
public:
    virtual ~cListHost() = default;
    virtual const cPreviewList& Rows() const = 0;
    // The selection state as the last ListClick computed it.
    virtual cSelectionAnalysis Selection() const = 0;
    virtual std::vector<int> SelectedRows() const = 0;
    // Selects exactly these rows (the first becomes the current row) and recomputes the selection state.
    virtual void SelectRows(const std::vector<int>& rows) = 0;
    // Rebuilds the rows (with resort: sorted and regrouped) inside one reset of the view; change runs
    // inside that reset before the rebuild (it may free candidates: no row points at them then).
    virtual void FillList(bool resort, const std::function<void()>& change = {}) = 0;
    // Draws the current row again after its candidate changed.
    virtual void RepaintCurrentRow() = 0;
    // Recounts and shows the totals.
    virtual void ShowTotals() = 0;
    // The window title, the caption of started programs.
    virtual QString WindowTitle() const = 0;
    // Lets the window repaint between steps.
    virtual void ProcessMessages() {}
};

// One row of the multiple-renaming dialog: the names shown and the file it stands for (the candidate
// whose name is given away for a matched row).
struct cMultiRenameRow
{
    QString Source;
    QString Destination;
    cCandidate* Candidate = nullptr; // the file of the row: for a pair the one that keeps its name
    cCandidate* Other = nullptr;     // for a pair the file that gets the new name
};

struct cMultiRenameData
{
    std::vector<cMultiRenameRow> Mismatches;
    std::vector<cMultiRenameRow> Matches; // on OK, the pairs the user kept
    bool SourceGetsNames = true;          // "Rename source like destination"
};

// The names shown by the show/compare names dialog.
struct cCompareNamesData
{
    QString Type1, Name1, Type2, Name2;
    // The names' lengths as they are on disk (a name shown with "\xHH" counts that byte once); -1:
    // the length of the text shown.
    int Length1 = -1, Length2 = -1;
    bool ShowDiff = false;
    bool RightAligned = false;
    int n3 = 0;
    int n4 = 0;
};

// The dialogs the commands ask; the widget implementation is in preview/ui, tests script the answers.
class cListDialogs
{
public:
    virtual ~cListDialogs() = default;
    // The rename dialog: the new name on OK, nothing on Cancel.
    virtual std::optional<QString> AskFileName(int n1, int n2, const QString& oldName) = 0;
    // The multiple-renaming dialog; true on OK, with the rows the user kept in data.Matches.
    virtual bool AskMultiRename(cMultiRenameData& data) = 0;
    // After a single rename of an identical pair: remove it from the preview (Yes)?
    virtual bool AskListRemove() = 0;
    // ... of a pair that differs only in its properties: transfer the properties only (Yes)?
    virtual bool AskListUncopy() = 0;
    virtual void ShowCompareNames(const cCompareNamesData& data) = 0;
};

// --- Shared routines of the renaming commands ----------------------------------------------------------

// The model-form source and destination directory of a candidate's directory pair.
QString SourceDirectoryOf(const cCandidate& c);
QString DestinationDirectoryOf(const cCandidate& c);
// The caption of the command's boxes: the file-name part of the profile, " - ", "Nerolt 7".
QString ListBoxCaption();

// Renames dir1 + name1 to dir2 + name2 without replacing anything; on failure shows "NOTRENAMED" (an
// existing name gives code 12104) and returns false. inSource names the side in the message.
bool RenameFile(const QString& dir1, const QString& name1, const QString& dir2, const QString& name2,
                bool inSource);
// Writes "RENAMED" to the run log (when there is one) for dir + oldName and dir + newName.
void LogRenamed(const QString& dir, const QString& oldName, const QString& newName);
// Marks the candidate path-too-long (and Skip) when a side's full path with name passes the limit.
void CheckPathTooLong(cCandidate& c, const QString& name);
// Looks up a file (not a folder) named name, ignoring case, in the model-form directory dir; on success
// fills info and foundName (the name on disk; of several spellings the first in binary order).
bool GetFileInfo(const QString& dir, const QString& name, cFileInfo& info, QString& foundName);
// The same for a folder; foundName gets a trailing "\".
bool GetDirectoryName(const QString& dir, const QString& name, QString& foundName);
// The first file row whose candidate has c's directory pair and name (ignoring case); -1 when none.
int FindCandidateRow(const cPreviewList& rows, const cCandidate& c);

// --- Commands ---------------------------------------------------------------------------------------------

// Renames the selected file on the side or sides it has.
void Rename1ItmClick(cListHost& host, cListDialogs& dialogs);
// Gives the selected source-only files the names of the matching destination-only files
// (sourceLikeDest: "Rename source like destination") or the other way round.
void RenameLikeClick(cListHost& host, cListDialogs& dialogs, bool sourceLikeDest);

// One selected file while several are matched by size and time stamp.
struct cMatchItem
{
    explicit cMatchItem(cCandidate* candidate) : Candidate(candidate) {}
    cCandidate* Candidate;
    cMatchItem* Match = nullptr; // the last matching file of the other side
    int Count = 0;               // how many files of the other side match
    int Index = -1;              // position of Match in the other side's list
    bool Unambiguous() const { return Count == 1 && Match->Count == 1; }
};
// Matches every record of s with every record of d (and back) whose file has the same size and an
// equal time stamp within the profile's tolerances. The files are indexed by size, so that large
// selections take linear time.
void MatchBySizeAndStamp(std::vector<cMatchItem>& s, std::vector<cMatchItem>& d);
// The rows of the multiple-renaming dialog from the matched records.
cMultiRenameData MultiRenameRows(std::vector<cMatchItem>& s, std::vector<cMatchItem>& d, bool sourceLikeDest);

// Which sides a command of a three-item group reaches: item 1 both, item 2 the source, item 3 the
// destination.
enum class cSidesWanted
{
    Both = 1,
    Source = 2,
    Destination = 3
};
inline bool WantsSource(cSidesWanted w) { return w != cSidesWanted::Destination; }
inline bool WantsDestination(cSidesWanted w) { return w != cSidesWanted::Source; }

// The destination file of a candidate as a readable path (decoded when the destination is compressed or
// encrypted); empty after the failure was shown.
QString RetrieveDestination(const cCandidate& c);

void OpenClick(cListHost& host, cSidesWanted sides);
void ShowDirClick(cListHost& host, cSidesWanted sides);
void ShowName1Click(cListHost& host, cListDialogs& dialogs);
void ShowName2Click(cListHost& host, cListDialogs& dialogs);
// The clipboard text of a copy command: item 1 full paths, 2 directories, 3 names.
QString CopyText(const cListHost& host, int item);
void CopyClick(cListHost& host, int item);
// The shortcut file name (".lnk" as the shortcut's own name; written as ".desktop") of a file row
// (name not empty) or a folder row (name empty) in the model-form directory dir.
QString ShortcutName(const QString& dir, const QString& name);
void ShortcutClick(cListHost& host, cSidesWanted sides);
// The program and arguments of the external compare of the two selected files; empty when a file is
// missing. file1/file2 receive the two files in the order given to the program.
QStringList CompareCommand(const QString& file1, const QString& file2);
void Compare1ItmClick(cListHost& host);
void Compare2ItmClick(cListHost& host);
