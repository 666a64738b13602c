#include "engine/run/RunChecks.h"
#include "engine/run/Conflicts.h"
#include "engine/run/RunFreeSpace.h"
#include "engine/run/RunJournal.h"

#include "engine/scan/Decisions.h"
#include "engine/scan/ScanRun.h"
#include "engine/scan/Stamps.h"
#include "model/DisplayNames.h"
#include "model/DriveCheck.h"
#include "model/FileServices.h"
#include "model/Global.h"
#include "model/HelpTopics.h"
#include "model/Messages.h"
#include "model/RunModel.h"
#include "model/Times.h"
#include "platform/NativePath.h"

#include <QLocale>

namespace {
void CheckIdentity()
{
    const cParameters& p = Parameters;
    if (p.SourceEqualsDestination && p.ShortenPaths > 0 &&
        (p.CommonDirectory + QLatin1Char('\\')).compare(p.ActualDestDirectory, Qt::CaseInsensitive) == 0)
        StopRun(QStringLiteral("IDENTICAL"));
}

// A run that found nothing to do because it held folders back did not find the sides in step: it says
// why, also where no window can be seen (the text then goes to the standard error), unless the
// profile switched problem messages off.
void ReportHeldRun()
{
    const cParameters& p = Parameters;
    const int count = RunCounters.FoldersHeld;
    const QString folder = ScanFirstHeldFolder();
    LogRun(QStringLiteral("FOLDERSHELD"), {folder, std::int32_t(count)});
    if (!Ui().Unseen() && !p.Problem3Message)
        return;
    PlayEventSound(RunMessageOptions(), p.Problem3Sound, p.Problem3Beep, p.Problem3File);
    cMessageBox box;
    box.Id = QStringLiteral("FOLDERSHELD");
    box.Text = QStringLiteral(
                   "Nothing was deleted or copied for\r\r  %1\r\rbecause it holds no file, or no volume is "
                   "mounted there, while the other side or the snapshot has files for it, as when "
                   "a volume is not mounted (%2 folder%3 in all; the log names them).")
                   .arg(folder)
                   .arg(count)
                   .arg(count == 1 ? QString() : QStringLiteral("s"));
    box.Type = mtError;
    box.Buttons = mbOKHelp;
    box.HelpTopic = htVolumes;
    box.Preset = mrOk;
    ShowRunBox(box, p.ProfileName);
}

// Files the scan left alone because a link stands in their place on the other side: the log names each,
// and where a schedule reads only the standard error, it is told there.
void TellFilesNotRegular(int count)
{
    const cLogArgs args{std::int32_t(count), ScanFirstNotRegular()};
    LogRun(QStringLiteral("FILESNOTREGULAR"), args);
    TellReason(QStringLiteral("FILESNOTREGULAR"), args);
}

// One side of the storage check: asks when the side lacks room; Yes reads the free space again.
void CheckSpace(qint64 final, qint64& free, const QString& driveLetter, bool destSide)
{
    const QString drive = SpaceDriveText(driveLetter, destSide);
    // Any negative figure means the drive's free space could not be read (an unreachable drive gives
    // -2): it is neither a shortage nor enough. When the run adds to that side, the log says so.
    if (free < 0) {
        if (final - free < 0)
            LogRun(QStringLiteral("SPACEUNKNOWN"), {drive});
        return;
    }
    if (final >= 0)
        return;
    const double lacking = double(-final) / 1024.0 / 1024.0;
    const QString text = QLocale().toString(lacking, 'f', 3);
    LogRun(QStringLiteral("NOTENOUGHSPACE"), {drive, text});
    if (AskRun(QStringLiteral("NOTENOUGHSPACE"), {drive, text}) == mrYes) {
        cErrorCode code = 0;
        free = RunFreeSpace(destSide, code);
    } else {
        Canceled = true;
    }
}
} // namespace

void RunChecks(cRunState& state)
{
    cParameters& p = Parameters;
    SetPhase(QStringLiteral("Running checks"));
    Ui().SetInfo3Visible(false);
    Ui().ProcessMessages();

    if (!Canceled)
        CheckDrivesAlive(RunMessageOptions(), p.SrcDrive0, p.DestDrive0,
                         [](const QString& drive, cErrorCode code) {
                             LogRun(QStringLiteral("DRIVEDEAD"), {drive}, code);
                         });
    if (!Canceled)
        CheckIdentity();
    // Where nobody sees the run, folders held beside other work are told on the standard error too.
    if (!Canceled && !Candidates->IsEmpty() && RunCounters.FoldersHeld > 0 && Ui().Unseen())
        ReportHeldRun();
    if (!Canceled && Candidates->IsEmpty()) {
        // After errors (a folder that could not be listed) nobody knows whether files differ: the log and
        // the messages say so through those errors, never that no differences were found.
        if (RunCounters.FoldersHeld > 0)
            ReportHeldRun();
        else if (RunCounters.Errors == 0) {
            LogRun(QStringLiteral("NOFILESFOUND"));
            AskRun(QStringLiteral("NOFILESFOUND"));
        }
        state.NoFiles = true;
    }
    if (const int count = ScanFilesNotRegular(); count > 0)
        TellFilesNotRegular(count);
    const bool go = !state.NoFiles;
    if (!Canceled && go)
        CheckPathLengths();
    if (!Canceled && go)
        ClearConflictsOfHeldCopies();
    if (!Canceled)
        MarkRememberedConflicts();
    if (!Canceled && go && p.DoubleModificationsWarn)
        CheckConflicts(true);
    if (!Canceled && go && p.SizeDifferencesWarn)
        CheckConflicts(false);
    if (!Canceled && go)
        ApplyDefaultActions();
    if (!Canceled && go)
        SkipLongPaths();
    if (!Canceled && go)
        CheckShareOfDeletions();
    if (!Canceled && go)
        CheckStorageSpace();

    SetPhase(QString());
    Ui().ProcessMessages();
    GroupFolders();
}

