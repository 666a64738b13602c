/*
 * Builds and maintains the preview list: a flat vector of rows, one per folder, each followed by
 * its candidates when the folder is open and the candidates pass the two flag filters. FillList
 * rebuilds everything, and ToggleFolder inserts or removes one folder's file rows in place. Both
 * report to an optional Observer and keep FolderRows, the row of each folder by folder index, in
 * step. Around the rows, the file sets candidate categories and recounts totals, analyses a
 * selection into state bits, turns that analysis into menu enabling, and formats the totals and
 * free-space texts from the global Parameters.
 */
#include "preview/List.h"

#include "engine/scan/Decisions.h"
#include "engine/run/Run.h"
#include "engine/scan/ScanRun.h"
#include "model/Names.h"
#include "model/Strings.h"
#include "model/CandidateSort.h"

#include <QLocale>
#include <QSet>

#include <set>

// --- Filters ----------------------------------------------------------------------------------------------

std::uint16_t FilterMaskA(const cParameters& p)
{
    // The mask of difference filters. Within one mask any set flag is enough; see PassesFilters.
    std::uint16_t mask = 0;
    if (p.ThisDoubleModificationsFilter)
        mask |= cfDoubleModification;
    if (p.ThisSizeDifferencesFilter)
        mask |= cfSizeDifference;
    if (p.ThisDifferentPropertiesFilter)
        mask |= cfDifferentProperties;
    if (p.ThisPathTooLongFilter)
        mask |= cfPathTooLong;
    return mask;
}

std::uint16_t FilterMaskB(const cParameters& p)
{
    // The mask of category filters, combined with the difference mask by PassesFilters.
    std::uint16_t mask = 0;
    if (p.ThisForwardFilter)
        mask |= cfForward;
    if (p.ThisSkipFilter)
        mask |= cfSkip;
    if (p.ThisDeleteFilter)
        mask |= cfDelete;
    if (p.ThisBackwardFilter)
        mask |= cfBackward;
    return mask;
}

bool PassesFilters(const cCandidate& c, std::uint16_t maskA, std::uint16_t maskB)
{
    // An empty mask lets everything through; otherwise at least one of its flags must be set. Both
    // masks must pass, so maskA = cfSizeDifference with maskB = cfForward | cfSkip shows only
    // size-different files that go forward or are skipped.
    return (maskA == 0 || (c.Flags & maskA) != 0) && (maskB == 0 || (c.Flags & maskB) != 0);
}

// --- Categories -------------------------------------------------------------------------------------------

bool CategoryAllowed(const cCandidate& c, std::uint16_t category, bool touchSrc, bool touchDest)
{
    // Forward needs a source file and permission to change the destination; Backward is its
    // mirror. Skip is always allowed, and any other value is refused.
    const bool src = c.SrcFileInfo.Exists();
    const bool dest = c.DestFileInfo.Exists();
    switch (category) {
    case cfForward:
        return src && touchDest;
    case cfSkip:
        return true;
    case cfDelete:
        // A side that the run may not change is never deleted, whatever the list says.
        return (!src || touchSrc) && (!dest || touchDest);
    case cfBackward:
        return dest && touchSrc;
    default:
        return false;
    }
}

bool SetCandidateCategory(cCandidate& c, std::uint16_t category, const cParameters& p)
{
    // category 0 means "the next allowed category"; any other value is a requested category, which
    // is refused if the file cannot take it.
    const bool touchSrc = p.ThisTouchSrc;
    const bool touchDest = p.ThisTouchDest;
    const std::uint16_t old = c.Category();
    std::uint16_t next = category;
    if (category == 0) {
        // Forward, Skip, Delete, Backward and round again, passing over what the file cannot take;
        // Skip always can, so the walk ends.
        next = old;
        // Example: a source-only file with both sides changeable, now Delete: Backward needs a
        // destination file and is passed over, so the walk lands on Forward. An old value outside
        // the four starts at Forward.
        do {
            switch (next) {
            case cfForward:
                next = cfSkip;
                break;
            case cfSkip:
                next = cfDelete;
                break;
            case cfDelete:
                next = cfBackward;
                break;
            default:
                next = cfForward;
                break;
            }
        } while (!CategoryAllowed(c, next, touchSrc, touchDest));
    } else if (!CategoryAllowed(c, category, touchSrc, touchDest)) {
        // false tells the caller nothing changed, both here and when the new category equals the
        // old one.
        return false;
    }
    if (next == old)
        return false;
    // A row that arrived as Skip or Delete carries no plan to copy its content.
    SetCategoryAndContent(c, next, {p.TimeDifference, p.IgnoreDST});
    return true;
}

