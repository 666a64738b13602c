/*
 * Gets a run ready before its scan by filling the per-run fields of the global Parameters and
 * checking the drives, working through the globals Parameters, Canceled and RunCounters.
 * TakeRunCopies and ExpandRunSettings must come first, because Prepare reads what they fill in:
 * the This* copies, the expanded drives and the *0 lists. Prepare runs its checks in a fixed order
 * and skips every later one once Canceled is set, which StopRun and a refused drive both do.
 * MakeDriveReady loops until a drive answers or the user gives up, and it may ask for a login for
 * a network share.
 */
#include "engine/run/RunPrepare.h"

#include "engine/run/Run.h"
#include "engine/run/RunFreeSpace.h"
#include "engine/paths/ScanPaths.h"
#include "model/CandidateSort.h"
#include "model/FileServices.h"
#include "model/Global.h"
#include "model/Names.h"
#include "model/RunModel.h"
#include "model/Strings.h"
#include "model/Variables.h"
#include "platform/Clock.h"
#include "platform/DriveTable.h"
#include "platform/FileTime.h"
#include "platform/FormatOffer.h"
#include "platform/NetworkLogin.h"

#include <cmath>
#include <system_error>

namespace {
bool IsUncDrive(const QString& drive)
{
    // A path starting with two backslashes, as in "\\server\share", is taken as a network share.
    return drive.startsWith(QLatin1String("\\\\"));
}

// The target is sorted and ignores duplicates, so two entries that expand to the same text become
// one, and the order of the source list is lost.
void ExpandList(const TMyStringList& from, TMyStringList& to)
{
    to.Clear();
    to.SetSorted(true);
    to.SetDuplicates(cDuplicates::dupIgnore);
    for (int i = 0; i < from.Count(); ++i)
        to.Add(ExpandVariables(from.Strings(i)));
}

// Step 12: whether the masks and directories give the run anything to do. A run that may change
// neither side has nothing to do either.
bool NothingToDo()
{
    const cParameters& p = Parameters;
    if (!p.ThisTouchSrc && !p.ThisTouchDest)
        return true;
    // Compare masks always count, enforce masks only when the destination may change, and delete
    // masks only when both sides may. For example, 2 compare, 1 enforce and 3 delete masks with
    // only the destination touchable give 2+1+0=3. The qint64 keeps the sum and the product from
    // overflowing.
    const qint64 masks = qint64(p.CompareFiles0.Count()) +
                         qint64(p.EnforceFiles0.Count()) * (p.ThisTouchDest ? 1 : 0) +
                         qint64(p.DeleteFiles0.Count()) * ((p.ThisTouchSrc && p.ThisTouchDest) ? 1 : 0);
    // The product is zero when there are no masks or no search directories, and either case means
    // nothing to do.
    return masks * p.SearchDirectories0.Count() == 0;
}

// Step 20: a search entry that overlaps the destination on the same drive.
bool Overlaps()
{
    const cParameters& p = Parameters;
    QString dest = p.ActualDestDirectory;
    if (!dest.endsWith(QLatin1Char('\\')))
        dest += QLatin1Char('\\');
    const QString destLower = dest.toLower();
    for (int i = 0; i < p.SearchDirectories0.Count(); ++i) {
        const QString entry = p.SearchDirectories0.Strings(i);
        // An entry without wildcards overlaps only when it names the destination exactly, ignoring
        // case.
        if (!entry.contains(QLatin1Char('*')) && !entry.contains(QLatin1Char('?'))) {
            if (entry.compare(p.ActualDestDirectory, Qt::CaseInsensitive) == 0)
                return true;
            continue;
        }
        // Both texts end with a backslash, so a prefix is always a whole directory.
        const QString dir = (entry.left(entry.lastIndexOf(QLatin1Char('\\'))) + QLatin1Char('\\')).toLower();
        // For example, the entry "\Data\*.txt" gives "\data\", which the destination
        // "\data\backup\" starts with. The check also holds the other way round, for a destination
        // above the entry.
        if (destLower.startsWith(dir) || dir.startsWith(destLower))
            return true;
    }
    return false;
}

// Step 21: the age limit as a file time (the local date at 00:00, taken as it stands).
void SetAgeLimit()
{
    cParameters& p = Parameters;
    // The floor keeps only the day of the local date value. The relative limit is then today minus
    // RelativeAge, moved one day further back when AskMidnight set Midnight to 1.0.
    const double today = std::floor(DateValueFromQDateTime(Clock().NowLocal()));
    // The low two bits choose the mode, and the invert flag is read separately below.
    switch (p.AgeMode & 0x03) {
    case amNoLimit:
        p.ThresholdDate = FileTime();
        break;
    case amRelative:
        p.ThresholdDate = DateValueToFileTime(today - p.Midnight - p.RelativeAge);
        break;
    case amAbsolute:
        p.ThresholdDate = DateValueToFileTime(double(p.AbsoluteAge));
        break;
    case amLastRun:
        p.ThresholdDate = p.LastRun;
        break;
    }
    p.InvertAge = (p.AgeMode & AgeModeInvert) != 0;
}

void CheckLabel()
{
    const cParameters& p = Parameters;
    // An empty CheckLabel means the destination's label is not checked.
    if (p.CheckLabel.isEmpty())
        return;
    // Only a drive that is there has a label to read; an unreadable one is not compared.
    if (DriveTable().Root(p.DestDrive0).isEmpty())
        return;
    const QString found = DriveTable().VolumeLabel(p.DestDrive0);
    const QString expected = ExpandVariables(p.CheckLabel);
    if (found.compare(expected, Qt::CaseInsensitive) != 0)
        StopRun(QStringLiteral("WRONGLABEL"), {found, expected}, {found, expected});
}

void OfferFormat()
{
    const cParameters& p = Parameters;
    // The offer is made only for a drive in letter form such as "E:", so a share is never offered
    // a format.
    if (!p.OfferFormat || p.DestDrive0.size() < 2 || p.DestDrive0[1] != QLatin1Char(':'))
        return;
    // Info3 is shown again afterwards whatever its state was before, unlike in AskLogin.
    Ui().SetInfo3Visible(false);
    FormatOffer().Offer(p.DestDrive0);
    Ui().SetInfo3Visible(true);
}

void AskMidnight()
{
    cParameters& p = Parameters;
    // Asks only for a relative age of 0 in the early hours. For example, with MidnightHours 4 the
    // question comes at 02:30, and a Yes counts yesterday as today. It must run before
    // SetAgeLimit, which reads Midnight.
    if ((p.AgeMode & 0x03) != amRelative || p.RelativeAge != 0 ||
        Clock().NowLocal().time().hour() >= p.MidnightHours)
        return;
    if (AskRun(QStringLiteral("MIDNIGHT")) == mrYes) {
        LogRun(QStringLiteral("MIDNIGHT"));
        p.Midnight = 1.0;
    }
}
} // namespace

