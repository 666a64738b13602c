/*
 * Turns the wizard's mask text into a mask list and back, and builds the text of the "cannot show"
 * question. The rest sets what finishing writes: which sides a run may change, whether the
 * empty-files question comes up, which drive or directory text is stored, and the fixed values of
 * "Set other settings automatically". No function keeps state; the mask functions only read their
 * text or append to the list they are given.
 */
#include "config/ExpressSetup.h"

#include "model/Global.h"
#include "model/Names.h"

namespace {
// Stands for a blank inside quotes while the text is split at blanks.
constexpr QChar QuotedBlank = QChar(0x0007);
// How far after an opening quote its closing quote may be.
constexpr qsizetype QuoteReach = 260;
} // namespace

// Two passes: the first copies the text, dropping each matched pair of quotes and turning the
// blanks between them into QuotedBlank; the second splits at blanks and turns QuotedBlank back.
// Example: a "x y" b gives the masks a, x y and b, each passed through NormalizeFileMask.
void ParseMasks(const QString& text, TMyStringList& list)
{
    QString s;
    s.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c != u'"') {
            s.append(c);
            continue;
        }
        const qsizetype close = text.indexOf(u'"', i + 1);
        // Only the opening quote is dropped here; the quote found further on is met again later
        // and is then looked at as an opening quote itself.
        if (close < 0 || close - i > QuoteReach)
            continue; // an unclosed quote is dropped, the text split at blanks as usual
        QString inner = text.mid(i + 1, close - i - 1);
        inner.replace(u' ', QuotedBlank);
        s.append(inner);
        // The loop's ++i then steps past the closing quote.
        i = close;
    }
    for (const QString& part : s.split(u' ', Qt::SkipEmptyParts)) {
        QString mask = part;
        mask.replace(QuotedBlank, u' ');
        if (!mask.isEmpty())
            list.Add(NormalizeFileMask(mask));
    }
}

// A list {"*.txt", "My File"} gives *.txt "My File" with a trailing blank, which ParseMasks splits
// back into the same two parts; an empty list gives an empty text.
QString MaskText(const TMyStringList& list)
{
    QString text;
    for (int i = 0; i < list.Count(); ++i) {
        const QString& mask = list[i];
        if (mask.contains(u' '))
            text += u'"' + mask + u'"';
        else
            text += mask;
        text += u' ';
    }
    return text;
}

QString CannotShowList(const QStringList& entries)
{
    QString text;
    // Lines end with a carriage return only; an empty list gives an empty text.
    for (const QString& entry : entries)
        text += QStringLiteral("  ") + entry + u'\r';
    return text;
}

void ApplyTouchMode(cParameters& p, cExpressButton button)
{
    // Backup changes only the destination, Restore only the source, and Sync changes both.
    p.TouchSrc = button != cExpressButton::Backup;
    p.TouchDest = button != cExpressButton::Restore;
}

bool AsksForFiles(const TMyStringList& compareFiles, bool setDefaults, const cParameters& p)
{
    // Any compare mask means the question is never asked, whatever the other masks or setDefaults
    // are.
    if (!compareFiles.IsEmpty())
        return false;
    return setDefaults || (p.EnforceFiles.IsEmpty() && p.DeleteFiles.IsEmpty());
}

QString KeptOrChosen(const QString& ownText, const QString& shownOnOpening, const QString& shownNow)
{
    if (ownText.isEmpty())
        return shownNow;
    // The comparison ignores case. Example: own text %USB%\Backup, shown on opening E:\Backup; now
    // e:\backup keeps the own text, while F:\Backup stores F:\Backup.
    return shownNow.compare(shownOnOpening, Qt::CaseInsensitive) == 0 ? ownText : shownNow;
}

void SetOtherSettingsAutomatically(cParameters& p)
{
    // Emptying the masks here is why AsksForFiles ignores the enforce and delete masks when
    // setDefaults is set.
    p.ExcludeDirectories.Clear();
    p.EnforceFiles.Clear();
    p.DeleteFiles.Clear();
    p.VariationMode = vmFixed;
    p.CheckLabel.clear();
    p.PathOffset.clear();
    p.OfferFormat = false;
    p.EjectDisk = false;
    p.Attributes = 2; // finds hidden files: dot files are the user's settings
    p.ShortenPaths = 1;
    p.CreateSrcDirs = true;
    p.CreateDestDirs = true;
    p.DeleteEmptySrcDirs = false;
    p.DeleteEmptyDestDirs = false;
    p.CreateAllSrcDirs = false;
    p.CreateAllDestDirs = false;
    p.TransferDirProperties = false;
    p.AgeMode = amNoLimit;
    p.SizeMode = false;
    // Each orphan mode is the first entry of its combo list in the options dialog (OrphansD1,
    // OrphansD2, OrphansB, OrphansS1, OrphansS2).
    p.OrphanModeD1 = omForward;
    p.OrphanModeD2 = omSkip;
    p.OrphanModeB = omForwardBackward;
    p.OrphanModeS1 = omBackward;
    p.OrphanModeS2 = omSkip;
    p.ListSkip = false;
    p.EnforceBackward = false;
    p.ReverseOrder = false;
    p.SortMode = smPath;
    // A nonzero hour means the options dialog shows the midnight question switched on.
    p.MidnightHours = 2;
    p.Percentage = true;
    p.PercentageThreshold = 50;
    p.PercentageCount = 30;
    p.DoubleModificationsWarn = true;
    // Index 0 of the default action list, "Keep newer version"; the same holds for
    // SizeDifferencesDefault.
    p.DoubleModificationsDefault = 0;
    p.SizeDifferencesCompare = true;
    p.SizeDifferencesFactor = 3;
    p.SizeDifferencesWarn = true;
    p.SizeDifferencesDefault = 0;
    p.CompareProperties = false;
    p.Verify = false;
    // Index 0 of the summary choices, "Always".
    p.ShowSummary = 0;
    p.Problem1Message = p.Problem2Message = p.Problem3Message = p.Problem4Message = true;
    p.Problem1Sound = p.Problem2Sound = p.Problem3Sound = p.Problem4Sound = true;
    // With Beep false, the options dialog checks the "File:" radio of each problem row, since that
    // radio stands for the value 0.
    p.Problem1Beep = p.Problem2Beep = p.Problem3Beep = p.Problem4Beep = false;
    p.ShowExtra = true;
    p.SlowDown = 0;
    p.Retry = 0;
    p.MonitorPulse = false;
    p.WakeUp = false;
    p.VerifyErrors = false;
    p.Event1Sound = p.Event2Sound = p.Event3Sound = p.Event4Sound = p.Event5Sound = true;
    p.Event1Beep = p.Event2Beep = p.Event3Beep = p.Event4Beep = p.Event5Beep = false;
    p.Event1Message = p.Event2Message = false;
    p.Event1Centered = p.Event2Centered = true;
    p.AutoRun = false;
    p.AutoApp = false;
    p.AutoSense1 = false;
    p.AutoSense2 = false;
    p.AutoMonitor = false;
    p.AutoHook = false;
    p.AutoExit = false;
    // Index 0 of the shutdown choices, shown as "-".
    p.AutoShutdown = 0;
    p.TimeDifference = 2;
    p.IgnoreDST = 1;
    p.UseUTC = false;
    p.SafeCopy = true;
    p.Recycle = true;
    p.TransferPermissions = false;
    p.TransferOwner = false;
    p.ClearArchiveBit = false;
    p.TrayIcon1 = false;
    p.TrayIcon2 = false;
    p.SyncSounds = false;
}
