#pragma once

#include <QString>
#include <QStringList>

#include <vector>

// The directory pairs of a run hang from the search entries' own directories, one on each side. What
// lies above a root is the user's (it may hold links, and its folders are not part of the copy); at
// and below it the run walks and makes the folders itself.

// A root on both sides, drive and directory row ("D:\Data\").
struct cPairRoot
{
    QString Src;
    QString Dest;
};

// The roots of the run in Parameters: its expanded search entries (a pattern's from its base
// directory), moved onto the destination as the scan moves them.
std::vector<cPairRoot> PairRoots();
// Both sides' roots as native folders.
QStringList NativePairRoots();
// The deepest root of either side that Path (drive and row) lies at or below, whole names matched
// ignoring case; empty when there is none.
QString PairRootOf(const QString& path);
