#include "model/Profile.h"

#include "model/KeyHashText.h"
#include "model/ErrorText.h"
#include "model/FileTrust.h"
#include "model/Global.h"
#include "model/HelpTopics.h"
#include "model/Messages.h"
#include "model/ParametersFields.h"
#include "model/Ui.h"
#include "model/Veil.h"
#include "platform/NativePath.h"
#include "platform/SecureFile.h"
#include "platform/TextFile.h"

#include <optional>

// Profiles and batch files: one value per line. Both the reader and the writer walk the same line
// schema below, so the order of the lines is written down exactly once.

namespace {
enum class cLineKind : std::uint8_t
{
    Text,           // a marker, label or placeholder: written as given, read and ignored
    Value,          // a field by its type
    Veiled,         // a string field, veiled
    Hash,           // the key hash as hash text
    List,           // count, then one line per entry
    Commands,       // count, then command and delay entries
    Schedule,       // count, then one integer per entry
    Block,          // the marker of an extra-data block; the block runs to the next marker
    ReadInto,       // written as an empty line; read into a string field
    ReadVeiledInto, // written as an empty line; read and unveiled into a string field
    BatchEntries,   // the entries of a batch file
};

enum class cReadFix : std::uint8_t
{
    None,
    AtMost3,
    TwoReadsZero
};

struct cLine
{
    cLineKind Kind;
    const char16_t* Text = u"";
    cFieldAccess Field = nullptr;
    std::uint32_t Valid = AnyOrdinal;
    cReadFix Fix = cReadFix::None;
};

constexpr cLine Text(const char16_t* text)
{
    return {cLineKind::Text, text};
}
constexpr cLine Empty = {cLineKind::Text, u""};
constexpr cLine Block(const char16_t* marker)
{
    return {cLineKind::Block, marker};
}

#define V(f)                                                                                                 \
    cLine                                                                                                    \
    {                                                                                                        \
        cLineKind::Value, u"", NEROLT_FIELD(f)                                                               \
    }
#define E(f, valid)                                                                                          \
    cLine                                                                                                    \
    {                                                                                                        \
        cLineKind::Value, u"", NEROLT_FIELD(f), valid                                                        \
    }
#define FIX(f, fix)                                                                                          \
    cLine                                                                                                    \
    {                                                                                                        \
        cLineKind::Value, u"", NEROLT_FIELD(f), AnyOrdinal, fix                                              \
    }
#define VEILED(f)                                                                                            \
    cLine                                                                                                    \
    {                                                                                                        \
        cLineKind::Veiled, u"", NEROLT_FIELD(f)                                                              \
    }
#define HASH(f)                                                                                              \
    cLine                                                                                                    \
    {                                                                                                        \
        cLineKind::Hash, u"", NEROLT_FIELD(f)                                                                \
    }
#define LIST(f)                                                                                              \
    cLine                                                                                                    \
    {                                                                                                        \
        cLineKind::List, u"", NEROLT_FIELD(f)                                                                \
    }
#define COMMANDS(f)                                                                                          \
    cLine                                                                                                    \
    {                                                                                                        \
        cLineKind::Commands, u"", NEROLT_FIELD(f)                                                            \
    }
#define SCHEDULE(f)                                                                                          \
    cLine                                                                                                    \
    {                                                                                                        \
        cLineKind::Schedule, u"", NEROLT_FIELD(f)                                                            \
    }
#define READ_INTO(f)                                                                                         \
    cLine                                                                                                    \
    {                                                                                                        \
        cLineKind::ReadInto, u"", NEROLT_FIELD(f)                                                            \
    }
#define READ_VEILED_INTO(f)                                                                                  \
    cLine                                                                                                    \
    {                                                                                                        \
        cLineKind::ReadVeiledInto, u"", NEROLT_FIELD(f)                                                      \
    }

// clang-format off
const cLine ProfileSchema[] = {
    // The fixed body (after the first line).
    V(SrcDrive),
    Text(u"Search directories:"), LIST(SearchDirectories),
    Text(u"Exclude directories:"), LIST(ExcludeDirectories),
    Text(u"Compare files:"), LIST(CompareFiles),
    Text(u"Enforce files:"), LIST(EnforceFiles),
    Text(u"Delete files:"), LIST(DeleteFiles),
    Text(u"Exclude files:"), LIST(ExcludeFiles),
    Empty,
    V(DestDrive), V(DestDirectory),
    Empty, Empty,
    E(VariationMode, VariationOrdinals),
    Text(u"0"),
    V(CheckLabel),
    V(OfferFormat), V(EjectDisk), V(TouchSrc), V(TouchDest),
    V(Attributes), V(ShortenPaths),
    V(PathOffset),
    V(CreateSrcDirs), V(CreateDestDirs), V(DeleteEmptySrcDirs), V(DeleteEmptyDestDirs), V(CreateAllSrcDirs),
    V(CreateAllDestDirs), V(TransferDirProperties),
    E(AgeMode, AgeModeOrdinals),
    V(RelativeAge), V(AbsoluteAge),
    E(OrphanModeD1, OrphanD1Ordinals), E(OrphanModeD2, OrphanD2Ordinals), E(OrphanModeB, OrphanBOrdinals),
    E(OrphanModeS1, OrphanS1Ordinals), E(OrphanModeS2, OrphanS2Ordinals),
    V(ListSkip), V(EnforceBackward),
    E(SortMode, SortOrdinals),
    V(ReverseOrder),
    V(MidnightHours),
    V(Percentage),
    V(PercentageThreshold), V(PercentageCount),
    V(DoubleModificationsWarn), V(DoubleModificationsDefault),
    V(SizeDifferencesWarn), V(SizeDifferencesCompare), V(SizeDifferencesFactor), V(SizeDifferencesDefault),
    V(CompareProperties), V(ShowPreview), V(Verify),
    // Where older versions kept the destination login.
    Empty, Empty, Empty, Empty, Empty, Empty, Empty, Empty,
    READ_INTO(DestUserName), READ_VEILED_INTO(DestPassword),
    Empty, Empty, Empty, Empty,
    V(Problem1Message), V(Problem1Sound), V(Problem1Beep), V(Problem1File),
    V(Problem2Message), V(Problem2Sound), V(Problem2Beep), V(Problem2File),
    V(Problem3Message), V(Problem3Sound), V(Problem3Beep), V(Problem3File),
    V(Problem4Message), V(Problem4Sound), V(Problem4Beep), V(Problem4File),
    V(Event1Sound), V(Event1Beep), V(Event1File1), V(Event1Message), V(Event1Centered), V(Event1File2),
    V(Event2Sound), V(Event2Beep), V(Event2File1), V(Event2Message), V(Event2Centered), V(Event2File2),
    V(Event3Sound), V(Event3Beep), V(Event3File),
    V(Event4Sound), V(Event4Beep), V(Event4File),
    V(Event5Sound), V(Event5Beep), V(Event5File),
    V(AutoRun), V(AutoApp), V(AppName),
    V(AutoSense1), V(AutoSense2), V(AutoHook), V(AutoExit),
    FIX(AutoShutdown, cReadFix::AtMost3),
    COMMANDS(BeforeExecs),
    COMMANDS(AfterExecs),
    V(BrowseNetwork), V(DiskInfo),
    V(TimeDifference), V(IgnoreDST),
    V(UseUTC),
    Text(u"1"),
    V(TransferPermissions), V(TransferOwner), V(Recycle), V(TrayIcon1), V(SyncSounds),
    V(OptionsPage),
    V(Preview.pOpenFolders), V(Preview.pOneLineFiles), V(Preview.pDoubleModificationsFilter),
    V(Preview.pSizeDifferencesFilter), V(Preview.pDifferentPropertiesFilter), V(Preview.pForwardFilter),
    V(Preview.pSkipFilter), V(Preview.pDeleteFilter), V(Preview.pBackwardFilter),
    V(Preview.pBlock1Default), V(Preview.pBlock1Color), V(Preview.pBlock2Default), V(Preview.pBlock2Color),
    V(Preview.pForwardDefault), V(Preview.pForwardColor), V(Preview.pSkipDefault), V(Preview.pSkipColor),
    V(Preview.pDeleteDefault), V(Preview.pDeleteColor), V(Preview.pBackwardDefault), V(Preview.pBackwardColor),
    V(Preview.pForcePaths),
    V(Preview.pFontName), V(Preview.pFontSize),
    V(Log.lActive), V(Log.lFileName),
    V(Log.lStamp),
    Empty,
    V(Log.lDaily), V(Log.lAppend), V(Log.lNormal), V(Log.lViewer1), V(Log.lEmail1),
    Text(u"0"),
    V(Log.lViewer2), V(Log.lEmail2),
    Text(u"0"),
    FIX(Log.lViewer, cReadFix::TwoReadsZero),
    V(Log.lOther), V(Log.lSwitches), V(Log.lSenderName), V(Log.lSenderAddress), V(Log.lRecipient1Name),
    V(Log.lRecipient1Address), V(Log.lRecipient2Name), V(Log.lRecipient2Address),
    Empty, Empty,
    V(Log.lSubject), V(Log.lServer),
    Text(u"0"), Empty, Empty, Empty,
    SCHEDULE(Scheduleds),

    Block(u"Nerolt 6.1 Extra Data"),
    Empty,
    Block(u"Nerolt 6.2 Extra Data"),
    V(ShowSummary), Empty, V(ShowExtra), V(SlowDown), V(WakeUp), Text(u"1"), V(VerifyErrors), V(Retry),
    V(Log.lSearch),
    Block(u"Nerolt 6.3 Extra Data"),
    Empty, V(AutoMonitor),
    Empty, Empty, Empty, Empty, Empty, Empty, Empty, Empty, Empty, Empty, Empty, Empty, Empty,
    Block(u"Nerolt 6.4 Extra Data"),
    V(SrcUserName), VEILED(SrcPassword), V(DestUserName), VEILED(DestPassword), V(AlternativeLabel),
    V(DirZlib), Empty, V(DirAes), Empty, V(DirAesMnemonic), V(DirAesStorage), VEILED(DirAesKey),
    V(DirAesFileName), V(DirAesBinary), V(DirAesEject), V(Log.lLimit), V(Log.lLimitValue), V(Log.lLimitUnit),
    V(SafeCopy), Empty,
    Block(u"Nerolt 6.5 Extra Data"),
    Empty, Empty,
    Block(u"Nerolt 6.6 Extra Data"),
    V(Log.lAbridge),
    Block(u"Nerolt 6.7 Extra Data"),
    V(DirAesShow), V(DirAesTestFileName), Empty, V(Log.lUserName), VEILED(Log.lPassword), Empty,
    Block(u"Nerolt 6.7a Extra Data"),
    Empty, V(SizeMode), V(Size1Value), V(Size1Unit), V(Size2Value), V(Size2Unit), HASH(DirAesHash),
    V(MonitorPulse),
    Block(u"Nerolt 6.8 Extra Data"),
    V(Preview.pPathTooLongFilter), V(Log.lPort), Empty, Empty, V(ClearArchiveBit),
    Block(u"Nerolt 7.0 Extra Data"),
    V(TrayIcon2), V(Log.lTls), V(Log.lAuth), V(Log.lId), V(Log.lSecret),
};
// clang-format on

// clang-format off
const cLine BatchSchema[] = {
    cLine{cLineKind::BatchEntries},
    V(Batch.bChecksOverride), V(Batch.bShowPreview), V(Batch.bProblemsOverride),
    V(Batch.bProblem1Message), V(Batch.bProblem1Sound), V(Batch.bProblem2Message), V(Batch.bProblem2Sound),
    V(Batch.bProblem3Message), V(Batch.bProblem3Sound), V(Batch.bProblem4Message), V(Batch.bProblem4Sound),
    V(Batch.bAutoRun), V(Batch.bAutoHook), V(Batch.bAutoExit),
    FIX(Batch.bAutoShutdown, cReadFix::AtMost3),
    V(Batch.bTrayIcon1),
    SCHEDULE(Batch.bScheduleds),
    Block(u"Nerolt 6.2 Extra Data"),
    V(Batch.bShowSummary), V(Batch.bOptionsPage),
    Block(u"Nerolt 7.0 Extra Data"),
    V(Batch.bTrayIcon2),
};
// clang-format on

#undef V
#undef E
#undef FIX
#undef VEILED
#undef HASH
#undef LIST
#undef COMMANDS
#undef SCHEDULE
#undef READ_INTO
#undef READ_VEILED_INTO

// Markers whose absence changes what the reader does.
const QString Marker67 = QStringLiteral("Nerolt 6.7 Extra Data");
const QString Marker70 = QStringLiteral("Nerolt 7.0 Extra Data");

// The longest run of digits after "*" that a delay entry reads.
constexpr int DelayDigits = 260;

// A refused value: the writer stops before anything is written.
struct cRefusedValue
{
};

const QString RefusedValueText =
    QStringLiteral("A setting contains a line break or a null character, which a file cannot hold.");

// A file that no release of its format wrote: cut short (by a full disk, a copy or a transfer that
// broke off), holding what a power cut leaves (null characters), a line inserted or deleted, bytes
// changed. What it would run is not what was saved, and every setting after the fault would be read
// from the wrong line, so it is not read at all. Each release wrote the fixed part and then every block
// up to its own, in order, each whole; only the newest block may end early, at the end of a line
// between two of its fields, because earlier releases of the same format wrote fewer of its fields.
// So a file is damaged when it ends inside its fixed part or inside an older block, when a line where
// a block's marker is due is anything else, when a line where a number is due holds none, when lines
// follow its last block, and when its text is not whole (null characters, UTF-16 cut or broken).
struct cDamagedFile
{
    QString Why; // what is wrong, as a clause: "it ends before all of its settings"
};

QString DamagedFileText(const cDamagedFile& damage)
{
    return QStringLiteral("The file is damaged: %1. It is not read.").arg(damage.Why);
}

cDamagedFile EndsEarly()
{
    return {QStringLiteral("it ends before all of its settings")};
}

// Line numbers count from 1, the first line being the file's marker.
cDamagedFile AtLine(const char* what, int index)
{
    return {QStringLiteral("line %1 %2").arg(index + 1).arg(QLatin1String(what))};
}

// ---------------------------------------------------------------------------------------------------
// Writer

class cLineWriter
{
public:
    explicit cLineWriter(cParameters& p) : P(p) {}

