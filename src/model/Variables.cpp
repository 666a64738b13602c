/*
 * Expands %NAME% references in texts and supplies the names offered for insertion.
 * InitVariableNames fills VariableNames and hands ExpandVariables to the settings. Each expansion
 * then runs one cExpander, which replaces references from left to right. It tries built-in names
 * first (folders, drives, labels, date and time, profile, log file), then the EXTRACT_...()
 * functions, then the environment. Folders, machine names and the environment come from the
 * cVariableSources set with SetVariableSources, drives from DriveTable, and labels and profile
 * from Parameters. One counter bounds all replacements of an expansion, nested ones included.
 */
#include "model/Variables.h"

#include "model/Global.h"
#include "model/HelpTopics.h"
#include "model/Log.h"
#include "model/MessageBox.h"
#include "model/Names.h"
#include "model/Ui.h"
#include "platform/Clock.h"
#include "platform/DriveTable.h"

#include <QStringList>

#include <optional>

std::array<QString, VariableCount> VariableNames;

void InitVariableNames()
{
    // The position of a name is the index VariableInsertion reads from a tag, so the order
    // matters; entry 0 is empty and is never inserted.
    static const char* const Names[VariableCount] = {
        "",
        "NETCOMPUTER",
        "NETUSER",
        "MYDOCS_DRIVE",
        "MYDOCS_DIRECTORY",
        "DESKTOP_DRIVE",
        "DESKTOP_DIRECTORY",
        "WIN_DRIVE",
        "WIN_DIRECTORY",
        "DRIVE_WITH_LABEL",
        "FIXED_DRIVE_1",
        "REMOVABLE_DRIVE_1",
        "NETWORK_DRIVE_1",
        "CD_DRIVE_1",
        "RAM_DRIVE_1",
        "DAYOFWEEK",
        "SHORTDAYOFWEEK",
        "DAY",
        "MONTH",
        "LONGMONTH",
        "SHORTMONTH",
        "YEAR",
        "SHORTDATE",
        "LONGDATE",
        "HOUR",
        "MINUTE",
        "SECOND",
        "SHORTTIME",
        "LONGTIME",
        "EXTRACT_DRIVE()",
        "EXTRACT_DIRECTORY()",
        "NEROLT_DRIVE",
        "NEROLT_DIRECTORY",
        "PROGRAMS_DRIVE",
        "PROGRAMS_DIRECTORY",
        "DRIVE_WITH_ALTERNATIVE_LABEL",
        "EXTRACT_FILENAME()",
        "EXTRACT_EXTENSION()",
        "PROFILE",
        "LOGFILE",
        "DAY1",
        "MONTH1",
        "YEAR2",
        "WEEKOFYEAR",
    };
    for (int i = 0; i < VariableCount; ++i)
        VariableNames[static_cast<std::size_t>(i)] = QString::fromLatin1(Names[i]);
    // From now on the settings expand every variable, not only those of the environment.
    SetVariableExpander(&ExpandVariables);
}

