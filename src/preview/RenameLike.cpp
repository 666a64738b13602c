/*
 * Renames files so that one side takes the other's name, either for one selected pair of one-sided
 * rows or for many one-sided rows at once. RenameLikeClick picks the path from the selection
 * state. For many rows, the selection is split into rows whose source file exists and the rest.
 * These are paired by equal size and matching time stamp, and the user confirms the plan in a
 * dialog. Each confirmed pair is then renamed, and both of its candidates leave the list. For a
 * single pair, the renamed row's file info is moved onto the kept candidate, which is flagged
 * anew, and the emptied row is removed.
 */
#include "engine/scan/Stamps.h"
#include "model/DisplayNames.h"
#include "model/FileServices.h"
#include "model/Global.h"
#include "model/MessageBox.h"
#include "model/Messages.h"
#include "preview/ListCommands.h"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>

// The match items get pointers into both vectors, so neither vector may grow or be reallocated
// while those Match pointers are in use. A row whose size appears on both sides gets one link for
// each stamp-equal partner. For example, one source row matching two destination rows ends with
// Count 2.
void MatchBySizeAndStamp(std::vector<cMatchItem>& s, std::vector<cMatchItem>& d)
{
    const cStampTolerance tolerance{Parameters.TimeDifference, Parameters.IgnoreDST};
    // Keying by size means each source row compares stamps only with destination rows of its own
    // size.
    std::unordered_map<std::int64_t, std::vector<int>> bySize;
    bySize.reserve(d.size());
    for (int j = 0; j < int(d.size()); ++j)
        bySize[d[size_t(j)].Candidate->Size].push_back(j);
    // Each side's Match ends as the last matching record of the other side, in row order.
    for (int i = 0; i < int(s.size()); ++i) {
        cMatchItem& a = s[size_t(i)];
        const auto bucket = bySize.find(a.Candidate->Size);
        if (bucket == bySize.end())
            continue;
        for (int j : bucket->second) {
            cMatchItem& b = d[size_t(j)];
            if (CompareStamps(a.Candidate->Stamp, b.Candidate->Stamp, tolerance) != 0)
                continue;
            a.Match = &b, a.Index = j, ++a.Count;
            b.Match = &a, b.Index = i, ++b.Count;
        }
    }
}

// The side that keeps its names is listed first, in row order, with its matches and mismatches
// mixed. The unmatched rows of the other side follow. In a match, Candidate is that side's
// candidate and Other is the partner that gets renamed.
cMultiRenameData MultiRenameRows(std::vector<cMatchItem>& s, std::vector<cMatchItem>& d, bool sourceLikeDest)
{
    cMultiRenameData data;
    data.SourceGetsNames = sourceLikeDest;
    auto src = [](const cMatchItem& r) { return r.Candidate->SrcFileName(); };
    auto dest = [](const cMatchItem& r) { return r.Candidate->DestFileName(); };
    if (sourceLikeDest) {
        for (cMatchItem& r : d)
            if (r.Unambiguous())
                data.Matches.push_back({src(*r.Match), dest(r), r.Candidate, r.Match->Candidate});
            else
                data.Mismatches.push_back({QString(), dest(r), r.Candidate, nullptr});
        for (cMatchItem& r : s)
            if (!r.Unambiguous())
                data.Mismatches.push_back({src(r), QString(), r.Candidate, nullptr});
    } else {
        for (cMatchItem& r : s)
            if (r.Unambiguous())
                data.Matches.push_back({src(r), dest(*r.Match), r.Candidate, r.Match->Candidate});
            else
                data.Mismatches.push_back({src(r), QString(), r.Candidate, nullptr});
        for (cMatchItem& r : d)
            if (!r.Unambiguous())
                data.Mismatches.push_back({QString(), dest(r), r.Candidate, nullptr});
    }
    return data;
}