    void Write(const cLine* begin, const cLine* end)
    {
        for (const cLine* line = begin; line != end; ++line)
            WriteLine(*line);
    }

private:
    void Add(const QString& s)
    {
        if (!cIniFile::IsStorableValue(s))
            throw cRefusedValue{};
        P.AddLine(s);
    }

    void WriteLine(const cLine& line)
    {
        switch (line.Kind) {
        case cLineKind::Text:
        case cLineKind::Block:
            P.AddLine(QString::fromUtf16(line.Text));
            return;
        case cLineKind::ReadInto:
        case cLineKind::ReadVeiledInto:
            P.AddLine(QString());
            return;
        case cLineKind::BatchEntries:
            WriteBatchEntries();
            return;
        default:
            break;
        }
        const cFieldPtr field = line.Field(P);
        switch (line.Kind) {
        case cLineKind::Veiled:
            P.AddLine(Veil(*std::get<QString*>(field)));
            break;
        case cLineKind::Hash:
            P.AddLine(HashToText(*std::get<qint64*>(field)));
            break;
        case cLineKind::List: {
            const TMyStringList& list = *std::get<TMyStringList*>(field);
            P.AddInteger(list.Count());
            for (int i = 0; i < list.Count(); ++i)
                Add(list[i]);
            break;
        }
        case cLineKind::Commands: {
            const TMyStringList& list = *std::get<TMyStringList*>(field);
            P.AddInteger(list.Count());
            for (int i = 0; i < list.Count(); ++i)
                Add(list[i].isEmpty() ? QLatin1Char('*') + QString::number(list.Objects(i)) : list[i]);
            break;
        }
        case cLineKind::Schedule: {
            const TMyStringList& list = *std::get<TMyStringList*>(field);
            P.AddInteger(list.Count());
            for (int i = 0; i < list.Count(); ++i)
                P.AddInteger(static_cast<qint32>(list.Objects(i)));
            break;
        }
        default:
            WriteValue(field);
            break;
        }
    }

