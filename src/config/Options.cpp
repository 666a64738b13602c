/*
 * Binds the options dialog's controls by name to the fields of cParameters through one table,
 * Bindings, each row naming a control, its caption, an accessor of its field and how the value is
 * encoded. LoadOptions walks the table to fill the controls from a parameter set; StoreOptions
 * walks it back, clearing Attributes first and ordering the size range last. UpdateOptionRules
 * recomputes enabled states and the age and unit texts from the controls alone, remembering in
 * cOptionSingulars which singular each label shows. ReadOptionDefaults and WriteOptionDefaults run
 * the same load and store against the defaults in the settings, asking before passwords or the key
 * become defaults.
 */
#include "config/Options.h"

#include "engine/streams/Key.h"
#include "engine/transfer/KeyDisplay.h"
#include "model/Global.h"
#include "model/HelpTopics.h"
#include "model/Names.h"
#include "model/Strings.h"
#include "model/Ui.h"
#include "model/Variables.h"
#include "platform/Clock.h"

#include <QDate>
#include <QLocale>

#include <algorithm>
#include <cstring>
#include <memory>

// The position of a tab here is its Tab number in cOptionsPage; "&&" shows as a single ampersand
// in a caption.
const cOptionTab OptionTabs[OptionTabCount] = {
    {"Scope", htScope.latin1()},
    {"Directories", htDirectories.latin1()},
    {"Age, Size", htAgeSize.latin1()},
    {"Orphans", htOrphans.latin1()},
    {"Sorting", htSorting.latin1()},
    {"Checks", htChecks.latin1()},
    {"Problems", htProblems.latin1()},
    {"Events", htEvents.latin1()},
    {"Automation", htAutomation.latin1()},
    {"Logins", htLogins.latin1()},
    {"Before && After", htBeforeAfter.latin1()},
    {"Miscellaneous", htMisc.latin1()},
};
const char* const DirectoryOptionsHelpTopic = htDirectoryOptions.latin1();

// The high bits pick the list and the low four bits the tab, so 35 gives List 2 and Tab 3 before
// the range checks; a list below 0 or above OptionsDirectoryList falls back to OptionsGeneralList,
// a tab past the table to the first one.
cOptionsPage DecodeOptionsPage(int page)
{
    cOptionsPage result;
    result.List = page >> 4;
    if (result.List < 0 || result.List > OptionsDirectoryList)
        result.List = OptionsGeneralList;
    result.Tab = page & 15;
    if (result.Tab >= OptionTabCount)
        result.Tab = 0;
    return result;
}

int EncodeOptionsPage(const cOptionsPage& page)
{
    // The inverse of DecodeOptionsPage for values in range: List 2 and Tab 3 give 35.
    return page.List * 16 + page.Tab;
}