// --- Selection analysis -----------------------------------------------------------------------------------

namespace {
bool SrcOnly(const cCandidate& c)
{
    // The file exists only on the source side.
    return c.SrcFileInfo.Exists() && !c.DestFileInfo.Exists();
}
bool DestOnly(const cCandidate& c)
{
    return !c.SrcFileInfo.Exists() && c.DestFileInfo.Exists();
}
std::int64_t PresentSize(const cCandidate& c)
{
    // For one-sided files, the size of whichever side exists; with no source file, the destination
    // size is used.
    return c.SrcFileInfo.Exists() ? c.SrcFileInfo.Size : c.DestFileInfo.Size;
}
} // namespace

cEnabling EnabledItems(const cSelectionAnalysis& s, cSortMode sortMode, const QString& directoryProgram,
                       const QString& compareProgram)
{
    // Any, FilesOnly and SomeFiles come from the analysis counts. Side flags are set only when
    // every selected row is a file, so a folder in the selection disables the Open2/Open3/Open1
    // items.
    const bool any = s.Any();
    const bool filesOnly = s.FilesOnly();
    const bool someFiles = s.SomeFiles();
    const bool byPath = sortMode == smPath;
    const bool byType = sortMode == smType;
    const std::uint16_t st = s.SelectionState;
    bool srcSide = false;
    bool destSide = false;
    if (filesOnly) {
        srcSide = s.SrcOnlyCount + s.BothCount > 0;
        destSide = s.DestOnlyCount + s.BothCount > 0;
    }

    cEnabling e;
    // The result maps each menu or button name to its enabled state; any name not set here is
    // absent from the map.
    for (const char* name : {"OpenThisItm", "CloseThisItm", "ForwardBtn", "SkipBtn", "DeleteBtn",
                             "BackwardBtn", "ForwardItm", "SkipItm", "DeleteItm", "BackwardItm"})
        e[QLatin1String(name)] = any;
    for (const char* name : {"OpenSubsItm", "CloseSubsItm", "OpenPathItm", "ClosePathItm"})
        e[QLatin1String(name)] = any && byPath;
    e[QStringLiteral("OpenBtn")] = filesOnly;
    e[QStringLiteral("Open2Itm")] = srcSide;
    e[QStringLiteral("Open3Itm")] = destSide;
    // Open1Itm needs both sides present somewhere in the selection, for example one source-only
    // and one destination-only file.
    e[QStringLiteral("Open1Itm")] = srcSide && destSide;
    // Showing directories needs a directory program, and either only files selected or a list
    // grouped by path, where folder rows stand for directory pairs.
    const bool showDir = (filesOnly || byPath) && !directoryProgram.isEmpty();
    for (const char* name : {"ShowDir1Itm", "ShowDir2Itm", "ShowDir3Itm"})
        e[QLatin1String(name)] = showDir;
    e[QStringLiteral("Copy1Itm")] = someFiles;
    e[QStringLiteral("Copy2Itm")] = filesOnly || byPath;
    e[QStringLiteral("Copy3Itm")] = filesOnly;
    for (const char* name : {"Shortcut1Itm", "Shortcut2Itm", "Shortcut3Itm"})
        e[QLatin1String(name)] = someFiles || byPath;
    e[QStringLiteral("IdentifyItm")] = filesOnly || byType;

    // Expand and Reduce get the same rules. Directory items need files or path grouping, file
    // items need files only, and type items need files or grouping by type.
    const bool directories = filesOnly || byPath;
    const bool add = filesOnly;
    const bool asType = filesOnly || byType;
    for (const char* tree : {"Expand", "Reduce"}) {
        const QString t = QLatin1String(tree);
        e[t + QStringLiteral("DirectoriesMnu")] = directories;
        // The directory items below Search and Exclude stay enabled.
        for (const char* list : {"Search", "Exclude"}) {
            e[t + QLatin1String(list) + QStringLiteral("DirectoriesMnu")] = true;
            e[t + QLatin1String(list) + QStringLiteral("DirectoriesItm")] = true;
            e[t + QLatin1String(list) + QStringLiteral("DirectoriesSubsItm")] = true;
        }
        bool filesMenu = false;
        for (const char* list : {"Compare", "Enforce", "Delete", "Exclude"}) {
            const QString base = t + QLatin1String(list) + QStringLiteral("Files");
            e[base + QStringLiteral("Itm")] = add;
            e[base + QStringLiteral("TypeItm")] = asType;
            // A files submenu is enabled when either of its items is, and the whole tree menu when
            // its directory or files part is.
            e[base + QStringLiteral("Mnu")] = add || asType;
            filesMenu = filesMenu || add || asType;
        }
        e[t + QStringLiteral("FilesMnu")] = filesMenu;
        e[t + QStringLiteral("Mnu")] = directories || filesMenu;
    }

    const bool showName2 = (st & (ssOneFile | ssTwoFiles)) != 0;
    e[QStringLiteral("ShowName2Itm")] = showName2;
    // The directory comparison also works for one or two folders, but only when grouped by path,
    // since only those folders carry a directory pair.
    e[QStringLiteral("ShowName1Itm")] = showName2 || (st & (ssOneFolderByPath | ssTwoFoldersByPath)) != 0;
    e[QStringLiteral("Rename1Itm")] = (st & ssOneFile) != 0;
    // Renaming needs one-sided files of opposite sides (Renameable), two or more of them, all in
    // the same directory pair.
    const bool renameLike =
        s.Renameable && (st & (ssTwoOneSided | ssManyOneSided)) != 0 && (st & ssSameIndex) != 0;
    e[QStringLiteral("Rename2Itm")] = renameLike;
    e[QStringLiteral("Rename3Itm")] = renameLike;
    // A comparison needs two one-sided files or one file with both sides. The content check also
    // needs equal sizes, since files of different size cannot match.
    const bool comparable = (st & (ssTwoOneSided | ssBothSides)) != 0;
    e[QStringLiteral("Compare1Itm")] = comparable && !compareProgram.isEmpty();
    e[QStringLiteral("Compare2Itm")] = comparable && s.SizeEqual;
    return e;
}

