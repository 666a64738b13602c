/*
 * Reads and writes the settings-file sections of cParameters: option defaults, program options,
 * the top-twelve and recent-file lists, window positions and last-run times. Each section is
 * driven by a table whose entries give a key, a function that reaches the field, and a default.
 * ReadIni and WriteIni walk the same table in both directions, handling one cIniMode per call, and
 * WriteIni brackets its writes with IniFile.BeginUpdate and EndUpdate. The last-run time is kept
 * twice: by resolved path through the run-state files, and by bare file name in the settings file.
 */
#include "model/Global.h"

#include "model/KeyHashText.h"
#include "model/ParametersFields.h"
#include "model/RunStateFiles.h"
#include "model/Ui.h"
#include "model/Veil.h"
#include "platform/Clock.h"

#include <QDate>

namespace {
// ---------------------------------------------------------------------------------------------------
// Section "Options": the option defaults of new profiles.

enum class cOptKind
{
    // Stored as written.
    Plain,
    // Written through Veil and read back through Unveil.
    Veiled,
    // Marks a 64-bit field kept as text through HashToText and TextToHash; ReadOption and
    // WriteOption choose that path by the field's type.
    Hash,
    // The integer default is today's day count rather than IntDefault.
    Today
};

struct cOptionKey
{
    // The key name in the settings file, which is the stringized member name.
    const char* Key;
    // Reaches this entry's member on a given cParameters.
    cFieldAccess Field;
    qint32 IntDefault = 0;             // Booleans and integers
    // A null pointer here stands for the global DefaultDestPassword, as TextDefault below resolves
    // it.
    const char16_t* TextDefault = u""; // strings
    cOptKind Kind = cOptKind::Plain;
    // Mask checked before an enumeration value read from the file is stored; other fields leave it
    // at AnyOrdinal and never use it.
    std::uint32_t Valid = AnyOrdinal; // enumerations
};

// The key and the field accessor come from the same name, so the key in the file matches the
// member. The remaining arguments fill IntDefault, TextDefault, Kind and Valid in that order.
#define OPT(name, ...)                                                                                       \
    cOptionKey                                                                                               \
    {                                                                                                        \
#name, NEROLT_FIELD(name), __VA_ARGS__                                                               \
    }
// For string fields: IntDefault 0 and the given text default.
#define OPT_TEXT(name, text)                                                                                 \
    cOptionKey                                                                                               \
    {                                                                                                        \
#name, NEROLT_FIELD(name), 0, text                                                                   \
    }
// These defaults keep their variables unexpanded in the settings file; the adjacent literals join
// into one text.
#define SOUND(file) u"%NEROLT_DRIVE%%NEROLT_DIRECTORY%Sounds\\" file
#define MESSAGE(file) u"%NEROLT_DRIVE%%NEROLT_DIRECTORY%Messages\\" file

// clang-format off
const cOptionKey OptionKeys[] = {
    OPT(TouchSrc, 1),
    OPT(TouchDest, 1),
    OPT(Attributes, 2), // hidden files: a dot file is the user's own on Linux
    OPT(ShortenPaths, 1),
    OPT_TEXT(PathOffset, u""),
    OPT(CreateSrcDirs, 1),
    OPT(CreateDestDirs, 1),
    OPT(DeleteEmptySrcDirs, 0),
    OPT(DeleteEmptyDestDirs, 0),
    OPT(CreateAllSrcDirs, 0),
    OPT(CreateAllDestDirs, 0),
    OPT(TransferDirProperties, 0),
    OPT(AgeMode, 0, u"", cOptKind::Plain, AgeModeOrdinals),
    OPT(RelativeAge, 0),
    OPT(AbsoluteAge, 0, u"", cOptKind::Today),
    OPT(SizeMode, 0),
    OPT(Size1Value, 0),
    OPT(Size1Unit, 2),
    OPT(Size2Value, 999),
    OPT(Size2Unit, 2),
    OPT(OrphanModeD1, omForward, u"", cOptKind::Plain, OrphanD1Ordinals),
    OPT(OrphanModeD2, omSkip, u"", cOptKind::Plain, OrphanD2Ordinals),
    OPT(OrphanModeB, omForwardBackward, u"", cOptKind::Plain, OrphanBOrdinals),
    OPT(OrphanModeS1, omBackward, u"", cOptKind::Plain, OrphanS1Ordinals),
    OPT(OrphanModeS2, omSkip, u"", cOptKind::Plain, OrphanS2Ordinals),
    OPT(ListSkip, 0),
    OPT(EnforceBackward, 0),
    OPT(SortMode, smPath, u"", cOptKind::Plain, SortOrdinals),
    OPT(ReverseOrder, 0),
    OPT(MidnightHours, 2),
    OPT(Percentage, 1),
    OPT(PercentageThreshold, 50),
    OPT(PercentageCount, 30),
    OPT(DoubleModificationsWarn, 1),
    OPT(DoubleModificationsDefault, 2),
    OPT(SizeDifferencesCompare, 1),
    OPT(SizeDifferencesFactor, 3),
    OPT(SizeDifferencesWarn, 1),
    OPT(SizeDifferencesDefault, 2),
    OPT(CompareProperties, 0),
    OPT(ShowPreview, 1),
    OPT(Verify, 0),
    OPT(ShowSummary, 0),
    OPT(Problem1Message, 1),
    OPT(Problem1Sound, 1),
    OPT(Problem1Beep, 0),
    OPT_TEXT(Problem1File, SOUND(u"No differences found.wav")),
    OPT(Problem2Message, 1),
    OPT(Problem2Sound, 1),
    OPT(Problem2Beep, 0),
    OPT_TEXT(Problem2File, SOUND(u"Not enough storage space.wav")),
    OPT(Problem3Message, 1),
    OPT(Problem3Sound, 1),
    OPT(Problem3Beep, 0),
    OPT_TEXT(Problem3File, SOUND(u"There is a problem.wav")),
    OPT(Problem4Message, 1),
    OPT(Problem4Sound, 1),
    OPT(Problem4Beep, 0),
    OPT_TEXT(Problem4File, SOUND(u"Interruption.wav")),
    OPT(ShowExtra, 1),
    OPT(SlowDown, 0),
    OPT(MonitorPulse, 0),
    OPT(WakeUp, 0),
    OPT(VerifyErrors, 0),
    OPT(Retry, 0),
    OPT(Event1Sound, 1),
    OPT(Event1Beep, 0),
    OPT_TEXT(Event1File1, SOUND(u"Run started.wav")),
    OPT(Event1Message, 0),
    OPT(Event1Centered, 1),
    OPT_TEXT(Event1File2, MESSAGE(u"Run started.rtf")),
    OPT(Event2Sound, 1),
    OPT(Event2Beep, 0),
    OPT_TEXT(Event2File1, SOUND(u"Run finished.wav")),
    OPT(Event2Message, 0),
    OPT(Event2Centered, 1),
    OPT_TEXT(Event2File2, MESSAGE(u"Run finished.rtf")),
    OPT(Event3Sound, 1),
    OPT(Event3Beep, 0),
    OPT_TEXT(Event3File, SOUND(u"Double modifications.wav")),
    OPT(Event4Sound, 1),
    OPT(Event4Beep, 0),
    OPT_TEXT(Event4File, SOUND(u"Size differences.wav")),
    OPT(Event5Sound, 1),
    OPT(Event5Beep, 0),
    OPT_TEXT(Event5File, SOUND(u"Preview.wav")),
    OPT(AutoRun, 0),
    OPT(AutoApp, 0),
    OPT_TEXT(AppName, u""),
    OPT(AutoSense1, 0),
    OPT(AutoSense2, 0),
    OPT(AutoMonitor, 0),
    OPT(AutoHook, 0),
    OPT(AutoExit, 0),
    OPT(AutoShutdown, 0),
    OPT_TEXT(SrcUserName, u""),
    OPT(SrcPassword, 0, u"", cOptKind::Veiled),
    OPT_TEXT(DestUserName, u"anonymous"),
    OPT(DestPassword, 0, nullptr, cOptKind::Veiled), // the configured default destination password
    OPT(BrowseNetwork, 0),
    OPT(DiskInfo, 0),
    OPT(TimeDifference, 2),
    OPT(IgnoreDST, 1),
    OPT(UseUTC, 0),
    OPT_TEXT(AlternativeLabel, u""),
    OPT(SafeCopy, 1),
    OPT(TransferPermissions, 0),
    OPT(TransferOwner, 0),
    OPT(ClearArchiveBit, 0),
    OPT(Recycle, 1),
    OPT(TrayIcon1, 0),
    OPT(TrayIcon2, 1),
    OPT(SyncSounds, 0),
    OPT(DirZlib, 0),
    OPT(DirAes, 0),
    OPT_TEXT(DirAesMnemonic, u"<Enter text here that helps you remember the key>"),
    OPT(DirAesStorage, 0),
    OPT(DirAesKey, 0, u"", cOptKind::Veiled),
    OPT_TEXT(DirAesFileName, u""),
    OPT(DirAesBinary, 0),
    OPT(DirAesEject, 1),
    OPT(DirAesShow, 0),
    OPT(DirAesHash, 0, u"", cOptKind::Hash),
    OPT_TEXT(DirAesTestFileName, u""),
    OPT(OptionsPage, 0),
};
// clang-format on

#undef OPT
#undef OPT_TEXT
#undef SOUND
#undef MESSAGE

const QString OptionsSection = QStringLiteral("Options");

// Today's date as whole days of a date value.
qint32 TodayDays()
{
    // Counts days from the date-value epoch, so the epoch day itself gives 0 and the following day
    // 1.
    return static_cast<qint32>(QDate(1899, 12, 30).daysTo(Clock().NowLocal().date()));
}

QString TextDefault(const cOptionKey& key)
{
    // Only the DestPassword entry has a null TextDefault, so only it takes DefaultDestPassword.
    return key.TextDefault ? QString::fromUtf16(key.TextDefault) : DefaultDestPassword;
}

void ReadOption(cParameters& p, const cOptionKey& key)
{
    // Key names are stringized identifiers, so Latin-1 conversion gives them exactly.
    const QString name = QString::fromLatin1(key.Key);
    const cFieldPtr field = key.Field(p);
    if (auto s = std::get_if<QString*>(&field)) {
        // The default is veiled before the read so that, when the key is missing, Unveil turns it
        // back into the plain default.
        if (key.Kind == cOptKind::Veiled)
            **s = Unveil(IniFile.ReadString(OptionsSection, name, Veil(TextDefault(key))));
        else
            **s = IniFile.ReadString(OptionsSection, name, TextDefault(key));
    } else if (auto b = std::get_if<bool*>(&field)) {
        **b = IniFile.ReadBool(OptionsSection, name, key.IntDefault != 0);
    } else if (auto i = std::get_if<qint32*>(&field)) {
        **i = IniFile.ReadInteger(OptionsSection, name,
                                  key.Kind == cOptKind::Today ? TodayDays() : key.IntDefault);
    } else if (auto h = std::get_if<qint64*>(&field)) {
        **h = IniFile.ValueExists(OptionsSection, name)
                  ? TextToHash(IniFile.ReadString(OptionsSection, name, QString()))
                  : key.IntDefault;
    } else {
        // The default is stored first with every ordinal allowed. A file value outside key.Valid,
        // which the second call skips, then leaves the field at its default rather than at the
        // previous profile's value. For example, OrphanModeD2 with omForward in the file stays
        // omSkip.
        StoreOrdinal(field, key.IntDefault, AnyOrdinal);
        StoreOrdinal(field, IniFile.ReadInteger(OptionsSection, name, key.IntDefault), key.Valid);
    }
}

void WriteOption(cParameters& p, const cOptionKey& key)
{
    const QString name = QString::fromLatin1(key.Key);
    const cFieldPtr field = key.Field(p);
    // The mirror of ReadOption: veiled strings are written veiled, hashes as text, and enumeration
    // and byte fields as their ordinals.
    if (auto s = std::get_if<QString*>(&field))
        IniFile.WriteString(OptionsSection, name, key.Kind == cOptKind::Veiled ? Veil(**s) : **s);
    else if (auto b = std::get_if<bool*>(&field))
        IniFile.WriteBool(OptionsSection, name, **b);
    else if (auto i = std::get_if<qint32*>(&field))
        IniFile.WriteInteger(OptionsSection, name, **i);
    else if (auto h = std::get_if<qint64*>(&field))
        IniFile.WriteString(OptionsSection, name, HashToText(**h));
    else
        IniFile.WriteInteger(OptionsSection, name, OrdinalOf(field));
}

// ---------------------------------------------------------------------------------------------------
// Section "Program Options".

struct cProgramKey
{
    const char* Key;
    // Set for PBOOL entries and null for PTEXT ones; ReadIni and WriteIni test it to choose the
    // kind.
    bool* (*Bool)(cProgrammParameters&);
    // Set only for PTEXT entries.
    QString* (*Text)(cProgrammParameters&);
    bool BoolDefault;
    const char16_t* TextDefault;
};

// Token pasting maps the key "Splash" to the member pSplash, so the file key is the member name
// without its "p".
#define PBOOL(name, def)                                                                                     \
    cProgramKey                                                                                              \
    {                                                                                                        \
#name, [](cProgrammParameters & p) { return &p.p##name; }, nullptr, def, u""                         \
    }
// The same mapping for text keys, with BoolDefault unused and set to false.
#define PTEXT(name, def)                                                                                     \
    cProgramKey                                                                                              \
    {                                                                                                        \
#name, nullptr, [](cProgrammParameters & p) { return &p.p##name; }, false, def                       \
    }

// clang-format off
const cProgramKey ProgramKeys[] = {
    PBOOL(Splash, true),         PBOOL(Link, false),         PBOOL(Reopen, false),      PTEXT(LastFile, u""),
    PBOOL(Tooltips, true),       PTEXT(ShowA, u"Explorer.exe"), PBOOL(ShowTwo, true),   PTEXT(ShowB, u"/e, %1"),
    PTEXT(ShowC, u"/e, %2"),     PTEXT(CompareA, u""),       PTEXT(CompareB, u"%1 %2"), PBOOL(ShowInfo, true),
    PBOOL(ShowTop12, false),     PBOOL(ShowRecents, false),  PBOOL(ShowAutomation, false),
    // The default program that opens a file without an associated application; older programs
    // ignore these keys.
    PTEXT(OpenA, u""),           PTEXT(OpenB, u""),
};
// clang-format on

#undef PBOOL
#undef PTEXT

const QString ProgramSection = QStringLiteral("Program Options");

// ---------------------------------------------------------------------------------------------------
// Window positions.

struct cWindowKey
{
    // ReadIni and WriteIni select an entry by this mode.
    cIniMode Mode;
    const char16_t* Section;
    // Member pointer to the cWindowPos kept for this window.
    cWindowPos cParameters::*Pos;
    bool Full;                    // Right, Bottom and Maximized as well
    int Left, Top, Right, Bottom; // Full: the defaults; else, with Left < 0: centred for Right x Bottom
};

// A Left of -1 in a non-Full entry makes ReadWindow compute a position that centres the window on
// the screen.
constexpr int Centred = -1;

// clang-format off
const cWindowKey WindowKeys[] = {
    {imMainFrm, u"Main Window", &cParameters::MainPos, false, 100, 10, 0, 0},
    {imViewLogDlg, u"View Log Window", &cParameters::ViewLogPos, true, 0, 0, 800, 600},
    {imExpressSetupDlg, u"Express Setup Window", &cParameters::ExpressSetupPos, true, 0, 0, 800, 600},
    {imListDlg, u"Preview Window", &cParameters::ListPos, true, 0, 0, 480, 640},
    {imHardcopyDlg, u"Hardcopy Window", &cParameters::HardcopyPos, true, 0, 0, 480, 640},
    {imMultiRenameDlg, u"Multi Rename Window", &cParameters::MultiRenamePos, true, 0, 0, 800, 600},
    {imKeyDlg, u"Key Window", &cParameters::KeyPos, false, Centred, Centred, 638, 245},
    {imInfoWnd, u"Info Window", &cParameters::InfoPos, false, Centred, Centred, 501, 150},
    {imCopyWnd, u"Copy Window", &cParameters::CopyPos, false, Centred, Centred, 798, 260},
    {imInterruption, u"Interruption Window", &cParameters::InterruptionPos, false, Centred, Centred, 798, 282},
    {imRunStartedWnd, u"Run Started Window", &cParameters::RunStartedPos, true, 0, 0, 300, 300},
    {imRunFinishedWnd, u"Run Finished Window", &cParameters::RunFinishedPos, true, 0, 0, 300, 100},
    {imDoubleModifications, u"Double Modifications Window", &cParameters::DoubleModificationsPos, false, Centred,
     Centred, 550, 601},
    {imSizeDifferences, u"Size Differences Window", &cParameters::SizeDifferencesPos, false, Centred, Centred, 550,
     601},
    {imMailCommWnd, u"Mail Comm Window", &cParameters::MailCommPos, true, 0, 0, 600, 600},
};
// clang-format on

const cWindowKey* FindWindowKey(cIniMode mode)
{
    // A mode without an entry yields nullptr, and ReadIni and WriteIni then do nothing for it.
    for (const cWindowKey& key : WindowKeys)
        if (key.Mode == mode)
            return &key;
    return nullptr;
}

std::int16_t Low16(qint32 v)
{
    // Keeps the low 16 bits as a signed value: 70000 becomes 4464 and 65535 becomes -1.
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(v & 0xFFFF));
}

