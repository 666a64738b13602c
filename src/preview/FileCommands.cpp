/*
 * Carries out the preview list's file commands on the selected rows: opening files with their
 * associated program, showing directories, comparing names in a dialog, copying paths to the
 * clipboard, creating desktop link files, and comparing two files with an external program or by
 * content. Each command reads the selection from cListHost, either row by row through ForSelected
 * or as the cSelectionAnalysis from host.Selection(). Paths are built from the global Parameters'
 * drive prefixes and directory lists, indexed by a candidate's Index or a folder's DirectoryIndex.
 * A destination file is reached through RetrieveDestination, which yields an empty string on
 * failure, so callers skip that file.
 */
#include "engine/transfer/Transfer.h"
#include "model/DisplayNames.h"
#include "model/ExternalPrograms.h"
#include "model/Global.h"
#include "model/HelpTopics.h"
#include "model/MessageBox.h"
#include "model/Messages.h"
#include "model/Names.h"
#include "model/Ui.h"
#include "model/Variables.h"
#include "platform/DesktopFiles.h"
#include "platform/NativePath.h"
#include "preview/ListCommands.h"

#include <QUrl>

#include <algorithm>

namespace {
// The directory string is joined to the name without a separator, so it must already end with one
// for the path to be valid.
QString SourcePath(const cCandidate& c)
{
    return SourceDirectoryOf(c) + c.SrcFileName();
}

QString DestinationPath(const cCandidate& c)
{
    return DestinationDirectoryOf(c) + c.DestFileName();
}

// The selected rows' objects in list order.
template <class F> void ForSelected(const cListHost& host, F f)
{
    // Each selected row yields at most one non-null pointer: CandidateAt gives null for a folder
    // row and FolderAt gives null for a file row, so callbacks test which one they got.
    const cPreviewList& rows = host.Rows();
    for (int r : host.SelectedRows())
        f(rows.CandidateAt(r), rows.FolderAt(r));
}

// Sorting before removeDuplicates places equal strings next to each other. removeDuplicates
// compares exactly, so two entries that differ only in case both stay.
QStringList SortedUnique(QStringList list)
{
    list.sort(Qt::CaseInsensitive);
    list.removeDuplicates();
    return list;
}
} // namespace

QString RetrieveDestination(const cCandidate& c)
{
    // A candidate without its own DestName keeps its source name and extension on the destination
    // side; otherwise the stored destination name is split into name and extension.
    QString name, ext;
    if (c.DestName.isEmpty())
        name = c.Filen, ext = c.Ext;
    else
        SplitFileExt(c.DestName, name, ext);
    // These are out-parameters of RetrieveFile. Only code and path are read afterwards; size and
    // canceled are discarded.
    std::int64_t size = 0;
    bool canceled = false;
    cErrorCode code = ec::Success;
    QString path;
    RetrieveFile(Parameters.DestDrive0, Parameters.DestDirectories[c.Index], name, ext, size, Parameters, true,
                 canceled, code, path);
    // Any error code, a cancellation included if it reports one, gives an empty string, which
    // callers treat as "no file to use".
    return code == ec::Success ? path : QString();
}

void OpenClick(cListHost& host, cSidesWanted sides)
{
    const cMessageOptions options = MessageOptionsOf(Parameters);
    // Folder rows are ignored. For each file, the destination copy is opened before the source,
    // and each side only if that side's file exists.
    ForSelected(host, [&](cCandidate* c, cFolder*) {
        if (!c)
            return;
        if (WantsDestination(sides) && c->DestFileInfo.Exists()) {
            const QString path = RetrieveDestination(*c);
            // An empty path means the destination could not be retrieved, so only the source side,
            // if wanted, is still opened.
            if (!path.isEmpty())
                OpenWithAssociation(options, ListBoxCaption(), path, true, QString());
        }
        if (WantsSource(sides) && c->SrcFileInfo.Exists())
            OpenWithAssociation(options, ListBoxCaption(), SourcePath(*c), true, QString());
    });
}

namespace {
// The directory pairs of the selection: each file row's, and each folder row's when grouped by path.
std::vector<int> SelectedDirectoryIndexes(const cListHost& host)
{
    // The result can hold the same index several times, once per selected file or folder of one
    // directory pair. Callers that need each pair once pass the paths through SortedUnique.
    std::vector<int> indexes;
    ForSelected(host, [&](cCandidate* c, cFolder* f) {
        if (c)
            indexes.push_back(c->Index);
        else if (f && f->DirectoryIndex >= 0)
            indexes.push_back(f->DirectoryIndex);
    });
    return indexes;
}

QString SrcDir(int index)
{
    return Parameters.SrcDrive0 + Parameters.SrcDirectories[index];
}

QString DestDir(int index)
{
    return Parameters.DestDrive0 + Parameters.DestDirectories[index];
}

// A name as the comparison shows it, and its length as it is on disk.
void SetCompared(QString& name, int& length, const QString& modelName)
{
    // The shown name and the counted length both come from the model name, so Length can differ
    // from Name.size() when DisplayName changes the text.
    name = DisplayName(modelName);
    length = int(DisplayNameLength(modelName));
}
} // namespace