void CheckPathLengths()
{
    const cParameters& p = Parameters;
    QStringList lines;
    for (int i = 0; i < Candidates->Count(); ++i) {
        cCandidate& c = *Candidates->Items(i);
        for (const QString& path : {SourcePath(c), DestinationPath(c)}) {
            if (path.size() > MaxPathLength) {
                c.Flags |= cfPathTooLong;
                lines << QStringLiteral("[%1] %2")
                             .arg(path.size(), 3, 10, QLatin1Char('0'))
                             .arg(DisplayName(path));
            }
        }
        if (i % 1000 == 500)
            Ui().ProcessMessages();
    }
    if (lines.isEmpty())
        return;
    const int count = int(lines.size());
    LogRun(QStringLiteral("PathTooLong"), {count});
    RunCounters.Errors += count;
    PlayEventSound(RunMessageOptions(), p.Problem4Sound, p.Problem4Beep, p.Problem4File);
    if (!p.Problem4Message)
        return;
    Ui().SetTrayCancelEnabled(false);
    cCheckDialogData data;
    data.Kind = cCheckDialog::PathTooLong;
    data.Info = QStringLiteral(
                    "For these files the path plus file name in source and/or destination is longer than %1 "
                    "characters. In the brackets you see the exact length.")
                    .arg(MaxPathLength);
    data.Files = lines;
    data.ShowPreview = p.ThisShowPreview;
    data.Filter = p.ThisPathTooLongFilter;
    if (Ui().ShowCheckDialog(data)) {
        Parameters.ThisShowPreview = data.ShowPreview;
        Parameters.ThisPathTooLongFilter = data.Filter;
    } else {
        Canceled = true;
    }
    Ui().SetTrayCancelEnabled(true);
    Ui().ProcessMessages();
}

QString ConflictLine(const cCandidate& c)
{
    const cParameters& p = Parameters;
    QString dir = p.SrcDirectories.Strings(c.Index);
    if (!p.CommonDirectory.isEmpty()) {
        QString prefix = p.CommonDirectory;
        if (!prefix.startsWith(QLatin1Char('\\')))
            prefix.prepend(QLatin1Char('\\'));
        if (!prefix.endsWith(QLatin1Char('\\')))
            prefix += QLatin1Char('\\');
        if (dir.toLower().startsWith(prefix.toLower()))
            dir = dir.mid(prefix.size());
    }
    return DisplayName(dir + c.Filen + c.Ext);
}

void CheckConflicts(bool doubleModifications)
{
    cParameters& p = Parameters;
    const std::uint16_t mark = doubleModifications ? cfDoubleModification : cfSizeDifference;
    QStringList lines;
    bool deletions = false;
    for (int i = 0; i < Candidates->Count(); ++i) {
        const cCandidate& c = *Candidates->Items(i);
        if (!(c.Flags & mark))
            continue;
        QString line = ConflictLine(c);
        // An edit against a deletion is a conflict too; the user must hear which side lost its copy.
        if (doubleModifications && !c.DestFileInfo.Exists()) {
            line += QStringLiteral(" (modified in the source, deleted in the destination)");
            deletions = true;
        } else if (doubleModifications && !c.SrcFileInfo.Exists()) {
            line += QStringLiteral(" (deleted in the source, modified in the destination)");
            deletions = true;
        }
        lines << line;
    }
    if (lines.isEmpty())
        return;
    const cMessageOptions options = RunMessageOptions();
    cCheckDialogData data;
    data.Files = lines;
    data.ShowPreview = p.ThisShowPreview;
    if (doubleModifications) {
        PlayEventSound(options, p.Event3Sound, p.Event3Beep, p.Event3File);
        data.Kind = cCheckDialog::DoubleModifications;
        data.Info = (deletions ? QStringLiteral("Since the last successful run %1 the following files have been "
                                                "modified both in the source and in the destination, or "
                                                "modified on one side and deleted on the other:")
                               : QStringLiteral("Since the last successful run %1 the following files have been "
                                                "modified both in the source and in the destination:"))
                        .arg(LastRunText(p.LastRun, true));
        data.Filter = p.ThisDoubleModificationsFilter;
        data.DefaultAction = p.ThisDoubleModificationsDefault;
    } else {
        PlayEventSound(options, p.Event4Sound, p.Event4Beep, p.Event4File);
        data.Kind = cCheckDialog::SizeDifferences;
        data.Info =
            QStringLiteral("The following files differ in size by more than a factor of %1, or they have "
                           "different sizes in spite of identical date-time stamps:")
                .arg(p.SizeDifferencesFactor);
        data.Filter = p.ThisSizeDifferencesFilter;
        data.DefaultAction = p.ThisSizeDifferencesDefault;
    }
    Ui().SetTrayCancelEnabled(false);
    const bool info3 = Ui().Info3Visible();
    Ui().SetInfo3Visible(false);
    if (Ui().ShowCheckDialog(data)) {
        p.ThisShowPreview = data.ShowPreview;
        if (doubleModifications) {
            p.ThisDoubleModificationsFilter = data.Filter;
            p.ThisDoubleModificationsDefault = data.DefaultAction;
        } else {
            p.ThisSizeDifferencesFilter = data.Filter;
            p.ThisSizeDifferencesDefault = data.DefaultAction;
        }
    } else {
        Canceled = true;
    }
    Ui().SetInfo3Visible(info3);
    Ui().SetTrayCancelEnabled(true);
    Ui().ProcessMessages();
}

