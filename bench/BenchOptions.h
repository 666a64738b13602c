#pragma once

#include "model/Global.h"

// The options of every benchmark run, set the same way in process and in a profile file: one-way (a
// mirror: orphans in the destination deleted, not to the trash) or two-way (orphans looked up in the
// snapshot), all files compared, no preview, no verify, no questions, no sounds, no routine log lines.
// The drives, folders and the log file are the caller's.
inline void SetBenchOptions(cParameters& p, bool twoWay, bool safeCopy)
{
    p.VariationMode = vmFixed;
    p.CheckLabel.clear();
    p.SearchDirectories.Clear();
    for (TMyStringList* l :
         {&p.ExcludeDirectories, &p.CompareFiles, &p.EnforceFiles, &p.DeleteFiles, &p.ExcludeFiles})
        l->Clear();
    p.CompareFiles.Add(QStringLiteral("*.*"));
    p.TouchSrc = twoWay;
    p.TouchDest = true;
    p.OrphanModeD1 = omForward;
    p.OrphanModeD2 = omDelete; // a mirror, as rsync --delete
    p.OrphanModeB = omLookup;
    // Copy what differs, as the other tools do, however the sizes compare.
    p.SizeDifferencesCompare = false;
    p.ShowPreview = false;
    p.Verify = false;
    p.SafeCopy = safeCopy;
    p.Recycle = false; // deleted files go, as with rsync --delete
    p.CreateDestDirs = p.CreateSrcDirs = true;
    p.Percentage = false;
    p.DoubleModificationsWarn = p.SizeDifferencesWarn = false;
    p.Problem1Message = p.Problem2Message = p.Problem3Message = p.Problem4Message = false;
    p.Problem1Sound = p.Problem2Sound = p.Problem3Sound = p.Problem4Sound = false;
    p.Log.lAppend = false;
    p.Log.lNormal = false;
    p.Log.lLimit = false;
}
