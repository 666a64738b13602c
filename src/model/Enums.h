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

// Which subdirectory a run adds to the destination directory.
enum cVariationMode : std::uint8_t {
    vmFixed,
    vmCalendar,
    vmDayOfWeek,
    vmEvenOdd,
    vmGenerations,
    vmUserName,
    vmCalendarWeek
};

// The low two bits of a profile's age mode; bit AgeModeInvert inverts the condition.
enum cAgeMode : std::uint8_t { amNoLimit, amRelative, amAbsolute, amLastRun };
constexpr std::uint8_t AgeModeInvert = 0x04;

// The groups of keys of the program settings file that one ReadIni or WriteIni call handles.
enum cIniMode : std::uint8_t {
    imProgramm,
    imOptions,
    imTopTwelve,
    imOldFiles,
    imMainFrm,
    imViewLogDlg,
    imExpressSetupDlg,
    imListDlg,
    imHardcopyDlg,
    imMultiRenameDlg,
    imKeyDlg,
    imInfoWnd,
    imCopyWnd,
    imInterruption,
    imRunStartedWnd,
    imRunFinishedWnd,
    imDoubleModifications,
    imSizeDifferences,
    imMailCommWnd
};