    void WriteValue(const cFieldPtr& field)
    {
        if (auto b = std::get_if<bool*>(&field))
            P.AddInteger(**b ? 1 : 0);
        else if (auto i = std::get_if<qint32*>(&field))
            P.AddInteger(**i);
        else if (auto s = std::get_if<QString*>(&field))
            Add(**s);
        else
            P.AddInteger(OrdinalOf(field));
    }

    void WriteBatchEntries()
    {
        const cBatchParameters& b = P.Batch;
        const auto item = [](const TMyStringList& list, int i) {
            return i < list.Count() ? list[i] : QString();
        };
        P.AddInteger(b.bProfiles.Count());
        for (int i = 0; i < b.bProfiles.Count(); ++i) {
            Add(item(b.bDrives, i));
            Add(item(b.bDirectories, i));
            Add(b.bProfiles[i]);
            P.AddInteger(b.bProfiles.Objects(i));
        }
    }

    cParameters& P;
};

// ---------------------------------------------------------------------------------------------------
// Reader

// Whether a line holds a number, as the writer writes one (blanks around it are forgiven).
bool HoldsNumber(const QString& text)
{
    bool ok = false;
    text.trimmed().toLongLong(&ok, 10);
    return ok;
}

// A schedule entry is a 32-bit pattern; it may have been written signed or unsigned.
std::optional<qint32> ScheduleValue(const QString& text)
{
    bool ok = false;
    const qint64 v = text.trimmed().toLongLong(&ok, 10);
    if (!ok || v < INT32_MIN || v > qint64(UINT32_MAX))
        return std::nullopt;
    return static_cast<qint32>(static_cast<std::uint32_t>(v));
}

class cLineReader
{
public:
    // EndsAtLineEnd: the file's text ends with a whole line, so its newest block may end early.
    cLineReader(cParameters& p, bool endsAtLineEnd) : P(p), EndsAtLineEnd(endsAtLineEnd) {}