namespace {

// --- Lists -----------------------------------------------------------------------------------------

constexpr cOptionItem SizeUnits[] = {{"B", 0}, {"kB", 1}, {"MB", 2}, {"GB", 3}, {"TB", 4}};
// ComboIndex rows store the position of the chosen item, so the numbers of this list and the next
// two equal their positions.
constexpr cOptionItem DefaultActions[] = {
    {"Keep newer version", 0}, {"Forward", 1}, {"Skip", 2}, {"Backward", 3}, {"None", 4}};
constexpr cOptionItem SummaryChoices[] = {{"Always", 0}, {"After errors", 1}, {"Never", 2}};
constexpr cOptionItem ShutdownChoices[] = {{"-", 0}, {"Shut down", 1}, {"Log off", 2}, {"Restart", 3}};
// ComboOrdinal lists: the field keeps the ordinal, not the position, so "Delete", second in
// OrphansD2, stores omDelete.
constexpr cOptionItem OrphansD1[] = {{"Forward", omForward}, {"Skip", omSkip}, {"Orphans only", omOnly}};
constexpr cOptionItem OrphansD2[] = {{"Skip", omSkip}, {"Delete", omDelete}};
constexpr cOptionItem OrphansB[] = {{"Forward/backward", omForwardBackward},
                                    {"Skip", omSkip},
                                    {"Delete", omDelete},
                                    {"Look up in snapshot", omLookup},
                                    {"Orphans only", omOnly}};
constexpr cOptionItem OrphansS1[] = {{"Backward", omBackward}, {"Skip", omSkip}, {"Orphans only", omOnly}};
constexpr cOptionItem OrphansS2[] = {{"Skip", omSkip}, {"Delete", omDelete}};

using enum cBind;

#define F(name) NEROLT_FIELD(name)

// The sound rows of one problem group (A) or one event (B), and the message rows of events 1 and 2.
#define PROBLEM(n)                                                                                           \
    cOptionBinding{"MessageA" #n "Chk", "Report", F(Problem##n##Message), Check},                            \
        cOptionBinding{"SoundA" #n "Chk", "Sound:", F(Problem##n##Sound), Check},                            \
        cOptionBinding{"BeepA" #n "Rdo", "Beep", F(Problem##n##Beep), Radio, 1},                             \
        cOptionBinding{"FileA" #n "Rdo", "File:", F(Problem##n##Beep), Radio, 0}, cOptionBinding             \
    {                                                                                                        \
        "FileA" #n "Edt", nullptr, F(Problem##n##File), Text                                                 \
    }
// Like PROBLEM, the Beep field is bound to two radios: "Beep" stands for 1 and "File:" for 0, so
// loading a false Beep checks "File:". Events 1 and 2 add the message rows that MessageRows lists,
// with a second file field.
#define EVENT_MESSAGE(n)                                                                                     \
    cOptionBinding{"SoundB" #n "Chk", "Sound:", F(Event##n##Sound), Check},                                  \
        cOptionBinding{"BeepB" #n "Rdo", "Beep", F(Event##n##Beep), Radio, 1},                               \
        cOptionBinding{"File1B" #n "Rdo", "File:", F(Event##n##Beep), Radio, 0},                             \
        cOptionBinding{"File1B" #n "Edt", nullptr, F(Event##n##File1), Text},                                \
        cOptionBinding{"MessageB" #n "Chk", "Message:", F(Event##n##Message), Check},                        \
        cOptionBinding{"CenteredB" #n "Chk", "Centered", F(Event##n##Centered), Check}, cOptionBinding       \
    {                                                                                                        \
        "File2B" #n "Edt", nullptr, F(Event##n##File2), Text                                                 \
    }
// The events without a message: one sound file field each, named without the 1 that events 1 and 2
// carry.
#define EVENT(n)                                                                                             \
    cOptionBinding{"SoundB" #n "Chk", "Sound:", F(Event##n##Sound), Check},                                  \
        cOptionBinding{"BeepB" #n "Rdo", "Beep", F(Event##n##Beep), Radio, 1},                               \
        cOptionBinding{"FileB" #n "Rdo", "File:", F(Event##n##Beep), Radio, 0}, cOptionBinding               \
    {                                                                                                        \
        "FileB" #n "Edt", nullptr, F(Event##n##File), Text                                                   \
    }

// clang-format off
const cOptionBinding Bindings[] = {
    // Scope
    {"DestOnlyRdo", "Destination only", nullptr, Touch, 1},
    {"BothAndRdo", "Destination and source", nullptr, Touch, 3},
    {"SrcOnlyRdo", "Source only", nullptr, Touch, 2},
    {"ReadOnlyChk", "Overwrite/delete read-only files", F(Attributes), AttributeBit, 1},
    {"HiddenChk", "Find/overwrite hidden files", F(Attributes), AttributeBit, 2},
    {"SystemChk", "Find/overwrite system files", F(Attributes), AttributeBit, 4},
    // Directories
    {"CreateSrcDirsChk", "In the source", F(CreateSrcDirs), Check},
    {"CreateDestDirsChk", "In the destination", F(CreateDestDirs), Check},
    {"DeleteEmptySrcDirsChk", "In the source", F(DeleteEmptySrcDirs), Check},
    {"DeleteEmptyDestDirsChk", "In the destination", F(DeleteEmptyDestDirs), Check},
    {"CreateAllSrcDirsChk", "In the source", F(CreateAllSrcDirs), Check},
    {"CreateAllDestDirsChk", "In the destination", F(CreateAllDestDirs), Check},
    {"TransferDirPropertiesChk", "Transfer directory properties", F(TransferDirProperties), Check},
    {"ShortenPaths1Rdo", "No", F(ShortenPaths), Radio, 0},
    {"ShortenPaths2Rdo", "Automatically", F(ShortenPaths), Radio, 1},
    {"ShortenPaths3Rdo", "By this part:", F(ShortenPaths), Radio, 2},
    {"ShortenPathsEdt", nullptr, F(PathOffset), PathOffset},
    // Age, Size
    {"NoLimitRdo", "No limit", F(AgeMode), AgeRadio, amNoLimit},
    {"RelativeRdo", "Not more than", F(AgeMode), AgeRadio, amRelative},
    {"RelativeEdt", nullptr, F(RelativeAge), Number},
    {"AbsoluteRdo", "Since", F(AgeMode), AgeRadio, amAbsolute},
    {"AbsoluteDtp", nullptr, F(AbsoluteAge), Date},
    {"LastRunRdo", "Since the last successful run", F(AgeMode), AgeRadio, amLastRun},
    {"InvertAgeChk", "Invert age", F(AgeMode), AgeInvert},
    {"SizeChk", "From", F(SizeMode), Check},
    {"Size1Edt", nullptr, F(Size1Value), Number},
    {"Size1Cbo", nullptr, F(Size1Unit), ComboIndex, 0, SizeUnits},
    {"Size2Edt", nullptr, F(Size2Value), Number},
    {"Size2Cbo", nullptr, F(Size2Unit), ComboIndex, 0, SizeUnits},
    // Orphans
    {"D1Cbo", nullptr, F(OrphanModeD1), ComboOrdinal, 0, OrphansD1},
    {"D2Cbo", nullptr, F(OrphanModeD2), ComboOrdinal, 0, OrphansD2},
    {"BCbo", nullptr, F(OrphanModeB), ComboOrdinal, 0, OrphansB},
    {"S1Cbo", nullptr, F(OrphanModeS1), ComboOrdinal, 0, OrphansS1},
    {"S2Cbo", nullptr, F(OrphanModeS2), ComboOrdinal, 0, OrphansS2},
    {"ListSkipChk", "List files to be skipped", F(ListSkip), Check},
    {"EnforceBackwardChk", "Delete when enforcing", F(EnforceBackward), Check},
    // Sorting
    {"SortPathRdo", "By path", F(SortMode), Radio, smPath},
    {"SortNameRdo", "By name", F(SortMode), Radio, smName},
    {"SortTypeRdo", "By type", F(SortMode), Radio, smType},
    {"SortSizeRdo", "By size", F(SortMode), Radio, smSize},
    {"SortStampRdo", "By date/time", F(SortMode), Radio, smStamp},
    {"SortCategoryRdo", "By category", F(SortMode), Radio, smCategory},
    {"ReverseOrderChk", "Reverse order", F(ReverseOrder), Check},
    // Checks
    {"MidnightChk", "Inquire from midnight until", nullptr, Check},
    {"MidnightEdt", nullptr, F(MidnightHours), Midnight, 0, {}, "MidnightChk"},
    {"PercentageChk", "Report if at least", F(Percentage), Check},
    {"Percentage1Edt", nullptr, F(PercentageThreshold), NumberAtLeast, 5},
    {"Percentage2Edt", nullptr, F(PercentageCount), NumberAtLeast, 2},
    {"DoubleModificationsWarnChk", "Expressly report", F(DoubleModificationsWarn), Check},
    {"DoubleModificationsDefaultCbo", nullptr, F(DoubleModificationsDefault), ComboIndex, 0, DefaultActions},
    {"SizeDifferencesWarnChk", "Expressly report", F(SizeDifferencesWarn), Check},
    {"SizeDifferencesFactorChk", "Factor", F(SizeDifferencesCompare), Check},
    {"SizeDifferencesFactorEdt", nullptr, F(SizeDifferencesFactor), NumberAtLeast, 2},
    {"SizeDifferencesDefaultCbo", nullptr, F(SizeDifferencesDefault), ComboIndex, 0, DefaultActions},
    {"ComparePropertiesChk", "Compare file properties", F(CompareProperties), Check},
    {"ShowPreviewChk", "Show preview", F(ShowPreview), Check},
    {"VerifyChk", "Compare files afterwards (Verify)", F(Verify), Check},
    {"ShowSummaryCbo", nullptr, F(ShowSummary), ComboIndex, 0, SummaryChoices},
    // Problems
    PROBLEM(1), PROBLEM(2), PROBLEM(3), PROBLEM(4),
    {"MonitorPulseChk", "Monitor pulse", F(MonitorPulse), Check},
    {"WakeUpChk", "Wake up before copying", F(WakeUp), Check},
    {"VerifyErrorsChk", "Verify errors", F(VerifyErrors), Check},
    {"RetryEdt", nullptr, F(Retry), Number},
    {"ShowExtraChk", "Show extra information", F(ShowExtra), Check},
    {"SlowDownEdt", nullptr, F(SlowDown), SlowDown},
    // Events
    EVENT_MESSAGE(1), EVENT_MESSAGE(2), EVENT(3), EVENT(4), EVENT(5),
    // Automation
    {"RunChk", "Run after opening", F(AutoRun), Check},
    {"AppChk", "Run when this application has finished:", F(AutoApp), Check},
    {"AppCbo", nullptr, F(AppName), AppList},
    {"Sense1Chk", "Run when source and destination are available", F(AutoSense1), Check},
    {"Sense2Chk", "Arm again when no longer available", F(AutoSense2), Check},
    {"MonitorChk", "Run after a change in the source", F(AutoMonitor), Check},
    {"HookChk", "Hook into Windows's shutdown", F(AutoHook), Check},
    {"ExitChk", "Exit Nerolt after run", F(AutoExit), Check},
    {"ShutdownCbo", nullptr, F(AutoShutdown), ComboIndex, 0, ShutdownChoices},
    // Logins
    {"SrcUserNameEdt", nullptr, F(SrcUserName), Text},
    {"SrcPasswordEdt", nullptr, F(SrcPassword), Text},
    {"DestUserNameEdt", nullptr, F(DestUserName), Text},
    {"DestPasswordEdt", nullptr, F(DestPassword), Text},
    // Miscellaneous
    {"BrowseNetworkChk", "Browse network automatically", F(BrowseNetwork), Check},
    {"DiskInfoChk", "Show label and file system", F(DiskInfo), Check},
    {"TimeDifferenceEdt", nullptr, F(TimeDifference), Number},
    {"IgnoreDSTEdt", nullptr, F(IgnoreDST), Number},
    {"UseUTCChk", "Use UTC", F(UseUTC), Check},
    {"AlternativeLabelEdt", nullptr, F(AlternativeLabel), Text},
    {"SafeCopyChk", "Copy safely", F(SafeCopy), Check},
    {"TransferPermissionsChk", "Transfer file permissions", F(TransferPermissions), Check},
    {"TransferOwnerChk", "Transfer file owner", F(TransferOwner), Check},
    {"ClearArchiveBitChk", "Clear archive bit", F(ClearArchiveBit), Check},
    {"RecycleChk", "Delete files to Recycle bin", F(Recycle), Check},
    {"TrayIcon1Chk", "Minimize to system tray", F(TrayIcon1), Check},
    {"TrayIcon2Chk", "but not on program start", F(TrayIcon2), Check},
    {"SyncSoundsChk", "Always play sounds in full length", F(SyncSounds), Check},
    // Destination: Directory
    {"DirZlibChk", "Compress/decompress", F(DirZlib), Check},
    {"DirAesChk", "Encrypt/decrypt", F(DirAes), Check},
    {"DirAesMnemonicEdt", nullptr, F(DirAesMnemonic), Text},
    {"DirAesStorage1Rdo", "Profile", F(DirAesStorage), Radio, 0},
    {"DirAesKeyEdt", nullptr, F(DirAesKey), Text},
    {"DirAesStorage2Rdo", "File:", F(DirAesStorage), Radio, 1},
    {"DirAesFileNameEdt", nullptr, F(DirAesFileName), Text},
    {"DirAesBinaryChk", "Binary", F(DirAesBinary), Check},
    {"DirAesEjectChk", "Eject storage medium afterwards", F(DirAesEject), Check},
    {"DirAesStorage3Rdo", "None", F(DirAesStorage), Radio, 2},
    {"DirAesShow1Chk", "&Show key (F2)", F(DirAesShow), ShowKey, 0, {}, "DirAesShow2Chk"},
    {"DirAesShow2Chk", "&Remember this setting", nullptr, Check},
    {"DirAesHash2Lbl", nullptr, F(DirAesHash), Hash, 0, {}, "DirAesHashChk"},
    {"DirAesHashChk", "Lock hash", nullptr, Check},
    {"DirAesTestFileEdt", nullptr, F(DirAesTestFileName), Text},
};
// clang-format on

#undef PROBLEM
#undef EVENT_MESSAGE
#undef EVENT
#undef F

// --- Field access ----------------------------------------------------------------------------------

cFieldPtr FieldOf(const cOptionBinding& row, const cParameters& p)
{
    // The accessors take a changeable object; loading only reads through them.
    return row.Field(const_cast<cParameters&>(p));
}

// A Boolean, integer or enumeration field as a number.
qint64 NumberOf(const cFieldPtr& field)
{
    // The alternatives are tried in this order; any other field is taken as an enumeration and
    // read through OrdinalOf.
    if (auto b = std::get_if<bool*>(&field))
        return **b ? 1 : 0;
    if (auto i = std::get_if<qint32*>(&field))
        return **i;
    if (auto i = std::get_if<qint64*>(&field))
        return **i;
    return OrdinalOf(field);
}

void SetNumber(const cFieldPtr& field, qint64 value)
{
    // A Boolean becomes true for any nonzero value, a 32-bit field keeps only what static_cast to
    // qint32 leaves, and an enumeration goes through StoreOrdinal with AnyOrdinal.
    if (auto b = std::get_if<bool*>(&field))
        **b = value != 0;
    else if (auto i = std::get_if<qint32*>(&field))
        **i = static_cast<qint32>(value);
    else if (auto i = std::get_if<qint64*>(&field))
        **i = value;
    else
        StoreOrdinal(field, static_cast<qint32>(value), AnyOrdinal);
}

QString& TextOf(const cFieldPtr& field)
{
    // Only for rows whose field is a QString (Text, PathOffset and AppList rows).
    return **std::get_if<QString*>(&field);
}

// --- Loading ---------------------------------------------------------------------------------------

void LoadAppList(const QString& appName, cOptionControls& c, const char* name)
{
    // The items already in the combo stay; the known applications and then the profile's own
    // application are appended where missing, so none appears twice. Example: appName Notepad, not
    // listed, is appended last and selected; an empty name selects nothing and leaves the text
    // empty.
    QStringList items = c.Items(name);
    QStringList wanted = KnownApplications;
    if (!appName.isEmpty())
        wanted << appName;
    for (const QString& app : wanted)
        if (!items.contains(app))
            items << app;
    c.SetItems(name, items);
    c.SetItemIndex(name, appName.isEmpty() ? -1 : static_cast<int>(items.indexOf(appName)));
    c.SetText(name, appName);
}

void LoadRow(const cOptionBinding& row, const cParameters& p, cOptionControls& c)
{
    // Rows without an accessor (the scope radios, MidnightChk, DirAesShow2Chk, DirAesHashChk) get
    // an empty field; the scope rows read p directly and the three checks are set by the row
    // naming them as Partner.
    const cFieldPtr field = row.Field ? FieldOf(row, p) : cFieldPtr{};
    switch (row.Encoding) {
    case Check:
        // A check without a field is left as it is; its partner row sets it, in LoadOptions before
        // or after this row depending on their order in the table.
        if (row.Field)
            c.SetChecked(row.Name, NumberOf(field) != 0);
        break;
    case Radio:
        // Several radios share one field, and only the one whose Value equals it is checked.
        c.SetChecked(row.Name, NumberOf(field) == row.Value);
        break;
    case ComboIndex:
        c.SetItemIndex(row.Name, static_cast<int>(NumberOf(field)));
        break;
    case ComboOrdinal:
        // A field whose ordinal is missing from the list leaves the combo's index unchanged.
        for (std::size_t i = 0; i < row.Items.size(); ++i)
            if (row.Items[i].Ordinal == NumberOf(field))
                c.SetItemIndex(row.Name, static_cast<int>(i));
        break;
    case Number:
    case NumberAtLeast:
        c.SetText(row.Name, QString::number(NumberOf(field)));
        break;
    case Text:
    case PathOffset:
        c.SetText(row.Name, TextOf(field));
        break;
    case AttributeBit:
        c.SetChecked(row.Name, (NumberOf(field) & row.Value) != 0);
        break;
    case AgeRadio:
        // The low two bits hold the age mode; the invert flag is the separate bit AgeModeInvert,
        // read by the next case.
        c.SetChecked(row.Name, (NumberOf(field) & 3) == row.Value);
        break;
    case AgeInvert:
        c.SetChecked(row.Name, (NumberOf(field) & AgeModeInvert) != 0);
        break;
    case Date:
        c.SetDate(row.Name, static_cast<qint32>(NumberOf(field)));
        break;
    case Touch: {
        // Source is bit 2 and destination bit 1: both touched give 3, checking "Destination and
        // source"; neither gives 0, which checks no radio.
        const int touch = (p.TouchSrc ? 2 : 0) | (p.TouchDest ? 1 : 0);
        c.SetChecked(row.Name, touch == row.Value);
        break;
    }
    case Midnight:
        // An hour of 0 switches the question off; the field keeps the hour shown before.
        c.SetChecked(row.Partner, NumberOf(field) != 0);
        if (NumberOf(field) != 0)
            c.SetText(row.Name, QString::number(NumberOf(field)));
        break;
    case SlowDown:
        c.SetText(row.Name, QString::number(NumberOf(field)));
        break;
    case AppList:
        LoadAppList(TextOf(field), c, row.Name);
        break;
    case ShowKey:
        // A setting that was remembered stays remembered, so OK alone never drops it.
        c.SetChecked(row.Name, NumberOf(field) != 0);
        c.SetChecked(row.Partner, NumberOf(field) != 0);
        break;
    case Hash:
        // A hash of zero shows an empty text and an unlocked hash; any other hash shows its text
        // and locks it.
        c.SetText(row.Name, NumberOf(field) != 0 ? HashToText(NumberOf(field)) : QString());
        c.SetChecked(row.Partner, NumberOf(field) != 0);
        break;
    }
}

// --- Storing ---------------------------------------------------------------------------------------

// The slow-down as typed: a decimal point and the locale's group separators are ignored.
qint32 SlowDownValue(QString text)
{
    // Only the first dot is removed, then every group separator of the current locale, so 1.500
    // and, in an English locale, 1,500 both reach LenientInteger as 1500, while 1.5 reaches it as
    // 15.
    const qsizetype dot = text.indexOf(QLatin1Char('.'));
    if (dot >= 0)
        text.remove(dot, 1);
    text.remove(QLocale().groupSeparator());
    return LenientInteger(text);
}

QString NormalizedPathOffset(QString text)
{
    // An empty offset stays empty instead of becoming a lone backslash.
    if (!text.isEmpty()) {
        AddLeadingBackslash(text);
        RemoveTrailingBackslash(text, false);
    }
    return text;
}

void StoreRow(const cOptionBinding& row, const cOptionControls& c, cParameters& p)
{
    // Here p is changeable, so the accessor is called directly instead of through FieldOf.
    const cFieldPtr field = row.Field ? row.Field(p) : cFieldPtr{};
    switch (row.Encoding) {
    case Check:
        // Checks without a field are stored by their partner rows (Midnight, ShowKey, Hash), not
        // here.
        if (row.Field)
            SetNumber(field, c.Checked(row.Name) ? 1 : 0);
        break;
    case Radio:
        // Unchecked radios leave the field alone, so the checked one of the group decides; with
        // none checked the field keeps its value.
        if (c.Checked(row.Name))
            SetNumber(field, row.Value);
        break;
    case ComboIndex:
        // An index of -1, nothing chosen, keeps the old value.
        if (c.ItemIndex(row.Name) >= 0)
            SetNumber(field, c.ItemIndex(row.Name));
        break;
    case ComboOrdinal: {
        const int index = c.ItemIndex(row.Name);
        if (index >= 0 && index < static_cast<int>(row.Items.size()))
            SetNumber(field, row.Items[static_cast<std::size_t>(index)].Ordinal);
        break;
    }
    case Number:
        SetNumber(field, LenientInteger(c.Text(row.Name)));
        break;
    case NumberAtLeast:
        // The typed value is raised to the row's minimum: 1 typed for PercentageCount, whose row's
        // Value is 2, stores 2.
        SetNumber(field, std::max(LenientInteger(c.Text(row.Name)), static_cast<qint32>(row.Value)));
        break;
    case Text:
        TextOf(field) = c.Text(row.Name);
        break;
    case PathOffset:
        TextOf(field) = NormalizedPathOffset(c.Text(row.Name));
        break;
    case AttributeBit:
        if (c.Checked(row.Name))
            SetNumber(field, NumberOf(field) | row.Value);
        break;
    case AgeRadio:
        if (c.Checked(row.Name))
            SetNumber(field, (NumberOf(field) & ~qint64(3)) | row.Value);
        break;
    case AgeInvert: {
        // This row follows the age radios in the table, so it sees the mode they stored; invert is
        // dropped while "No limit" is checked, matching UpdateAge.
        const bool inverted = c.Checked(row.Name) && !c.Checked("NoLimitRdo");
        SetNumber(field, (NumberOf(field) & ~qint64(AgeModeInvert)) | (inverted ? AgeModeInvert : 0));
        break;
    }
    case Date:
        SetNumber(field, c.Date(row.Name));
        break;
    case Touch:
        if (c.Checked(row.Name)) {
            // The radio's Value splits back into its bits: 3 touches both sides, 1 only the
            // destination, 2 only the source.
            p.TouchSrc = (row.Value & 2) != 0;
            p.TouchDest = (row.Value & 1) != 0;
        }
        break;
    case Midnight:
        // An unchecked question stores 0; a checked one with 0 typed also stores 0 and so loads
        // next time as switched off.
        SetNumber(field, c.Checked(row.Partner) ? LenientInteger(c.Text(row.Name)) : 0);
        break;
    case SlowDown:
        SetNumber(field, SlowDownValue(c.Text(row.Name)));
        break;
    case AppList:
        TextOf(field) = c.Text(row.Name);
        break;
    case ShowKey:
        // Remembered only when both boxes are checked; showing the key without "Remember this
        // setting" stores 0, so the key is hidden next time.
        SetNumber(field, c.Checked(row.Name) && c.Checked(row.Partner) ? 1 : 0);
        break;
    case Hash:
        // A locked hash stores the hash read from the shown text; an unlocked one stores 0.
        SetNumber(field, c.Checked(row.Partner) ? TextToHash(c.Text(row.Name)) : 0);
        break;
    }
}

// The lower bound of the size range must not exceed the upper one.
void OrderSizeRange(cParameters& p)
{
    // When Size1 converted by ApplySizeUnit exceeds Size2 converted the same way, the two bounds
    // swap, each value keeping its own unit.
    if (ApplySizeUnit(p.Size1Value, p.Size1Unit) > ApplySizeUnit(p.Size2Value, p.Size2Unit)) {
        std::swap(p.Size1Value, p.Size2Value);
        std::swap(p.Size1Unit, p.Size2Unit);
    }
}

bool Is(const char* a, const char* b)
{
    // Compares contents, not pointers; a null on either side never matches.
    return a && b && std::strcmp(a, b) == 0;
}

} // namespace

std::span<const cOptionBinding> OptionBindings()
{
    return Bindings;
}

const cOptionBinding* FindOptionBinding(const char* name)
{
    // A linear search returning the first row with that name; an unknown or null name gives
    // nullptr.
    for (const cOptionBinding& row : Bindings)
        if (Is(row.Name, name))
            return &row;
    return nullptr;
}

QString OptionCaption(const char* name)
{
    const cOptionBinding* row = FindOptionBinding(name);
    // Empty for an unknown name and for edits, combos and labels, whose rows carry a null caption.
    return row && row->Caption ? QString::fromUtf8(row->Caption) : QString();
}

QStringList OptionItemCaptions(const char* name)
{
    // The captions in list order; empty for an unknown name or a row without items.
    QStringList items;
    if (const cOptionBinding* row = FindOptionBinding(name))
        for (const cOptionItem& item : row->Items)
            items << QString::fromUtf8(item.Caption);
    return items;
}

// Offered in the application combo, ahead of the profile's own application when that one is not
// among them.
const QStringList KnownApplications = {
    QStringLiteral("Microsoft Word"),       QStringLiteral("Microsoft Excel"),
    QStringLiteral("Microsoft PowerPoint"), QStringLiteral("Microsoft Access"),
    QStringLiteral("Microsoft Outlook"),
};

void LoadOptions(const cParameters& p, cOptionControls& controls)
{
    // Every row is loaded in table order, so a partner check set by a later row overrides nothing
    // of its own, having no field.
    for (const cOptionBinding& row : Bindings)
        LoadRow(row, p, controls);
}

void StoreOptions(const cOptionControls& controls, cParameters& p)
{
    p.Attributes = 0; // the check boxes set their bits; no other bit survives
    for (const cOptionBinding& row : Bindings)
        StoreRow(row, controls, p);
    // Runs after all rows so the size values and units just taken from the controls are the ones
    // compared.
    OrderSizeRange(p);
}

// --- Rules -----------------------------------------------------------------------------------------

const cSoundRow SoundRows[9] = {
    {"SoundA1Chk", "BeepA1Rdo", "FileA1Rdo", "FileA1Edt", 6},
    {"SoundA2Chk", "BeepA2Rdo", "FileA2Rdo", "FileA2Edt", 6},
    {"SoundA3Chk", "BeepA3Rdo", "FileA3Rdo", "FileA3Edt", 6},
    {"SoundA4Chk", "BeepA4Rdo", "FileA4Rdo", "FileA4Edt", 6},
    {"SoundB1Chk", "BeepB1Rdo", "File1B1Rdo", "File1B1Edt", 7},
    {"SoundB2Chk", "BeepB2Rdo", "File1B2Rdo", "File1B2Edt", 7},
    {"SoundB3Chk", "BeepB3Rdo", "FileB3Rdo", "FileB3Edt", 7},
    {"SoundB4Chk", "BeepB4Rdo", "FileB4Rdo", "FileB4Edt", 7},
    {"SoundB5Chk", "BeepB5Rdo", "FileB5Rdo", "FileB5Edt", 7},
};
// The same names the EVENT_MESSAGE rows bind for events 1 and 2; IsMessageFileField and RowButtons
// look file fields up here.
const cMessageRow MessageRows[2] = {
    {"MessageB1Chk", "CenteredB1Chk", "File2B1Edt"},
    {"MessageB2Chk", "CenteredB2Chk", "File2B2Edt"},
};

namespace {

void EnableAll(cOptionControls& c, std::initializer_list<const char*> names, bool enabled)
{
    // Names without a control are passed on to SetEnabled as they are; only cOptionControls
    // decides what happens with them.
    for (const char* name : names)
        c.SetEnabled(name, enabled);
}

void UpdateOrphanGroups(cOptionControls& c)
{
    // Each orphan group follows its scope radio, so only the group of the chosen scope is enabled.
    EnableAll(c, {"DLbl", "D1Lbl", "D1Cbo", "D2Lbl", "D2Cbo"}, c.Checked("DestOnlyRdo"));
    EnableAll(c, {"BLbl", "BCbo"}, c.Checked("BothAndRdo"));
    EnableAll(c, {"SLbl", "S1Lbl", "S1Cbo", "S2Lbl", "S2Cbo"}, c.Checked("SrcOnlyRdo"));
}

void UpdateAge(cOptionControls& c, cOptionSingulars& singulars)
{
    // "No limit" unchecks and disables "Invert age"; the captions are flipped after that, so they
    // never read inverted while no limit is chosen.
    const bool limited = !c.Checked("NoLimitRdo");
    if (!limited)
        c.SetChecked("InvertAgeChk", false);
    c.SetEnabled("InvertAgeChk", limited);
    const bool inverted = c.Checked("InvertAgeChk");
    c.SetText("RelativeRdo", inverted ? QStringLiteral("More than") : QStringLiteral("Not more than"));
    c.SetText("AbsoluteRdo", inverted ? QStringLiteral("Before") : QStringLiteral("Since"));
    c.SetText("LastRunRdo", inverted ? QStringLiteral("Before the last successful run")
                                     : QStringLiteral("Since the last successful run"));
    const qint32 days = LenientInteger(c.Text("RelativeEdt"));
    // The date shown is today minus the typed days: 7 shows the date seven days back, 0 today's
    // date.
    const QDate since = Clock().NowLocal().date().addDays(-days);
    c.SetText("Relative2Lbl", (inverted ? QStringLiteral("(Before ") : QStringLiteral("(Since ")) +
                                  LongDateText(since) + QStringLiteral(")"));
    // The label is rewritten only when singular and plural swap; f1Old remembers which one it
    // shows, so its starting value decides whether the first call writes it.
    if ((days == 1) != singulars.f1Old) {
        singulars.f1Old = days == 1;
        c.SetText("RelativeLbl", singulars.f1Old ? QStringLiteral("day old") : QStringLiteral("days old"));
    }
}

void UpdateSoundRows(cOptionControls& c)
{
    for (const cSoundRow& row : SoundRows) {
        const bool sound = c.Checked(row.SoundChk);
        c.SetEnabled(row.BeepRdo, sound);
        c.SetEnabled(row.FileRdo, sound);
        // A file edit needs the sound on and "File:" chosen; the message file edit needs only the
        // message checked.
        c.SetEnabled(row.FileEdt, sound && c.Checked(row.FileRdo));
    }
    for (const cMessageRow& row : MessageRows) {
        const bool message = c.Checked(row.MessageChk);
        c.SetEnabled(row.CenteredChk, message);
        c.SetEnabled(row.FileEdt, message);
    }
}

void UpdateErrorControls(cOptionControls& c, cOptionSingulars& singulars)
{
    // "1" retry reads "time", anything else "times"; the slow-down controls follow "Show extra
    // information".
    const bool once = LenientInteger(c.Text("RetryEdt")) == 1;
    if (once != singulars.f2Old) {
        singulars.f2Old = once;
        c.SetText("RetryLbl", once ? QStringLiteral("time") : QStringLiteral("times"));
    }
    EnableAll(c, {"SlowDownLbl", "SlowDownEdt", "SlowDown2Lbl"}, c.Checked("ShowExtraChk"));
}

// "Evaluate" is offered exactly while its field holds a variable.
void UpdateLogins(cOptionControls& c)
{
    for (const auto& [edit, button] : {std::pair{"SrcUserNameEdt", "SrcUserNameBtn"},
                                       {"SrcPasswordEdt", "SrcPasswordBtn"},
                                       {"DestUserNameEdt", "DestUserNameBtn"},
                                       {"DestPasswordEdt", "DestPasswordBtn"}})
        c.SetEnabled(button, HasVariable(c.Text(edit)));
}

// A unit label shows the singular while its number is 1; Old remembers what it shows.
void UpdateUnit(cOptionControls& c, const char* edit, const char* label, bool& old, const char* one,
                const char* many)
{
    const bool single = LenientInteger(c.Text(edit)) == 1;
    if (single != old) {
        old = single;
        c.SetText(label, QString::fromUtf8(single ? one : many));
    }
}

void UpdateMiscellaneous(cOptionControls& c, cOptionSingulars& singulars)
{
    // Both labels are plain unit words switched by the shared UpdateUnit rule, each with its own
    // remembered flag.
    UpdateUnit(c, "TimeDifferenceEdt", "TimeDifference2Lbl", singulars.f6Old, "second", "seconds");
    UpdateUnit(c, "IgnoreDSTEdt", "IgnoreDST2Lbl", singulars.f7Old, "hour", "hours");
    // "but not on program start" qualifies minimising to the tray and means nothing without it.
    c.SetEnabled("TrayIcon2Chk", c.Checked("TrayIcon1Chk"));
}

// The fields above a command list: a delay needs a number, a command a text.
void UpdateCommandFields(cOptionControls& c, cOptionSingulars& singulars)
{
    // The delay edits of both command lists share UpdateUnit with separate flags f3Old and f4Old.
    UpdateUnit(c, "BeforeDelayEdt", "BeforeDelay2Lbl", singulars.f3Old, "second", "seconds");
    UpdateUnit(c, "AfterDelayEdt", "AfterDelay2Lbl", singulars.f4Old, "second", "seconds");
    for (const char* side : {"Before", "After"}) {
        // Joins the side and the control, giving for example BeforeDelayEdt or AfterTestBtn.
        const auto name = [side](const char* control) { return QByteArray(side) + control; };
        // A delay of 0 cannot be added; the test and add buttons need a command text.
        c.SetEnabled(name("AddDelayBtn"), LenientInteger(c.Text(name("DelayEdt"))) != 0);
        const bool command = !c.Text(name("CommandEdt")).isEmpty();
        c.SetEnabled(name("TestBtn"), command);
        c.SetEnabled(name("AddCommandBtn"), command);
    }
}

void UpdateDirectoryPage(cOptionControls& c)
{
    // Every control of encryption follows the encrypt check; the rules below also fold it into
    // each of their conditions.
    const bool aes = c.Checked("DirAesChk");
    EnableAll(c,
              {"DirAesLbl", "DirAesMnemonicLbl", "DirAesMnemonicEdt", "DirAesStorageGrp", "DirAesStorage1Rdo",
               "DirAesStorage2Rdo", "DirAesStorage3Rdo", "DirAesShow1Chk", "DirAesHash1Lbl", "DirAesHash2Lbl",
               "DirAesTestFileLbl", "DirAesTestFileEdt", "DirAesTestFile1Btn"},
              aes);
    // Unchecking "Show key" also unchecks "Remember this setting", keeping it in line with how
    // ShowKey stores the two.
    if (!c.Checked("DirAesShow1Chk"))
        c.SetChecked("DirAesShow2Chk", false);
    c.SetEnabled("DirAesShow2Chk", aes && c.Checked("DirAesShow1Chk"));

    // Where the key is kept.
    const bool inProfile = aes && c.Checked("DirAesStorage1Rdo");
    // Each of the three storage radios enables only its own fields, and "None" enables neither
    // group.
    const bool inFile = aes && c.Checked("DirAesStorage2Rdo");
    const bool fileNamed = !c.Text("DirAesFileNameEdt").isEmpty();
    EnableAll(c, {"DirAesKey1Lbl", "DirAesKeyEdt", "DirAesKey2Lbl", "DirAesKey3Lbl"}, inProfile);
    EnableAll(c, {"DirAesFileNameEdt", "DirAesBrowseBtn", "DirAesBinaryChk", "DirAesEjectChk"}, inFile);
    // Reading the key needs a file name typed in as well.
    c.SetEnabled("DirAesReadBtn", inFile && fileNamed);

    // The key's length and hash; a locked hash text stays as it is.
    const QString key = c.Text("DirAesKeyEdt");
    // The bit count is shown followed by a blank.
    const int bits = KeyTextBits(key);
    c.SetText("DirAesKey2Lbl", QString::number(bits) + QLatin1Char(' '));
    c.SetEnabled("DirAesHashChk", aes);
    // A locked hash keeps its text; an unlocked one shows the hash of the current key and cannot
    // be locked while the key has fewer bits than KeySize.
    if (!c.Checked("DirAesHashChk")) {
        c.SetText("DirAesHash2Lbl", KeyHashDisplay(key));
        if (bits < KeySize)
            c.SetEnabled("DirAesHashChk", false);
    }

    // Testing needs a test file and a usable key: one of full length kept in the profile, or a
    // named key file.
    c.SetEnabled("DirAesTestFile2Btn", aes && !c.Text("DirAesTestFileEdt").isEmpty() &&
                                           ((c.Checked("DirAesStorage1Rdo") && bits >= KeySize) ||
                                            (c.Checked("DirAesStorage2Rdo") && fileNamed)));
}

} // namespace

// Derives every enabled state and changing text from the controls alone, never from cParameters,
// so it can run after any change of a control and again after LoadOptions.
void UpdateOptionRules(cOptionControls& c, cOptionSingulars& singulars)
{
    UpdateOrphanGroups(c);
    UpdateAge(c, singulars);
    EnableAll(c, {"Size1Edt", "Size1Cbo", "Size2Edt", "Size2Cbo"}, c.Checked("SizeChk"));
    EnableAll(c, {"ShortenPathsEdt", "ShortenPathsBtn"}, c.Checked("ShortenPaths3Rdo"));
    c.SetEnabled("SizeDifferencesFactorEdt", c.Checked("SizeDifferencesFactorChk"));
    UpdateSoundRows(c);
    UpdateErrorControls(c, singulars);
    EnableAll(c, {"AppCbo", "AppBtn"}, c.Checked("AppChk"));
    c.SetEnabled("Sense2Chk", c.Checked("Sense1Chk"));
    UpdateLogins(c);
    UpdateMiscellaneous(c, singulars);
    UpdateCommandFields(c, singulars);
    UpdateDirectoryPage(c);
}

bool IsMessageFileField(const char* name)
{
    // True only for the second file field of events 1 and 2, the message file.
    for (const cMessageRow& row : MessageRows)
        if (Is(row.FileEdt, name))
            return true;
    return false;
}

cRowButtons RowButtons(const cOptionControls& c, const char* touchedFileEdt)
{
    cRowButtons buttons;
    // No field touched returns cRowButtons as constructed.
    if (!touchedFileEdt)
        return buttons;
    const bool filled = !c.Text(touchedFileEdt).isEmpty();
    // Message fields offer Browse and Open; sound fields offer Browse and Play. Example: FileA1Edt
    // enabled and holding a name gives Browse and Play.
    if (IsMessageFileField(touchedFileEdt)) {
        for (const cMessageRow& row : MessageRows)
            if (Is(row.FileEdt, touchedFileEdt))
                buttons.Browse = c.Checked(row.MessageChk) && c.Enabled(row.FileEdt);
        buttons.Open = buttons.Browse && filled;
        return buttons;
    }
    buttons.Browse = c.Enabled(touchedFileEdt);
    buttons.Play = buttons.Browse && filled;
    return buttons;
}

// --- Option defaults -------------------------------------------------------------------------------

void ReadOptionDefaults(const std::function<void(const cParameters&)>& load)
{
    // A fresh parameter set read as option defaults is handed to load, for instance a call of
    // LoadOptions, and freed on return.
    const auto defaults = std::make_unique<cParameters>();
    defaults->ReadIni(imOptions);
    load(*defaults);
}

namespace {

// A snapshot of the passwords, the key and its hash; Empty and SameAs look at the three texts
// only, the hash travels along in Into.
struct cSecrets
{
    QString SrcPassword;
    QString DestPassword;
    QString DirAesKey;
    qint64 DirAesHash = 0;

    explicit cSecrets(const cParameters& p)
        : SrcPassword(p.SrcPassword), DestPassword(p.DestPassword), DirAesKey(p.DirAesKey),
          DirAesHash(p.DirAesHash)
    {
    }
    bool Empty() const { return SrcPassword.isEmpty() && DestPassword.isEmpty() && DirAesKey.isEmpty(); }
    bool SameAs(const cSecrets& o) const
    {
        return SrcPassword == o.SrcPassword && DestPassword == o.DestPassword && DirAesKey == o.DirAesKey;
    }
    void Into(cParameters& p) const
    {
        p.SrcPassword = SrcPassword;
        p.DestPassword = DestPassword;
        p.DirAesKey = DirAesKey;
        p.DirAesHash = DirAesHash;
    }
    void Wipe()
    {
        // fill keeps each text's length and overwrites every character of it.
        for (QString* s : {&SrcPassword, &DestPassword, &DirAesKey})
            s->fill(QChar(0xAA));
    }
};

// Asks whether passwords and the key may go into the defaults; No is the default button and only
// Yes returns true.
bool AllowSecretsAsDefaults(const QString& caption)
{
    cMessageBox box;
    box.Id = QStringLiteral("OPTIONS");
    box.Caption = caption;
    box.Text =
        QStringLiteral("Also write the passwords and the key of this profile as defaults for new profiles?");
    box.Type = mtConfirmation;
    box.Buttons = mbYesNo;
    box.DefaultButton = mbNo;
    box.Preset = mrNo;
    return Ui().ShowMessageBox(box) == mrYes;
}

} // namespace

void WriteOptionDefaults(const std::function<void(cParameters&)>& store, const QString& caption)
{
    // The stored secrets are taken before store and the new ones after it, so the two can be
    // compared.
    const auto defaults = std::make_unique<cParameters>();
    defaults->ReadIni(imOptions);
    cSecrets stored(*defaults);
    store(*defaults);
    cSecrets written(*defaults);
    // The question comes only when new secrets are present and differ. Example: defaults without
    // passwords and a profile with a source password ask; on No the old texts and hash go back in.
    // Clearing all three secrets asks nothing and writes them empty.
    if (!written.Empty() && !written.SameAs(stored) && !AllowSecretsAsDefaults(caption))
        stored.Into(*defaults);
    defaults->WriteIni(imOptions);
    // After writing, both snapshots and the defaults' own texts are overwritten before the
    // defaults are freed.
    stored.Wipe();
    written.Wipe();
    for (QString* s : {&defaults->SrcPassword, &defaults->DestPassword, &defaults->DirAesKey})
        s->fill(QChar(0xAA));
}
