#pragma once

#include "model/RunModel.h"

#include <cstdint>

// The age, size and attribute limits of a run. A missing side has time, size and attributes zero.
struct cScanFilters
{
    std::uint64_t ThresholdDate = 0; // file time; zero: no age limit
    bool InvertAge = false;          // take only files older than the threshold
    bool SizeMode = false;           // the size limits apply
    std::int64_t MinSize = 0;
    std::int64_t MaxSize = 0;
    std::uint32_t Attributes = 0; // bit $2: hidden files allowed, bit $4: system files allowed

    // Without InvertAge: a side is at or after the threshold. With it: both sides are before it (so
    // with no limit, no file passes).
    bool PassesAgeFilter(const cFileInfo& src, const cFileInfo& dest) const;
    // Each side that exists lies within MinSize..MaxSize.
    bool PassesSizeFilter(const cFileInfo& src, const cFileInfo& dest) const;
    // Neither side is hidden or system unless the profile allows it.
    bool PassesAttributeFilter(const cFileInfo& src, const cFileInfo& dest) const;
};