    // Reads the lines of a schema; returns the markers found.
    QStringList Read(const cLine* begin, const cLine* end)
    {
        const cLine* lastBlock = end;
        for (const cLine* line = begin; line != end; ++line)
            if (line->Kind == cLineKind::Block)
                lastBlock = line;
        QStringList found;
        for (const cLine* line = begin; line != end; ++line) {
            // The newest block of a file from an earlier release: its missing fields keep their defaults.
            if (line > lastBlock && lastBlock != end && EndsAtLineEnd && P.HelperIndex >= P.Helper.Count())
                break;
            if (line->Kind == cLineKind::Block) {
                // A file of an older version ends where the next block would begin: the blocks it lacks
                // keep their defaults.
                if (P.HelperIndex >= P.Helper.Count())
                    break;
                const int at = P.HelperIndex;
                QString marker;
                P.ReadNextString(marker);
                if (marker != QString::fromUtf16(line->Text))
                    throw AtLine("is not the marker of the block due there", at);
                found.append(marker);
                continue;
            }
            ReadLine(*line);
        }
        if (P.HelperIndex < P.Helper.Count())
            throw AtLine("follows the last block", P.HelperIndex);
        return found;
    }

private:
    // The next line of the fixed part or of a block whose marker was found; there must be one.
    std::optional<QString> Next()
    {
        QString s;
        if (!P.ReadNextString(s))
            throw EndsEarly();
        return s;
    }