void TakeRunCopies()
{
    // The run works on these This* copies, so a login entered or a switch given changes this run
    // only and leaves the profile's own fields as they were.
    cParameters& p = Parameters;
    p.ThisSrcUserName = p.SrcUserName;
    p.ThisSrcPassword = p.SrcPassword;
    p.ThisDestUserName = p.DestUserName;
    p.ThisDestPassword = p.DestPassword;
    p.ThisTouchSrc = p.TouchSrc;
    p.ThisTouchDest = p.TouchDest;
    p.ThisShowPreview = p.ShowPreview;
    p.ThisOneLineFiles = p.Preview.pOneLineFiles;
    p.ThisSortMode = p.SortMode;
    p.ThisReverseOrder = p.ReverseOrder;
    p.ThisDoubleModificationsFilter = p.Preview.pDoubleModificationsFilter;
    p.ThisDoubleModificationsDefault = p.DoubleModificationsDefault;
    p.ThisSizeDifferencesFilter = p.Preview.pSizeDifferencesFilter;
    p.ThisSizeDifferencesDefault = p.SizeDifferencesDefault;
    p.ThisDifferentPropertiesFilter = p.Preview.pDifferentPropertiesFilter;
    p.ThisPathTooLongFilter = p.Preview.pPathTooLongFilter;
    p.ThisForwardFilter = p.Preview.pForwardFilter;
    p.ThisSkipFilter = p.Preview.pSkipFilter;
    p.ThisDeleteFilter = p.Preview.pDeleteFilter;
    p.ThisBackwardFilter = p.Preview.pBackwardFilter;

    struct cSwitch
    {
        const char* Text;
        bool Src;
        bool Dest;
    };
    // The switches are tried in this array order and the loop stops at the first match, so "/sync"
    // wins over "/backup", which wins over "/restore".
    static const cSwitch Switches[] = {
        {"/sync", true, true}, {"/backup", false, true}, {"/restore", true, false}};
    for (const cSwitch& s : Switches) {
        const QString text = QString::fromLatin1(s.Text);
        if (HasSwitch(text)) {
            p.ThisTouchSrc = s.Src;
            p.ThisTouchDest = s.Dest;
            LogRun(QStringLiteral("OVERRIDETOUCH"), {text});
            break;
        }
    }
}