namespace {

// Bounds of one expansion: a value that refers to itself, directly or through other variables, stops
// here instead of running without end or filling the memory.
constexpr int MaxReplacements = 1000;
constexpr int MaxNesting = 8;
constexpr int MaxExpandedLength = 32768;
// How far after a "%" its closing "%" may stand.
constexpr int MaxNameSpan = 260;

const cVariableSources DefaultSources;
const cVariableSources* Sources = &DefaultSources;

// "C:" of "C:\x\y", "\\server\share" of "\\server\share\x"; empty when the path has neither.
QString ExtractFileDrive(const QString& path)
{
    if (path.size() >= 2 && path[1] == u':')
        return path.left(2);
    if (path.startsWith(QStringLiteral("\\\\"))) {
        const int server = path.indexOf(u'\\', 2);
        if (server < 0)
            return path;
        const int share = path.indexOf(u'\\', server + 1);
        // "\\server" alone, with no share after it, is returned whole.
        return share < 0 ? path : path.left(share);
    }
    return QString();
}

// The drive of a folder ("C:"), from its path in the program's form.
QString DriveOfFolder(QString path)
{
    if (path.isEmpty())
        return QString();
    EnsureTrailingBackslash(path);
    return NormalizeDriveName(ExtractFileDrive(path));
}

// The folder without its drive ("\Users\Ann\Documents\").
QString DirectoryOfFolder(QString path, bool appendBackslash = true)
{
    if (path.isEmpty())
        return QString();
    if (appendBackslash)
        EnsureTrailingBackslash(path);
    // Cuts at the last backslash, so a trailing one yields the whole folder. Without
    // appendBackslash a file's name is dropped: "C:\Apps\run.exe" gives "C:\Apps" before the drive
    // is taken off. A path with no backslash gives an empty folder.
    const QString folder = path.left(qMax(0, int(path.lastIndexOf(u'\\'))));
    return NormalizeDirectoryName(folder.mid(ExtractFileDrive(folder).size()));
}

QString FolderPath(cVariableFolder folder)
{
    const QString native = Sources->Folder(folder);
    return native.isEmpty() ? QString() : Sources->ModelPath(native);
}

// The last element of a path.
QString LastElement(const QString& path)
{
    int i = int(path.size());
    // Stops at a backslash, slash or colon: "C:report.txt" gives "report.txt", and a path ending
    // in a backslash gives an empty text.
    while (i > 0 && path[i - 1] != u'\\' && path[i - 1] != u'/' && path[i - 1] != u':')
        --i;
    return path.mid(i);
}

QString TwoDigits(int n)
{
    return QStringLiteral("%1").arg(n, 2, 10, QChar(u'0'));
}

// The kinds of drive that have numbered variables.
struct cDriveKind
{
    const char* Prefix; // the name without its digit
    cDriveType Type;
};
const cDriveKind DriveKinds[] = {
    {"FIXED_DRIVE_", cDriveType::Fixed},    {"REMOVABLE_DRIVE_", cDriveType::Removable},
    {"NETWORK_DRIVE_", cDriveType::Remote}, {"CD_DRIVE_", cDriveType::CdRom},
    {"RAM_DRIVE_", cDriveType::RamDisk},
};

QString DriveLetter(int i)
{
    return QString(QChar(u'A' + i)) + u':';
}

// The n-th drive of a type in letter order.
QString NthDriveOfType(cDriveType type, int n)
{
    // Only 1 to 9 name a drive, and letters are counted from A: with fixed drives C: and E:, the
    // 2nd fixed drive is E:.
    if (n < 1 || n > 9)
        return QString();
    int found = 0;
    for (int i = 0; i < 26; ++i) {
        if (DriveTable().DriveType(DriveLetter(i)) == type && ++found == n)
            return DriveLetter(i);
    }
    return QString();
}

// The first drive whose volume label equals the wanted one, ignoring case. An empty label names no
// drive (it would otherwise match every drive without a label, or one that is not there).
QString DriveWithLabel(const QString& wanted)
{
    if (wanted.isEmpty())
        return QString();
    const QString lower = wanted.toLower();
    for (int i = 0; i < 26; ++i) {
        const QString drive = DriveLetter(i);
        const cDriveType type = DriveTable().DriveType(drive);
        // Letters without a drive (unknown type or no root) are not asked for a label.
        if (type == cDriveType::Unknown || type == cDriveType::NoRootDir)
            continue;
        if (DriveTable().VolumeLabel(drive).toLower() == lower)
            return drive;
    }
    return QString();
}

const char* const FunctionNames[] = {"EXTRACT_DRIVE", "EXTRACT_DIRECTORY", "EXTRACT_FILENAME",
                                     "EXTRACT_EXTENSION"};

class cExpander
{
public:
    QString Expand(QString r, int depth);

private:
    std::optional<QString> BuiltIn(const QString& name, int depth);
    std::optional<QString> DateValue(const QString& name) const;
    std::optional<QString> NumberedDrive(const QString& name) const;
    std::optional<QString> Function(const QString& name, int depth);
    QString Environment(const QString& typed, const QString& name) const;

