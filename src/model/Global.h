#pragma once

#include "model/Enums.h"
#include "model/Ini.h"
#include "model/MyStringList.h"
#include "platform/FileTime.h"

#include <QByteArray>
#include <QString>

#include <array>
#include <cstdint>
#include <optional>

// The settings object: everything the program knows about the open profile or batch file, the
// program options and window positions of the settings file, and the state of the run in progress.

// Font style set of the built-in log viewer, stored in the settings file as bits.
enum cFontStyle : std::uint8_t
{
    fsBold = 1,
    fsItalic = 2,
    fsUnderline = 4,
    fsStrikeOut = 8
};
using cFontStyles = std::uint8_t;
cFontStyles IntToFlags4(int value);
int Flags4ToInt(cFontStyles styles);

// A remembered window: its normal bounds in screen pixels and whether it was maximised.
struct cWindowPos
{
    std::int16_t Left = 0;
    std::int16_t Top = 0;
    std::int16_t Right = 0;
    std::int16_t Bottom = 0;
    bool Maximized = false;
    bool operator==(const cWindowPos&) const = default;
};

// Display options of the preview list.
class cPreviewParameters
{
public:
    void SetDefaults();

    bool pOpenFolders = true;
    bool pOneLineFiles = false;
    bool pDoubleModificationsFilter = false;
    bool pSizeDifferencesFilter = false;
    bool pDifferentPropertiesFilter = false;
    bool pPathTooLongFilter = false;
    bool pForwardFilter = false;
    bool pSkipFilter = false;
    bool pDeleteFilter = false;
    bool pBackwardFilter = false;
    bool pBlock1Default = false;
    bool pBlock2Default = false;
    bool pForwardDefault = false;
    bool pSkipDefault = false;
    bool pDeleteDefault = false;
    bool pBackwardDefault = false;
    // Colours as $00BBGGRR.
    qint32 pBlock1Color = 0xFFFFFF;
    qint32 pBlock2Color = 0xE8D4D4;
    qint32 pForwardColor = 0x008000;
    qint32 pSkipColor = 0x008080;
    qint32 pDeleteColor = 0x0000FF;
    qint32 pBackwardColor = 0x800000;
    bool pForcePaths = true;
    QString pFontName = QStringLiteral("Microsoft Sans Serif");
    qint32 pFontSize = 8;
};

// Run log and log e-mail settings, and two values of the current run.
class cLogParameters
{
public:
    void SetDefaults();

    bool lActive = true;
    QString lFileName = QStringLiteral("%MYDOCS_DRIVE%%MYDOCS_DIRECTORY%Nerolt Log.txt");
    bool lDaily = false;
    bool lAppend = true;
    bool lLimit = false;
    qint32 lLimitValue = 10;
    qint32 lLimitUnit = 1;
    bool lStamp = false;
    bool lNormal = false;
    bool lSearch = false;
    qint32 lAbridge = 100;
    bool lViewer1 = false;
    bool lEmail1 = false;
    bool lViewer2 = false;
    bool lEmail2 = false;
    qint32 lViewer = 0;
    QString lOther;
    QString lSwitches;
    QString lSenderName;
    QString lSenderAddress;
    QString lRecipient1Name;
    QString lRecipient1Address;
    QString lRecipient2Name;
    QString lRecipient2Address;
    QString lSubject;
    QString lServer;
    qint32 lPort = 465;
    qint32 lTls = 1;
    QString lUserName;
    QString lPassword;
    qint32 lAuth = 2;
    QString lId;
    QString lSecret;
    // Not stored: the expanded log file name of the current run and whether that log is open.
    QString lThisFileName;
    bool lAvailable = false;
};

// Entries and overrides of a batch file. The three entry lists run in parallel; the continue
// condition (cContinueMode) of an entry is the object of its bProfiles item.
class cBatchParameters
{
public:
    cBatchParameters();
    // The defaults of a new batch file; bOptionsPage stays.
    void SetDefaults();

