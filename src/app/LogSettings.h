#pragma once

#include "model/ExternalPrograms.h"

#include <QString>
#include <QStringList>

// What the log settings dialogs decide, apart from their windows.

// The log's own variable cannot be part of the log's name: every "%LOGFILE%" is removed (again
// until none is left), and the caret stays with the text it stood behind.
void RemoveLogFileVariable(QString& text, int& caret);

// The unit list of the size limit (runs, megabytes, days); the singular words for a limit of 1.
QStringList LimitUnitWords(bool singular);

// The number a number field's text gives; Otherwise when the text is not a number.
int NumberOr(const QString& text, int otherwise);
// The stored size limit: 1 for a text that is not a number or a number below 1.
int LimitValueOf(const QString& text);
// The stored width of file names: not below 30 (a text that is not a number reads as 0).
int AbridgeValueOf(const QString& text);

// The viewer choice (lViewer) as the viewer dialog's radio button (0 Built-in, 1 Notepad, 2 WordPad,
// 3 Other), and back. A value the dialog does not offer shows as Built-in.
int ViewerRadioOf(int viewer);
int ViewerOfRadio(int radio);

// The command that shows a log file (expanded, program's form) in the chosen other program: the
// program with its variables expanded, then the file as a native path, then the switches split and
// expanded one by one, so that no name or value adds or splits arguments.
cCommandLine ViewerCommand(const QString& other, const QString& logFile, const QString& switches);

// The SMTP settings as the e-mail dialog shows and stores them: a port that is not a number from 1 to
// 65535 is 465; a TLS mode outside 0..2 is 1 (implicit TLS) and an authentication outside 0..8 is 2
// (Login), never "None" for a value that a profile only happens to hold.
int PortOfText(const QString& text);
int TlsIndexOf(int tls);
int AuthIndexOf(int auth);
// The authentication methods in the order of their numbers.
QStringList AuthNames();

// The index of the first text that holds such a character after its variables are expanded; -1 when
// none does.
int FirstWideField(const QStringList& texts);