    // The next line, where the format has a number.
    QString NextNumber()
    {
        const QString s = *Next();
        if (!HoldsNumber(s))
            throw AtLine("holds no number where the format has one", P.HelperIndex - 1);
        return s;
    }

    // A count line: entries that are not there are not read (and never repeated).
    int Count() { return std::max(0, LenientInteger(NextNumber())); }

    void ReadLine(const cLine& line)
    {
        if (line.Kind == cLineKind::BatchEntries) {
            ReadBatchEntries();
            return;
        }
        if (line.Kind == cLineKind::Text) {
            Next();
            return;
        }
        const cFieldPtr field = line.Field(P);
        switch (line.Kind) {
        case cLineKind::ReadInto:
            if (const auto s = Next())
                *std::get<QString*>(field) = *s;
            break;
        case cLineKind::ReadVeiledInto:
        case cLineKind::Veiled:
            if (const auto s = Next())
                *std::get<QString*>(field) = Unveil(*s);
            break;
        case cLineKind::Hash:
            if (const auto s = Next())
                *std::get<qint64*>(field) = TextToHash(*s);
            break;
        case cLineKind::List:
            ReadList(*std::get<TMyStringList*>(field));
            break;
        case cLineKind::Commands:
            ReadCommands(*std::get<TMyStringList*>(field));
            break;
        case cLineKind::Schedule:
            ReadSchedule(*std::get<TMyStringList*>(field));
            break;
        default:
            ReadValue(line, field);
            break;
        }
    }

    void ReadValue(const cLine& line, const cFieldPtr& field)
    {
        if (auto s = std::get_if<QString*>(&field)) {
            **s = *Next();
            return;
        }
        qint32 v = LenientInteger(NextNumber());
        if (auto b = std::get_if<bool*>(&field)) {
            **b = v != 0;
        } else if (auto i = std::get_if<qint32*>(&field)) {
            if (line.Fix == cReadFix::AtMost3 && v > 3)
                v = 3;
            if (line.Fix == cReadFix::TwoReadsZero && v == 2)
                v = 0;
            **i = v;
        } else {
            StoreOrdinal(field, v, line.Valid);
        }
    }