    // Counted across the whole expansion, because nested Expand calls on the same object add to
    // it.
    int Replacements = 0;
};

QString cExpander::Expand(QString r, int depth)
{
    for (;;) {
        // The search starts at the beginning on each pass, so a value that itself holds %...% is
        // expanded again, and only MaxReplacements ends a value that refers to itself. Example:
        // "%DAY%.%MONTH%" becomes "05.%MONTH%" and then "05.11".
        const int p = int(r.indexOf(u'%'));
        if (p < 0)
            return r;
        const int q = int(r.indexOf(u'%', p + 1));
        // A lone '%', or a closing one too far away, ends the expansion with the rest left as it
        // stands. Any limit below does the same, so the result is then only partly expanded.
        if (q < 0 || q - p > MaxNameSpan)
            return r;
        if (++Replacements > MaxReplacements)
            return r;
        const QString typed = r.mid(p + 1, q - p - 1);
        // Names are matched in upper case; the typed spelling is kept only for the environment
        // lookup.
        const QString name = typed.toUpper();
        QString value;
        if (const std::optional<QString> builtIn = BuiltIn(name, depth))
            value = *builtIn;
        else if (const std::optional<QString> function = Function(name, depth))
            value = *function;
        else
            value = Environment(typed, name);
        // Checked before replacing, so the text never grows past MaxExpandedLength.
        if (r.size() - (q - p + 1) + value.size() > MaxExpandedLength)
            return r;
        r.replace(p, q - p + 1, value);
    }
}

std::optional<QString> cExpander::BuiltIn(const QString& name, int depth)
{
    if (name == u"NETCOMPUTER")
        return Sources->ComputerName().left(15);
    if (name == u"NETUSER")
        return Sources->UserName().left(260);
    if (name == u"MYDOCS_DRIVE")
        return DriveOfFolder(FolderPath(cVariableFolder::Documents));
    if (name == u"MYDOCS_DIRECTORY")
        return DirectoryOfFolder(FolderPath(cVariableFolder::Documents));
    if (name == u"DESKTOP_DRIVE")
        return DriveOfFolder(FolderPath(cVariableFolder::Desktop));
    if (name == u"DESKTOP_DIRECTORY")
        return DirectoryOfFolder(FolderPath(cVariableFolder::Desktop));
    if (name == u"WIN_DRIVE")
        return DriveOfFolder(FolderPath(cVariableFolder::System));
    if (name == u"WIN_DIRECTORY")
        return DirectoryOfFolder(FolderPath(cVariableFolder::System));
    if (name == u"PROGRAMS_DRIVE")
        return DriveOfFolder(FolderPath(cVariableFolder::Programs));
    if (name == u"PROGRAMS_DIRECTORY")
        return DirectoryOfFolder(FolderPath(cVariableFolder::Programs));
    if (name == u"NEROLT_DRIVE")
        return DriveOfFolder(FolderPath(cVariableFolder::ProgramFile));
    if (name == u"NEROLT_DIRECTORY")
        return DirectoryOfFolder(FolderPath(cVariableFolder::ProgramFile), false);
    // These three are expanded but are not among VariableNames, so no insertion tag offers them. A
    // found folder always gets a trailing backslash.
    if (name == u"COMMON_APPDATA" || name == u"COMMON_DESKTOPDIRECTORY" || name == u"COMMON_DOCUMENTS") {
        const cVariableFolder folder = name == u"COMMON_APPDATA" ? cVariableFolder::CommonAppData
                                       : name == u"COMMON_DESKTOPDIRECTORY"
                                           ? cVariableFolder::CommonDesktop
                                           : cVariableFolder::CommonDocuments;
        QString path = FolderPath(folder);
        return path.isEmpty() ? path : EnsureTrailingBackslash(path);
    }
    if (name == u"DRIVE_WITH_LABEL" || name == u"DRIVE_WITH_ALTERNATIVE_LABEL") {
        // The label setting may itself hold variables, so it is expanded one level deeper; at
        // MaxNesting the drive is empty.
        if (depth >= MaxNesting)
            return QString();
        const QString& label =
            name == u"DRIVE_WITH_LABEL" ? Parameters.CheckLabel : Parameters.AlternativeLabel;
        return DriveWithLabel(Expand(label, depth + 1));
    }
    if (name == u"PROFILE")
        return Parameters.ProfileName;
    if (name == u"LOGFILE")
        return ThisLogFileName(false);
    // Names that match none of the above go on to the date names and last to the numbered drives.
    // A nullopt from those lets Function and then the environment try.
    if (const std::optional<QString> date = DateValue(name))
        return date;
    return NumberedDrive(name);
}

std::optional<QString> cExpander::DateValue(const QString& name) const
{
    const QDateTime now = Clock().NowLocal();
    // "Today" belongs to the previous day when the user agreed that the run does.
    const QDate today = now.date().addDays(-qRound(Parameters.Midnight));
    if (name == u"DAYOFWEEK")
        return DayNameText(today);
    if (name == u"SHORTDAYOFWEEK")
        return DayNameText(today, true);
    if (name == u"DAY")
        return TwoDigits(today.day());
    if (name == u"DAY1")
        return QString::number(today.day());
    if (name == u"MONTH")
        return TwoDigits(today.month());
    if (name == u"MONTH1")
        return QString::number(today.month());
    if (name == u"LONGMONTH")
        return MonthNameText(today);
    if (name == u"SHORTMONTH")
        return MonthNameText(today, true);
    if (name == u"YEAR")
        return QStringLiteral("%1").arg(today.year(), 4, 10, QChar(u'0'));
    // Keeps the last two digits of the year: 2025 gives "25", 2007 gives "07".
    if (name == u"YEAR2")
        return TwoDigits(today.year() % 100);
    if (name == u"SHORTDATE")
        return ShortDateText(today);
    if (name == u"LONGDATE")
        return LongDateText(today);
    if (name == u"HOUR")
        return TwoDigits(now.time().hour());
    if (name == u"MINUTE")
        return TwoDigits(now.time().minute());
    if (name == u"SECOND")
        return TwoDigits(now.time().second());
    if (name == u"SHORTTIME")
        return ShortTimeText(now.time());
    if (name == u"LONGTIME")
        return LongTimeText(now.time());
    if (name == u"WEEKOFYEAR")
        return TwoDigits(now.date().weekNumber());
    return std::nullopt;
}

// FIXED_DRIVE_1 .. FIXED_DRIVE_9 and the like: a name that lies, in text order, between the names
// ending in 1 and 9 is one of them, and its last character says which drive.
std::optional<QString> cExpander::NumberedDrive(const QString& name) const
{
    for (const cDriveKind& kind : DriveKinds) {
        const QString prefix = QString::fromLatin1(kind.Prefix);
        // Compared in text order, not by number: "FIXED_DRIVE_10" also lies between _1 and _9 and
        // gets drive 0, which is empty. "FIXED_DRIVE_1X" ends in no digit and is empty too. A name
        // in this range never reaches the environment.
        if (name < prefix + u'1' || name > prefix + u'9')
            continue;
        const QChar digit = name.back();
        return digit.isDigit() ? NthDriveOfType(kind.Type, digit.digitValue()) : QString();
    }
    return std::nullopt;
}

std::optional<QString> cExpander::Function(const QString& name, int depth)
{
    for (int f = 0; f < int(std::size(FunctionNames)); ++f) {
        const QString function = QString::fromLatin1(FunctionNames[f]);
        // None of the four names starts with another, so at most one of them matches.
        if (!name.startsWith(function))
            continue;
        const int open = int(function.size());
        // A function name not followed at once by '(' yields an empty text, not an environment
        // value.
        if (open >= name.size() || name[open] != u'(')
            return QString();
        // The search starts two past '(', so empty parentheses find no ')' and give an empty text:
        // "%EXTRACT_DRIVE()%" expands to nothing.
        const int close = int(name.indexOf(u')', open + 2));
        if (close < 0 || depth >= MaxNesting)
            return QString();
        // The argument is a variable name, not a path: it is wrapped in '%' and expanded, so
        // "%EXTRACT_FILENAME(LOGFILE)%" takes the log file's name. It cannot hold a '%' of its
        // own, because the outer search stopped at the first closing one.
        const QString value = Expand(u'%' + name.mid(open + 1, close - open - 1) + u'%', depth + 1);
        switch (f) {
        case 0:
            return DriveOfFolder(value);
        case 1:
            return DirectoryOfFolder(value);
        // "report.txt" gives "report" here and ".txt" below, and "a.b.c" gives "a.b" and ".c".
        // Without a dot, this case gives the whole element and the extension case gives ".".
        case 2: {
            const QString element = LastElement(value);
            const int dot = int(element.lastIndexOf(u'.'));
            return dot < 0 ? element : element.left(dot);
        }
        default: {
            const QString element = LastElement(value);
            const int dot = int(element.lastIndexOf(u'.'));
            return dot < 0 ? QStringLiteral(".") : element.mid(dot);
        }
        }
    }
    return std::nullopt;
}

// Environment names are compared ignoring case, as the names of variables are: the name as typed,
// then in upper case, then any name that differs only in case.
QString cExpander::Environment(const QString& typed, const QString& name) const
{
    // "%%" reaches here with an empty name and is removed, so "100%%" becomes "100".
    if (name.isEmpty())
        return QString();
    for (const QString& candidate : {typed, name}) {
        const QString value = Sources->Environment(candidate);
        // A null value counts as not set, so a variable set to an empty text still ends the
        // search.
        if (!value.isNull())
            return value;
    }
    return Sources->Environment(name, Qt::CaseInsensitive);
}

} // namespace

