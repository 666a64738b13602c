#pragma once

#include "platform/DriveTable.h"
#include "platform/MountTable.h"

#include <QString>

#include <memory>
#include <utility>
#include <vector>

// Gives drive letters to temporary folders for the life of the object, so that engine tests can use
// model paths such as "D:\Data\a.txt" on a temporary tree.
class TempDrives
{
public:
    // letters: pairs of a letter ('D'..'Z', not 'C') and a native folder.
    explicit TempDrives(const std::vector<std::pair<QChar, QString>>& letters)
        : Table(std::make_unique<cMountInfoText>(QByteArray()))
    {
        std::vector<cDriveAssignment> assignments;
        for (const auto& [letter, folder] : letters)
            assignments.push_back({letter, QString(), folder});
        Table.SetAssignments(assignments);
        SetDriveTable(&Table);
    }
    ~TempDrives() { SetDriveTable(nullptr); }
    TempDrives(const TempDrives&) = delete;
    TempDrives& operator=(const TempDrives&) = delete;

    cDriveTable& DriveTable() { return Table; }

private:
    cDriveTable Table;
};