    void ReadList(TMyStringList& list)
    {
        for (int n = Count(); n > 0; --n) {
            const auto s = Next();
            if (!s)
                break;
            list.Add(*s);
        }
    }

    void ReadCommands(TMyStringList& list)
    {
        for (int n = Count(); n > 0; --n) {
            const auto s = Next();
            if (!s)
                break;
            if (s->isEmpty())
                continue;
            if (s->startsWith(u'*'))
                list.AddObject(QString(), LenientInteger(s->mid(1, DelayDigits)));
            else
                list.Add(*s);
        }
    }

    void ReadSchedule(TMyStringList& list)
    {
        for (int n = Count(); n > 0; --n) {
            const auto v = ScheduleValue(*Next());
            if (!v)
                throw AtLine("holds no number where the format has one", P.HelperIndex - 1);
            list.AddObject(QString(), *v);
        }
    }

    void ReadBatchEntries()
    {
        cBatchParameters& b = P.Batch;
        for (int n = Count(); n > 0; --n) {
            const auto drive = Next();
            const auto directory = Next();
            const auto profile = Next();
            qint32 condition = LenientInteger(NextNumber());
            if (condition < cmAlways || condition > cmFailure)
                condition = cmAlways;
            b.bDrives.Add(*drive);
            b.bDirectories.Add(*directory);
            b.bProfiles.AddObject(*profile, condition);
        }
    }

    cParameters& P;
    bool EndsAtLineEnd;
};

// Whether decoded text ends with a whole line: after a line break, and, in UTF-16, without half a
// character left over.
bool EndsAtLineEnd(const QByteArray& bytes, const QString& text, cTextEncoding encoding)
{
    const bool utf16 = encoding == cTextEncoding::Utf16Le || encoding == cTextEncoding::Utf16Be;
    if (utf16 && bytes.size() % 2 != 0)
        return false;
    return text.endsWith(u'\n') || text.endsWith(u'\r');
}

// ---------------------------------------------------------------------------------------------------

QString FileFormatsText()
{
    // Paragraphs are followed by an empty line, list items by a line break only.
    struct cPiece
    {
        const char* Text;
        bool ListItem;
    };
    static const cPiece Pieces[] = {
        {"You have opened a file that is not in version 7 format.", false},
        {"Please note that Nerolt's file formats have changed.", false},
        {"Version 7 discontinues the following features:", false},
        {"  - the 2 lower levels of compression", true},
        {"  - the 2 lower levels of encryption", true},
        {"  - Zip archives", true},
        {"  - FTP transfers", true},
        {"  - printing the log", true},
        {"The pertaining entries in the profile are replaced by empty lines.", false},
        {"There are currently no changes to the features of Batch files. But that may change in a later "
         "version.",
         false},
        {"To avoid unwanted changes to the old file, we strongly recommend that you save this file under a new "
         "name.",
         false},
    };
    QString text;
    for (const cPiece& piece : Pieces) {
        if (!text.isEmpty())
            text += QStringLiteral("\r");
        text += QString::fromLatin1(piece.Text);
        if (!piece.ListItem)
            text += QStringLiteral("\r");
    }
    if (text.endsWith(u'\r'))
        text.chop(1);
    return text;
}
// The countdown box after a failed read or write: what failed, the file, and why.
void ShowFileError(const QString& what, const QString& fileName, const QString& message, bool writing)
{
    cCountdownBox box;
    if (writing)
        box.Caption = ApplicationTitle();
    box.Line1 = what;
    box.Line2 = fileName;
    box.Line3 = message;
    Ui().ShowCountdownBox(box);
}

void ShowFileFormatsNotice(const QString& text)
{
    cMessageBox box;
    box.Caption = QStringLiteral("File Formats");
    box.Text = text;
    box.Type = mtInformation;
    box.Buttons = mbOKHelp;
    box.HelpTopic = htUpgrading;
    box.Preset = mrOk;
    Ui().ShowMessageBox(box);
}
} // namespace

const QString ProfileMarker = QStringLiteral("Nerolt 6 Profile");
const QString BatchMarker = QStringLiteral("Nerolt 6 Batch File");

