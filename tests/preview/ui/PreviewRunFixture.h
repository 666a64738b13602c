#pragma once

#include "model/Global.h"
#include "model/RunModel.h"

#include <cstdint>
#include <memory>

// A small run for the preview list's windows: the directory pairs \A\ and \A\B\ on D: and E:, sorted by
// path in two-line display, no filters, folders open, free space unknown; empty candidate and folder
// lists for the test to fill.
constexpr std::uint64_t PreviewJan1 = 133'485'768'000'000'000ULL;

inline cFileInfo PreviewSide(std::int64_t size)
{
    cFileInfo i;
    i.LastWriteTime = PreviewJan1;
    i.Size = size;
    return i;
}

inline void SetPreviewRun(const QString& profileName)
{
    cParameters& p = Parameters;
    p.ProfileName = profileName;
    p.ThisTouchSrc = p.ThisTouchDest = true;
    p.ThisSortMode = smPath;
    p.ThisReverseOrder = false;
    p.ThisOneLineFiles = false;
    p.ThisForwardFilter = p.ThisSkipFilter = p.ThisDeleteFilter = p.ThisBackwardFilter = false;
    p.ThisDoubleModificationsFilter = p.ThisSizeDifferencesFilter = p.ThisDifferentPropertiesFilter =
        p.ThisPathTooLongFilter = false;
    p.Preview.SetDefaults();
    p.Preview.pOpenFolders = true;
    p.SrcDirectories.Clear();
    p.DestDirectories.Clear();
    p.SrcDirectories.AddStrings(QStringList{R"(\A\)", R"(\A\B\)"});
    p.DestDirectories.AddStrings(QStringList{R"(\A\)", R"(\A\B\)"});
    p.SrcDrive0 = QStringLiteral("D:");
    p.DestDrive0 = QStringLiteral("E:");
    p.SrcFree = p.DestFree = -1;
    Candidates = std::make_unique<cEraseList<cCandidate>>();
    Folders = std::make_unique<cEraseList<cFolder>>();
}
