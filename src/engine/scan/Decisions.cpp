#include "engine/scan/Decisions.h"

namespace {
// Which sides the run may change.
enum class cTouch
{
    Neither,
    DestOnly,
    Both,
    SrcOnly,
};

cTouch TouchOf(const cDecisionSettings& s)
{
    if (s.TouchSrc && s.TouchDest)
        return cTouch::Both;
    if (s.TouchDest)
        return cTouch::DestOnly;
    if (s.TouchSrc)
        return cTouch::SrcOnly;
    return cTouch::Neither;
}

// factor x size, saturated instead of overflowing.
std::int64_t Times(std::int64_t factor, std::int64_t size)
{
    std::int64_t product = 0;
    if (__builtin_mul_overflow(factor, size, &product))
        return (factor < 0) != (size < 0) ? INT64_MIN : INT64_MAX;
    return product;
}

// An orphan in a two-way run: skipped, deleted, deleted only when the other side had it at the last
// run (ExistedBefore, asked only then), or else copied across with Copy. A file the other side had
// at the last run and that changed since on this side is an edit against a deletion: Edited (asked
// only then) makes it a conflict, never a deletion.
template <class ExistedBefore, class Edited>
std::uint16_t BothSidesOrphanAction(cOrphanMode mode, std::uint16_t copy, ExistedBefore existedBefore,
                                    Edited edited)
{
    switch (mode) {
    case omSkip:
        return cfSkip;
    case omDelete:
        return cfDelete;
    case omLookup:
        if (!existedBefore())
            return copy;
        return edited() ? std::uint16_t(cfSkip | cfDoubleModification) : cfDelete;
    default:
        return copy;
    }
}

// An orphan on the side a one-way run may change: skipped, deleted, or else copied across with Copy.
std::uint16_t ChangedSideOrphanAction(cOrphanMode mode, std::uint16_t copy)
{
    if (mode == omSkip)
        return cfSkip;
    return mode == omDelete ? cfDelete : copy;
}
} // namespace

cDecider::cDecider(const cDecisionSettings& settings, cDecisionServices& services)
    : FSettings(settings), FServices(services)
{
}

bool cDecider::Decide(cMaskCategory category, const cDecisionEntry& entry, int cmp, bool snapshotMode,
                      std::uint16_t& flags) const
{
    switch (category) {
    case cMaskCategory::Compare:
        if (entry.Src.Exists() && entry.Dest.Exists() && FSettings.TouchSrc && FSettings.TouchDest &&
            (cmp != 0 || entry.Src.Size != entry.Dest.Size))
            return DecideComparePair(entry, cmp, snapshotMode, flags);
        return cmp >= 0 ? DecideCompareSourceNewer(entry, cmp, snapshotMode, flags)
                        : DecideCompareDestNewer(entry, cmp, flags);
    case cMaskCategory::Enforce:
        return entry.Src.Exists() ? DecideEnforce(entry, cmp, snapshotMode, flags)
                                  : DecideEnforceOrphan(entry, flags);
    case cMaskCategory::Delete:
        return cmp >= 0 ? DecideDeleteSourceNewer(entry, cmp, flags) : DecideDeleteDestNewer(entry, flags);
    }
    flags = 0;
    return false;
}

// --- Actions -------------------------------------------------------------------------------------------

std::uint16_t cDecider::SourceOrphanAction(const cDecisionEntry& entry) const
{
    switch (TouchOf(FSettings)) {
    case cTouch::DestOnly:
        return FSettings.OrphanModeD1 == omSkip ? cfSkip : cfForward;
    case cTouch::Both:
        return BothSidesOrphanAction(
            FSettings.OrphanModeB, cfForward,
            [&] { return FServices.FwExistedBefore(entry.DestDir, entry.Name); },
            [&] { return ChangedSinceLastRun(entry, false); });
    case cTouch::SrcOnly:
        return ChangedSideOrphanAction(FSettings.OrphanModeS2, cfForward);
    case cTouch::Neither:
        break;
    }
    return cfForward;
}

std::uint16_t cDecider::DestOrphanAction(const cDecisionEntry& entry) const
{
    switch (TouchOf(FSettings)) {
    case cTouch::DestOnly:
        return ChangedSideOrphanAction(FSettings.OrphanModeD2, cfBackward);
    case cTouch::Both:
        return BothSidesOrphanAction(
            FSettings.OrphanModeB, cfBackward,
            [&] { return FServices.BwExistedBefore(entry.SrcDir, entry.Name); },
            [&] { return ChangedSinceLastRun(entry, true); });
    case cTouch::SrcOnly:
        return FSettings.OrphanModeS1 == omSkip ? cfSkip : cfBackward;
    case cTouch::Neither:
        break;
    }
    return cfBackward;
}