QString ExpandVariables(const QString& s)
{
    cExpander expander;
    return expander.Expand(s, 0);
}

bool HasVariable(const QString& s)
{
    const int p = int(s.indexOf(u'%'));
    if (p < 0)
        return false;
    // Searching from p + 2 means "%%" alone does not count, although Expand removes it. "%DAY%"
    // counts; "50%" does not.
    const int q = int(s.indexOf(u'%', p + 2));
    return q >= 0 && q - p <= MaxNameSpan + 1;
}

QString RemoveAll(QString s, const QString& sub)
{
    if (sub.isEmpty())
        return s;
    // Removing again until none is left also catches occurrences formed by joining the pieces:
    // removing "ab" from "aabb" leaves "ab", and then nothing. An empty sub is returned at once,
    // because contains would always find it.
    while (s.contains(sub))
        s.remove(sub);
    return s;
}

cVariableInsertion VariableInsertion(int tag)
{
    // A tag is kind * 100 + index: 217 asks for the value of %DAY%, 117 for the reference itself,
    // and 317 for the reference with 2 as its second field. Other kinds and index 0 give an empty
    // insertion.
    const int kind = tag / 100;
    const int n = tag % 100;
    if (kind < 1 || kind > 3 || n < 1 || n >= VariableCount)
        return {};
    const QString reference = u'%' + VariableNames[static_cast<std::size_t>(n)] + u'%';
    switch (kind) {
    case 1:
        return {reference, 0};
    case 2:
        return {ExpandVariables(reference), 0};
    default:
        return {reference, 2};
    }
}

void SetVariableSources(const cVariableSources* sources)
{
    Sources = sources ? sources : &DefaultSources;
}

void ShowVariableValue(const QString& caption, const QString& text, bool hideValue)
{
    // Expanded even when the value is hidden, so the box can still tell an empty result from a
    // non-empty one.
    const QString value = ExpandVariables(text);
    cMessageBox box;
    box.Id = QStringLiteral("ShowVariableValue");
    box.Caption = caption;
    box.Type = mtInformation;
    box.Buttons = mbOKHelp;
    box.HelpTopic = htVariables;
    // mrOk is the answer a silent or unseen port takes for this box.
    box.Preset = mrOk;
    box.Text = u'"' + text + QStringLiteral("\" evaluates to:\r\r");
    if (!hideValue)
        box.Text += value;
    else
        // A password is never shown: only whether the text gives one.
        box.Text += value.isEmpty() ? QStringLiteral("(an empty text)")
                                    : QStringLiteral("(a value that is not shown)");
    Ui().ShowMessageBox(box);
}