    TMyStringList bDrives;
    TMyStringList bDirectories;
    TMyStringList bProfiles;
    bool bChecksOverride = false;
    bool bShowPreview = true;
    qint32 bShowSummary = 0;
    bool bProblemsOverride = false;
    bool bProblem1Message = true;
    bool bProblem2Message = true;
    bool bProblem3Message = true;
    bool bProblem4Message = true;
    bool bProblem1Sound = true;
    bool bProblem2Sound = true;
    bool bProblem3Sound = true;
    bool bProblem4Sound = true;
    bool bAutoRun = false;
    bool bAutoHook = false;
    bool bAutoExit = false;
    qint32 bAutoShutdown = 0;
    bool bTrayIcon1 = false;
    bool bTrayIcon2 = true;
    TMyStringList bScheduleds;
    qint32 bOptionsPage = 0;
};

// The program options (section "Program Options" of the settings file).
class cProgrammParameters
{
public:
    bool pSplash = true;
    bool pLink = false;
    bool pReopen = false;
    QString pLastFile;
    bool pTooltips = true;
    QString pShowA = QStringLiteral("Explorer.exe");
    bool pShowTwo = true;
    QString pShowB = QStringLiteral("/e, %1");
    QString pShowC = QStringLiteral("/e, %2");
    QString pCompareA;
    QString pCompareB = QStringLiteral("%1 %2");
    QString pOpenA;
    QString pOpenB;
    bool pShowInfo = true;
    bool pShowTop12 = false;
    bool pShowRecents = false;
    bool pShowAutomation = false;
};

// The profile settings a batch file may override for the runs of its entries.
struct cBatchOverridable
{
    bool ShowPreview = false;
    qint32 ShowSummary = 0;
    std::array<bool, 4> ProblemMessage{};
    std::array<bool, 4> ProblemSound{};
};

class cParameters
{
public:
    cParameters();
    cParameters(const cParameters&) = delete;
    cParameters& operator=(const cParameters&) = delete;

    // --- Making a new file -----------------------------------------------------------------------
    // An untitled new profile; the options come from the settings file's section "Options".
    void InitProfile();
    // An untitled new batch file; the profile fields keep what they hold.
    void InitBatch();
    // A new profile compares all files.
    void FillDefaultProfile();

    // --- Profile and batch files -----------------------------------------------------------------
    // Loads a profile or a batch file (a path in the program's form); False when it could not be
    // read, after telling the user.
    bool Read(const QString& fileName);
    // Saves the object as a profile or a batch file by FileType; False when nothing was written
    // (the old file, if any, is then unchanged), after telling the user.
    bool Write(const QString& fileName);

    // The line buffer of the reader and the writer.
    void AddLine(const QString& s);
    void AddInteger(qint64 v);
    // False at the end of the lines; the target is then left as it was.
    bool ReadNextString(QString& s);
    bool ReadNextInteger(qint32& v);

    // --- Program settings file -------------------------------------------------------------------
    void ReadIni(cIniMode mode);
    // Any error is ignored.
    void WriteIni(cIniMode mode);
    // LastRun from and to the section "Last Successful Run".
    void ReadLastRun(const QString& fileName);
    void WriteLastRun(const QString& fileName);

    // --- Helpers of the run and the main window --------------------------------------------------
    // Appends the summary text of the run counters; nothing for a null list.
    void WriteSummary(TMyStringList* lines) const;
    // Puts FileName at the top of the recent files.
    void ShuffleOldFiles();
    // The longest common directory of the search directories, without its trailing backslash.
    void FindCommonDirectory(QString& directory) const;
    // Sets ActualDestDirectory for the run (and rotates the generation directories).
    void MakeDestination();
    // Recounts the actions, the transfer size and the free space after the run from Candidates.
    void Calculate();

    // --- Identity and state of the open file -----------------------------------------------------
    QString FileName;
    cFileType FileType = ftUnknown;
    bool OldFileFormat = false;
    QString ProfileName;
    QString BatchName;
    bool IsNew = false;
    bool IsDirty = false;
    bool BatchRunning = false;
    bool SourceAltered = false;
    // While a batch entry runs with the batch's overrides: the profile's own values of the overridden
    // settings, which saving the profile writes in their place.
    std::optional<cBatchOverridable> ProfileOwnSettings;
    // Exchanges the settings a batch may override with Values.
    void SwapOverridable(cBatchOverridable& values);
    FileTime LastRun;

    // --- Source ----------------------------------------------------------------------------------
    QString SrcDrive;
    TMyStringList SearchDirectories;
    TMyStringList ExcludeDirectories;
    TMyStringList CompareFiles;
    TMyStringList EnforceFiles;
    TMyStringList DeleteFiles;
    TMyStringList ExcludeFiles;

