#pragma once

#include "model/Enums.h"
#include "model/List.h"
#include "model/MyStringList.h"
#include "model/RunModel.h"

#include <QString>

// The folder rows of the preview list: ranges of the sorted candidates that share a grouping key.

struct cFolderSettings
{
    cSortMode SortMode = smPath;
    QString CommonDirectory;                       // cut off the start of directory titles
    const TMyStringList* SrcDirectories = nullptr; // the run's source directory rows
    bool OpenFolders = true;                       // new folder rows start open
};

// Rebuilds folders from the sorted candidates. A new row starts whenever the key of the sort mode
// changes: the directory row (by path), fixed blocks of count/50 candidates bounded to 20..100 (by name),
// the extension ignoring case (by type), the number of decimal digits of the size (by size), the calendar
// day (by date) or the category. Each row's Last is the index before the next row's First.
void BuildFolders(const cEraseList<cCandidate>& candidates, cEraseList<cFolder>& folders,
                  const cFolderSettings& settings);

// The number of candidates per folder row when grouping by name.
int NameBlockSize(int candidateCount);
// The title of a size class (the number of decimal digits of a size; 0 for size 0).
QString SizeClassTitle(int sizeClass);
// The size class of a size.
int SizeClass(std::int64_t size);