// --- Totals -----------------------------------------------------------------------------------------------

QString FormatCount(qint64 value)
{
    // Uses the current locale, so group separators follow the user's settings.
    return QLocale().toString(value);
}

namespace {
QString FormatMegabytes(qint64 bytes)
{
    // 1048576 bytes make one MB, shown with three decimals: 1572864 bytes gives 1.500 in a locale
    // with a decimal point.
    return QLocale().toString(double(bytes) / 1048576.0, 'f', 3);
}
} // namespace

cTotalsTexts TotalsTexts(const cParameters& p, bool shortWords)
{
    // Short words are single letters without plural forms; long words are singular only for a
    // count of exactly 1.
    auto orphans = [&](qint64 n) {
        return shortWords ? QStringLiteral("O")
                          : (n == 1 ? QStringLiteral("orphan") : QStringLiteral("orphans"));
    };
    auto pairs = [&](qint64 n) {
        return shortWords ? QStringLiteral("P") : (n == 1 ? QStringLiteral("pair") : QStringLiteral("pairs"));
    };
    const QString source = shortWords ? QStringLiteral("S") : QStringLiteral("source");
    const QString destination = shortWords ? QStringLiteral("D") : QStringLiteral("destination");
    const QChar sp(u' ');

    cTotalsTexts t;
    // Forward and Skip details end in " =" and Delete and Backward details begin with "= ", so
    // each details text sits on the far side of its total.
    t.ForwardDetails = FormatCount(p.ForwardCountOrphan) + sp + orphans(p.ForwardCountOrphan) +
                       QStringLiteral(" + ") + FormatCount(p.ForwardCountPair) + sp +
                       pairs(p.ForwardCountPair) + QStringLiteral(" =");
    t.ForwardTotal = FormatCount(p.ForwardCount);
    t.SkipDetails = FormatCount(p.SkipCountOrphanSrc) + sp + orphans(p.SkipCountOrphanSrc) + sp + source +
                    QStringLiteral(" + ") + FormatCount(p.SkipCountOrphanDest) + sp +
                    orphans(p.SkipCountOrphanDest) + sp + destination + QStringLiteral(" + ") +
                    FormatCount(p.SkipCountPair) + sp + pairs(p.SkipCountPair) + QStringLiteral(" =");
    t.SkipTotal = FormatCount(p.SkipCount);
    t.DeleteDetails = QStringLiteral("= ") + FormatCount(p.DeleteCountOrphanSrc) + sp +
                      orphans(p.DeleteCountOrphanSrc) + sp + source + QStringLiteral(" + ") +
                      FormatCount(p.DeleteCountOrphanDest) + sp + orphans(p.DeleteCountOrphanDest) + sp +
                      destination + QStringLiteral(" + ") + FormatCount(p.DeleteCountPair) + sp +
                      pairs(p.DeleteCountPair);
    t.DeleteTotal = FormatCount(p.DeleteCount);
    t.BackwardDetails = QStringLiteral("= ") + FormatCount(p.BackwardCountOrphan) + sp +
                        orphans(p.BackwardCountOrphan) + QStringLiteral(" + ") +
                        FormatCount(p.BackwardCountPair) + sp + pairs(p.BackwardCountPair);
    t.BackwardTotal = FormatCount(p.BackwardCount);
    // Same conversion as FormatMegabytes: TransferSize in bytes divided by 1048576, three
    // decimals.
    t.Transfer =
        QLocale().toString(double(p.TransferSize) / 1024.0 / 1024.0, 'f', 3) + QStringLiteral(" MB transfer");
    return t;
}

