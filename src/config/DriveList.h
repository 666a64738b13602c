#pragma once

#include "model/MyStringList.h"

#include <QDateTime>
#include <QString>

// The rows behind the drive pickers TDriveCombo and TDriveList: the local drives, the network shares
// found by browsing the network, the drives added by hand (kept in the program settings file) and a
// last row "Browse network...". The controls add the popup menu, the drawing and the selection.

enum TListLanguage
{
    llGerman,
    llEnglish,
};

enum TRefreshMode
{
    rmNever,
    rmAlways,
    rmMinutes,
};

// The texts of the pickers by offset (101 hint, 111 "Network", 112 "Added by hand", 121 "Refresh
// list", 122 "Browse network...", 123 "Remove added by hand"); empty for an unknown offset.
QString DriveListText(TListLanguage language, int offset);

// The Windows drive type numbers the rows keep.
constexpr int dtRemovable = 2;
constexpr int dtFixed = 3;
constexpr int dtRemote = 4;
constexpr int dtCdRom = 5;
constexpr int dtRamDisk = 6;

// The row that opens the network browser.
inline const QString BrowseRowDrive = QStringLiteral("*");

class cDriveRows
{
public:
    cDriveRows() = default;
    virtual ~cDriveRows() = default;
    cDriveRows(const cDriveRows&) = delete;
    cDriveRows& operator=(const cDriveRows&) = delete;

    // --- Properties the dialogs set before Init ---------------------------------------------------
    int DrillDepth = 0;  // levels of network containers to walk; 0 lists no shares
    QString IniFileName; // the settings file of the drives added by hand (program form)
    QString IniSection;  // its section ("Drive Lists")
    QString IniPrefix;   // the key prefix ("Src", "Dest", "Profiles")
    TListLanguage Language = llGerman;
    int ByHandCount = 5; // at most this many drives added by hand
    TRefreshMode RefreshMode = rmNever;
    int RefreshTime = 15; // minutes, for rmMinutes
    bool ShowVolumeInformation = false;
    // Accepted from the window layouts; without effect.
    QString BrowserIniPrefix;
    bool BrowserReadAhead = false;

    // --- Rows ------------------------------------------------------------------------------------
    int ResOfs = 20000;
    TMyStringList Drives;       // per row: "X:" or "\\server\share" (object: the drive type), "*" last
    TMyStringList Labels;       // per row: "[label]" or empty
    TMyStringList Systems;      // per row: file system or empty
    TMyStringList ManualDrives; // the drives added by hand, newest first
    TMyStringList ShownDrives;  // drives shown for a dialog's own text, after those; never saved
    bool NoList = true;
    QDateTime LastRefreshTime;
    int nLocal = 0;  // first network share
    int nRemote = 0; // first drive added by hand (then the drives only shown)
    int nBrowse = 0; // the browse row

    int RowCount() const { return Drives.Count(); }
    // The row of a drive (ignoring case), -1 when it is not listed; never the browse row.
    int RowOf(const QString& drive) const;
    bool IsBrowseRow(int row) const { return row >= 0 && row == nBrowse && row < Drives.Count(); }
    // The group heading drawn on top of a row: 111 "Network", 112 "Added by hand", or 0.
    int HeaderOf(int row) const;
    // Whether a row is drawn high (the first of a group and the browse row).
    bool IsTallRow(int row) const { return row == nBrowse || HeaderOf(row) != 0; }
    // Whether a row shows a drive that is only shown, not added by hand.
    bool IsShownRow(int row) const { return row >= nRemote + ManualDrives.Count() && row < nBrowse; }

    // Reads the drives added by hand (count capped at ByHandCount; names that cannot be added by hand are
    // skipped); any error leaves the list as read so far.
    void ReadManualDrives();
    // Writes them under prefix + "Count" and prefix + 1, 2, ... (errors are ignored).
    void WriteManualDrives();
    // Whether Init must build the list now.
    bool NeedsBuild(const QDateTime& now) const;
    // Builds the rows: local drives, network shares, drives added by hand, the browse row.
    void BuildList();
    // Whether a name can be added by hand: "X:" or "\\server\share..." (another backslash after the fourth
    // character).
    static bool IsAcceptableDrive(const QString& drive);
    // Adds a drive by hand (upper case, newest first, at most ByHandCount), keeping the type, label and
    // file system of a row already listed; returns its row (nRemote), or -1 when the name is refused.
    int InsertManualDrive(const QString& drive);
    // Removes the drives added by hand from the rows (the drives only shown stay).
    void RemoveManualDrives();
    // Shows a drive that is not listed (a profile's medium that is not plugged in, a share that is not
    // mounted) in a row of its own after the drives added by hand, without adding it to them: it is
    // neither saved nor does it push out one of them. Returns its row (that of a listed drive when it is
    // listed), or -1 when the name is refused.
    int ShowUnlistedDrive(const QString& drive);

protected:
    // The network shares for BuildList (the controls show the hourglass meanwhile).
    virtual QStringList NetworkShares() const;

private:
    // Type, label and file system of a drive as the rows keep them.
    struct cDriveInfo
    {
        int Type = dtRemovable;
        QString Label;
        QString System;
    };
    cDriveInfo InfoOf(const QString& drive) const;
    void InsertRow(int row, const QString& drive, const cDriveInfo& info);
    void DeleteRow(int row);
    // The row of the first drive only shown.
    int FirstShownRow() const { return nRemote + ManualDrives.Count(); }
};