void ReadWindow(cParameters& p, const cWindowKey& key)
{
    const QString section = QString::fromUtf16(key.Section);
    cWindowPos& pos = p.*key.Pos;
    int left = key.Left;
    int top = key.Top;
    // For a 1920 x 1080 screen, a 638 x 245 window gets left 641 and top 417. Right and Bottom of
    // these entries are only the size used for centring and are never read from the file.
    if (!key.Full && key.Left == Centred) {
        const QSize screen = Ui().ScreenSize();
        // Division rounding toward zero, as C++ does.
        left = (screen.width() - key.Right) / 2;
        top = (screen.height() - key.Bottom) / 2;
    }
    // Values already in the file take precedence; the computed positions are only defaults.
    pos.Left = Low16(IniFile.ReadInteger(section, QStringLiteral("Left"), left));
    pos.Top = Low16(IniFile.ReadInteger(section, QStringLiteral("Top"), top));
    if (key.Full) {
        pos.Right = Low16(IniFile.ReadInteger(section, QStringLiteral("Right"), key.Right));
        pos.Bottom = Low16(IniFile.ReadInteger(section, QStringLiteral("Bottom"), key.Bottom));
        pos.Maximized = IniFile.ReadBool(section, QStringLiteral("Maximized"), false);
    }
    // The log viewer's window section also holds its font and its last search text.
    if (key.Mode == imViewLogDlg) {
        p.ViewLogFntName =
            IniFile.ReadString(section, QStringLiteral("FontName"), QStringLiteral("Courier New"));
        p.ViewLogFntSize = IniFile.ReadInteger(section, QStringLiteral("FontSize"), 9);
        // IntToFlags4 drops any bits other than the four style flags.
        p.ViewLogFntStyle = IntToFlags4(IniFile.ReadInteger(section, QStringLiteral("FontStyle"), 0));
        p.ViewLogLastSearch = IniFile.ReadString(section, QStringLiteral("LastSearch"), QString());
    }
}