void ShowDirClick(cListHost& host, cSidesWanted sides)
{
    const cMessageOptions options = MessageOptionsOf(Parameters);
    const std::vector<int> indexes = SelectedDirectoryIndexes(host);
    // With pShowTwo set, source and destination directories open one window each. Destinations are
    // handled first, then ProcessMessages runs, then sources; each list is walked from its last
    // sorted entry to its first.
    if (Parameters.Programm.pShowTwo) {
        QStringList src, dest;
        for (int i : indexes)
            src << SrcDir(i), dest << DestDir(i);
        if (WantsDestination(sides)) {
            dest = SortedUnique(dest);
            for (qsizetype i = dest.size() - 1; i >= 0; --i)
                ShowDirectory(options, ListBoxCaption(), dest[i], true);
        }
        host.ProcessMessages();
        if (WantsSource(sides)) {
            src = SortedUnique(src);
            for (qsizetype i = src.size() - 1; i >= 0; --i)
                ShowDirectory(options, ListBoxCaption(), src[i], true);
        }
        return;
    }
    // One window per pair, whichever item was chosen.
    QStringList pairs;
    // Each pair is packed into one string so that SortedUnique drops repeated pairs together, with
    // '?' as the separator between the two paths.
    for (int i : indexes)
        pairs << SrcDir(i) + u'?' + DestDir(i);
    pairs = SortedUnique(pairs);
    for (qsizetype i = pairs.size() - 1; i >= 0; --i) {
        // The split uses the first '?', so everything after it, up to MaxPathLength characters, is
        // taken as the destination directory.
        const qsizetype q = pairs[i].indexOf(u'?');
        ShowTwoDirectories(options, ListBoxCaption(), pairs[i].left(q), pairs[i].mid(q + 1).left(MaxPathLength),
                           true);
    }
}

void ShowName1Click(cListHost& host, cListDialogs& dialogs)
{
    const cSelectionAnalysis s = host.Selection();
    const cPreviewList& rows = host.Rows();
    // Maps a row to its folder's DirectoryIndex, or to -1 for a negative row or a file row; the -1
    // then stops the command at the a/b check.
    auto folderIndex = [&](int row) {
        const cFolder* f = row >= 0 ? rows.FolderAt(row) : nullptr;
        return f ? f->DirectoryIndex : -1;
    };
    cCompareNamesData d;
    d.ShowDiff = true;
    d.RightAligned = true;
    int a = -1, b = -1;
    // Indexes a and b select the directory pairs to compare. One file or one folder uses the same
    // pair twice; two rows use two pairs.
    if ((s.SelectionState & ssOneFile) && s.SelectionPointer1) {
        a = b = s.SelectionPointer1->Index;
    } else if (s.SelectionState & ssOneFolderByPath) {
        // When SelectionIndex1 is negative, the first selected row stands in for it.
        a = b = folderIndex(s.SelectionIndex1 >= 0 ? s.SelectionIndex1 : host.SelectedRows().front());
    } else if ((s.SelectionState & ssTwoFiles) && s.SelectionPointer1 && s.SelectionPointer2) {
        a = s.SelectionPointer1->Index, b = s.SelectionPointer2->Index;
    } else if (s.SelectionState & ssTwoFoldersByPath) {
        const std::vector<int> sel = host.SelectedRows();
        if (sel.size() == 2)
            a = folderIndex(sel[0]), b = folderIndex(sel[1]);
    }
    if (a < 0 || b < 0)
        return;
    // A single selection compares the source directory with the destination directory of one pair;
    // two selections compare the source directories of both pairs.
    if (s.SelectionState & (ssOneFile | ssOneFolderByPath)) {
        d.Type1 = QStringLiteral("Source directory:");
        SetCompared(d.Name1, d.Length1, Parameters.SrcDirectories[a]);
        d.Type2 = QStringLiteral("Destination directory:");
        SetCompared(d.Name2, d.Length2, Parameters.DestDirectories[a]);
    } else {
        d.Type1 = QStringLiteral("Source directory 1:");
        SetCompared(d.Name1, d.Length1, Parameters.SrcDirectories[a]);
        d.Type2 = QStringLiteral("Source directory 2:");
        SetCompared(d.Name2, d.Length2, Parameters.SrcDirectories[b]);
    }
    // The dialog opens only when both compared names are non-empty.
    if (!d.Name1.isEmpty() && !d.Name2.isEmpty())
        dialogs.ShowCompareNames(d);
}

