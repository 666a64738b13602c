#pragma once

#include <cstdint>

// Enumerations of the settings model. Their ordinals are stored in profiles and the settings file,
// so the order of the values never changes.

enum cSortMode : std::uint8_t { smPath, smName, smType, smSize, smStamp, smCategory };

enum cContinueMode : std::uint8_t { cmAlways, cmSuccess, cmFailure };
constexpr std::uint8_t NoContinueCondition = 255;

enum cOrphanMode : std::uint8_t {
    omForward,
    omSkip,
    omDelete,
    omBackward,
    omForwardBackward,
    omLookup,
    omOnly
};

enum cFileType : std::uint8_t { ftUnknown, ftProfile, ftBatch };
