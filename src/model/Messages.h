#pragma once

#include "model/MessageBox.h"
#include "platform/ErrorCodes.h"
#include "platform/FileTime.h"

#include <QString>
#include <QStringList>

#include <array>
#include <exception>
#include <functional>
#include <initializer_list>
#include <type_traits>
#include <variant>

// One problem group of a profile: whether its box is shown, whether a sound plays, whether that sound
// is the simple beep, and otherwise which sound file (variables allowed).
struct cProblemGroup
{
    bool Message = true;
    bool Sound = false;
    bool Beep = false;
    QString File;
};

// The four problem groups.
enum cProblemGroupId : int
{
    pgNoDifferences = 1, // "NOFILESFOUND"
    pgNoSpace = 2,       // "NOTENOUGHSPACE"
    pgOther = 3,         // all other problems
    pgInterruption = 4,  // transfer failures and the interruption dialog
};

// What the messages, sounds and external programs read of the settings. The caller fills it from the
// settings object `Parameters`:
//   Problem[N-1]            <- ProblemNMessage, ProblemNSound, ProblemNBeep, ProblemNFile (N = 1..4; a
//                              batch's overrides are already applied to them before each of its runs)
//   bProblem3Message/Sound  <- Parameters' batch options bProblem3Message, bProblem3Sound ("BATCHEMPTY" only)
//   ProfileName, DirAes, SyncSounds <- the profile fields of the same names
//   pShowA, pShowB, pOpenA, pOpenB  <- the program options of the same names
//   ExpandVariables         <- the variable expansion of the settings model (the identity while empty)
struct cMessageOptions
{
    std::array<cProblemGroup, 4> Problem;
    bool bProblem3Message = true;
    bool bProblem3Sound = false;

    QString ProfileName;
    bool DirAes = false;
    bool SyncSounds = false;

    QString pShowA; // program that shows directories
    QString pShowB; // its parameters, with "%1" and "%2"
    QString pOpenA; // program that opens a file without association
    QString pOpenB; // its parameters, with "%1"

    std::function<QString(const QString&)> ExpandVariables;

    const cProblemGroup& Group(int n) const { return Problem.at(std::size_t(n - 1)); }
    QString Expand(const QString& s) const { return ExpandVariables ? ExpandVariables(s) : s; }
};

// A path as the system takes it: a path in the program's form ("C:\...", "\\server\share\...") made
// native; any other text (a native path, a bare program name) as it is. Empty when the drive is unknown.
QString NativeFileName(const QString& path);

// One argument of a catalogue message: absent, a text, an integer or a Boolean. Which slot a message
// reads, and as what, is given by its catalogue entry.
class cMessageArg
{
public:
    cMessageArg() = default;
    cMessageArg(const QString& text) : Value(text) {}
    cMessageArg(const char* text) : Value(QString::fromUtf8(text)) {}
    cMessageArg(bool b) : Value(b) {}
    template <typename T>
    requires(std::is_integral_v<T> && !std::is_same_v<T, bool>) cMessageArg(T number) : Value(qint64(number))
    {
    }

    bool IsPresent() const { return !std::holds_alternative<std::monostate>(Value); }
    QString Text() const;
    qint64 Number() const;
    bool Bool() const;

private:
    std::variant<std::monostate, QString, qint64, bool> Value;
};

// The four argument slots, numbered 1 to 4; unnamed slots are absent.
class cMessageArgs
{
public:
    cMessageArgs() = default;
    cMessageArgs(std::initializer_list<cMessageArg> args);
    const cMessageArg& operator[](int slot) const { return Slots.at(std::size_t(slot - 1)); }
    void Set(int slot, const cMessageArg& value) { Slots.at(std::size_t(slot - 1)) = value; }

private:
    std::array<cMessageArg, 4> Slots;
};

// Fills the placeholders "%s", "%d" and "%.0n" of a template with the values in order, in one pass: a
// value is inserted as it is and never read as a placeholder again.
QString FormatOnce(const QString& tmpl, const QStringList& values);
// The placeholders of a template in order ("%s", "%d", "%.0n"); a lone "%" is none.
QStringList TemplatePlaceholders(const QString& tmpl);

// The application title ("<file> - Nerolt 7", or "Nerolt 7"); the main window keeps it current.
QString ApplicationTitle();
void SetApplicationTitle(const QString& title);

// The caption of a run's boxes: "Nerolt 7 - " and the file-name part of the profile's name.
QString ProfileCaption(const QString& profileName);
// Shows a run's own box with the profile's caption, the third information line hidden meanwhile;
// returns the answer.
int ShowRunBox(cMessageBox& box, const QString& profileName);
// The file-name part of a profile's name: the text after the last folder separator or drive colon.
QString ProfileFilePart(const QString& profileName);

// Plays the problem sound of the message, shows its box when its problem group says so and returns the
// answer, or its preset answer when no box is shown. An unknown identifier returns 0, silently.
int ShowMessageById(const cMessageOptions& options, const QString& id, const cMessageArgs& args = {},
                    cErrorCode errorCode = 0);

// The sound of a problem or an event: nothing unless Sound; the simple beep when Beep; otherwise the
// wave file (variables expanded) when it exists. Never fails.
void PlayEventSound(const cMessageOptions& options, bool sound, bool beep, const QString& fileName);

// What asking about an invalid time stamp changes in the profile, and the run log it writes to. The scan
// fills it from the run log and from `Parameters` (ExcludeFiles, IsDirty, SourceAltered).
struct cInvalidStampTarget
{
    // Writes the log line "INVALIDSTAMP1" (path, the stamp in its one-line form).
    std::function<void(const QString& path, const QString& stamp)> Log;
    std::function<bool(const QString& name)> ExcludeFilesContains;
    std::function<void(const QString& name)> ExcludeFilesAdd;
    bool* IsDirty = nullptr;
    bool* SourceAltered = nullptr;
};

// A file with an invalid time stamp found while scanning: logs it, asks "INVALIDSTAMP1" (Yes excludes the
// file from the profile; Cancel sets `Canceled`) and adds 1 to the run's `Errors`.
int AskInvalidStamp(const cMessageOptions& options, const QString& dir, const QString& name, FileTime stamp,
                    const cInvalidStampTarget& target);

// The error box for an unexpected exception in a routine (Routine: the caller's upper-case label).
void ReportRoutineError(const std::exception& e, const QString& routine);
void ReportRoutineError(const QString& exceptionMessage, const QString& routine);

// "No printer installed." under the given caption.
void ShowNoPrinterMessage(const QString& caption);
// A box with the information icon and only OK.
void ShowInformation(const QString& id, const QString& caption, const QString& text);