namespace {
// Puts the lines of a file's bytes into the line buffer and reads the first. ecInvalidFileFormat when
// that line marks neither kind of file; damage when the text is not what any release wrote: not whole
// (UTF-16 cut or broken) or holding null characters. atLineEnd: the text ends with a whole line.
cErrorCode LoadLines(cParameters& p, const QByteArray& bytes, QString& first, bool& atLineEnd,
                     std::optional<cDamagedFile>& damage)
{
    damage.reset();
    cTextEncoding encoding;
    const QString text = DecodeText(bytes, &encoding);
    p.Helper.SetText(text);
    p.HelperIndex = 0;
    atLineEnd = EndsAtLineEnd(bytes, text, encoding);
    if (!p.ReadNextString(first) || (first != ProfileMarker && first != BatchMarker))
        return ecInvalidFileFormat;
    if (!IsWholeText(bytes, text, encoding)) {
        damage = cDamagedFile{QStringLiteral("its text is cut or broken (characters that are no text)")};
        return ec::Success;
    }
    for (int i = 1; i < p.Helper.Count(); ++i)
        if (p.Helper[i].contains(QChar(0))) {
            damage = AtLine("holds null characters", i);
            return ec::Success;
        }
    return ec::Success;
}
} // namespace

QString FileFormatsNoticeText()
{
    return FileFormatsText();
}

bool ReadKeepingOpenFile(cParameters& p, const QString& fileName)
{
    // What Read would fail on: the path, the bytes, a first line that marks neither kind of file.
    cErrorCode code = ec::Success;
    const QString native = ToNativePath(fileName, &code);
    QByteArray bytes;
    cDistrust distrust;
    if (!native.isEmpty())
        code = ReadInstructionFile(native, bytes, cForeignFiles::Ask, distrust);
    QString why;
    if (code == ec::Success) {
        // The settings are read into a scratch object: a damaged file is refused here too.
        cParameters scratch;
        QString first;
        bool atLineEnd = false;
        std::optional<cDamagedFile> damage;
        code = LoadLines(scratch, bytes, first, atLineEnd, damage);
        if (code == ec::Success && !damage) {
            try {
                if (first == ProfileMarker) {
                    scratch.InitProfile();
                    scratch.ReadProfileBody(atLineEnd);
                } else {
                    scratch.InitBatch();
                    scratch.ReadBatchBody(atLineEnd);
                }
            } catch (const cDamagedFile& found) {
                damage = found;
            }
        }
        if (damage)
            why = DamagedFileText(*damage);
    }
    if (code != ec::Success)
        why = distrust ? distrust.Text() : ErrorCodeToText(code);
    if (!why.isEmpty()) {
        ShowFileError(QStringLiteral("Error reading"), fileName, why, false);
        return false;
    }
    return p.Read(fileName);
}

bool IsStorableCommand(const QString& command)
{
    // The reader turns such a line into a delay entry (see cLineReader::ReadCommands).
    return !command.startsWith(u'*');
}

// ---------------------------------------------------------------------------------------------------
// cParameters: the line buffer

void cParameters::AddLine(const QString& s)
{
    Helper.Add(s);
}

void cParameters::AddInteger(qint64 v)
{
    Helper.Add(QString::number(v));
}

bool cParameters::ReadNextString(QString& s)
{
    if (HelperIndex >= Helper.Count())
        return false;
    s = Helper[HelperIndex++];
    return true;
}

bool cParameters::ReadNextInteger(qint32& v)
{
    QString s;
    if (!ReadNextString(s))
        return false;
    v = LenientInteger(s);
    return true;
}

// ---------------------------------------------------------------------------------------------------
// cParameters: reading and writing

bool cParameters::ReadProfileBody(bool endsAtLineEnd)
{
    const QStringList markers =
        cLineReader(*this, endsAtLineEnd).Read(std::begin(ProfileSchema), std::end(ProfileSchema));
    if (!markers.contains(Marker67)) {
        // Versions before 6.7 veiled these differently; what they hold is no password.
        SrcPassword.clear();
        DestPassword.clear();
        DirAesKey.clear();
    }
    return markers.contains(Marker70);
}

bool cParameters::ReadBatchBody(bool endsAtLineEnd)
{
    return cLineReader(*this, endsAtLineEnd)
        .Read(std::begin(BatchSchema), std::end(BatchSchema))
        .contains(Marker70);
}

void cParameters::WriteProfileBody()
{
    // A batch entry runs with the batch's overrides; the file keeps the profile's own settings.
    struct cOwnSettings
    {
        cParameters& P;
        explicit cOwnSettings(cParameters& p) : P(p) { Swap(); }
        ~cOwnSettings() { Swap(); }
        void Swap()
        {
            if (P.ProfileOwnSettings)
                P.SwapOverridable(*P.ProfileOwnSettings);
        }
    } own(*this);
    AddLine(ProfileMarker);
    cLineWriter(*this).Write(std::begin(ProfileSchema), std::end(ProfileSchema));
}

