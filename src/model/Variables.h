#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>

#include <array>

// Variables in the texts a user types: names between percent signs ("%MYDOCS_DRIVE%"), kept in the
// settings and expanded only where a value is used. A name that is not built in is taken from the
// environment.

// The built-in names in their fixed order; index 0 is empty. Menus address an entry by its index.
constexpr int VariableCount = 44;
extern std::array<QString, VariableCount> VariableNames;
// Fills VariableNames and makes the settings expand texts with ExpandVariables; called once at
// start-up (and harmless when called again).
void InitVariableNames();

// Indexes of the table that other code names.
constexpr int vnExtractDrive = 29;
constexpr int vnExtractDirectory = 30;
constexpr int vnExtractFilename = 36;
constexpr int vnExtractExtension = 37;

// Expands every variable of s. A lone "%" stays, "%%" and unknown names become empty, and values that
// hold references are expanded in turn, within a bound: a value that refers to itself stops the
// expansion rather than running without end.
QString ExpandVariables(const QString& s);

// True when s holds a "%" and another "%" stands 2 to 261 characters after it ("%%" alone: false,
// "%a%": true).
bool HasVariable(const QString& s);

// s with every occurrence of sub removed (case-sensitive, repeated until none is left).
QString RemoveAll(QString s, const QString& sub);

// Shows what a text evaluates to (the dialogs' "Evaluate" buttons). With hideValue (a password) the
// box says only whether the text gives a value, never the value itself.
void ShowVariableValue(const QString& caption, const QString& text, bool hideValue = false);

// What an "Insert variable", "Insert constant" or "Insert auxiliary function" item inserts, and where
// the caret goes, for the item's tag (100 + n, 200 + n, 300 + n for variable n).
struct cVariableInsertion
{
    QString Text;
    int CaretBack = 0; // characters from the end of the inserted text back to the caret
};
// Empty text for a tag that names no entry.
cVariableInsertion VariableInsertion(int tag);

// --- What the expansion reads from the system -------------------------------------------------------

// The folders the variables name; native paths.
enum class cVariableFolder
{
    Documents,
    Desktop,
    System, // stands for the Windows folder
    Programs,
    CommonAppData,
    CommonDesktop,
    CommonDocuments,
    ProgramFile, // the program file itself (not a folder)
};

// The sources of the built-in values. The system's by default; tests install their own.
class cVariableSources
{
public:
    virtual ~cVariableSources() = default;
    virtual QString ComputerName() const;
    virtual QString UserName() const;
    // Native path; empty when it cannot be found.
    virtual QString Folder(cVariableFolder folder) const;
    // Null when the variable is not set. With Qt::CaseInsensitive, any variable whose name differs
    // only in case.
    virtual QString Environment(const QString& name, Qt::CaseSensitivity cs = Qt::CaseSensitive) const;
    // A native path in the program's own form ("C:\home\ann\"); empty when it cannot be given.
    virtual QString ModelPath(const QString& nativePath) const;
};
// Installs sources (not owned); nullptr restores the system's.
void SetVariableSources(const cVariableSources* sources);

// --- Dates and times in the user's regional format ----------------------------------------------------

// "Saturday", "Sat".
QString DayNameText(const QDate& date, bool shortName = false);
// "December", "Dec".
QString MonthNameText(const QDate& date, bool shortName = false);
// The locale's short and long date.
QString ShortDateText(const QDate& date);
QString LongDateText(const QDate& date);
// The locale's short time (hours and minutes) and long time (with seconds, without a zone name).
QString ShortTimeText(const QTime& time);
QString LongTimeText(const QTime& time);
// Days since 30 December 1899 (13 December 2025 is 46004).
int DayNumber(const QDate& date);