void SetFreeSpaceTexts(cParameters& p)
{
    // final is the space left after the run; a negative value is the shortfall, so -2097152 gives
    // "2.000 MB lacking" and sets the lacking flag.
    auto side = [](qint64 free, qint64 final, QString& text, bool& lacking) {
        lacking = false;
        // -1 could not be read, -2 did not answer in time: neither says anything about what is missing.
        if (free < 0) {
            text.clear();
        } else if (final >= 0) {
            text = FormatMegabytes(final) + QStringLiteral(" MB remain");
        } else {
            text = FormatMegabytes(-final) + QStringLiteral(" MB lacking");
            lacking = true;
        }
    };
    side(p.SrcFree, p.SrcFinal, p.SrcString, p.SrcLacking);
    side(p.DestFree, p.DestFinal, p.DestString, p.DestLacking);
}

// --- The rows ---------------------------------------------------------------------------------------------

cFolder* cPreviewList::FolderAt(int row) const
{
    // Returns null for a row out of range or a file row, so callers can use it as a test.
    if (row < 0 || row >= Count() || !Rows[size_t(row)].IsFolder())
        return nullptr;
    return static_cast<cFolder*>(Rows[size_t(row)].Object);
}

cCandidate* cPreviewList::CandidateAt(int row) const
{
    if (row < 0 || row >= Count() || Rows[size_t(row)].IsFolder())
        return nullptr;
    return static_cast<cCandidate*>(Rows[size_t(row)].Object);
}

void cPreviewList::AddFileRows(std::vector<cListRow>& rows, int folderIndex, std::uint16_t maskA,
                               std::uint16_t maskB) const
{
    // f.Last is clamped to the last candidate, so a folder range that runs past the list stops at
    // its end; a First beyond Last adds nothing.
    const cFolder& f = *Folders->Items(folderIndex);
    const int last = std::min(f.Last, Candidates->Count() - 1);
    for (int j = f.First; j <= last; ++j) {
        cCandidate* c = Candidates->Items(j);
        if (PassesFilters(*c, maskA, maskB))
            rows.push_back({c, folderIndex});
    }
}

void cPreviewList::RebuildFolderRows()
{
    // Every folder gets a row in FillList, so after this pass each entry holds its folder's row;
    // entries stay -1 only while no rows are built.
    FolderRows.assign(Folders ? size_t(Folders->Count()) : 0, -1);
    for (int i = 0; i < Count(); ++i)
        if (Rows[size_t(i)].IsFolder())
            FolderRows[size_t(Rows[size_t(i)].Folder)] = i;
}

