/*
 * Each hanging-path set is made on first use and never freed.
 */
#include "platform/HangingPaths.h"

cHangingPaths& HangingProbes()
{
    static auto* const paths = new cHangingPaths;
    return *paths;
}

cHangingPaths& HangingListings()
{
    static auto* const paths = new cHangingPaths;
    return *paths;
}
