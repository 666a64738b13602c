/*
 * Holds the global cParameters object and the routines that reset it to an empty profile or batch,
 * exchange the settings a batch can override, keep the recent-files list and find the deepest
 * directory shared by the search directories. InitProfile calls ReadIni(imOptions) before setting
 * its other fields. A new profile therefore starts from the option defaults kept in the settings
 * file, and only the non-option fields get fixed starting values.
 */
#include "model/Global.h"

#include "model/Strings.h"
#include "platform/NativePath.h"

#include <QLocale>

#include <utility>

cParameters Parameters;

namespace {
constexpr auto UntitledProfile = u"<untitled>.nrp";
constexpr auto UntitledBatch = u"<untitled>.nrb";

// The first common length of several search directories: the platform's path limit plus one.
constexpr int CommonLengthStart = MaxPathLength + 1;
} // namespace

cFontStyles IntToFlags4(int value)
{
    // Only the four style bits survive; any other bit read from the settings file is dropped.
    return static_cast<cFontStyles>(value & (fsBold | fsItalic | fsUnderline | fsStrikeOut));
}

int Flags4ToInt(cFontStyles styles)
{
    return styles & (fsBold | fsItalic | fsUnderline | fsStrikeOut);
}

// Assigning a freshly built instance resets every member to its declared initial value in one
// step; cLogParameters does the same.
void cPreviewParameters::SetDefaults()
{
    *this = cPreviewParameters();
}

void cLogParameters::SetDefaults()
{
    *this = cLogParameters();
}

// The four batch lists are built with (false, dupAccept), as the non-filter lists of cParameters
// are.
cBatchParameters::cBatchParameters()
    : bDrives(false, cDuplicates::dupAccept), bDirectories(false, cDuplicates::dupAccept),
      bProfiles(false, cDuplicates::dupAccept), bScheduleds(false, cDuplicates::dupAccept)
{
}

void cBatchParameters::SetDefaults()
{
    bDrives.Clear();
    bDirectories.Clear();
    bProfiles.Clear();
    bScheduleds.Clear();
    bChecksOverride = false;
    bShowPreview = true;
    bShowSummary = 0;
    bProblemsOverride = false;
    // Each of the four problem kinds starts with both its message and its sound on.
    bProblem1Message = bProblem2Message = bProblem3Message = bProblem4Message = true;
    bProblem1Sound = bProblem2Sound = bProblem3Sound = bProblem4Sound = true;
    bAutoRun = bAutoHook = bAutoExit = false;
    bAutoShutdown = 0;
    bTrayIcon1 = false;
    bTrayIcon2 = true;
}

// The six filter lists and their copies ending in "0" are built with (true, dupIgnore). All other
// lists, Helper included, use (false, dupAccept).
cParameters::cParameters()
    : SearchDirectories(true, cDuplicates::dupIgnore), ExcludeDirectories(true, cDuplicates::dupIgnore),
      CompareFiles(true, cDuplicates::dupIgnore), EnforceFiles(true, cDuplicates::dupIgnore),
      DeleteFiles(true, cDuplicates::dupIgnore), ExcludeFiles(true, cDuplicates::dupIgnore),
      BeforeExecs(false, cDuplicates::dupAccept), AfterExecs(false, cDuplicates::dupAccept),
      Scheduleds(false, cDuplicates::dupAccept), SearchDirectories0(true, cDuplicates::dupIgnore),
      ExcludeDirectories0(true, cDuplicates::dupIgnore), CompareFiles0(true, cDuplicates::dupIgnore),
      EnforceFiles0(true, cDuplicates::dupIgnore), DeleteFiles0(true, cDuplicates::dupIgnore),
      ExcludeFiles0(true, cDuplicates::dupIgnore), SrcDirectories(false, cDuplicates::dupAccept),
      DestDirectories(false, cDuplicates::dupAccept), SrcDeepestDirectories(false, cDuplicates::dupAccept),
      DestDeepestDirectories(false, cDuplicates::dupAccept), TransferDirs(false, cDuplicates::dupAccept),
      Helper(false, cDuplicates::dupAccept)
{
    // MetricSystem is true only when the default QLocale reports the metric system; the imperial
    // systems give false.
    MetricSystem = QLocale().measurementSystem() == QLocale::MetricSystem;
    BatchRunning = false;
}