void WriteWindow(cParameters& p, const cWindowKey& key)
{
    const QString section = QString::fromUtf16(key.Section);
    const cWindowPos& pos = p.*key.Pos;
    // Right, Bottom and Maximized are written only for Full entries, matching what ReadWindow
    // reads.
    IniFile.WriteInteger(section, QStringLiteral("Left"), pos.Left);
    IniFile.WriteInteger(section, QStringLiteral("Top"), pos.Top);
    if (key.Full) {
        IniFile.WriteInteger(section, QStringLiteral("Right"), pos.Right);
        IniFile.WriteInteger(section, QStringLiteral("Bottom"), pos.Bottom);
        IniFile.WriteBool(section, QStringLiteral("Maximized"), pos.Maximized);
    }
    if (key.Mode == imViewLogDlg) {
        IniFile.WriteString(section, QStringLiteral("FontName"), p.ViewLogFntName);
        IniFile.WriteInteger(section, QStringLiteral("FontSize"), p.ViewLogFntSize);
        IniFile.WriteInteger(section, QStringLiteral("FontStyle"), Flags4ToInt(p.ViewLogFntStyle));
        IniFile.WriteString(section, QStringLiteral("LastSearch"), p.ViewLogLastSearch);
    }
}

// ---------------------------------------------------------------------------------------------------
// Section "Last Successful Run".

