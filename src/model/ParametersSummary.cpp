/*
 * Builds the end-of-run summary and the pre-run totals for a cParameters. WriteSummary walks a
 * fixed table of labelled counters, each paired with a predicate on the profile's options, and
 * appends one formatted line for each counter shown, reading values from the global RunCounters.
 * Calculate recounts the candidate list by category and estimates each side's free space after the
 * run.
 */
#include "model/Global.h"

#include "model/RunModel.h"

#include <QLocale>

namespace {
// One counter line of the summary and whether the profile's options make it worth showing.
struct cSummaryLine
{
    const char* Label;
    // Pointer to member: WriteSummary applies it to the global RunCounters, so one table serves
    // every counter.
    int cRunCounters::*Counter;
    // The hidden-files and held-folders predicates ignore the parameters and test the counter
    // itself, so those lines appear only when nonzero.
    bool (*Shown)(const cParameters&);
};

bool Always(const cParameters&)
{
    return true;
}

// Table order is output order.
const cSummaryLine SummaryLines[] = {
    {"Directory pairs searched", &cRunCounters::DirsSearched, Always},
    {"File pairs examined", &cRunCounters::FilesExamined, Always},
    {"Hidden or system files left out", &cRunCounters::HiddenLeftOut,
     [](const cParameters&) { return RunCounters.HiddenLeftOut > 0; }},
    // A run that changed nothing for such a folder says so: it is no run without differences.
    {"Folders held back (empty or not mounted)", &cRunCounters::FoldersHeld,
     [](const cParameters&) { return RunCounters.FoldersHeld > 0; }},
    {"Files copied forward", &cRunCounters::FilesForward, Always},
    {"Files copied backward", &cRunCounters::FilesBackward, Always},
    {"File pairs skipped", &cRunCounters::FilesSkipped, Always},
    {"Single files deleted", &cRunCounters::FilesDeleted, Always},
    {"Directories created", &cRunCounters::DirsCreated,
     [](const cParameters& p) {
         return p.CreateSrcDirs || p.CreateDestDirs || p.CreateAllSrcDirs || p.CreateAllDestDirs;
     }},
    {"Empty directories deleted", &cRunCounters::DirsDeleted,
     [](const cParameters& p) { return p.DeleteEmptySrcDirs || p.DeleteEmptyDestDirs; }},
    {"File pairs compared successfully", &cRunCounters::FilesVerified,
     [](const cParameters& p) { return p.Verify; }},
    {"Properties transferred forward", &cRunCounters::PropsForward,
     [](const cParameters& p) {
         return p.TransferPermissions || p.TransferOwner || p.TransferDirProperties;
     }},
    {"Properties transferred backward", &cRunCounters::PropsBackward,
     [](const cParameters& p) {
         return p.TransferPermissions || p.TransferOwner || p.TransferDirProperties;
     }},
    {"Errors not confirmed", &cRunCounters::ErrorsNotConfirmed,
     [](const cParameters& p) { return p.VerifyErrors; }},
    {"Automatic retries", &cRunCounters::AutoRetries, [](const cParameters& p) { return p.Retry > 0; }},
    {"Errors", &cRunCounters::Errors, Always},
};
} // namespace

void cParameters::WriteSummary(TMyStringList* lines) const
{
    // A null list gets nothing.
    if (!lines)
        return;
    lines->Add(QStringLiteral("Summary:"));
    const QLocale locale;
    for (const cSummaryLine& line : SummaryLines) {
        if (!line.Shown(*this))
            continue;
        // The default locale groups digits, e.g. 12345 becomes "12,345" in an English locale.
        const QString value = locale.toString(static_cast<qint64>(RunCounters.*line.Counter));
        // Positive field widths right-align: the label is padded to 40 characters and the value to
        // 10.
        lines->Add(QStringLiteral("%1: %2").arg(QString::fromLatin1(line.Label), 40).arg(value, 10));
    }
}

void cParameters::Calculate()
{
    // Every tally is zeroed first, so repeated calls never accumulate.
    TransferSize = 0;
    ForwardCount = ForwardCountOrphan = ForwardCountPair = 0;
    SkipCount = SkipCountOrphanSrc = SkipCountOrphanDest = SkipCountPair = 0;
    DeleteCountOrphanSrc = DeleteCountOrphanDest = DeleteCountPair = DeleteCount = 0;
    BackwardCount = BackwardCountOrphan = BackwardCountPair = 0;
    qint64 srcDeletions = 0;
    qint64 destDeletions = 0;
    qint64 srcGrowth = 0;
    qint64 destGrowth = 0;
    // Null Candidates counts as empty: all tallies stay zero and each final equals its free space.
    const int count = Candidates ? Candidates->Count() : 0;
    for (int i = 0; i < count; ++i) {
        const cCandidate& c = *Candidates->Items(i);
        const bool srcExists = c.SrcFileInfo.Exists();
        const bool destExists = c.DestFileInfo.Exists();
        // A missing file counts as size 0 in every sum below.
        const qint64 srcSize = srcExists ? c.SrcFileInfo.Size : 0;
        const qint64 destSize = destExists ? c.DestFileInfo.Size : 0;
        switch (c.Category()) {
        case cfForward:
            ++ForwardCount;
            ++(destExists ? ForwardCountPair : ForwardCountOrphan);
            // Example: source 100, destination 40 gives growth 60; a missing destination gives
            // 100.
            destGrowth += srcSize - destSize;
            // Only content copies add to TransferSize; other forward changes move no file data.
            if (c.Flags & cfContents)
                TransferSize += srcSize;
            break;
        case cfSkip:
            ++SkipCount;
            // Both files present is a pair, only the destination an orphan destination; everything
            // else, including neither, counts as an orphan source.
            ++(srcExists && destExists ? SkipCountPair
               : destExists            ? SkipCountOrphanDest
                                       : SkipCountOrphanSrc);
            break;
        case cfDelete:
            ++DeleteCount;
            ++(srcExists && destExists ? DeleteCountPair
               : destExists            ? DeleteCountOrphanDest
                                       : DeleteCountOrphanSrc);
            srcDeletions += srcSize;
            destDeletions += destSize;
            break;
        case cfBackward:
            ++BackwardCount;
            ++(srcExists ? BackwardCountPair : BackwardCountOrphan);
            srcGrowth += destSize - srcSize;
            if (c.Flags & cfContents)
                TransferSize += destSize;
            break;
        default:
            break;
        }
    }
    // One shared volume pools everything: free 1000, deletions 50 and 30, growth 0 and 200 leave
    // 880 on both sides.
    if (SourceEqualsDestination && SpaceShared) {
        SrcFinal = DestFinal = SrcFree + srcDeletions + destDeletions - srcGrowth - destGrowth;
    } else {
        SrcFinal = SrcFree + srcDeletions - srcGrowth;
        DestFinal = DestFree + destDeletions - destGrowth;
    }
    // The texts and shortage flags are reset so nothing from an earlier calculation survives.
    SrcString.clear();
    DestString.clear();
    SrcLacking = false;
    DestLacking = false;
}
