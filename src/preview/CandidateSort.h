#pragma once

#include "model/List.h"
#include "model/MyStringList.h"
#include "model/RunModel.h"

// Sorts the candidates in the order of CompareCandidates with a cCandidateOrder of the same mode,
// direction and directories, but asks the locale's collation once per text (a sort key per name, per
// extension and per directory row) instead of twice per comparison: a list of many thousands sorts in a
// fraction of the time.
void SortCandidatesByKeys(cEraseList<cCandidate>& candidates, cSortMode sortMode, bool reverseOrder,
                          const TMyStringList& srcDirectories);