const QString LastRunSection = QStringLiteral("Last Successful Run");

// The file name without its folder (in either form of path).
QString BareFileName(const QString& fileName)
{
    // The cut falls after the last "\", "/" or ":". "C:/p/Daily.nrp" and "C:Daily.nrp" both give
    // "Daily.nrp"; with none of them, -1 keeps the whole text.
    const qsizetype cut =
        std::max({fileName.lastIndexOf(u'\\'), fileName.lastIndexOf(u'/'), fileName.lastIndexOf(u':')});
    return fileName.mid(cut + 1);
}
} // namespace

void cParameters::ReadIni(cIniMode mode)
{
    switch (mode) {
    case imProgramm:
        // Each entry sets exactly one of Bool and Text, so the pointer that is called is never
        // null.
        for (const cProgramKey& key : ProgramKeys) {
            const QString name = QString::fromLatin1(key.Key);
            if (key.Bool)
                *key.Bool(Programm) = IniFile.ReadBool(ProgramSection, name, key.BoolDefault);
            else
                *key.Text(Programm) =
                    IniFile.ReadString(ProgramSection, name, QString::fromUtf16(key.TextDefault));
        }
        break;
    case imOptions:
        for (const cOptionKey& key : OptionKeys)
            ReadOption(*this, key);
        break;
    case imTopTwelve:
        // Keys are numbered from 1: "Description1" and "Profile1" hold index 0.
        for (std::size_t i = 0; i < TopFile.size(); ++i) {
            const QString n = QString::number(i + 1);
            TopDescription[i] =
                IniFile.ReadString(QStringLiteral("Top Twelve"), "Description" + n, QString());
            TopFile[i] = IniFile.ReadString(QStringLiteral("Top Twelve"), "Profile" + n, QString());
        }
        break;
    case imOldFiles:
        // "File1" holds OldFile[0], which ShuffleOldFiles keeps as the most recent entry.
        for (std::size_t i = 0; i < OldFile.size(); ++i)
            OldFile[i] =
                IniFile.ReadString(QStringLiteral("Old Files"), "File" + QString::number(i + 1), QString());
        break;
    default:
        // Every other mode is looked up as a window; modes without a window entry read nothing.
        if (const cWindowKey* key = FindWindowKey(mode))
            ReadWindow(*this, *key);
        break;
    }
}