// Whether an action changes only sides the run may change.
bool cDecider::Allowed(std::uint16_t action, const cDecisionEntry& entry) const
{
    switch (action) {
    case cfForward:
        return FSettings.TouchDest;
    case cfBackward:
        return FSettings.TouchSrc;
    case cfDelete:
        return (!entry.Src.Exists() || FSettings.TouchSrc) && (!entry.Dest.Exists() || FSettings.TouchDest);
    default:
        return true;
    }
}

// An action not allowed becomes Skip; a Skip is listed only with ListSkip. False: not listed.
bool cDecider::ApplySkipRule(std::uint16_t& action, const cDecisionEntry& entry) const
{
    if (!Allowed(action, entry))
        action = cfSkip;
    return action != cfSkip || FSettings.ListSkip;
}

// --- Marks ---------------------------------------------------------------------------------------------

bool cDecider::SuspiciousSizes(std::int64_t a, std::int64_t b) const
{
    const std::int64_t factor = FSettings.SizeDifferencesFactor;
    return a > Times(factor, b) || b > Times(factor, a);
}

cFileStates::cChange cDecider::RecordedChange(const cDecisionEntry& entry, bool destSide) const
{
    return destSide ? FServices.ChangeSinceLastRun(true, entry.DestDir, entry.DestNameOrName(), entry.Dest)
                    : FServices.ChangeSinceLastRun(false, entry.SrcDir, entry.Name, entry.Src);
}

bool cDecider::ChangedSinceLastRun(const cDecisionEntry& entry, bool destSide) const
{
    // A side that is not there is no edit: what it lost is the business of the snapshot.
    const cFileInfo& side = destSide ? entry.Dest : entry.Src;
    if (!side.Exists())
        return false;
    switch (RecordedChange(entry, destSide)) {
    case cFileStates::cChange::Changed:
        return true;
    case cFileStates::cChange::Unchanged:
        return false;
    case cFileStates::cChange::Unknown:
        break;
    }
    return (FSettings.LastRun >> 32) != 0 && side.LastWriteTime >= FSettings.LastRun;
}

// An edit on one side against the deletion of the other: skipped, marked and always listed, so that it
// is asked about (or said) like a double modification and remembered when it stays skipped.
bool cDecider::EditAgainstDeletion(std::uint16_t& flags) const
{
    flags = cfSkip | cfDoubleModification | cfContents;
    return true;
}

bool cDecider::PropertiesDiffer(const cDecisionEntry& entry) const
{
    // The security is read even when the attributes already differ: a failure to read it is reported.
    const bool attributes = entry.Src.Attributes != entry.Dest.Attributes;
    const bool security = FServices.SecurityDiffers(entry.SrcDir, entry.DestDir, entry.Name, entry.DestNameOrName());
    return attributes || security;
}

// Marks of an entry whose source is newer (or equal), shared by the compare and enforce categories.
bool cDecider::FinishSourceNewer(const cDecisionEntry& entry, int cmp, bool snapshotMode,
                                 std::uint16_t& flags) const
{
    if (cmp != 0) {
        if (FSettings.SizeDifferencesCompare && entry.Dest.Exists() &&
            SuspiciousSizes(entry.Src.Size, entry.Dest.Size))
            flags |= cfSizeDifference;
    } else if (entry.Src.Size != entry.Dest.Size) {
        flags |= cfSizeDifference;
    }
    if (FSettings.CompareProperties && entry.Dest.Exists() && PropertiesDiffer(entry))
        flags |= cfDifferentProperties;
    const bool differs = (flags & (cfSizeDifference | cfDifferentProperties)) != 0;
    if (cmp == 0 && !differs && !snapshotMode) {
        flags = 0;
        return false; // identical files
    }
    if (ChangedSinceLastRun(entry, true))
        flags |= cfDoubleModification;
    if (cmp != 0 || (flags & cfSizeDifference) || snapshotMode)
        flags |= cfContents;
    return true;
}

// A two-way pair that differs: where the record of the last run tells that one side alone changed,
// that side's version goes across whatever the times say; else the times decide as usual.
bool cDecider::DecideComparePair(const cDecisionEntry& entry, int cmp, bool snapshotMode,
                                 std::uint16_t& flags) const
{
    const cFileStates::cChange src = RecordedChange(entry, false);
    const cFileStates::cChange dest = RecordedChange(entry, true);
    bool sourceNewer = cmp >= 0;
    std::uint16_t changed = 0;
    if (src != cFileStates::cChange::Unknown && dest != cFileStates::cChange::Unknown) {
        const bool srcChanged = src == cFileStates::cChange::Changed;
        const bool destChanged = dest == cFileStates::cChange::Changed;
        if (srcChanged != destChanged)
            sourceNewer = srcChanged;
        changed = std::uint16_t((srcChanged ? cfSrcChanged : 0) | (destChanged ? cfDestChanged : 0));
    }
    const bool listed = sourceNewer ? DecideCompareSourceNewer(entry, cmp, snapshotMode, flags)
                                    : DecideCompareDestNewer(entry, cmp, flags);
    if (listed)
        flags |= changed;
    return listed;
}

