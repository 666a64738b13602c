#include "engine/run/RunState.h"

#include "model/DisplayNames.h"
#include "model/Global.h"
#include "model/Log.h"
#include "model/MessageCatalogue.h"
#include "model/Messages.h"
#include "model/RunModel.h"
#include "model/Variables.h"
#include "platform/Clock.h"
#include "platform/DriveTable.h"
#include "platform/FileTime.h"

#include <QLocale>
#include <QStringBuilder>
#include <QThread>

#include <algorithm>
#include <cstdio>
#include <iterator>

const std::array<QString, 3> RunPrivileges = {QStringLiteral("SeTakeOwnershipPrivilege"),
                                              QStringLiteral("SeBackupPrivilege"),
                                              QStringLiteral("SeRestorePrivilege")};

cMessageOptions RunMessageOptions()
{
    return MessageOptionsOf(Parameters);
}

namespace {
// What stops a run or keeps it from doing part of its work, and is written to the log only: a
// schedule reads the standard error, not the log, so it is told there as well. (What a box shows is
// told by the user interface when nobody can see the box.)
const QString ReasonsTold[] = {
    QStringLiteral("JOURNALFAILED"),
    QStringLiteral("JOURNALNOTREAD"),
    QStringLiteral("JOURNALHOLDS"),
    QStringLiteral("SNAPSHOTNOTUSED"),
    QStringLiteral("SNAPSHOTNOTAMENDED"),
};
} // namespace

void LogRun(const QString& id, const cLogArgs& args, cErrorCode code)
{
    if (RunLog)
        RunLog->Write(id, args, code);
    if (std::find(std::begin(ReasonsTold), std::end(ReasonsTold), id) != std::end(ReasonsTold))
        TellReason(id, args, code);
}

void TellReason(const QString& id, const cLogArgs& args, cErrorCode code)
{
    const QStringList lines = LogEntryText(id, args, code);
    if (lines.isEmpty())
        return;
    std::fprintf(stderr, "%s: %s\n", qPrintable(ProfileCaption(Parameters.ProfileName)),
                 qPrintable(DisplayText(lines.join(u'\n').trimmed())));
    std::fflush(stderr);
}

cMessageArgs RunMessageArgs(const QString& id, cMessageArgs args)
{
    // A name check that the configuration dialogs always show follows the problem group when a run
    // asks it; the second argument is what tells the two apart.
    const cCatalogueEntry* entry = FindMessage(id);
    if (entry && entry->Rule == cShowRule::GroupWhenArg2 && !args[2].IsPresent())
        args.Set(2, true);
    return args;
}

int AskRun(const QString& id, const cMessageArgs& args, cErrorCode code)
{
    const bool info3 = Ui().Info3Visible();
    Ui().SetInfo3Visible(false);
    const int answer = ShowMessageById(RunMessageOptions(), id, RunMessageArgs(id, args), code);
    Ui().SetInfo3Visible(info3);
    return answer;
}

void StopRun(const QString& id, const cLogArgs& logArgs, const cMessageArgs& messageArgs, cErrorCode code)
{
    LogRun(id, logArgs, code);
    Ui().SetInfo3Visible(false);
    ShowMessageById(RunMessageOptions(), id, RunMessageArgs(id, messageArgs), code);
    Ui().SetInfo3Visible(true);
    ++RunCounters.Errors;
    Canceled = true;
}

void SetPhase(const QString& text)
{
    // Drives are looked at anew in every phase; within one their roots are remembered.
    CheckDriveRootsAgain();
    Ui().SetInfoText(cInfoLabel::Info1Lbl, text);
}

void ShowExtraText(const QString& text)
{
    if (!Parameters.ShowExtra)
        return;
    Ui().SetInfoText(cInfoLabel::Info2Lbl, text);
    Ui().ProcessMessages();
    if (!Ui().ShiftHeld())
        WaitMs(Parameters.SlowDown);
}

void ClearExtraText()
{
    if (Parameters.ShowExtra)
        Ui().SetInfoText(cInfoLabel::Info2Lbl, QString());
}

void WaitMs(int ms)
{
    if (ms <= 0)
        return;
    const QDateTime end = Clock().NowUtc().addMSecs(ms);
    Ui().ProcessMessages();
    while (Clock().NowUtc() < end) {
        // Messages are served every few milliseconds; a test's clock moves on as they are.
        QThread::msleep(10);
        Ui().ProcessMessages();
    }
}

// Each path made in one piece: the copy of every file asks for both, and the journal for its target.
QString SourcePath(const cCandidate& c)
{
    return Parameters.SrcDrive0 % Parameters.SrcDirectories.Strings(c.Index) % c.Filen % c.Ext;
}

QString DestinationPath(const cCandidate& c)
{
    const QString& dir = Parameters.DestDirectories.Strings(c.Index);
    if (!c.DestName.isEmpty())
        return Parameters.DestDrive0 % dir % c.DestName;
    return Parameters.DestDrive0 % dir % c.Filen % c.Ext;
}

cLogArgs PairLogArgs(const cPairTexts& pair)
{
    return {FullPath(pair.From), pair.From.Size, pair.From.Date, pair.From.Time,
            FullPath(pair.To),   pair.To.Size,   pair.To.Date,   pair.To.Time};
}