void cParameters::WriteIni(cIniMode mode)
{
    // Every write of one mode goes between BeginUpdate and EndUpdate.
    IniFile.BeginUpdate();
    switch (mode) {
    case imProgramm:
        for (const cProgramKey& key : ProgramKeys) {
            const QString name = QString::fromLatin1(key.Key);
            if (key.Bool)
                IniFile.WriteBool(ProgramSection, name, *key.Bool(Programm));
            else
                IniFile.WriteString(ProgramSection, name, *key.Text(Programm));
        }
        break;
    case imOptions:
        for (const cOptionKey& key : OptionKeys)
            WriteOption(*this, key);
        break;
    case imTopTwelve:
        for (std::size_t i = 0; i < TopFile.size(); ++i) {
            const QString n = QString::number(i + 1);
            IniFile.WriteString(QStringLiteral("Top Twelve"), "Description" + n, TopDescription[i]);
            IniFile.WriteString(QStringLiteral("Top Twelve"), "Profile" + n, TopFile[i]);
        }
        break;
    case imOldFiles:
        for (std::size_t i = 0; i < OldFile.size(); ++i)
            IniFile.WriteString(QStringLiteral("Old Files"), "File" + QString::number(i + 1), OldFile[i]);
        break;
    default:
        if (const cWindowKey* key = FindWindowKey(mode))
            WriteWindow(*this, *key);
        break;
    }
    IniFile.EndUpdate(); // errors are ignored: the settings stay as they were
}

