#include "model/RunNotes.h"

#include "model/Log.h"
#include "model/RunModel.h"

#include <QStringList>

#include <exception>
#include <utility>

namespace {
QStringList Noted;
QString BatchStopped;
} // namespace

void SetBatchStoppedNote(const QString& text)
{
    BatchStopped = text;
}

QString TakeBatchStoppedNote()
{
    return std::exchange(BatchStopped, {});
}

void ForgetErrorsBeforeRun()
{
    Noted.clear();
}

void NoteErrorBeforeRun(const QString& text)
{
    Noted.append(text);
}

void LogErrorsBeforeRun()
{
    for (const QString& text : std::exchange(Noted, {})) {
        ++RunCounters.Errors;
        if (!RunLog)
            continue;
        try {
            RunLog->Write(QStringLiteral("GENERALERROR"), {text});
        } catch (const std::exception&) {
            // The log's own failure is the run's to report; the error is counted and was told already.
        }
    }
}