    // --- Destination -----------------------------------------------------------------------------
    QString DestDrive;
    QString DestDirectory;
    cVariationMode VariationMode = vmFixed;
    QString CheckLabel;
    bool OfferFormat = false;
    bool EjectDisk = false;

    // --- Options (defaults from the settings file's section "Options") ---------------------------
    bool TouchSrc = false;
    bool TouchDest = false;
    qint32 Attributes = 0;
    qint32 ShortenPaths = 0;
    QString PathOffset;
    bool CreateSrcDirs = false;
    bool CreateDestDirs = false;
    bool DeleteEmptySrcDirs = false;
    bool DeleteEmptyDestDirs = false;
    bool CreateAllSrcDirs = false;
    bool CreateAllDestDirs = false;
    bool TransferDirProperties = false;
    // Low two bits a cAgeMode, bit AgeModeInvert inverts.
    std::uint8_t AgeMode = 0;
    qint32 RelativeAge = 0;
    qint32 AbsoluteAge = 0;
    bool SizeMode = false;
    qint32 Size1Value = 0;
    qint32 Size1Unit = 0;
    qint32 Size2Value = 0;
    qint32 Size2Unit = 0;
    cOrphanMode OrphanModeD1 = omForward;
    cOrphanMode OrphanModeD2 = omSkip;
    cOrphanMode OrphanModeB = omForwardBackward;
    cOrphanMode OrphanModeS1 = omBackward;
    cOrphanMode OrphanModeS2 = omSkip;
    bool ListSkip = false;
    bool EnforceBackward = false;
    cSortMode SortMode = smPath;
    bool ReverseOrder = false;
    qint32 MidnightHours = 0;
    bool Percentage = false;
    qint32 PercentageThreshold = 0;
    qint32 PercentageCount = 0;
    bool DoubleModificationsWarn = false;
    qint32 DoubleModificationsDefault = 0;
    bool SizeDifferencesCompare = false;
    qint32 SizeDifferencesFactor = 0;
    bool SizeDifferencesWarn = false;
    qint32 SizeDifferencesDefault = 0;
    bool CompareProperties = false;
    bool ShowPreview = false;
    bool Verify = false;
    qint32 ShowSummary = 0;
    bool Problem1Message = false, Problem2Message = false, Problem3Message = false, Problem4Message = false;
    bool Problem1Sound = false, Problem2Sound = false, Problem3Sound = false, Problem4Sound = false;
    bool Problem1Beep = false, Problem2Beep = false, Problem3Beep = false, Problem4Beep = false;
    QString Problem1File, Problem2File, Problem3File, Problem4File;
    bool ShowExtra = false;
    qint32 SlowDown = 0;
    bool MonitorPulse = false;
    bool WakeUp = false;
    bool VerifyErrors = false;
    qint32 Retry = 0;
    bool Event1Sound = false, Event1Beep = false, Event1Message = false, Event1Centered = false;
    QString Event1File1, Event1File2;
    bool Event2Sound = false, Event2Beep = false, Event2Message = false, Event2Centered = false;
    QString Event2File1, Event2File2;
    bool Event3Sound = false, Event3Beep = false;
    QString Event3File;
    bool Event4Sound = false, Event4Beep = false;
    QString Event4File;
    bool Event5Sound = false, Event5Beep = false;
    QString Event5File;
    bool AutoRun = false;
    bool AutoApp = false;
    QString AppName;
    bool AutoSense1 = false;
    bool AutoSense2 = false;
    bool AutoMonitor = false;
    bool AutoHook = false;
    bool AutoExit = false;
    qint32 AutoShutdown = 0;
    QString SrcUserName;
    QString SrcPassword;
    QString DestUserName;
    QString DestPassword;
    bool BrowseNetwork = false;
    bool DiskInfo = false;
    qint32 TimeDifference = 0;
    qint32 IgnoreDST = 0;
    bool UseUTC = false;
    QString AlternativeLabel;
    bool SafeCopy = false;
    bool TransferPermissions = false;
    bool TransferOwner = false;
    bool ClearArchiveBit = false;
    bool Recycle = false;
    bool TrayIcon1 = false;
    bool TrayIcon2 = false;
    bool SyncSounds = false;
    bool DirZlib = false;
    bool DirAes = false;
    QString DirAesMnemonic;
    qint32 DirAesStorage = 0;
    QString DirAesKey;
    QString DirAesFileName;
    bool DirAesBinary = false;
    bool DirAesEject = false;
    bool DirAesShow = false;
    qint64 DirAesHash = 0;
    QString DirAesTestFileName;
    qint32 OptionsPage = 0;

