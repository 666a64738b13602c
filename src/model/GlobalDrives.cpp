#include "model/Global.h"

#include "platform/DriveTable.h"

// The drive letters of mounted volumes live in the settings file, so that a medium keeps its letter
// from one session to the next. One letter is two keys: "D" holds the volume's key (empty for a letter
// that stands for a folder) and "D Root" where it was mounted when last seen (or the folder).

namespace {
const QString DriveLettersSection = QStringLiteral("Drive Letters");
const QString RootSuffix = QStringLiteral(" Root");
} // namespace

void ReadDriveLetters()
{
    std::vector<cDriveAssignment> assignments;
    const QStringList keys = IniFile.ReadSection(DriveLettersSection);
    for (const QString& key : keys) {
        if (key.size() != 1 || !key[0].isLetter())
            continue;
        cDriveAssignment a;
        a.Letter = key[0].toUpper();
        a.Uuid = IniFile.ReadString(DriveLettersSection, key, QString());
        a.LastRoot = IniFile.ReadString(DriveLettersSection, key + RootSuffix, QString());
        assignments.push_back(a);
    }
    if (!assignments.empty())
        DriveTable().SetAssignments(assignments);
}

void WriteDriveLetters()
{
    const std::vector<cDriveAssignment> assignments = DriveTable().Assignments();
    IniFile.BeginUpdate();
    QStringList kept;
    for (const cDriveAssignment& a : assignments) {
        const QString letter = QString(a.Letter).toUpper();
        IniFile.WriteString(DriveLettersSection, letter, a.Uuid);
        IniFile.WriteString(DriveLettersSection, letter + RootSuffix, a.LastRoot);
        kept << letter << letter + RootSuffix;
    }
    const QStringList keys = IniFile.ReadSection(DriveLettersSection);
    for (const QString& key : keys)
        if (!kept.contains(key, Qt::CaseInsensitive))
            IniFile.DeleteKey(DriveLettersSection, key);
    IniFile.EndUpdate();
}
