/*
 * Implements the three filter tests declared with cScanFilters, each judging a source and
 * destination side together so a pair is taken or left out as one.
 */
#include "engine/scan/ScanFilters.h"

namespace {
constexpr std::uint32_t Hidden = 0x2;
constexpr std::uint32_t System = 0x4;
} // namespace

bool cScanFilters::PassesAgeFilter(const cFileInfo& src, const cFileInfo& dest) const
{
    if (InvertAge)
        return src.LastWriteTime < ThresholdDate && dest.LastWriteTime < ThresholdDate;
    return src.LastWriteTime >= ThresholdDate || dest.LastWriteTime >= ThresholdDate;
}

bool cScanFilters::PassesSizeFilter(const cFileInfo& src, const cFileInfo& dest) const
{
    const auto within = [this](const cFileInfo& side) {
        return !side.Exists() || (MinSize <= side.Size && side.Size <= MaxSize);
    };
    return within(src) && within(dest);
}

bool cScanFilters::PassesAttributeFilter(const cFileInfo& src, const cFileInfo& dest) const
{
    // The sides' bits are joined, so one hidden or system side is enough to leave out the whole
    // pair, even when the other side is a plain file.
    const std::uint32_t both = src.Attributes | dest.Attributes;
    if ((both & Hidden) && !(Attributes & Hidden))
        return false;
    return !((both & System) && !(Attributes & System));
}