void ShowName2Click(cListHost& host, cListDialogs& dialogs)
{
    const cSelectionAnalysis s = host.Selection();
    cCompareNamesData d;
    // For one file, its source directory is set beside its file name. n3 and n4 receive the
    // on-disk lengths of the full source and destination paths.
    if ((s.SelectionState & ssOneFile) && s.SelectionPointer1) {
        const cCandidate& c = *s.SelectionPointer1;
        d.Type1 = QStringLiteral("Source directory:");
        SetCompared(d.Name1, d.Length1, Parameters.SrcDirectories[c.Index]);
        d.Type2 = QStringLiteral("File:");
        SetCompared(d.Name2, d.Length2, c.Filen + c.Ext);
        d.n3 = int(DisplayNameLength(SourcePath(c)));
        d.n4 = int(DisplayNameLength(DestinationPath(c)));
    } else if ((s.SelectionState & ssTwoFiles) && s.SelectionPointer1 && s.SelectionPointer2) {
        // Only two files get ShowDiff; a single file compares a directory with a name, where no
        // diff is set.
        d.ShowDiff = true;
        d.Type1 = QStringLiteral("File 1:");
        SetCompared(d.Name1, d.Length1, s.SelectionPointer1->SrcFileName());
        d.Type2 = QStringLiteral("File 2:");
        SetCompared(d.Name2, d.Length2, s.SelectionPointer2->SrcFileName());
    } else {
        return;
    }
    if (!d.Name1.isEmpty() && !d.Name2.isEmpty())
        dialogs.ShowCompareNames(d);
}

QString CopyText(const cListHost& host, int item)
{
    QString text;
    const QString crlf = QStringLiteral("\r\n");
    // Item 1 gives both full file paths, item 2 both directories of the pair, and item 3 the
    // source file name. Rows an item cannot use add nothing, so folder rows count only for item 2.
    ForSelected(host, [&](cCandidate* c, cFolder* f) {
        if (item == 1 && c)
            text += DisplayName(SourcePath(*c)) + crlf + DisplayName(DestinationPath(*c)) + crlf;
        else if (item == 2 && (c || (f && f->DirectoryIndex >= 0))) {
            const int i = c ? c->Index : f->DirectoryIndex;
            text += DisplayName(SrcDir(i)) + crlf + DisplayName(DestDir(i)) + crlf;
        } else if (item == 3 && c)
            text += DisplayName(c->SrcFileName()) + crlf;
    });
    // Without blanks and control characters at both ends, so without the last line break.
    auto trimmable = [](QChar ch) { return ch <= u' '; };
    // For example "a\r\nb\r\n" becomes "a\r\nb". Inner line breaks stay, and an all-blank text
    // becomes empty.
    qsizetype first = 0, last = text.size();
    while (first < last && trimmable(text[first]))
        ++first;
    while (last > first && trimmable(text[last - 1]))
        --last;
    return text.mid(first, last - first);
}

void CopyClick(cListHost& host, int item)
{
    Ui().SetClipboardText(CopyText(host, item));
}

QString ShortcutName(const QString& dir, const QString& name)
{
    QString d = dir;
    // A folder row has no name, so its trailing backslash is dropped before the directory becomes
    // the link file name.
    if (name.isEmpty())
        RemoveTrailingBackslash(d, true);
    // Characters not allowed in a file name, including the directory separators, become '_', so
    // the whole path turns into one flat file name.
    return ReplaceIllegalFileNameChars(d, u'_') + name + QStringLiteral(".lnk");
}

void ShortcutClick(cListHost& host, cSidesWanted sides)
{
    const QString desktop = DesktopFolder();
    QStringList failed;
    // Builds one link per path: the file name comes from ShortcutName with its four-character
    // ".lnk" suffix swapped for ".desktop", and the URL points to the native form of the target.
    auto make = [&](const QString& dir, const QString& name) {
        QString target = dir + name;
        if (name.isEmpty())
            RemoveTrailingBackslash(target, true);
        QString file = ShortcutName(dir, name);
        file.chop(4);
        file += QStringLiteral(".desktop");
        const QString url = QUrl::fromLocalFile(NativeFileName(target)).toString(QUrl::FullyEncoded);
        // A missing desktop folder counts as a failure for every link. The link title is the file
        // name, or the whole directory for a folder row.
        if (desktop.isEmpty() || WriteDesktopUrlLink(desktop + file, name.isEmpty() ? target : name, url) != ec::Success)
            failed << file;
    };
    ForSelected(host, [&](cCandidate* c, cFolder* f) {
        // Rows without a directory index, such as folders not tied to a pair, are skipped; a
        // folder row links to its directories, a file row to its files.
        const int index = c ? c->Index : (f ? f->DirectoryIndex : -1);
        if (index < 0)
            return;
        if (WantsSource(sides))
            make(SrcDir(index), c ? c->SrcFileName() : QString());
        if (WantsDestination(sides))
            make(DestDir(index), c ? c->DestFileName() : QString());
    });
    // All failures are reported together in one message, after every selected row has been tried.
    if (!failed.isEmpty())
        Ui().ShowMessageBox({QString(), ListBoxCaption(),
                             QStringLiteral("These shortcuts could not be created on the desktop:\r\r  ") +
                                 failed.join(QStringLiteral("\r  ")),
                             mtError, mbOKOnly, {}, QString(), mrOk});
}

