/*
 * Each function reads the open file's Parameters (or a plain value) and returns a small value
 * struct or string for the window to apply. Profiles and batches are the only file types that turn
 * anything on; the Info and Top 12 texts also read each file's time on disk and its stored last
 * successful run. Age colours compare calendar days, not elapsed hours.
 */
#include "app/MainTexts.h"

#include "app/Startup.h"
#include "model/DisplayNames.h"
#include "model/FileServices.h"
#include "model/Global.h"
#include "model/Times.h"

#include <cmath>

cMenuState MenuStateOf(cFileType type)
{
    cMenuState s;
    const bool profile = type == ftProfile;
    const bool batch = type == ftBatch;
    s.FileItems = profile || batch;
    s.ProfileItems = profile;
    s.BatchItems = batch;
    s.CommonItems = profile || batch;
    s.GoEnabled = profile || batch;
    s.CommonSwitchesWhite = profile || batch;
    s.ProfileSwitchesWhite = profile;
    // Only profiles and batches set a filter; for any other type every flag stays false and the
    // filter empty.
    if (profile)
        s.SaveFilter = ProfileSaveFilter;
    else if (batch)
        s.SaveFilter = BatchSaveFilter;
    return s;
}

QString CaptionOf(const cParameters& p)
{
    return DisplayName(NameWithoutFolder(p.FileName)) + QStringLiteral(" - ") + ProgramTitle;
}

QString TrayHintOf(const QString& caption, bool mute)
{
    return mute ? caption + QStringLiteral(" MUTE") : caption;
}

cFileMenuState FileMenuStateOf(const cParameters& p)
{
    cFileMenuState s;
    s.SaveEnabled = !p.IsNew && p.IsDirty;
    s.ShortcutEnabled = !p.IsNew;
    s.ViewLogEnabled = !p.Log.lFileName.isEmpty();
    return s;
}

cInfoTexts InfoTextsOf(const cParameters& p)
{
    if (p.IsNew)
        return {QStringLiteral("-"), QStringLiteral("-"), QStringLiteral("-"), QStringLiteral("-")};
    cInfoTexts t;
    t.FileName = DisplayName(NameWithoutFolder(p.FileName));
    t.StorageLocation = DisplayName(FolderOf(p.FileName));
    FileTime modified;
    GetFileLocalTime(p.FileName, modified);
    // A file that is gone has no time to show.
    t.LastModification =
        modified.IsZero() ? QStringLiteral("-") : FormatOnDateAt(FileTimeToDateTimeEx(modified, false));
    FileTime lastRun;
    ReadLastSuccessfulRun(p.FileName, lastRun);
    t.LastRun = LastRunText(lastRun, false);
    return t;
}

int AgeInDays(FileTime localRunTime, double todayDateValue)
{
    // Both sides drop the time-of-day fraction, so ages count calendar days: a run at 23:00
    // yesterday is 1 day old at 08:00 today, and one at 01:00 today is 0.
    const double runDay = std::trunc(FileTimeToDateValue(localRunTime));
    return int(std::trunc(todayDateValue) - runDay);
}

cAgeColour AgeColourOf(int ageDays)
{
    // 0 to 2 days is green, 3 to 20 yellow, 21 or more red; a negative age (a run dated after
    // today) is green as well.
    if (ageDays < 3)
        return cAgeColour::Green;
    if (ageDays < 21)
        return cAgeColour::Yellow;
    return cAgeColour::Red;
}

cTopRow TopRowOf(const cParameters& p, int row, double todayDateValue)
{
    // Rows count from 1, the lists from 0: row 1 reads index 0.
    const std::size_t i = std::size_t(row - 1);
    // An empty entry gives the default row: empty texts and black.
    if (p.TopFile.at(i).isEmpty())
        return {};
    cTopRow r;
    r.Description = p.TopDescription.at(i);
    FileTime lastRun;
    ReadLastSuccessfulRun(p.TopFile.at(i), lastRun);
    r.LastRun = LastRunText(lastRun, false);
    // A file that never ran successfully has a zero time and is red, whatever the day.
    r.Colour = lastRun.IsZero() ? cAgeColour::Red : AgeColourOf(AgeInDays(lastRun, todayDateValue));
    return r;
}

QString ShutdownCaptionOf(int setting)
{
    switch (setting) {
    case 1:
        return QStringLiteral("Exit Windows after run and shut down");
    case 2:
        return QStringLiteral("Exit Windows after run and log off");
    case 3:
        return QStringLiteral("Exit Windows after run and restart");
    // Setting 0 and any value outside 1 to 3 give the plain label.
    default:
        return QStringLiteral("Exit Windows after run");
    }
}

cAutomationSwitches AutomationSwitchesOf(const cParameters& p)
{
    cAutomationSwitches s;
    int shutdown = 0;
    // Batches have no application, availability or change switches, so those stay off; any other
    // file type leaves every switch off and the shutdown setting 0.
    if (p.FileType == ftProfile) {
        s.Run = p.AutoRun;
        s.App = p.AutoApp;
        s.Sense = p.AutoSense1;
        s.Monitor = p.AutoMonitor;
        s.Hook = p.AutoHook;
        s.Exit = p.AutoExit;
        shutdown = p.AutoShutdown;
    } else if (p.FileType == ftBatch) {
        s.Run = p.Batch.bAutoRun;
        s.Hook = p.Batch.bAutoHook;
        s.Exit = p.Batch.bAutoExit;
        shutdown = p.Batch.bAutoShutdown;
    }
    // Any non-zero setting shows the switch on; the caption then names which of the three it is.
    s.Shutdown = shutdown != 0;
    s.ShutdownCaption = ShutdownCaptionOf(shutdown);
    return s;
}