// The time the checks compare with belongs to the profile file itself, whatever name opened it: kept by
// its resolved path, so that a profile of the same name in another folder never moves it. A file that
// has none kept there yet (it last ran before the time was kept so) takes the record of its name.
void cParameters::ReadLastRun(const QString& fileName)
{
    // The record kept by name is used only when the resolved-path record has none; missing keys
    // there give FileTime(0, 0).
    if (!ReadRunStateLastRun(fileName, LastRun))
        ReadLastSuccessfulRun(fileName, LastRun);
}

// Both: the time by the resolved path for the checks, the record by name for what shows it.
void cParameters::WriteLastRun(const QString& fileName)
{
    WriteRunStateLastRun(fileName, LastRun);
    // Keys take the bare name, as in "Daily.nrp Lo" and "Daily.nrp Hi".
    const QString name = BareFileName(fileName);
    IniFile.BeginUpdate();
    // The halves are cast to qint32 for WriteInteger, and ReadLastSuccessfulRun casts them back to
    // 32-bit unsigned. A half such as 0xFFFFFFFF is stored as -1 and comes back unchanged.
    IniFile.WriteInteger(LastRunSection, name + QStringLiteral(" Lo"), static_cast<qint32>(LastRun.Low()));
    IniFile.WriteInteger(LastRunSection, name + QStringLiteral(" Hi"), static_cast<qint32>(LastRun.High()));
    IniFile.EndUpdate();
}

void ReadLastSuccessfulRun(const QString& fileName, FileTime& time)
{
    // Only the bare name forms the key, so profiles of the same name in different folders share
    // this record.
    const QString name = BareFileName(fileName);
    const auto low =
        static_cast<std::uint32_t>(IniFile.ReadInteger(LastRunSection, name + QStringLiteral(" Lo"), 0));
    const auto high =
        static_cast<std::uint32_t>(IniFile.ReadInteger(LastRunSection, name + QStringLiteral(" Hi"), 0));
    time = FileTime(low, high);
}

void WriteLastSuccessfulRun(const QString& fileName, double time)
{
    // The time arrives as a date value and is turned into a FileTime whose two halves are stored
    // below.
    const FileTime stamp = DateValueToFileTime(time);
    const QString name = BareFileName(fileName);
    IniFile.BeginUpdate();
    IniFile.WriteInteger(LastRunSection, name + QStringLiteral(" Lo"), static_cast<qint32>(stamp.Low()));
    IniFile.WriteInteger(LastRunSection, name + QStringLiteral(" Hi"), static_cast<qint32>(stamp.High()));
    IniFile.EndUpdate();
}