void cParameters::WriteBatchBody()
{
    AddLine(BatchMarker);
    cLineWriter(*this).Write(std::begin(BatchSchema), std::end(BatchSchema));
}

bool cParameters::Read(const QString& fileName)
{
    Helper.Clear();
    HelperIndex = 0;
    cErrorCode code = ec::Success;
    const QString native = ToNativePath(fileName, &code);
    QByteArray bytes;
    cDistrust distrust;
    // A batch runs unattended: an entry that another user could have put there is passed over.
    if (!native.isEmpty())
        code = ReadInstructionFile(native, bytes, BatchRunning ? cForeignFiles::Refuse : cForeignFiles::Ask,
                                   distrust);
    QString first;
    bool atLineEnd = false;
    std::optional<cDamagedFile> damage;
    if (code == ec::Success)
        code = LoadLines(*this, bytes, first, atLineEnd, damage);
    const auto fail = [&](const QString& why) {
        Helper.Clear();
        FileType = ftUnknown;
        OldFileFormat = false;
        ProfileName = QStringLiteral("<no file>");
        if (!BatchRunning) {
            BatchName.clear();
            FileName = QStringLiteral("<no file>");
        }
        IsNew = true;
        IsDirty = false;
        ShowFileError(QStringLiteral("Error reading"), fileName, why, false);
        return false;
    };
    if (code != ec::Success)
        return fail(distrust ? distrust.Text() : ErrorCodeToText(code));
    if (damage)
        return fail(DamagedFileText(*damage));

    bool current = false;
    try {
        if (first == ProfileMarker) {
            InitProfile();
            current = ReadProfileBody(atLineEnd);
        } else {
            InitBatch();
            current = ReadBatchBody(atLineEnd);
        }
    } catch (const cDamagedFile& found) {
        return fail(DamagedFileText(found));
    }
    if (first == ProfileMarker) {
        FileType = ftProfile;
        ReadLastRun(fileName);
        ProfileName = fileName;
        if (!BatchRunning) {
            BatchName.clear();
            FileName = fileName;
            Programm.pLastFile = fileName;
        }
    } else {
        FileType = ftBatch;
        ProfileName.clear();
        BatchName = fileName;
        FileName = fileName;
        Programm.pLastFile = fileName;
    }
    // A file of an older version is saved only after asking (see the notice below).
    OldFileFormat = !current;
    IsNew = false;
    IsDirty = false;
    Helper.Clear();
    if (!current)
        ShowFileFormatsNotice(FileFormatsText());
    return true;
}

bool cParameters::Write(const QString& fileName)
{
    Helper.Clear();
    QString refusal;
    try {
        if (FileType == ftProfile)
            WriteProfileBody();
        else if (FileType == ftBatch)
            WriteBatchBody();
        else
            refusal = ErrorCodeToText(ecInvalidFileFormat); // an unknown file is never written
    } catch (const cRefusedValue&) {
        refusal = RefusedValueText;
    }
    if (!refusal.isEmpty()) {
        Helper.Clear();
        ShowFileError(QStringLiteral("Error writing"), fileName, refusal, true);
        return false;
    }

    OldFileFormat = false;
    if (FileType == ftProfile) {
        ProfileName = fileName;
        BatchName.clear();
    } else {
        ProfileName.clear();
        BatchName = fileName;
    }
    FileName = fileName;
    Programm.pLastFile = fileName;

    QString text;
    for (int i = 0; i < Helper.Count(); ++i)
        text += Helper[i] + QStringLiteral("\r\n");
    Helper.Clear();
    cErrorCode code = ec::Success;
    const QString native = ToNativePath(fileName, &code);
    if (!native.isEmpty())
        code = SaveFileAtomically(native, EncodeText(text, cTextEncoding::Utf16Le));
    if (code != ec::Success) {
        ShowFileError(QStringLiteral("Error writing"), fileName, ErrorCodeToText(code), true);
        return false;
    }
    // A run of the untitled profile that succeeded is remembered under the name it now has.
    if (IsNew && FileType == ftProfile && !LastRun.IsZero())
        WriteLastRun(fileName);
    IsNew = false;
    IsDirty = false;
    return true;
}