    // --- Lists the settings file does not hold ---------------------------------------------------
    // Command entries (text: program, optionally "?" and parameters) and delay entries (empty text,
    // the seconds as object).
    TMyStringList BeforeExecs;
    TMyStringList AfterExecs;
    // Weekly schedule: one entry per item in the item's object, text empty.
    TMyStringList Scheduleds;

    // --- Sub-objects -----------------------------------------------------------------------------
    cPreviewParameters Preview;
    cLogParameters Log;
    cBatchParameters Batch;
    cProgrammParameters Programm;

    // --- Program-wide values of the settings file ------------------------------------------------
    QString ViewLogFntName;
    qint32 ViewLogFntSize = 0;
    cFontStyles ViewLogFntStyle = 0;
    QString ViewLogLastSearch;
    // The recent files, newest first (OldFile[0] is the first entry).
    std::array<QString, 9> OldFile;
    // The Top 12, one per function key (index 0 is F1).
    std::array<QString, 12> TopFile;
    std::array<QString, 12> TopDescription;
    qint32 Runs = 0;
    cWindowPos MainPos, ViewLogPos, ExpressSetupPos, ListPos, HardcopyPos, MultiRenamePos, KeyPos, InfoPos,
        CopyPos, InterruptionPos, RunStartedPos, RunFinishedPos, DoubleModificationsPos, SizeDifferencesPos,
        MailCommPos;

    // --- Run state (never stored) ----------------------------------------------------------------
    QString SrcDrive0;
    QString DestDrive0;
    QString DestDirectory0;
    TMyStringList SearchDirectories0;
    TMyStringList ExcludeDirectories0;
    TMyStringList CompareFiles0;
    TMyStringList EnforceFiles0;
    TMyStringList DeleteFiles0;
    TMyStringList ExcludeFiles0;
    TMyStringList SrcDirectories;
    TMyStringList DestDirectories;
    TMyStringList SrcDeepestDirectories;
    TMyStringList DestDeepestDirectories;
    TMyStringList TransferDirs;
    bool SourceEqualsDestination = false;
    // With SourceEqualsDestination: the run's folders on both sides lie on one file system, so their
    // free space is one pool. A drive's folders can lie on different volumes; the run finds out.
    bool SpaceShared = true;
    QString CommonDirectory;
    QString ActualDestDirectory;
    FileTime ThresholdDate;
    bool InvertAge = false;
    qint64 MinSize = 0;
    qint64 MaxSize = 0;
    qint64 SrcFree = 0;
    qint64 DestFree = 0;
    qint64 SrcFinal = 0;
    qint64 DestFinal = 0;
    QString SrcString;
    QString DestString;
    bool SrcLacking = false;
    bool DestLacking = false;
    qint64 TransferSize = 0;
    qint64 DoneSize = 0;
    qint32 ForwardCount = 0, ForwardCountOrphan = 0, ForwardCountPair = 0;
    qint32 SkipCount = 0, SkipCountOrphanSrc = 0, SkipCountOrphanDest = 0, SkipCountPair = 0;
    qint32 DeleteCountOrphanSrc = 0, DeleteCountOrphanDest = 0, DeleteCountPair = 0, DeleteCount = 0;
    qint32 BackwardCount = 0, BackwardCountOrphan = 0, BackwardCountPair = 0;
    // 1.0 when the run belongs to the previous day.
    double Midnight = 0;
    bool MetricSystem = false;
    QByteArray TAK;
    QString ThisSrcUserName, ThisSrcPassword, ThisDestUserName, ThisDestPassword;
    bool ThisTouchSrc = false, ThisTouchDest = false;
    bool ThisShowPreview = false;
    bool ThisOneLineFiles = false;
    cSortMode ThisSortMode = smPath;
    bool ThisReverseOrder = false;
    bool ThisDoubleModificationsFilter = false;
    qint32 ThisDoubleModificationsDefault = 0;
    bool ThisSizeDifferencesFilter = false;
    qint32 ThisSizeDifferencesDefault = 0;
    bool ThisDifferentPropertiesFilter = false;
    bool ThisPathTooLongFilter = false;
    bool ThisForwardFilter = false;
    bool ThisSkipFilter = false;
    bool ThisDeleteFilter = false;
    bool ThisBackwardFilter = false;

