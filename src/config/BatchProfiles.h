#pragma once

#include "model/Enums.h"
#include "model/MyStringList.h"
#include "platform/TimedListing.h"

#include <QString>

#include <vector>

class cBatchParameters;

// The batch editor's model: one entry of the batch list per cBatchItem, taken from a batch file's
// settings and written back in order, with the continue mode as the object of the profile entry.

struct cBatchItem
{
    QString Drive;     // variables allowed
    QString Directory; // "\...\"
    QString Profile;   // the file name with the profile extension
    cContinueMode ContinueMode = cmAlways;

    // Drive + directory + profile, variables left as they are.
    QString Path() const { return Drive + Directory + Profile; }
    bool operator==(const cBatchItem&) const = default;
};

std::vector<cBatchItem> BatchItemsOf(const cBatchParameters& batch);
// Replaces the batch's drives, directories and profiles by the items in order.
void StoreBatchItems(const std::vector<cBatchItem>& items, cBatchParameters& batch);

// The profile name as the editor keeps it: normalised, except that a valid profile name (its extension
// in any letter case) stays as it is.
QString BatchProfileName(const QString& profile);
// A new entry as the editor adds it: names normalised, "Always continue".
cBatchItem MakeBatchItem(const QString& drive, const QString& directory, const QString& profile);

// "&Toggle condition": Always -> on success -> on failure -> Always.
cContinueMode NextContinueMode(cContinueMode mode);

// Where new entries go: after the last selected entry, or at the end when none is selected.
int InsertPosition(const std::vector<bool>& selected);

// The profile files ("*.nrp", Windows wildcard rules) of a folder given by drive and directory, their
// variables expanded, into List: names only, sorted, each once (names that differ in case are both
// kept). The folder is listed within the time limit; one that cannot be read, or does not answer in
// time (a dead network mount), adds nothing.
void ListProfileFiles(const QString& drive, const QString& directory, TMyStringList& list,
                      int timeoutMs = DefaultListingTimeoutMs);
// The sorted list without duplicates that ListProfileFiles fills.
TMyStringList MakeProfileList();
