#pragma once

#include "model/Messages.h"

#include <QString>
#include <QStringList>

// Starting other programs: opening a file with its application, running a command, showing one or two
// directories in the user's directory program, opening a web address. Programs get their arguments
// as a list; file names are never spliced into a command text.

// The arguments of a parameter text: blanks separate them, double quotes group blanks into one and are
// dropped. Nothing else is special.
QStringList SplitParameters(const QString& text);

// The program and its arguments of a Before or After command: the text before the first "?" names
// the program, the text after it holds the arguments (blanks separate, double quotes group). Each part
// has its variables expanded on its own, so a value never adds or splits arguments.
struct cCommandLine
{
    QString Program;
    QStringList Arguments;
};
cCommandLine SplitCommand(const QString& entry, const std::function<QString(const QString&)>& expand);

// The arguments of a configured parameter text (such as pShowB or pOpenB) with "%1" to "%9" replaced
// by Values[0] to Values[8]. The text is split first and the values are put into the arguments in one
// pass, so a value stays one argument (or one part of it) whatever it holds. An argument left empty only
// because its values were empty is dropped.
QStringList BuildArguments(const QString& parameters, const QStringList& values);

// Arguments as one line for a message (those holding blanks or quotes in double quotes).
QString ArgumentsText(const QStringList& arguments);

// Starts Command (a program, or a folder or document to open) with Arguments. 0, or -1 when it cannot
// be started; then, unless Silent, an error box under Caption explains why (What: what was started),
// and *Reason (when given) is that explanation's reason.
int ExecuteProgram(const QString& caption, const QString& what, const QString& command,
                   const QStringList& arguments, const QString& helpTopic, bool silent,
                   QString* reason = nullptr);

// Opens the document FileName with the desktop's application for its type; never runs it, even when
// it is executable. Error box as with ExecuteProgram.
int OpenDocument(const QString& caption, const QString& what, const QString& fileName,
                 const QString& helpTopic, bool silent);

// Opens a web address given without scheme in the user's browser.
void OpenWebAddress(const QString& address);

// Opens a file with the application associated with it; when there is none and UseOpenProgram is set,
// with the configured open program (pOpenA, pOpenB).
void OpenWithAssociation(const cMessageOptions& options, const QString& caption, const QString& fileName,
                         bool useOpenProgram, const QString& helpTopic);

// Starts the directory program (pShowA, its variables expanded) without directories, as the program
// options' "Test" does. The shipped program stands for the desktop's file manager, as when directories
// are shown: that one is started on the user's home folder, where it opens when started alone.
void StartDirectoryProgram(const QString& caption, const QString& program, const QString& helpTopic);

// Shows a directory (or its deepest existing ancestor) with the configured directory program (pShowA,
// pShowB).
void ShowDirectory(const cMessageOptions& options, const QString& caption, const QString& path, bool silent);
void ShowTwoDirectories(const cMessageOptions& options, const QString& caption, const QString& path1,
                        const QString& path2, bool silent);

// The deepest existing directory on the way up from Path (without its trailing backslash, except a
// drive root's); Exists tells whether a directory exists.
QString ClimbToExistingDirectory(const QString& path, const std::function<bool(const QString&)>& exists);
