#pragma once

#include "model/List.h"
#include "model/MyStringList.h"
#include "model/RunModel.h"

#include <QString>

#include <atomic>
#include <thread>
#include <vector>

// Sorts the candidates in the order of CompareCandidates with a cCandidateOrder of the same mode,
// direction and directories, but asks the locale's collation once per text (a sort key per name, per
// extension and per directory row) instead of twice per comparison: a list of many thousands sorts in a
// fraction of the time.
//
// With a cache, the places of the names found by one sort are kept for the next, as long as the list
// holds the same candidates with the same names in the order that sort left: re-sorting a long list
// then asks the collator nothing. Any other change makes the next sort start afresh.
struct cSortCache
{
    // By position in the list after the last sort.
    std::vector<const cCandidate*> Owners;
    std::vector<QString> Filen;
    std::vector<QString> Ext;
    std::vector<int> NameClass; // of name with extension; empty when not known
    std::vector<int> NameExact;
    std::vector<int> StemClass; // of the name without extension; empty when not known
};
void SortCandidatesByKeys(cEraseList<cCandidate>& candidates, cSortMode sortMode, bool reverseOrder,
                          const TMyStringList& srcDirectories, cSortCache* cache = nullptr);

// Places the names of a long list for its first sort on other threads while the user looks at the
// list, from a copy of the names taken at Start. Finish waits for that work and hands it to the cache,
// which the sort then takes when the list is still what Start saw.
class cSortPreparation
{
public:
    cSortPreparation() = default;
    cSortPreparation(const cSortPreparation&) = delete;
    cSortPreparation& operator=(const cSortPreparation&) = delete;
    // Stops the work early when it still runs.
    ~cSortPreparation();

    void Start(const cEraseList<cCandidate>& candidates);
    void Finish(cSortCache& cache);
    bool Running() const { return Worker.joinable(); }

private:
    cSortCache Prepared;
    std::atomic<bool> Stop = false;
    std::thread Worker;
};