void ExpandRunSettings()
{
    cParameters& p = Parameters;
    ExpandList(p.SearchDirectories, p.SearchDirectories0);
    ExpandList(p.ExcludeDirectories, p.ExcludeDirectories0);
    ExpandList(p.CompareFiles, p.CompareFiles0);
    ExpandList(p.EnforceFiles, p.EnforceFiles0);
    ExpandList(p.DeleteFiles, p.DeleteFiles0);
    ExpandList(p.ExcludeFiles, p.ExcludeFiles0);
    p.SrcDrive0 = ExpandVariables(p.SrcDrive);
    p.DestDrive0 = ExpandVariables(p.DestDrive);
    p.DestDirectory0 = ExpandVariables(p.DestDirectory);
}

void Prepare(cRunState&)
{
    cParameters& p = Parameters;
    // An empty destination drive means that the medium with the expected label was not found.
    if (p.DestDrive0.isEmpty()) {
        const QString label = ExpandVariables(p.CheckLabel);
        StopRun(QStringLiteral("LABELNOTFOUND"), {label}, {label});
    }
    p.SourceEqualsDestination = SameDrive(p.SrcDrive0, p.DestDrive0);
    // Once the first drive fails, Canceled keeps the second from being checked or reported.
    for (const QString* drive : {&p.SrcDrive0, &p.DestDrive0})
        if (!Canceled && !IsValidDriveName(*drive))
            StopRun(QStringLiteral("BADDRIVE"), {*drive}, {*drive});
    if (!Canceled && !IsValidDirectoryName(p.DestDirectory0))
        StopRun(QStringLiteral("BADDIRECTORY"), {p.DestDirectory0}, {p.DestDirectory0});
    if (!Canceled && NothingToDo())
        StopRun(QStringLiteral("NOTHINGTODO"));
    if (!Canceled)
        MakeDriveReady(p.SrcDrive0, p.ThisSrcUserName, p.ThisSrcPassword, p.SrcFree);
    // The label is read after the source drive is ready but before the destination drive is made
    // ready. CheckLabel itself skips a destination whose root cannot be read.
    if (!Canceled)
        CheckLabel();
    if (!Canceled)
        OfferFormat();
    if (!Canceled)
        MakeDriveReady(p.DestDrive0, p.ThisDestUserName, p.ThisDestPassword, p.DestFree);
    if (!Canceled)
        AskMidnight();
    if (!Canceled)
        p.MakeDestination();
    // The drives' roots said whether they are ready; the folders say how much room the run has.
    if (!Canceled)
        ReadRunFreeSpace();
    // On the same drive, with the destination at the root and no shortening of paths, each file
    // would be its own copy.
    if (!Canceled && p.SourceEqualsDestination && p.ActualDestDirectory == QLatin1String("\\") &&
        p.ShortenPaths == 0)
        StopRun(QStringLiteral("IDENTICAL"));
    if (!Canceled && p.SourceEqualsDestination && Overlaps())
        StopRun(QStringLiteral("OVERLAP"));
    if (!Canceled)
        SetAgeLimit();
    // Without SizeMode the size limits keep the values they had.
    if (!Canceled && p.SizeMode) {
        p.MinSize = ApplySizeUnit(p.Size1Value, p.Size1Unit);
        p.MaxSize = ApplySizeUnit(p.Size2Value, p.Size2Unit);
    }
}