void cPreviewList::FillList(bool resort, const std::function<void()>& change)
{
    cParameters& p = Parameters;
    // The whole change runs between BeginReset and EndReset, and rows are cleared before change
    // runs, so no row points at candidates or folders that change may alter.
    if (Observer)
        Observer->BeginReset();
    Rows.clear();
    if (change)
        change();
    if (resort && Candidates) {
        // Any prepared sort data is collected into SortCache before sorting. Folders are rebuilt
        // afterwards because the sort moves candidates and folder ranges refer to positions.
        FinishSortPreparation();
        SortCandidatesByKeys(*Candidates, p.ThisSortMode, p.ThisReverseOrder, p.SrcDirectories, &SortCache);
        BuildFolders();
    }
    if (Folders && Candidates) {
        const std::uint16_t maskA = FilterMaskA(p);
        const std::uint16_t maskB = FilterMaskB(p);
        // Reserves room for the folder rows only; file rows of open folders grow the vector past
        // that.
        Rows.reserve(size_t(Folders->Count()));
        for (int i = 0; i < Folders->Count(); ++i) {
            cFolder* f = Folders->Items(i);
            Rows.push_back({f, i});
            if (f->Open)
                AddFileRows(Rows, i, maskA, maskB);
        }
    }
    RebuildFolderRows();
    if (Observer)
        Observer->EndReset();
}

void cPreviewList::PrepareSorts()
{
    // Shorter lists sort quickly enough without.
    constexpr int PreparedFrom = 50'000;
    // Preparation starts only for 50,000 candidates or more; FinishSortPreparation collects it
    // before the next resorting FillList.
    if (Candidates && Candidates->Count() >= PreparedFrom)
        SortPreparation.Start(*Candidates);
}

void cPreviewList::FinishSortPreparation()
{
    SortPreparation.Finish(SortCache);
}

void cPreviewList::Recount()
{
    // The free-space texts are built from the SrcFree/SrcFinal and DestFree/DestFinal values as
    // they stand after Calculate.
    Parameters.Calculate();
    SetFreeSpaceTexts(Parameters);
    CountFolderActions();
}

bool cPreviewList::SetCandidateCategory(cCandidate& c, std::uint16_t category)
{
    // The global function does the work with the global Parameters; the member adds no recount, so
    // callers call Recount once after all changes.
    return ::SetCandidateCategory(c, category, Parameters);
}

void cPreviewList::SetFolderCategory(cFolder& folder, std::uint16_t category)
{
    // Every candidate of the folder, also those the filters hide.
    const int last = std::min(folder.Last, Candidates->Count() - 1);
    // Candidates hidden by the filters change too, since the loop runs over the folder's whole
    // candidate range rather than over its rows.
    for (int j = last; j >= folder.First; --j)
        SetCandidateCategory(*Candidates->Items(j), category);
}

void cPreviewList::SetCategoryOfSelection(const std::vector<int>& selected, std::uint16_t category)
{
    // A file selected together with its folder is set twice; with a fixed category the second call
    // finds it unchanged and returns false.
    for (int row : selected) {
        if (cFolder* f = FolderAt(row))
            SetFolderCategory(*f, category);
        else if (cCandidate* c = CandidateAt(row))
            SetCandidateCategory(*c, category);
    }
    Recount();
}

void cPreviewList::ActOnRow(int row)
{
    // A folder row opens or closes; a file row moves to its next allowed category and the totals
    // are recounted. Toggling a folder changes no totals, so there is no Recount.
    if (cFolder* f = FolderAt(row)) {
        ToggleFolder(*f, row);
    } else if (cCandidate* c = CandidateAt(row)) {
        SetCandidateCategory(*c, 0);
        Recount();
    }
}

void cPreviewList::ToggleFolder(cFolder& folder, int row)
{
    // The row must show this very folder, because rows are inserted or removed right after it.
    if (FolderAt(row) != &folder)
        return;
    folder.Open = !folder.Open;
    const int folderIndex = Rows[size_t(row)].Folder;
    int delta = 0;
    if (!folder.Open) {
        // A folder's file rows are the run of non-folder rows up to the next folder row or the end
        // of the list.
        int end = row + 1;
        while (end < Count() && !Rows[size_t(end)].IsFolder())
            ++end;
        delta = -(end - row - 1);
        if (delta != 0) {
            if (Observer)
                Observer->BeginRemove(row + 1, end - 1);
            Rows.erase(Rows.begin() + row + 1, Rows.begin() + end);
            if (Observer)
                Observer->EndRemove();
        }
    } else {
        std::vector<cListRow> added;
        // Opening adds only the candidates that pass the current filters, in the same way FillList
        // does.
        AddFileRows(added, folderIndex, FilterMaskA(Parameters), FilterMaskB(Parameters));
        delta = int(added.size());
        if (delta != 0) {
            if (Observer)
                Observer->BeginInsert(row + 1, row + delta);
            Rows.insert(Rows.begin() + row + 1, added.begin(), added.end());
            if (Observer)
                Observer->EndInsert();
        }
    }
    // Folder rows follow folder index order, so only later folders move: folder 2 at row 10
    // opening with 3 visible files shifts folders 3 and up by 3 rows.
    for (size_t j = size_t(folderIndex) + 1; j < FolderRows.size(); ++j)
        FolderRows[j] += delta;
}