std::uint16_t DefaultActionFor(const cCandidate& c, int defaultAction)
{
    const cParameters& p = Parameters;
    std::uint16_t action = 0;
    switch (defaultAction) {
    case 0: {
        // The newer version is the one saved since the last run, where one side alone was; only when
        // that is not known do the times tell (a time can be old or in the future).
        const std::uint16_t changed = c.Flags & (cfSrcChanged | cfDestChanged);
        if (changed == cfSrcChanged || changed == cfDestChanged) {
            action = changed == cfSrcChanged ? cfForward : cfBackward;
            break;
        }
        const cStampTolerance tolerance{p.TimeDifference, p.IgnoreDST};
        action = CompareStamps(c.SrcFileInfo.LastWriteTime, c.DestFileInfo.LastWriteTime, tolerance) < 0
                     ? cfBackward
                     : cfForward;
        break;
    }
    case 1:
        action = cfForward;
        break;
    case 2:
        action = cfSkip;
        break;
    case 3:
        action = cfBackward;
        break;
    default:
        return 0;
    }
    // A default never changes a side the run may not change, nor copies from a side that is not there.
    if (action == cfForward && (!p.ThisTouchDest || !c.SrcFileInfo.Exists()))
        return 0;
    if (action == cfBackward && (!p.ThisTouchSrc || !c.DestFileInfo.Exists()))
        return 0;
    return action;
}

namespace {
void ApplyDefault(std::uint16_t mark, int defaultAction)
{
    if (defaultAction == 4)
        return;
    for (int i = 0; i < Candidates->Count(); ++i) {
        cCandidate& c = *Candidates->Items(i);
        if (!(c.Flags & mark))
            continue;
        const std::uint16_t action = DefaultActionFor(c, defaultAction);
        if (action == 0)
            continue;
        SetCategoryAndContent(c, action, {Parameters.TimeDifference, Parameters.IgnoreDST});
    }
}
} // namespace

void ApplyDefaultActions()
{
    ApplyDefault(cfSizeDifference, Parameters.ThisSizeDifferencesDefault);
    ApplyDefault(cfDoubleModification, Parameters.ThisDoubleModificationsDefault);
}

void SkipLongPaths()
{
    for (int i = 0; i < Candidates->Count(); ++i) {
        cCandidate& c = *Candidates->Items(i);
        if (c.Flags & cfPathTooLong)
            c.SetCategory(cfSkip);
    }
}

void CheckShareOfDeletions()
{
    const cParameters& p = Parameters;
    const int count = Candidates->Count();
    if (!p.Percentage || count == 0 || count < p.PercentageCount)
        return;
    int deletions = 0;
    for (int i = 0; i < count; ++i)
        if (Candidates->Items(i)->Flags & cfDelete)
            ++deletions;
    const int share = int(qint64(deletions) * 100 / count);
    if (share < p.PercentageThreshold)
        return;
    LogRun(QStringLiteral("PERCENTAGE"), {share, count});
    if (AskRun(QStringLiteral("PERCENTAGE"), {share, count}) != mrYes)
        Canceled = true;
}

void CheckStorageSpace()
{
    cParameters& p = Parameters;
    p.Calculate();
    CheckSpace(p.SrcFinal, p.SrcFree, p.SrcDrive0, false);
    if (!Canceled && !(p.SourceEqualsDestination && p.SpaceShared))
        CheckSpace(p.DestFinal, p.DestFree, p.DestDrive0, true);
}

void GroupFolders()
{
    if (Candidates && Folders)
        BuildFolders();
}
