#pragma once

#include "model/Log.h"
#include "model/Messages.h"

#include <QByteArray>
#include <QFile>
#include <QIODevice>
#include <QString>

#include <functional>
#include <memory>

// The file side of the run log: opening, the UTF-16 lines, reading lines back, and the messages about
// a log that cannot be used.

// The byte order mark of a UTF-16 little-endian file.
inline const QByteArray Utf16LeBom("\xFF\xFE", 2);

// The UTF-16 little-endian units of a line followed by CR and LF.
QByteArray Utf16LeLine(const QString& line);
// The same, added at the end of Bytes.
void AppendUtf16LeLine(const QString& line, QByteArray& bytes);

// Opens the log file (a name in the program's form) for this run: appended to when append is set and
// the file exists, else started anew; a new or empty file begins with the byte order mark. Folders are
// created as needed. Another copy of the program writing the same file makes it fail with
// SharingViolation.
cErrorCode OpenLogFile(const QString& fileName, bool append, std::unique_ptr<QFile>& stream);

// Appends "ERROR: " and the text to a log file outside a run (a batch entry passed over, a mail that
// could not be sent). A log that cannot take it is passed over: the caller has told the standard error.
void AppendErrorLine(const QString& logFile, const QString& text);

// Reads UTF-16 little-endian lines. A line ends at NUL, LF or CR; one more of these right after it
// belongs to the same line end, so CR LF ends one line. Lines of any length come back whole.
class cLogLineReader
{
public:
    explicit cLogLineReader(QFileDevice& device) : Device(device) {}
    // False at the end of the file (a line is returned whenever anything was left).
    bool ReadLine(QString& line);
    // Bytes consumed so far, from where the reader started.
    qint64 Consumed() const { return Position; }

private:
    bool Fill();
    QFileDevice& Device;
    QByteArray Buffer;
    qsizetype Next = 0;
    qint64 Position = 0;
    bool AtEnd = false;
};

// Shows a message about the log with the status label of run problems hidden meanwhile; returns the
// answer.
int ShowLogMessage(const QString& id, const cMessageArgs& args, cErrorCode code);

// The steps of trimming the log that a test can make fail.
enum class cCutStep
{
    Open,   // opening the log (pass 1) or the temporary file (pass 2)
    Line,   // reading (pass 1) or writing (pass 2) a line
    Commit, // replacing the log by the temporary file
};
// Asked at every step; a non-zero code makes that step fail with it. Empty: no faults.
using cCutFaultHook = std::function<cErrorCode(int pass, cCutStep step)>;
void SetCutFaultHook(cCutFaultHook hook);
cErrorCode CutFault(int pass, cCutStep step);
