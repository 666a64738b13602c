#pragma once

#include "engine/scan/Scan.h"

#include <QHash>
#include <QSet>
#include <QString>

#include <cstdint>
#include <vector>

// The scan's records of one folder pair's listings, shared by the files of the scan.

struct cScanner::cName
{
    QString Name; // as listed; a file name without a dot has one appended
    QString Key;  // case-folded: pairing and order ignore case
    cFileInfo Info;
    bool HadTwins = false;    // other names of this key were left out of the folder
    std::uint64_t Device = 0; // a folder's file system (the listing's st_dev)
    bool Incomplete = false;  // an earlier run's copy in place that was cut short (Scan.h)
};

struct cScanner::cSide
{
    // False when the listing failed: what the other side has is then not known to be one-sided.
    bool Known = true;
    std::vector<cName> Files[3]; // by mask category: compare, enforce, delete
    std::vector<cName> Dirs;
    QSet<QString> LinkKeys;    // the case-folded names of its symbolic links
    QSet<QString> SpecialKeys; // and of its FIFOs, sockets and devices
    // Links and special files that the masks would have taken as files, by the key their name would
    // have had: such a name on the other side is not an orphan, it was replaced.
    struct cNotAFile
    {
        QString Name; // as listed
        cLeftOut Why = cLeftOut::Link;
    };
    QHash<QString, cNotAFile> NotFiles;
};

struct cScanner::cPair
{
    const cName* Src = nullptr;
    const cName* Dest = nullptr;
};
