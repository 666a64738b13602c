#pragma once

#include "model/Enums.h"
#include "model/Global.h"
#include "model/RunModel.h"
#include "model/CandidateSort.h"

#include <QHash>
#include <QString>

#include <cstdint>
#include <functional>
#include <vector>

// The preview list without its window: the rows over the run's folders and candidates, the filters,
// categories, opening and closing of folders, the analysis of a selection with the commands it enables,
// and the texts of the totals. The list works on the run's globals Candidates, Folders and Parameters;
// it owns neither folders nor candidates.

// --- Filters ----------------------------------------------------------------------------------------------

// Marker mask (double modification, size difference, different properties, path too long) and category
// mask (Forward, Skip, Delete, Backward) of the filter flags; 0 when no filter of the group is on.
std::uint16_t FilterMaskA(const cParameters& p);
std::uint16_t FilterMaskB(const cParameters& p);
// A candidate is shown when it shares a bit with each mask that is not 0.
bool PassesFilters(const cCandidate& c, std::uint16_t maskA, std::uint16_t maskB);

// --- Categories -------------------------------------------------------------------------------------------

// Whether a candidate may take a category: Forward needs a source side and a destination the run may
// change, Backward a destination side and a source the run may change, Delete every existing side
// changeable; Skip is always possible.
bool CategoryAllowed(const cCandidate& c, std::uint16_t category, bool touchSrc, bool touchDest);
// Sets one category (cfForward .. cfBackward), or with 0 the next allowed one in the cycle Forward, Skip,
// Delete, Backward, for the sides the run may change (ThisTouchSrc, ThisTouchDest). A category that is not
// allowed is refused and the old one kept. A file that becomes Forward or Backward is copied with its
// content unless it is a pair of equal size and stamp (properties only). True when changed.
bool SetCandidateCategory(cCandidate& c, std::uint16_t category, const cParameters& p);

// --- Selection analysis -----------------------------------------------------------------------------------

// Bits of SelectionState.
constexpr std::uint16_t ssOneFile = 0x0001;
constexpr std::uint16_t ssTwoFiles = 0x0002;
constexpr std::uint16_t ssTwoOneSided = 0x0004;
constexpr std::uint16_t ssBothSides = 0x0008;
constexpr std::uint16_t ssFirstSrcOnly = 0x0010;
constexpr std::uint16_t ssFirstDestOnly = 0x0020;
constexpr std::uint16_t ssSecondSrcOnly = 0x0040;
constexpr std::uint16_t ssSecondDestOnly = 0x0080;
constexpr std::uint16_t ssSameIndex = 0x0100;
constexpr std::uint16_t ssOneFolder = 0x0200;
constexpr std::uint16_t ssOneFolderByPath = 0x0400;
constexpr std::uint16_t ssTwoFolders = 0x0800;
constexpr std::uint16_t ssTwoFoldersByPath = 0x1000;
constexpr std::uint16_t ssManyOneSided = 0x4000;

struct cSelectionAnalysis
{
    std::uint16_t SelectionState = 0;
    cCandidate* SelectionPointer1 = nullptr;
    cCandidate* SelectionPointer2 = nullptr;
    int SelectionIndex1 = -1;
    int SelectionIndex2 = -1;
    bool SizeEqual = false;  // the two analysed sides have the same size
    bool Renameable = false; // a source-only and a destination-only file (or more, with ssManyOneSided)
    int SelectedCount = 0;
    int FolderCount = 0;
    int SrcOnlyCount = 0;
    int DestOnlyCount = 0;
    int BothCount = 0;
    bool Any() const { return SelectedCount > 0; }
    bool SomeFiles() const { return SrcOnlyCount + DestOnlyCount + BothCount > 0; }
    bool FilesOnly() const { return FolderCount == 0 && SomeFiles(); }
};

// The menu items and buttons whose state follows the selection, by object name, with the state they get.
// Submenus are named ExpandDirectoriesMnu, ExpandFilesMnu, ExpandCompareFilesMnu and so on.
using cEnabling = QHash<QString, bool>;
cEnabling EnabledItems(const cSelectionAnalysis& s, cSortMode sortMode, const QString& directoryProgram,
                       const QString& compareProgram);

// --- Totals -----------------------------------------------------------------------------------------------

