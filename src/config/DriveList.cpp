/*
 * Keeps the rows of a drive list in this order: local drives, network shares, drives added by
 * hand, drives only shown, then a final browse row. nLocal, nRemote and nBrowse mark where these
 * groups start. Drives, Labels and Systems are parallel lists that InsertRow and DeleteRow change
 * together, and each drive's type rides as the object of Drives. BuildList rebuilds every row,
 * while InsertManualDrive, RemoveManualDrives and ShowUnlistedDrive adjust rows and boundaries in
 * place. The hand-added drives are read from and written to a section of a settings file.
 */
#include "config/DriveList.h"

#include "model/Global.h"
#include "model/Ini.h"
#include "platform/Clock.h"
#include "platform/DriveTable.h"
#include "platform/NativePath.h"
#include "platform/NetworkBrowse.h"

#include <memory>

namespace {
struct cText
{
    int Offset;
    const char* English;
    const char* German;
};

// Each text is found by its offset; DriveListText gives an empty string for any offset not in this
// table.
const cText Texts[] = {
    {101, "Right-click for commands", "Rechtsklicken f\u00fcr Befehle"},
    {111, "Network", "Netzwerk"},
    {112, "Added by hand", "Von Hand hinzugef\u00fcgt"},
    {121, "Refresh list", "Liste auffrischen"},
    {122, "Browse network...", "Netzwerk durchsuchen..."},
    {123, "Remove added by hand", "Von Hand hinzugef\u00fcgte entfernen"},
};

// The settings file of the list: the program's own object when it is the program settings file.
class cListIni
{
public:
    explicit cListIni(const QString& fileName)
    {
        // An empty file name leaves File null, which the callers take as no settings to read or
        // write.
        if (fileName.isEmpty())
            return;
        // The program's own settings object is shared when the name matches it, ignoring case, and
        // it is open. Otherwise a private cIniFile is opened and lives as long as this cListIni.
        if (fileName.compare(::IniFileName, Qt::CaseInsensitive) == 0 && IniFile.IsOpen()) {
            File = &IniFile;
            return;
        }
        Own = std::make_unique<cIniFile>(ToNativePath(fileName));
        File = Own.get();
    }
    cIniFile* File = nullptr;

private:
    std::unique_ptr<cIniFile> Own;
};
} // namespace

QString DriveListText(TListLanguage language, int offset)
{
    for (const cText& t : Texts)
        if (t.Offset == offset)
            return QString::fromUtf8(language == llEnglish ? t.English : t.German);
    return QString();
}