namespace {
// Takes candidates out of the run and rebuilds the rows in one reset of the view.
void RemoveCandidates(cListHost& host, const std::unordered_set<const cCandidate*>& gone)
{
    // With an empty set, nothing is taken out of Candidates.
    host.FillList(true, [&] {
        if (!gone.empty())
            Candidates->RemoveIf([&](const cCandidate* c) { return gone.count(c) != 0; });
    });
}

void RenameMany(cListHost& host, cListDialogs& dialogs, bool sourceLikeDest)
{
    std::vector<cMatchItem> s, d;
    const std::vector<int> selected = host.SelectedRows();
    for (int r : selected)
        if (cCandidate* c = host.Rows().CandidateAt(r))
            (c->SrcFileInfo.Exists() ? s : d).emplace_back(c);
    // Pairing needs rows on both sides.
    if (s.empty() || d.empty())
        return;
    MatchBySizeAndStamp(s, d);
    cMultiRenameData data = MultiRenameRows(s, d, sourceLikeDest);
    if (!dialogs.AskMultiRename(data))
        return;
    // The folder is remembered by title because row indices change when the list is rebuilt.
    const int folderRow = selected.empty() ? -1 : host.Rows().FolderRowOf(selected.front());
    const QString title = folderRow >= 0 ? host.Rows().FolderAt(folderRow)->Title : QString();
    const cCandidate& first = *s.front().Candidate;
    // Every rename in this batch happens inside this one directory, taken from the first source
    // row, for both the old and the new name.
    const QString dir = sourceLikeDest ? SourceDirectoryOf(first) : DestinationDirectoryOf(first);
    std::unordered_set<const cCandidate*> gone;
    for (const cMultiRenameRow& row : data.Matches) {
        const QString oldName = sourceLikeDest ? row.Source : row.Destination;
        const QString newName = sourceLikeDest ? row.Destination : row.Source;
        // If a rename fails, the pair stays in the list, and the remaining rows are still tried.
        if (!RenameFile(dir, oldName, dir, newName, sourceLikeDest))
            continue;
        LogRenamed(dir, oldName, newName);
        // Both files now share name, size and time stamp: the pair leaves the run.
        gone.insert(row.Candidate);
        gone.insert(row.Other);
    }
    // The items are cleared first so that none still points at a candidate being taken out.
    s.clear(), d.clear();
    RemoveCandidates(host, gone);
    if (!title.isEmpty()) {
        const int row = host.Rows().FindFolderRow(title);
        if (row >= 0)
            host.SelectRows({row});
    }
    host.ProcessMessages();
}

// K's flags after it became a pair, as the scan would mark it.
void MarkNewPair(cCandidate& k, bool sourceRenamed, int c)
{
    // c is the stamp comparison of the two sides, with 0 meaning equal. sourceRenamed picks which
    // side's write time is checked against the last run.
    const std::int64_t srcSize = k.SrcFileInfo.Size, destSize = k.DestFileInfo.Size;
    // Any earlier flags are dropped, and marking starts again from skip plus contents.
    k.Flags = cfSkip | cfContents;
    if (c == 0 && srcSize != destSize)
        k.Flags |= cfSizeDifference;
    // With factor 2, a source of 300 and a destination of 100 gives 2 × 100 < 300, so the flag is
    // set.
    if (c != 0 && Parameters.SizeDifferencesCompare) {
        const std::int64_t f = Parameters.SizeDifferencesFactor;
        if (f * destSize < srcSize || f * srcSize < destSize)
            k.Flags |= cfSizeDifference;
    }
    const std::uint64_t renamedTime = (sourceRenamed ? k.SrcFileInfo : k.DestFileInfo).LastWriteTime;
    // The check applies only when LastRun's high part is non-zero. It then flags a renamed file
    // written at or after the last run.
    if (Parameters.LastRun.High() != 0 && renamedTime >= Parameters.LastRun.Ticks())
        k.Flags |= cfDoubleModification;
    if (Parameters.CompareProperties) {
        if (k.SrcFileInfo.Attributes != k.DestFileInfo.Attributes)
            k.Flags |= cfDifferentProperties;
        bool equal = true;
        cErrorCode e1 = 0, e2 = 0;
        // The flag is set only when the security comparison succeeds and reports a difference. The
        // error codes are not read.
        if (CompareFileSecurity(SourceDirectoryOf(k) + k.SrcFileName(), DestinationDirectoryOf(k) + k.DestFileName(),
                                equal, e1, e2) &&
            !equal)
            k.Flags |= cfDifferentProperties;
    }
    // The row's size and stamp are taken from the source side.
    k.Size = k.SrcFileInfo.Size;
    k.Stamp = k.SrcFileInfo.LastWriteTime;
    CheckPathTooLong(k, k.SrcFileName());
}

void RenamePair(cListHost& host, cListDialogs& dialogs, bool sourceLikeDest)
{
    const cSelectionAnalysis sel = host.Selection();
    if (!sel.SelectionPointer1 || !sel.SelectionPointer2)
        return;
    cCandidate *a = nullptr, *b = nullptr;
    // a ends up as the source-only row and b as the destination-only row, whichever of the two was
    // selected first.
    if (sel.SelectionState & (ssFirstSrcOnly | ssSecondDestOnly))
        a = sel.SelectionPointer1, b = sel.SelectionPointer2;
    else if (sel.SelectionState & (ssFirstDestOnly | ssSecondSrcOnly))
        a = sel.SelectionPointer2, b = sel.SelectionPointer1;
    else
        return;
    // r is the row whose file is renamed, and it is removed from the list afterwards. k is the row
    // that keeps its name and gains the other side.
    cCandidate* r = sourceLikeDest ? a : b;
    cCandidate* k = sourceLikeDest ? b : a;
    const QString oldName = sourceLikeDest ? r->SrcFileName() : r->DestFileName();
    const QString newName = sourceLikeDest ? k->DestFileName() : k->SrcFileName();
    const QString dir = sourceLikeDest ? SourceDirectoryOf(*r) : DestinationDirectoryOf(*r);
    if (ShowMessageById(MessageOptionsOf(Parameters), QStringLiteral("DORENAME"),
                        {DisplayName(oldName), DisplayName(newName)}) != mrYes)
        return;
    if (!RenameFile(dir, oldName, dir, newName, sourceLikeDest))
        return;
    LogRenamed(dir, oldName, newName);

    // k now carries file info for both sides.
    if (sourceLikeDest)
        k->SrcFileInfo = r->SrcFileInfo;
    else
        k->DestFileInfo = r->DestFileInfo;
    const cStampTolerance tolerance{Parameters.TimeDifference, Parameters.IgnoreDST};
    const int c = CompareStamps(k->SrcFileInfo.LastWriteTime, k->DestFileInfo.LastWriteTime, tolerance);
    MarkNewPair(*k, sourceLikeDest, c);

    // Removing r rebuilds the rows, so k's row has to be found again before it can be selected.
    RemoveCandidates(host, {r});
    host.ProcessMessages();
    const int kRow = FindCandidateRow(host.Rows(), *k);
    if (kRow >= 0)
        host.SelectRows({kRow});
    host.ProcessMessages();

    // The remaining offers apply only when the new pair has equal stamps and equal sizes.
    if (c != 0 || k->SrcFileInfo.Size != k->DestFileInfo.Size)
        return;
    if (!(k->Flags & cfDifferentProperties)) {
        if (!dialogs.AskListRemove())
            return;
        RemoveCandidates(host, {k});
        const int count = host.Rows().Count();
        // Selection stays near the same place. For example, with kRow 7 and only 5 rows left, row
        // 4 is selected.
        if (kRow >= 0 && count > 0)
            host.SelectRows({std::min(kRow, count - 1)});
        host.ProcessMessages();
    } else if (dialogs.AskListUncopy()) {
        // Dropping cfContents leaves the pair listed but not copied, so the totals are recomputed.
        k->Flags &= ~cfContents;
        host.ShowTotals();
    }
}
} // namespace

void RenameLikeClick(cListHost& host, cListDialogs& dialogs, bool sourceLikeDest)
{
    // ssManyOneSided sends the selection to the batch path, and any other selection is treated as
    // a pair.
    if (host.Selection().SelectionState & ssManyOneSided)
        RenameMany(host, dialogs, sourceLikeDest);
    else
        RenamePair(host, dialogs, sourceLikeDest);
}