int cPreviewList::FolderRowOf(int row) const
{
    if (row < 0 || row >= Count())
        return -1;
    // Each row records its folder index, for folder and file rows alike, so this gives the row of
    // the folder a file belongs to.
    return FolderRows[size_t(Rows[size_t(row)].Folder)];
}

int cPreviewList::FindFolderRow(const QString& title) const
{
    if (!Folders)
        return -1;
    // The first folder whose Title matches under SameTextLower; -1 if there are no folders or no
    // match.
    for (int i = 0; i < Folders->Count(); ++i)
        if (SameTextLower(Folders->Items(i)->Title, title))
            return FolderRows[size_t(i)];
    return -1;
}

int cPreviewList::RowOfObject(const cGeneric* object) const
{
    if (!object)
        return -1;
    // Folders (ID 'F') are found through FolderRows without a scan; other objects are searched row
    // by row and give -1 when their folder is closed or they are filtered out.
    if (object->ID == QChar(u'F') && Folders) {
        const int index = Folders->IndexOf(static_cast<const cFolder*>(object));
        return index >= 0 && size_t(index) < FolderRows.size() ? FolderRows[size_t(index)] : -1;
    }
    for (int i = 0; i < Count(); ++i)
        if (Rows[size_t(i)].Object == object)
            return i;
    return -1;
}

int cPreviewList::SetFoldersOpen(cFolderScope scope, bool open, const std::vector<int>& selected,
                                 int currentRow)
{
    if (!Folders || Folders->IsEmpty())
        return -1;
    const cParameters& p = Parameters;
    // The folders of the selected rows, each once and in row order.
    std::set<int> folderRows;
    // A folder row maps to itself and a file row to its folder, so several files of one folder
    // count once.
    for (int row : selected) {
        const int f = FolderRowOf(row);
        if (f >= 0)
            folderRows.insert(f);
    }
    auto directoryOf = [&](const cFolder& f) {
        // Directories are lowercased, so folders are matched without regard to case; a folder
        // without a valid directory index gives an empty string and is never reached.
        return f.DirectoryIndex >= 0 && f.DirectoryIndex < p.SrcDirectories.Count()
                   ? p.SrcDirectories.Strings(f.DirectoryIndex).toLower()
                   : QString();
    };

    std::vector<cFolder*> reached;
    const cGeneric* target = nullptr;
    switch (scope) {
    case cFolderScope::This:
        for (int row : folderRows)
            reached.push_back(FolderAt(row));
        if (!folderRows.empty())
            target = FolderAt(*folderRows.begin());
        break;
    case cFolderScope::Subdirectories:
    case cFolderScope::Path: {
        QSet<QString> directories;
        for (int row : folderRows) {
            const QString d = directoryOf(*FolderAt(row));
            if (d.isEmpty())
                continue;
            // Subdirectories keeps the selected directories and later reaches any folder with one
            // of them among its own directory and its ancestors. Path keeps the selected
            // directories with their ancestors and reaches only those exact directories.
            if (scope == cFolderScope::Subdirectories) {
                directories.insert(d);
            } else {
                // The folder itself and each of its ancestors, whole names only.
                for (QString a = d; !a.isEmpty(); a = ParentDirectoryName(a))
                    directories.insert(a);
            }
        }
        for (int i = 0; i < Folders->Count(); ++i) {
            cFolder* f = Folders->Items(i);
            const QString d = directoryOf(*f);
            if (d.isEmpty())
                continue;
            bool hit = false;
            if (scope == cFolderScope::Path) {
                hit = directories.contains(d);
            } else {
                for (QString a = d; !a.isEmpty() && !hit; a = ParentDirectoryName(a))
                    hit = directories.contains(a);
            }
            if (hit)
                reached.push_back(f);
        }
        if (!folderRows.empty())
            target = FolderAt(scope == cFolderScope::Path && !selected.empty() ? FolderRowOf(selected.front())
                                                                               : *folderRows.begin());
        break;
    }
    case cFolderScope::All:
        for (int i = 0; i < Folders->Count(); ++i)
            reached.push_back(Folders->Items(i));
        target = FolderAt(FolderRowOf(currentRow));
        break;
    }

    bool changed = false;
    for (cFolder* f : reached) {
        if (f && f->Open != open) {
            f->Open = open;
            changed = true;
        }
    }
    // -1 means nothing changed and the rows were left as they were.
    if (!changed)
        return -1;
    // Rebuilds rows without resorting, so the new Open states take effect.
    FillList(false);
    const int row = RowOfObject(target);
    // When the target has no row, the first row is returned instead.
    return row >= 0 ? row : 0;
}