void MakeDriveReady(const QString& drive, QString& userName, QString& password, qint64& free)
{
    // A login is offered once in a row. After a not-ready answer it may be offered again, so each
    // login attempt is followed by a Yes to retry. For example, a bad password leads to a login, a
    // second bad password to DRIVENOTREADY, and a Yes there to another login.
    bool loginAllowed = true;
    for (;;) {
        cErrorCode code = 0;
        free = GetFreeSpace(drive, code);
        // A share that is not mounted is mounted with the known login, as the system would connect
        // it; a refused login then shows as the code the login step below expects.
        if (free == -2 && IsUncDrive(drive) && (code == ec::BadNetPath || code == ec::BadNetName)) {
            const cErrorCode mount =
                ConnectNetworkPath(drive, ExpandVariables(userName), ExpandVariables(password));
            // A failed mount replaces the code, so a refused login reaches the login branch below.
            if (mount == 0)
                free = GetFreeSpace(drive, code);
            else
                code = mount;
        }
        // A value of -2 is the only one this loop treats as not ready, and any other value ends
        // it.
        if (free != -2)
            return;
        if (loginAllowed && (code == ec::InvalidPassword || code == ec::LogonFailure)) {
            loginAllowed = false;
            // A successful login costs no error and simply tries the drive again. A refusal
            // cancels the run.
            if (!AskLogin(drive, userName, password)) {
                LogRun(QStringLiteral("PASSWORD"), {drive});
                Canceled = true;
                ++RunCounters.Errors;
            }
        } else {
            loginAllowed = true;
            LogRun(QStringLiteral("DRIVENOTREADY"), {drive}, code);
            if (AskRun(QStringLiteral("DRIVENOTREADY"), {drive}, code) != mrYes)
                Canceled = true;
            ++RunCounters.Errors;
        }
        if (Canceled)
            return;
    }
}

bool AskLogin(const QString& path, QString& userName, QString& password)
{
    const cParameters& p = Parameters;
    QString user = ExpandVariables(userName);
    QString pass = ExpandVariables(password);
    // The dialog is shown only when the stored user name or password is empty after expansion and
    // Problem3Message is set. The sound plays either way.
    if (user.isEmpty() || pass.isEmpty()) {
        PlayEventSound(RunMessageOptions(), p.Problem3Sound, p.Problem3Beep, p.Problem3File);
        if (p.Problem3Message) {
            Ui().SetTrayCancelEnabled(false);
            // The state of Info3 is saved and set back afterwards, and the tray's cancel is
            // disabled while the dialog is open.
            const bool info3 = Ui().Info3Visible();
            Ui().SetInfo3Visible(false);
            cLoginData data{path, userName, password};
            if (Ui().ShowLoginDialog(data)) {
                userName = data.UserName;
                password = data.Password;
                user = ExpandVariables(userName);
                pass = ExpandVariables(password);
            }
            data.Password.fill(QLatin1Char('\0'));
            Ui().SetInfo3Visible(info3);
            Ui().SetTrayCancelEnabled(true);
            Ui().ProcessMessages();
        }
    }
    if (user.isEmpty() || pass.isEmpty())
        return false;
    // The result of the connection is not checked here: the caller's next free-space read shows
    // whether it worked.
    ConnectNetworkPath(path, user, pass);
    return true;
}

cErrorCode ConnectNetworkPath(const QString& remotePath, const QString& userName, const QString& password)
{
    // A path that is not a share gets BadNetName without any attempt to connect.
    if (!IsUncDrive(remotePath))
        return ec::BadNetName;
    return NetworkLogin().Connect(remotePath, userName, password);
}

void SortCandidates()
{
    if (!Candidates || Candidates->IsEmpty())
        return;
    // Each name goes to the collator once, instead of twice per comparison.
    try {
        SortCandidatesByKeys(*Candidates, Parameters.ThisSortMode, Parameters.ThisReverseOrder,
                             Parameters.SrcDirectories);
        return;
    } catch (const std::system_error&) {
        // No thread to rank the names on: the same order, one comparison at a time.
    }
    // The fallback keeps the same mode, direction and directory rows, so both routes give the same
    // order.
    const cCandidateOrder order(Parameters.ThisSortMode, Parameters.ThisReverseOrder,
                                Parameters.SrcDirectories);
    Candidates->Sort(
        [&order](const cCandidate& a, const cCandidate& b) { return CompareCandidates(&a, &b, order); });
}