    // The line buffer and read position; filled only during one Read or Write.
    TMyStringList Helper;
    int HelperIndex = 0;

private:
    // Reads a file's settings into a scratch object first, so that a damaged file keeps the open one.
    friend bool ReadKeepingOpenFile(cParameters& p, const QString& fileName);
    // EndsAtLineEnd: the text ends with a whole line (see cLineReader); true when the newest block's
    // marker was found.
    bool ReadProfileBody(bool endsAtLineEnd);
    bool ReadBatchBody(bool endsAtLineEnd);
    void WriteProfileBody();
    void WriteBatchBody();
};

// The settings object in use for the whole life of the program.
extern cParameters Parameters;

// What the messages, sounds and external programs read of a settings object (its problem groups,
// profile name, program options and the variable expansion).
struct cMessageOptions;
cMessageOptions MessageOptionsOf(const cParameters& p);

// --- Program settings file and start-up environment ----------------------------------------------
// Paths here are in the program's form (drive + backslashes); the folders end with a backslash.
extern QString SettingsDirectory;
extern QString IniFileName;
// Every read and write of the settings file goes through it.
extern cIniFile IniFile;
extern QString TempRoot;
extern QString TempDirectory;

// The name of the settings file and of the previous version's.
inline const QString IniName = QStringLiteral("Nerolt7.ini");
inline const QString OldIniName = QStringLiteral("Nerolt6.ini");
// Name of the program file that keeps its settings beside itself.
inline const QString PortableProgramName = QStringLiteral("Nerolt7portable.exe");
// Subfolder of the settings folders.
inline const QString CompanyFolder = QStringLiteral("Halmek Development");

// The password that goes with the default destination user name "anonymous"; empty by design.
inline const QString DefaultDestPassword;

// Chooses SettingsDirectory and IniFileName from the command line and the program file's name, creates
// the folder and, unless portable, fills a missing settings file (LocateIniFile); opens IniFile and
// takes the drive letters from it (before any path is put in the program's form).
void ChooseSettingsDirectory();
// The drive table's letters from and to the settings file's section "Drive Letters". Reading them is
// part of ChooseSettingsDirectory; shutdown writes them back.
void ReadDriveLetters();
void WriteDriveLetters();
// Copies an existing settings file of this or the previous version in, or creates a new, empty one.
void LocateIniFile();
// What ChooseSettingsDirectory found that the user must be told (message texts, "\r" for a line
// break): a program's folder that cannot keep the settings for "/ini2", a settings file that cannot be
// read. Taken once; the list is empty afterwards.
QStringList TakeSettingsWarnings();

// The process's own private temporary folder (mode 0700) below TempRoot.
void InitTempDirectory();
// TempDirectory; with create, a folder that is no longer there, or is not a folder of this user that
// only the user may enter (mode 0700, not a link), is replaced by a new one with a fresh name below
// TempRoot. Empty when none can be made.
QString GetTempDirectory(bool create);
// Deletes the temporary folder with its contents, when it is still this user's private folder.
void DeleteTempDirectory();

// True when a command-line argument, its variables expanded and lower-cased, equals the (lower-case)
// switch.
bool HasSwitch(const QString& switchText);
// The file named on the command line; empty when there is none, or when the command line is at fault.
QString GetProfileFromCommandLine();
// The file named on the command line (Name, in the program's form), or what is wrong with the command
// line (Fault, a text for the user naming the argument): a path too long for the system, a name that
// is no valid path, or a second file. Every argument but the program's own switches names a file.
struct cCommandLineFile
{
    QString Name;
    QString Fault;
};
cCommandLineFile CommandLineFile();

// The "Last Successful Run" record of any file (only the name without folder counts).
void ReadLastSuccessfulRun(const QString& fileName, FileTime& time);
// Writes the local date and time as a file time, without a time-zone conversion.
void WriteLastSuccessfulRun(const QString& fileName, double time);

// Expansion of variables in texts of the settings (drives, directories, the command line). Until the
// variables are installed, only environment variables are expanded.
using cVariableExpander = QString (*)(const QString&);
void SetVariableExpander(cVariableExpander expander);
QString ExpandSettingsText(const QString& s);
