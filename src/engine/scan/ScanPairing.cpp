#include "engine/scan/Scan.h"
#include "engine/scan/ScanRecords.h"

#include "engine/paths/ScanPaths.h"
#include "model/Names.h"

namespace {

// The names of a tree share a few extensions: one shared copy of each text serves every candidate
// (a million candidates hold 30 MB less). The set is emptied when a tree of odd names fills it.
QString SharedExtension(const QString& ext)
{
    thread_local QSet<QString> seen;
    if (ext.isEmpty())
        return ext;
    if (seen.size() >= 4096)
        seen.clear();
    return *seen.insert(ext);
}

} // namespace

// --- Pairing and deciding ------------------------------------------------------------------------------

// Pairs two sorted name lists by merging them. The result lists the source names in their order (each
// with its destination partner, if any), then the destination names left. A name kept from a group of
// case twins pairs only with the same spelling; otherwise both are left out.
std::vector<cScanner::cPair> cScanner::Pair(const QString& srcDir, const QString& destDir,
                                            std::vector<cName>& src, std::vector<cName>& dest,
                                            std::vector<cTwinReport>* later)
{
    std::vector<cPair> pairs;
    pairs.reserve(std::max(src.size(), dest.size()));
    std::vector<const cName*> destOnly;
    size_t d = 0;
    for (const cName& s : src) {
        while (d < dest.size() && dest[d].Key.compare(s.Key) < 0)
            destOnly.push_back(&dest[d++]);
        if (d < dest.size() && dest[d].Key == s.Key) {
            const cName& partner = dest[d++];
            if ((s.HadTwins || partner.HadTwins) && s.Name != partner.Name) {
                std::vector<cTwinReport> now;
                std::vector<cTwinReport>& reports = later ? *later : now;
                reports.push_back({FSettings.SrcDrive + srcDir + s.Name, partner.Name});
                reports.push_back({FSettings.DestDrive + destDir + partner.Name, s.Name});
                if (!later)
                    Report(now);
                continue;
            }
            pairs.push_back({&s, &partner});
        } else {
            pairs.push_back({&s, nullptr});
        }
    }
    while (d < dest.size())
        destOnly.push_back(&dest[d++]);
    for (const cName* name : destOnly)
        pairs.push_back({nullptr, name});
    return pairs;
}

void cScanner::Report(const std::vector<cTwinReport>& reports)
{
    for (const cTwinReport& r : reports) {
        FHooks.CaseTwin(r.Path, r.KeptName);
        ++RunCounters.Errors;
    }
}

void cScanner::DecideCategory(int row, const QString& dir, const QString& destDir, cMaskCategory category,
                              cSide& srcSide, cSide& destSide, bool snapshotMode)
{
    std::vector<cName>& src = srcSide.Files[int(category)];
    std::vector<cName>& dest = destSide.Files[int(category)];
    if (src.empty() && dest.empty())
        return;
    const std::vector<cPair> pairs = Pair(dir, destDir, src, dest);
    for (const cPair& pair : pairs) {
        if (Canceled)
            break;
        // One-sided only as far as we know: the other side could not be listed.
        if ((!pair.Dest && !destSide.Known) || (!pair.Src && !srcSide.Known))
            continue;
        if (FHoldingVolume) {
            ++FVolumeFiles;
            continue;
        }
        // A link or special file in place of the missing side's file.
        const cSide& other = pair.Dest ? srcSide : destSide;
        const auto notAFile = other.NotFiles.isEmpty() || (pair.Src && pair.Dest)
                                  ? other.NotFiles.cend()
                                  : other.NotFiles.constFind((pair.Src ? pair.Src : pair.Dest)->Key);
        if (notAFile != other.NotFiles.cend())
            DecideEntry(row, dir, destDir, category, pair, snapshotMode,
                        (pair.Dest ? FSettings.SrcDrive + dir : FSettings.DestDrive + destDir) +
                            notAFile->Name,
                        notAFile->Why);
        else
            DecideEntry(row, dir, destDir, category, pair, snapshotMode);
    }
    RunCounters.FilesExamined += int(pairs.size());
}