void cParameters::InitProfile()
{
    ProfileName = QString::fromUtf16(UntitledProfile);
    // While a batch runs, the batch keeps its name and stays the file in use, so only the profile
    // part is reset.
    if (!BatchRunning) {
        BatchName.clear();
        FileName = ProfileName;
        FileType = ftProfile;
    }
    OldFileFormat = false;
    // All option fields take the settings file's defaults here. The fields set below are not
    // options, so the read does not overwrite them.
    ReadIni(imOptions);
    SrcDrive = QStringLiteral("C:");
    for (TMyStringList* list :
         {&SearchDirectories, &ExcludeDirectories, &CompareFiles, &EnforceFiles, &DeleteFiles, &ExcludeFiles})
        list->Clear();
    DestDrive = QStringLiteral("C:");
    DestDirectory = QStringLiteral("\\");
    VariationMode = vmFixed;
    CheckLabel.clear();
    OfferFormat = false;
    EjectDisk = false;
    BeforeExecs.Clear();
    AfterExecs.Clear();
    Preview.SetDefaults();
    Log.SetDefaults();
    Scheduleds.Clear();
    LastRun = FileTime();
    IsNew = true;
    IsDirty = false;
}

void cParameters::InitBatch()
{
    BatchName = QString::fromUtf16(UntitledBatch);
    ProfileName.clear();
    FileName = BatchName;
    FileType = ftBatch;
    OldFileFormat = false;
    // Only the log's own file name is cleared; the other log settings stay as the last profile
    // left them.
    Log.lThisFileName.clear();
    Batch.SetDefaults();
    IsNew = true;
    IsDirty = false;
}

void cParameters::SwapOverridable(cBatchOverridable& values)
{
    std::swap(ShowPreview, values.ShowPreview);
    std::swap(ShowSummary, values.ShowSummary);
    // The problem fields are reached through pointer arrays so that index i of the batch arrays
    // pairs with problem i+1. Calling the routine twice with the same values restores both sides.
    bool* const messages[] = {&Problem1Message, &Problem2Message, &Problem3Message, &Problem4Message};
    bool* const sounds[] = {&Problem1Sound, &Problem2Sound, &Problem3Sound, &Problem4Sound};
    for (std::size_t i = 0; i < 4; ++i) {
        std::swap(*messages[i], values.ProblemMessage[i]);
        std::swap(*sounds[i], values.ProblemSound[i]);
    }
}

void cParameters::FillDefaultProfile()
{
    // A new default profile starts with the single compare mask "*.*".
    CompareFiles.Add(QStringLiteral("*.*"));
}

void cParameters::ShuffleOldFiles()
{
    // The name is matched ignoring case. The last slot is not checked, because shifting into it
    // gives the same result as dropping the oldest entry. With [A, B, C, D] and FileName C, k is 2
    // and the list becomes [C, A, B, D]; a new name E gives [E, A, B, C].
    std::size_t k = OldFile.size();
    for (std::size_t i = 0; i < OldFile.size() - 1; ++i) {
        if (SameTextLower(OldFile[i], FileName)) {
            k = i;
            break;
        }
    }
    // Entries before k move one place down; entry k (or the oldest) is overwritten.
    if (k == OldFile.size())
        k = OldFile.size() - 1;
    // Shifting runs from k down to 1 so that each entry is copied before its own slot is
    // overwritten.
    for (std::size_t i = k; i > 0; --i)
        OldFile[i] = OldFile[i - 1];
    OldFile[0] = FileName;
}

void cParameters::FindCommonDirectory(QString& directory) const
{
    // Variables are expanded first so that directories written with variables are compared by
    // their actual text.
    TMyStringList expanded(true, cDuplicates::dupIgnore);
    for (int i = 0; i < SearchDirectories.Count(); ++i)
        expanded.Add(ExpandSettingsText(SearchDirectories[i]));
    QString result;
    if (expanded.Count() == 0) {
        result = QStringLiteral("\\");
    } else if (expanded.Count() == 1) {
        result = expanded[0];
    } else {
        // The common length starts above any path length and shrinks to the shortest prefix shared
        // with the first directory. For example, "\Data\A\" and "\Data\B\" share 6 characters.
        int common = CommonLengthStart;
        for (int i = 1; i < expanded.Count(); ++i)
            common = std::min(common, CommonPrefixLength(expanded[0], expanded[i]));
        result = expanded[0].left(common);
    }
    // Cutting after the last backslash keeps whole names only, and the chop drops that backslash,
    // so "\Data\" gives "\Data". A single "\Data\A\" gives "\Data\A". "\Dat\" with "\Data\" shares
    // only "\Dat" and falls back to the root. The root, like an empty list, ends as an empty text.
    result.truncate(result.lastIndexOf(u'\\') + 1);
    result.chop(1);
    directory = result;
}
