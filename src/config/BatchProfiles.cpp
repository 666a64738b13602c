/*
 * Turns a batch's three parallel lists into a vector of cBatchItem and back. The profile list
 * carries each entry's continue mode as its object. StoreBatchItems writes the items back in the
 * same order that BatchItemsOf reads them. The remaining functions hold the editor's rules for
 * naming, toggling, inserting and listing profile files of a folder.
 */
#include "config/BatchProfiles.h"

#include "model/FileServices.h"
#include "model/Global.h"
#include "model/Names.h"
#include "model/Variables.h"

std::vector<cBatchItem> BatchItemsOf(const cBatchParameters& batch)
{
    std::vector<cBatchItem> items;
    // Only as many items as the shortest list holds: counts of 3 drives, 3 directories and 2
    // profiles give two items, and the third drive and directory are dropped.
    const int count = std::min({batch.bDrives.Count(), batch.bDirectories.Count(), batch.bProfiles.Count()});
    for (int i = 0; i < count; ++i) {
        const qint64 mode = batch.bProfiles.Objects(i);
        // An object outside the cmAlways..cmFailure range is read as cmAlways instead of being
        // cast into the enum.
        items.push_back({batch.bDrives[i], batch.bDirectories[i], batch.bProfiles[i],
                         mode >= cmAlways && mode <= cmFailure ? cContinueMode(mode) : cmAlways});
    }
    return items;
}

void StoreBatchItems(const std::vector<cBatchItem>& items, cBatchParameters& batch)
{
    // All three lists are cleared and refilled together so they keep the same length, which
    // BatchItemsOf relies on to pair them by index.
    batch.bDrives.Clear();
    batch.bDirectories.Clear();
    batch.bProfiles.Clear();
    for (const cBatchItem& item : items) {
        batch.bDrives.Add(item.Drive);
        batch.bDirectories.Add(item.Directory);
        batch.bProfiles.AddObject(item.Profile, item.ContinueMode);
    }
}

QString BatchProfileName(const QString& profile)
{
    // Names on disk differ by their case: "Daily.NRP" must stay the file it names.
    if (IsValidProfileName(profile))
        return profile;
    return NormalizeProfileName(profile);
}

cBatchItem MakeBatchItem(const QString& drive, const QString& directory, const QString& profile)
{
    return {NormalizeDriveName(drive), NormalizeDirectoryName(directory), BatchProfileName(profile),
            cmAlways};
}

cContinueMode NextContinueMode(cContinueMode mode)
{
    switch (mode) {
    case cmAlways:
        return cmSuccess;
    case cmSuccess:
        return cmFailure;
    default:
        return cmAlways;
    }
}

int InsertPosition(const std::vector<bool>& selected)
{
    // Scans from the end for the last selected flag: {false, true, false, true, false} gives 4,
    // and with none selected the size is returned, so the new entries are appended.
    for (int i = int(selected.size()) - 1; i >= 0; --i)
        if (selected[std::size_t(i)])
            return i + 1;
    return int(selected.size());
}

TMyStringList MakeProfileList()
{
    return TMyStringList(true, cDuplicates::dupIgnore, true);
}

void ListProfileFiles(const QString& drive, const QString& directory, TMyStringList& list, int timeoutMs)
{
    const QString root = ExpandVariables(drive);
    // A drive that expands to nothing leaves no root to list, so nothing is added.
    if (root.isEmpty())
        return;
    QString folder = ExpandVariables(directory);
    EnsureTrailingBackslash(folder);
    AddLeadingBackslash(folder);
    // An empty directory after the two helpers becomes the root "\" so the pattern is still
    // searched in the drive's top folder.
    if (folder.isEmpty())
        folder = QStringLiteral("\\");
    ListFilesWithin(root + folder, QStringLiteral("*.nrp"), list, false, timeoutMs);
}