bool cScanner::DecideEntry(int row, const QString& dir, const QString& destDir, cMaskCategory category,
                           const cPair& pair, bool snapshotMode, const QString& notAFile,
                           cLeftOut notAFileWhy)
{
    const cFileInfo src = pair.Src ? pair.Src->Info : cFileInfo();
    cFileInfo dest = pair.Dest ? pair.Dest->Info : cFileInfo();
    const cScanFilters& filters = FSettings.Filters;
    if (!filters.PassesAgeFilter(src, dest))
        return false;
    if (filters.SizeMode && !filters.PassesSizeFilter(src, dest))
        return false;
    if (!filters.PassesAttributeFilter(src, dest)) {
        // Never silent: on Linux a hidden file is a dot file, usually the user's own settings.
        if (!snapshotMode)
            ++RunCounters.HiddenLeftOut;
        return false;
    }
    // A side is judged empty by the files the run takes.
    if (src.Exists())
        ++FFilesListed[0];
    if (dest.Exists())
        ++FFilesListed[1];
    const bool incomplete = (pair.Src && pair.Src->Incomplete) || (pair.Dest && pair.Dest->Incomplete);
    // A half-written compressed file's header tells nothing that counts: it is copied again anyway.
    if (FSettings.DirZlib && dest.Exists() && !snapshotMode && !(pair.Dest && pair.Dest->Incomplete)) {
        const std::int64_t size = FHooks.ReadCompressedSize(FSettings.DestDrive + destDir + pair.Dest->Name);
        if (Canceled || size < 0)
            return false;
        dest.Size = size;
    }
    if (src.Exists() && !IsValidStamp(src.LastWriteTime)) {
        FHooks.AskInvalidStamp(FSettings.SrcDrive + dir, pair.Src->Name, src.LastWriteTime);
        return false;
    }
    if (dest.Exists() && !IsValidStamp(dest.LastWriteTime)) {
        FHooks.AskInvalidStamp(FSettings.DestDrive + destDir, pair.Dest->Name, dest.LastWriteTime);
        return false;
    }
    const int cmp = CompareStamps(src.LastWriteTime, dest.LastWriteTime, FSettings.Tolerance);
    const QString& name = pair.Src ? pair.Src->Name : pair.Dest->Name;
    std::uint16_t flags = 0;
    const bool decided =
        FDecider.Decide(category, {dir, destDir, name, src, dest, pair.Dest ? &pair.Dest->Name : nullptr},
                        cmp, snapshotMode, flags);
    if (incomplete ? !DecideIncomplete(category, pair, decided, flags) : !decided)
        return false;
    if (FKeepingRoot) {
        ++FHeldActions;
        return false;
    }
    // The other side's file was replaced by something the scan does not read: nothing is deleted for
    // it, and nothing is written in its place. The snapshot's scan notes the file as it is.
    if (!notAFile.isEmpty() && !snapshotMode) {
        if (flags & (cfForward | cfBackward | cfDelete)) {
            const QString kept = pair.Src ? FSettings.SrcDrive + dir + pair.Src->Name
                                          : FSettings.DestDrive + destDir + pair.Dest->Name;
            FHooks.FileNotRegular(notAFile, notAFileWhy, kept);
            ++RunCounters.Errors;
        }
        return false;
    }
    if ((flags & cfDelete) && FMissingRootSides != 0) {
        ++FHeldDeletions;
        return false;
    }
    // Deletions that follow from a file missing on the other side, not from a Delete mask.
    if ((flags & cfDelete) && category != cMaskCategory::Delete)
        ++FOrphanDeletions;
    QString filen;
    QString ext;
    SplitFileExt(name, filen, ext);
    ext = SharedExtension(ext);
    auto candidate = std::make_unique<cCandidate>(row, filen, ext, src, dest, flags);
    if (pair.Src && pair.Dest && pair.Dest->Name != name)
        candidate->DestName = pair.Dest->Name;
    FOutput.Candidates.Add(std::move(candidate));
    return true;
}

// A pair or orphan with a file that an earlier copy left half written: that file is copied again from
// the other side where the run may change it, whatever the times and sizes say, and nothing is ever
// copied from it. Deletions stand as decided, without the checks that would ask about them.
bool cScanner::DecideIncomplete(cMaskCategory category, const cPair& pair, bool decided,
                                std::uint16_t& flags) const
{
    const cDecisionSettings& d = FSettings.Decisions;
    const bool srcIncomplete = pair.Src && pair.Src->Incomplete;
    const bool destIncomplete = pair.Dest && pair.Dest->Incomplete;
    const std::uint16_t marks =
        (srcIncomplete ? cfSrcIncomplete : 0) | (destIncomplete ? cfDestIncomplete : 0);
    const auto skip = [&] {
        if (!d.ListSkip)
            return false;
        flags = cfSkip | marks;
        return true;
    };
    if (category == cMaskCategory::Delete || !pair.Src || !pair.Dest || (srcIncomplete && destIncomplete)) {
        if (!decided)
            return false;
        // A half-written file is the program's own write, not an edit against the other side's
        // deletion: it goes with the deletion.
        if ((!pair.Src || !pair.Dest) && (flags & cfSkip) && (flags & cfDoubleModification))
            flags = cfDelete | cfContents;
        const bool copiesFromIt =
            ((flags & cfForward) && srcIncomplete) || ((flags & cfBackward) && destIncomplete);
        if (copiesFromIt || (srcIncomplete && destIncomplete && (flags & (cfForward | cfBackward))))
            return skip();
        flags = std::uint16_t((flags & ~(cfSizeDifference | cfDoubleModification)) | marks);
        return true;
    }
    if (destIncomplete ? !d.TouchDest : !d.TouchSrc)
        return skip();
    flags = std::uint16_t((destIncomplete ? cfForward : cfBackward) | cfContents | marks);
    return true;
}