int cDriveRows::RowOf(const QString& drive) const
{
    if (drive.isEmpty())
        return -1;
    for (int i = 0; i < Drives.Count(); ++i)
        if (i != nBrowse && Drives[i].compare(drive, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

int cDriveRows::HeaderOf(int row) const
{
    // A drive only shown belongs to no group: it was neither found nor added by hand.
    if (row == nBrowse || IsShownRow(row))
        return 0;
    // Only the first row of a group gets a header: row nRemote gets "Added by hand" (112) and row
    // nLocal gets "Network" (111). Without shares both are the same row, and the hand-added header
    // wins.
    if (row == nRemote)
        return 112;
    if (row == nLocal)
        return 111;
    return 0;
}

void cDriveRows::ReadManualDrives()
{
    ManualDrives.Clear();
    cListIni ini(IniFileName);
    if (!ini.File)
        return;
    // The stored count is capped at ByHandCount. Entries that are not acceptable drives, or are
    // already in the list, are skipped, and the rest are kept upper-cased.
    const int count =
        std::min(ini.File->ReadInteger(IniSection, IniPrefix + QStringLiteral("Count"), 0), ByHandCount);
    for (int n = 1; n <= count; ++n) {
        const QString drive = ini.File->ReadString(IniSection, IniPrefix + QString::number(n), QString());
        if (IsAcceptableDrive(drive) && ManualDrives.IndexOf(drive) < 0)
            ManualDrives.Add(drive.toUpper());
    }
}

void cDriveRows::WriteManualDrives()
{
    cListIni ini(IniFileName);
    // Nothing is written without a section name, since the keys would have no section to go in.
    if (!ini.File || IniSection.isEmpty())
        return;
    ini.File->BeginUpdate();
    ini.File->WriteInteger(IniSection, IniPrefix + QStringLiteral("Count"), ManualDrives.Count());
    for (int n = 1; n <= ManualDrives.Count(); ++n)
        ini.File->WriteString(IniSection, IniPrefix + QString::number(n), ManualDrives[n - 1]);
    ini.File->EndUpdate();
}

bool cDriveRows::NeedsBuild(const QDateTime& now) const
{
    if (RefreshMode == rmAlways || NoList)
        return true;
    // With rmMinutes and RefreshTime 5, a rebuild is due once 300 seconds have passed since
    // LastRefreshTime.
    return RefreshMode == rmMinutes && LastRefreshTime.secsTo(now) >= qint64(RefreshTime) * 60;
}

QStringList cDriveRows::NetworkShares() const
{
    return EnumerateNetworkShares(DrillDepth, NetworkBrowser());
}

cDriveRows::cDriveInfo cDriveRows::InfoOf(const QString& drive) const
{
    cDriveInfo info;
    // A path starting with "\\" is taken as remote without asking the drive table.
    if (drive.startsWith(QStringLiteral("\\\\"))) {
        info.Type = dtRemote;
        return info;
    }
    const int type = static_cast<int>(DriveTable().DriveType(drive));
    // A type outside dtRemovable..dtRamDisk is shown as removable.
    info.Type = type >= dtRemovable && type <= dtRamDisk ? type : dtRemovable;
    if (ShowVolumeInformation) {
        const QString system = DriveTable().FileSystemName(drive);
        // Label and system are filled only when a file system name can be read; the label goes in
        // brackets, as in "[DATA]".
        if (!system.isEmpty()) {
            info.Label = QStringLiteral("[") + DriveTable().VolumeLabel(drive) + u']';
            info.System = system;
        }
    }
    return info;
}

void cDriveRows::InsertRow(int row, const QString& drive, const cDriveInfo& info)
{
    Drives.Insert(row, drive, info.Type);
    Labels.Insert(row, info.Label);
    Systems.Insert(row, info.System);
}

void cDriveRows::DeleteRow(int row)
{
    Drives.Delete(row);
    Labels.Delete(row);
    Systems.Delete(row);
}

void cDriveRows::BuildList()
{
    Drives.Clear();
    Labels.Clear();
    Systems.Clear();
    TMyStringList names;
    const std::uint32_t mask = DriveTable().LogicalDrives();
    // Bit i of the mask stands for letter 'A' + i: a mask of 5 gives "A:" and "C:".
    for (int i = 0; i < 26; ++i)
        if (mask & (1u << i))
            names.Add(QString(QChar(u'A' + i)) + u':');
    nLocal = names.Count();
    if (DrillDepth > 0)
        names.AddStrings(NetworkShares());
    nRemote = names.Count();
    names.AddStrings(ManualDrives);
    // A drive only shown that has come (plugged in, mounted) is a row of its own now.
    for (int i = ShownDrives.Count() - 1; i >= 0; --i)
        if (names.IndexOf(ShownDrives[i]) >= 0)
            ShownDrives.Delete(i);
    names.AddStrings(ShownDrives);
    // nBrowse is the row after every drive; the browse row goes there with type 0 and no label or
    // system.
    nBrowse = names.Count();
    for (int i = 0; i < names.Count(); ++i)
        InsertRow(i, names[i], InfoOf(names[i]));
    InsertRow(nBrowse, BrowseRowDrive, cDriveInfo{0, QString(), QString()});
    NoList = false;
    LastRefreshTime = Clock().NowLocal();
}

bool cDriveRows::IsAcceptableDrive(const QString& drive)
{
    // Exactly two characters, an ASCII letter and a colon: "c:" passes, "1:" does not.
    if (drive.size() == 2)
        return drive[0].toUpper() >= u'A' && drive[0].toUpper() <= u'Z' && drive[0].unicode() < 128 &&
               drive[1] == u':';
    // A share needs a name after the server's backslash: "\\server\" is a bare server.
    const qsizetype slash = drive.indexOf(u'\\', 4);
    return drive.startsWith(QStringLiteral("\\\\")) && slash > 0 && slash + 1 < drive.size() &&
           drive[slash + 1] != u'\\';
}

int cDriveRows::InsertManualDrive(const QString& drive)
{
    if (!IsAcceptableDrive(drive))
        return -1;
    const QString name = drive.toUpper();
    cDriveInfo info;
    // A drive that already has a row keeps its type, label and system, so the drive table is not
    // asked again.
    if (const int row = RowOf(name); row >= 0) {
        info.Type = int(Drives.Objects(row));
        info.Label = Labels[row];
        info.System = Systems[row];
    } else {
        info = InfoOf(name);
    }
    // A drive already added by hand is first removed from its old row, so it moves to the top
    // instead of appearing twice.
    if (const int old = ManualDrives.IndexOf(name); old >= 0) {
        ManualDrives.Delete(old);
        if (nRemote + old < Drives.Count())
            DeleteRow(nRemote + old);
    }
    // A drive only shown that is now added by hand moves among those.
    if (const int shown = ShownDrives.IndexOf(name); shown >= 0) {
        DeleteRow(FirstShownRow() + shown);
        ShownDrives.Delete(shown);
    }
    // The newest hand-added drive goes first, at row nRemote. With ByHandCount 3, adding a fourth
    // drive drops the one added earliest; a negative ByHandCount keeps none.
    ManualDrives.Insert(0, name);
    InsertRow(nRemote, name, info);
    while (ManualDrives.Count() > std::max(ByHandCount, 0)) {
        const int last = ManualDrives.Count() - 1;
        ManualDrives.Delete(last);
        DeleteRow(nRemote + last);
    }
    // The rows after the hand-added ones have shifted, so nBrowse is recomputed from them.
    nBrowse = FirstShownRow() + ShownDrives.Count();
    // Returns the new row, or -1 when ByHandCount allows no hand-added drives and the new one was
    // dropped again.
    return ManualDrives.IsEmpty() ? -1 : nRemote;
}

void cDriveRows::RemoveManualDrives()
{
    // Deletes from the last hand-added row down to nRemote, so rows not yet deleted keep their
    // indexes.
    for (int row = FirstShownRow() - 1; row >= nRemote; --row)
        DeleteRow(row);
    ManualDrives.Clear();
    nBrowse = nRemote + ShownDrives.Count();
}

int cDriveRows::ShowUnlistedDrive(const QString& drive)
{
    if (!IsAcceptableDrive(drive))
        return -1;
    // A drive already in any row is not shown twice; its existing row is returned.
    if (const int row = RowOf(drive); row >= 0)
        return row;
    const QString name = drive.toUpper();
    // A drive only shown goes just before the browse row, which moves down by one.
    const int row = nBrowse;
    InsertRow(row, name, InfoOf(name));
    ShownDrives.Add(name);
    ++nBrowse;
    return row;
}