// --- The routines --------------------------------------------------------------------------------------

bool cDecider::DecideCompareSourceNewer(const cDecisionEntry& entry, int cmp, bool snapshotMode,
                                        std::uint16_t& flags) const
{
    flags = 0;
    std::uint16_t action = cfForward;
    if (!entry.Dest.Exists()) {
        action = SourceOrphanAction(entry);
        if (action & cfDoubleModification)
            return EditAgainstDeletion(flags);
    } else {
        if (!FSettings.TouchDest)
            return false;
        const cOrphanMode pairMode = FSettings.TouchSrc ? FSettings.OrphanModeB : FSettings.OrphanModeD1;
        action = pairMode == omOnly ? cfSkip : cfForward;
    }
    if (!ApplySkipRule(action, entry))
        return false;
    flags = action;
    return FinishSourceNewer(entry, cmp, snapshotMode, flags);
}

bool cDecider::DecideCompareDestNewer(const cDecisionEntry& entry, int cmp, std::uint16_t& flags) const
{
    flags = 0;
    std::uint16_t action = cfBackward;
    if (!entry.Src.Exists()) {
        action = DestOrphanAction(entry);
        if (action & cfDoubleModification)
            return EditAgainstDeletion(flags);
    } else {
        if (!FSettings.TouchSrc)
            return false;
        const cOrphanMode pairMode = FSettings.TouchDest ? FSettings.OrphanModeB : FSettings.OrphanModeS1;
        action = pairMode == omOnly ? cfSkip : cfBackward;
    }
    if (!ApplySkipRule(action, entry))
        return false;
    flags = action | cfContents;
    // Equal times with different sizes come here only when the destination alone changed since the last
    // run: the sizes are suspicious all the same.
    if (cmp == 0 && entry.Src.Exists() && entry.Src.Size != entry.Dest.Size)
        flags |= cfSizeDifference;
    else if (FSettings.SizeDifferencesCompare && entry.Src.Exists() &&
             SuspiciousSizes(entry.Src.Size, entry.Dest.Size))
        flags |= cfSizeDifference;
    if (ChangedSinceLastRun(entry, false))
        flags |= cfDoubleModification;
    if (FSettings.CompareProperties && entry.Src.Exists() && PropertiesDiffer(entry))
        flags |= cfDifferentProperties;
    return true;
}

bool cDecider::DecideEnforce(const cDecisionEntry& entry, int cmp, bool snapshotMode,
                             std::uint16_t& flags) const
{
    flags = 0;
    std::uint16_t action = cfForward;
    if (!ApplySkipRule(action, entry))
        return false;
    flags = action;
    return FinishSourceNewer(entry, cmp, snapshotMode, flags);
}

bool cDecider::DecideEnforceOrphan(const cDecisionEntry& entry, std::uint16_t& flags) const
{
    flags = 0;
    if (!FSettings.EnforceBackward)
        return false;
    std::uint16_t action = cfDelete;
    if (!ApplySkipRule(action, entry))
        return false;
    flags = action;
    return true;
}

bool cDecider::DecideDeleteSourceNewer(const cDecisionEntry& entry, int cmp, std::uint16_t& flags) const
{
    flags = 0;
    std::uint16_t action = cfDelete;
    if (!ApplySkipRule(action, entry))
        return false;
    flags = action;
    if (cmp != 0) {
        if (FSettings.SizeDifferencesCompare && entry.Dest.Exists() &&
            SuspiciousSizes(entry.Src.Size, entry.Dest.Size))
            flags |= cfSizeDifference;
    } else if (entry.Src.Size != entry.Dest.Size) {
        flags |= cfSizeDifference;
    }
    if (ChangedSinceLastRun(entry, true))
        flags |= cfDoubleModification;
    return true;
}

bool cDecider::DecideDeleteDestNewer(const cDecisionEntry& entry, std::uint16_t& flags) const
{
    flags = 0;
    std::uint16_t action = cfDelete;
    if (!ApplySkipRule(action, entry))
        return false;
    flags = action;
    if (FSettings.SizeDifferencesCompare && entry.Src.Exists() &&
        SuspiciousSizes(entry.Src.Size, entry.Dest.Size))
        flags |= cfSizeDifference;
    if (ChangedSinceLastRun(entry, false))
        flags |= cfDoubleModification;
    return true;
}

void SetCategoryAndContent(cCandidate& c, std::uint16_t category, const cStampTolerance& tolerance)
{
    c.SetCategory(category);
    if (!(category & (cfForward | cfBackward)))
        return;
    const bool sameContent =
        c.SrcFileInfo.Exists() && c.DestFileInfo.Exists() && c.SrcFileInfo.Size == c.DestFileInfo.Size &&
        CompareStamps(c.SrcFileInfo.LastWriteTime, c.DestFileInfo.LastWriteTime, tolerance) == 0;
    if (!sameContent)
        c.Flags |= cfContents;
}