struct cTotalsTexts
{
    QString ForwardDetails, ForwardTotal;
    QString SkipDetails, SkipTotal;
    QString DeleteDetails, DeleteTotal;
    QString BackwardDetails, BackwardTotal;
    QString Transfer;
};
// The details labels narrower than this show the short words.
constexpr int ShortWordsWidth = 280;
// The texts of the count labels from the counts of Calculate; with shortWords "O", "P", "S" and "D".
cTotalsTexts TotalsTexts(const cParameters& p, bool shortWords);
// SrcString/DestString and SrcLacking/DestLacking from the free space and the final free space: a side
// whose free space is unknown (any negative value) has no text and lacks nothing.
void SetFreeSpaceTexts(cParameters& p);
// "%.0n": thousands separators, no decimals.
QString FormatCount(qint64 value);

// --- The rows ---------------------------------------------------------------------------------------------

// A row is a folder ("F") or a candidate ("C"); Folder is the index in Folders of the folder it belongs
// to (for a folder row its own).
struct cListRow
{
    cGeneric* Object = nullptr;
    int Folder = -1;
    bool IsFolder() const { return Object && Object->ID == QChar(u'F'); }
};

// Told before and after the rows change, so that a view can follow.
class cRowObserver
{
public:
    virtual ~cRowObserver() = default;
    virtual void BeginReset() {}
    virtual void EndReset() {}
    virtual void BeginInsert(int first, int last) { (void)first, (void)last; }
    virtual void EndInsert() {}
    virtual void BeginRemove(int first, int last) { (void)first, (void)last; }
    virtual void EndRemove() {}
};

// Which folders an open or close command reaches, besides those of the selected rows.
enum class cFolderScope
{
    This,
    Subdirectories,
    Path,
    All
};

class cPreviewList
{
public:
    explicit cPreviewList(cRowObserver* observer = nullptr) : Observer(observer) {}

    int Count() const { return int(Rows.size()); }
    const cListRow& Row(int row) const { return Rows[size_t(row)]; }
    bool IsFolderRow(int row) const { return Rows[size_t(row)].IsFolder(); }
    // The object of a row, or null when it is of the other kind or out of range.
    cFolder* FolderAt(int row) const;
    cCandidate* CandidateAt(int row) const;

    // Rebuilds the rows; with resort the candidates are sorted and the folders regrouped first, every
    // folder taking its open state from the profile again.
    // With change, that runs after the rows are cleared (inside the observer's reset), before the rebuild.
    void FillList(bool resort, const std::function<void()>& change = {});
    // Starts placing the names of a long list for its first sort, on other threads.
    void PrepareSorts();
    // Waits for that work; a sort does so by itself.
    void FinishSortPreparation();
    // Recounts the categories, the transfer size, the free-space texts and the folder counts.
    void Recount();

    void SetFolderCategory(cFolder& folder, std::uint16_t category);
    bool SetCandidateCategory(cCandidate& c, std::uint16_t category);
    // Applies a category to the selected rows (ascending): a folder row to all its candidates; then
    // recounts.
    void SetCategoryOfSelection(const std::vector<int>& selected, std::uint16_t category);
    // Cycles the category of the file in a row and recounts; a folder row is toggled instead.
    void ActOnRow(int row);

    // Opens or closes the folder in place: only its file rows are inserted or removed.
    void ToggleFolder(cFolder& folder, int row);
    // Gives the folders that the scope reaches from the selected rows the new state and refills when any
    // changed. Returns the row to scroll to and select afterwards, -1 when nothing changed.
    int SetFoldersOpen(cFolderScope scope, bool open, const std::vector<int>& selected, int currentRow);

    // The row of the folder at or above row, -1 when none or row < 0.
    int FolderRowOf(int row) const;
    // The first folder row whose title equals title (ignoring case), -1 when none.
    int FindFolderRow(const QString& title) const;
    // The first row holding object, -1 when none.
    int RowOfObject(const cGeneric* object) const;

    cSelectionAnalysis AnalyseSelection(const std::vector<int>& selected) const;

private:
    void AddFileRows(std::vector<cListRow>& rows, int folderIndex, std::uint16_t maskA,
                     std::uint16_t maskB) const;
    void RebuildFolderRows();

    cRowObserver* Observer;
    cSortCache SortCache;
    cSortPreparation SortPreparation;
    std::vector<cListRow> Rows;
    std::vector<int> FolderRows; // the row of each folder, by its index in Folders
};