cSelectionAnalysis cPreviewList::AnalyseSelection(const std::vector<int>& selected) const
{
    cSelectionAnalysis s;
    for (int row : selected) {
        if (row < 0 || row >= Count())
            continue;
        // Rows out of range are not counted. Each valid row is either a folder or a file of
        // exactly one kind: source only, destination only, or both sides.
        ++s.SelectedCount;
        if (const cCandidate* c = CandidateAt(row)) {
            if (SrcOnly(*c))
                ++s.SrcOnlyCount;
            else if (DestOnly(*c))
                ++s.DestOnlyCount;
            else
                ++s.BothCount;
        } else {
            ++s.FolderCount;
        }
    }
    const bool byPath = Parameters.ThisSortMode == smPath;
    const int files = s.SrcOnlyCount + s.DestOnlyCount + s.BothCount;
    std::uint16_t& st = s.SelectionState;
    // One selected row: a file sets both pointers and both indexes to itself, and SizeEqual
    // compares its two sides; a folder only sets the folder bits, with the ByPath bit when grouped
    // by path.
    if (s.SelectedCount == 1) {
        const int row = selected.front();
        if (cCandidate* c = CandidateAt(row)) {
            st |= ssOneFile;
            s.SelectionPointer1 = s.SelectionPointer2 = c;
            s.SelectionIndex1 = s.SelectionIndex2 = row;
            if (SrcOnly(*c)) {
                st |= ssFirstSrcOnly;
            } else if (DestOnly(*c)) {
                st |= ssFirstDestOnly;
            } else {
                st |= ssBothSides;
                s.SizeEqual = c->SrcFileInfo.Size == c->DestFileInfo.Size;
            }
        } else {
            st |= ssOneFolder;
            if (byPath)
                st |= ssOneFolderByPath;
        }
    } else if (s.SelectedCount == 2 && files == 2) {
        st |= ssTwoFiles;
        cCandidate* a = CandidateAt(selected[0]);
        cCandidate* b = CandidateAt(selected[1]);
        s.SelectionPointer1 = a;
        s.SelectionPointer2 = b;
        s.SelectionIndex1 = selected[0];
        s.SelectionIndex2 = selected[1];
        if (a->Index == b->Index)
            st |= ssSameIndex;
        if (s.BothCount == 0) {
            st |= ssTwoOneSided;
            st |= SrcOnly(*a) ? ssFirstSrcOnly : ssFirstDestOnly;
            st |= SrcOnly(*b) ? ssSecondSrcOnly : ssSecondDestOnly;
            s.SizeEqual = PresentSize(*a) == PresentSize(*b);
            s.Renameable = SrcOnly(*a) != SrcOnly(*b);
        }
    } else if (s.SelectedCount == 2 && s.FolderCount == 2) {
        st |= ssTwoFolders;
        if (byPath)
            st |= ssTwoFoldersByPath;
    } else if (s.SelectedCount > 2 && s.FolderCount == 0 && s.BothCount == 0 && s.SrcOnlyCount > 0 &&
               s.DestOnlyCount > 0) {
        // Three or more one-sided files with both sides among them: Renameable is set, and
        // ssSameIndex stays only while every file shares one directory pair. For example, indexes
        // 4, 4, 7 clear it at the third file.
        st |= ssManyOneSided | ssSameIndex;
        s.Renameable = true;
        int index = -1;
        for (int row : selected) {
            const cCandidate* c = CandidateAt(row);
            if (!c)
                continue;
            if (index >= 0 && c->Index != index) {
                st &= ~ssSameIndex;
                break;
            }
            index = c->Index;
        }
    }
    return s;
}
