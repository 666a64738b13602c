#pragma once

#include "engine/scan/FileStates.h"
#include "engine/scan/Stamps.h"
#include "model/Enums.h"
#include "model/RunModel.h"

#include <QString>

#include <cstdint>

// The action and the marks of every file pair or orphan the scan finds. One routine per mask category
// and direction; each returns whether the entry becomes a candidate and fills its flags.

// The mask category an entry fell into (the first list of the profile that matched its name).
enum class cMaskCategory : std::uint8_t
{
    Compare,
    Enforce,
    Delete,
};

// What the decisions read of the run's settings.
struct cDecisionSettings
{
    bool TouchSrc = false;  // the source may be changed
    bool TouchDest = false; // the destination may be changed
    cOrphanMode OrphanModeD1 = omForward;
    cOrphanMode OrphanModeD2 = omSkip;
    cOrphanMode OrphanModeB = omForwardBackward;
    cOrphanMode OrphanModeS1 = omBackward;
    cOrphanMode OrphanModeS2 = omSkip;
    bool ListSkip = false;        // entries to be skipped are listed
    bool EnforceBackward = false; // a destination file without source in the enforce category is deleted
    bool SizeDifferencesCompare = false;
    std::int32_t SizeDifferencesFactor = 0;
    std::uint64_t LastRun = 0; // file time of the last successful run; a zero high half means none
    bool CompareProperties = false;
};

// What a decision asks of the rest of the run.
class cDecisionServices
{
public:
    virtual ~cDecisionServices() = default;
    // The snapshot of the last run lists the name in the destination directory (for a source-only
    // file) or in the source directory row (for a destination-only file).
    virtual bool FwExistedBefore(const QString& destDir, const QString& name) = 0;
    virtual bool BwExistedBefore(const QString& srcDir, const QString& name) = 0;
    // The snapshot of the last run lists a name on one side (the destination when destSide) in the
    // directory row or in a directory below it.
    virtual bool SnapshotListsBelow(bool destSide, const QString& dir) = 0;
    // Whether owner or permissions of the two sides of a pair differ; each side is read under its own
    // spelling of the name. A side whose security cannot be
    // read is reported (logged, counted as an error) by the service, and the answer is then false.
    virtual bool SecurityDiffers(const QString& srcDir, const QString& destDir, const QString& srcName,
                                 const QString& destName) = 0;
    // Whether one side's file (its directory row and name, as the scan has them) differs from what the
    // last two-way run left there; Unknown where the run keeps no record of each file.
    virtual cFileStates::cChange ChangeSinceLastRun(bool /*destSide*/, const QString& /*dir*/,
                                                    const QString& /*name*/, const cFileInfo& /*side*/)
    {
        return cFileStates::cChange::Unknown;
    }
};

// One entry to decide on: its directory rows, its name (with the scan's dot) and its two sides.
struct cDecisionEntry
{
    const QString& SrcDir;
    const QString& DestDir;
    const QString& Name;
    const cFileInfo& Src;
    const cFileInfo& Dest;
    const QString* DestName = nullptr; // the destination's spelling of Name, when a pair has one

    const QString& DestNameOrName() const { return DestName ? *DestName : Name; }
};

// The decisions of one run. No action ever changes a side the run may not change: where the orphan
// mode would, the entry is treated as one to be skipped (listed only with ListSkip). In a two-way run
// that looks up orphans in the snapshot, a file changed since the last run on one side and deleted on
// the other is never deleted: it is a Skip marked as a double modification, always listed.
//
// "Changed since the last run" is what the services tell from the record of what the last run left
// of each file, where the run keeps one; else a last-write time at or after the time of the last run.
// With the record, a pair that differs and of which one side alone changed goes from that side to the
// other, whatever the two times say (an edit that carries an old time, a file dated in the future); a
// pair changed on both sides is a double modification; the changed sides are noted in the flags.
class cDecider
{
public:
    cDecider(const cDecisionSettings& settings, cDecisionServices& services);

    // The routine for the entry's category: by cmp (CompareStamps of source against destination) for
    // the compare and delete categories, by whether the source exists for the enforce category.
    bool Decide(cMaskCategory category, const cDecisionEntry& entry, int cmp, bool snapshotMode,
                std::uint16_t& flags) const;

    bool DecideCompareSourceNewer(const cDecisionEntry& entry, int cmp, bool snapshotMode,
                                  std::uint16_t& flags) const;
    bool DecideCompareDestNewer(const cDecisionEntry& entry, int cmp, std::uint16_t& flags) const;
    bool DecideEnforce(const cDecisionEntry& entry, int cmp, bool snapshotMode, std::uint16_t& flags) const;
    bool DecideEnforceOrphan(const cDecisionEntry& entry, std::uint16_t& flags) const;
    bool DecideDeleteSourceNewer(const cDecisionEntry& entry, int cmp, std::uint16_t& flags) const;
    bool DecideDeleteDestNewer(const cDecisionEntry& entry, std::uint16_t& flags) const;

private:
    std::uint16_t SourceOrphanAction(const cDecisionEntry& entry) const;
    std::uint16_t DestOrphanAction(const cDecisionEntry& entry) const;
    bool Allowed(std::uint16_t action, const cDecisionEntry& entry) const;
    bool ApplySkipRule(std::uint16_t& action, const cDecisionEntry& entry) const;
    bool SuspiciousSizes(std::int64_t a, std::int64_t b) const;
    bool ChangedSinceLastRun(const cDecisionEntry& entry, bool destSide) const;
    cFileStates::cChange RecordedChange(const cDecisionEntry& entry, bool destSide) const;
    bool DecideComparePair(const cDecisionEntry& entry, int cmp, bool snapshotMode, std::uint16_t& flags) const;
    bool EditAgainstDeletion(std::uint16_t& flags) const;
    bool PropertiesDiffer(const cDecisionEntry& entry) const;
    bool FinishSourceNewer(const cDecisionEntry& entry, int cmp, bool snapshotMode,
                           std::uint16_t& flags) const;

    cDecisionSettings FSettings;
    cDecisionServices& FServices;
};

// Gives a listed candidate another category, as a default action or the user does. A Forward or Backward
// copies the content, except for a pair whose sides have the same size and, within the tolerances, the
// same stamp: the scan takes such a pair to be equal in content, so only its properties go across. A
// content copy already planned is kept.
void SetCategoryAndContent(cCandidate& c, std::uint16_t category, const cStampTolerance& tolerance);