namespace {
// The two files of a comparison: the paths shown and the paths compared (a retrieved copy for a
// destination file), in the order of the command.
struct cComparePair
{
    // Shown holds the paths as displayed; File holds the paths to open, which for a destination
    // file is the retrieved copy, and is empty if retrieval failed.
    QString Shown1, Shown2, File1, File2;
    bool Complete() const { return !File1.isEmpty() && !File2.isEmpty(); }
};

cComparePair ComparePair(const cSelectionAnalysis& s)
{
    cComparePair p;
    const std::uint16_t st = s.SelectionState;
    // For a single file with both sides, both pointers name the same candidate, so File1 is its
    // source and File2 its retrieved destination.
    if (st & (ssFirstSrcOnly | ssBothSides))
        p.Shown1 = p.File1 = SourcePath(*s.SelectionPointer1);
    else if (st & ssFirstDestOnly)
        p.Shown1 = DestinationPath(*s.SelectionPointer1), p.File1 = RetrieveDestination(*s.SelectionPointer1);
    if (st & ssSecondSrcOnly)
        p.Shown2 = p.File2 = SourcePath(*s.SelectionPointer2);
    else if (st & (ssSecondDestOnly | ssBothSides))
        p.Shown2 = DestinationPath(*s.SelectionPointer2), p.File2 = RetrieveDestination(*s.SelectionPointer2);
    return p;
}
} // namespace

// Builds the program and its arguments as one list: the expanded pCompareA as the program, then
// pCompareB with the two native file names filled in. The list is empty if either file is missing.
QStringList CompareCommand(const QString& file1, const QString& file2)
{
    if (file1.isEmpty() || file2.isEmpty())
        return {};
    const cMessageOptions options = MessageOptionsOf(Parameters);
    QStringList command{options.Expand(Parameters.Programm.pCompareA)};
    command << BuildArguments(Parameters.Programm.pCompareB, {NativeFileName(file1), NativeFileName(file2)});
    return command;
}

void Compare1ItmClick(cListHost& host)
{
    const cSelectionAnalysis s = host.Selection();
    if (!s.SelectionPointer1 || !s.SelectionPointer2)
        return;
    cComparePair p = ComparePair(s);
    // A source file comes before a destination file; two files of one side in reverse row order.
    if (s.SelectionState & (ssFirstDestOnly | ssSecondSrcOnly))
        std::swap(p.File1, p.File2);
    // Example: first row destination-only and second source-only sets ssFirstDestOnly, so the swap
    // puts the source file first. Two source-only rows set ssSecondSrcOnly and are swapped as
    // well.
    const QStringList command = CompareCommand(p.File1, p.File2);
    if (command.isEmpty())
        return;
    ExecuteProgram(host.WindowTitle(), QStringLiteral("Compare"), command.front(), command.mid(1), QString(), false);
}

void Compare2ItmClick(cListHost& host)
{
    const cSelectionAnalysis s = host.Selection();
    if (!s.SelectionPointer1 || !s.SelectionPointer2)
        return;
    const cComparePair p = ComparePair(s);
    // Both files are needed; a destination that could not be retrieved ends the command without a
    // message.
    if (!p.Complete())
        return;
    std::int64_t size = 0;
    // Any result other than Success, a read error included, is reported as "NOT identical".
    const bool identical = CompareFilesContent(p.File1, p.File2, size, true) == ec::Success;
    const QString text = QStringLiteral("Files\r\r") + p.Shown1 + QStringLiteral("\r\rand\r\r") + p.Shown2 +
                         QStringLiteral("\r\rare ") + (identical ? QString() : QStringLiteral("NOT ")) +
                         QStringLiteral("identical.");
    Ui().ShowMessageBox({QString(), ListBoxCaption(), text, mtInformation, mbOKHelp, {}, htList, mrOk});
}
