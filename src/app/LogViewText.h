#pragma once

#include <QString>

// The text of a file as the log viewer reads and writes it. File names are in the program's path form.

// Largest file the viewer loads; a larger one is refused rather than filling the memory.
constexpr qint64 MaxViewedFileSize = qint64(512) * 1024 * 1024;

// Reads a file and decodes it (a byte order mark decides, else UTF-8, else Windows-1252); CR LF and
// lone CR become "\n". False with the reason in Error. The run log (runLog) is read only when the log
// writer would open it too: the user's own file of one name, reached without a link that someone else
// could have put on the way.
bool ReadViewedText(const QString& fileName, QString& text, QString& error, bool runLog = false);

// Writes the text in the run log's own form, UTF-16LE with a byte order mark and CR LF line ends, so
// that the run log can still be appended to and trimmed. The text goes to a temporary file that
// replaces the old one only when everything was written. False with the reason in Error.
bool WriteViewedText(const QString& fileName, const QString& text, QString& error);

// "\n" and the paragraph separators of a text document as CR LF.
QString WithCrLf(const QString& text);
