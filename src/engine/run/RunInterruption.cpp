#include "engine/run/Run.h"
#include "engine/run/RunPhases.h"
#include "model/ErrorText.h"
#include "model/Global.h"
#include "model/Log.h"
#include "model/RunModel.h"

namespace {
void ApplyAnswer(int i, int answer, const cFailureAnswers& answers)
{
    switch (answer) {
    case irRetry:
        --RunCounters.Errors;
        LogRun(QStringLiteral("MANUALRETRY"));
        if (answers.Retry)
            answers.Retry(i);
        break;
    case irNextFile:
        answers.Drop(i, i);
        break;
    case irNextFolder: {
        const int last = FolderLastOf(i);
        if (last < 0) {
            LogRun(QStringLiteral("CURRENTFOLDERNOTFOUND"));
            AskRun(QStringLiteral("CURRENTFOLDERNOTFOUND"));
            ++RunCounters.Errors;
            answers.Drop(i, i);
        } else {
            answers.Drop(i, last);
        }
        break;
    }
    case irEnd:
        answers.Drop(i, Candidates->Count() - 1);
        break;
    case irDelete:
        answers.Delete(i);
        break;
    case irQuit:
        Canceled = true;
        break;
    default:
        break;
    }
}
} // namespace

void AnswerFailure(int i, const cPairTexts& pair, cWorkMode mode, cErrorCode code,
                   const cFailureAnswers& answers)
{
    const cParameters& p = Parameters;
    // The program was asked to end (a signal, the end of the session) while this file was worked on:
    // the run is cancelled, and the file it stopped is no error of its own, nor a question for anyone.
    // The journal has it, so the next run does it again.
    if (code == ec::RequestAborted && QuitPending) {
        answers.Drop(i, i);
        return;
    }
    Ui().SetCopyTimerBlocked(true);
    answers.Log(code);
    ++RunCounters.Errors;
    PlayEventSound(RunMessageOptions(), p.Problem4Sound, p.Problem4Beep, p.Problem4File);
    // With the problem messages off the run goes on with the next file, unless the user interrupted.
    int answer = irNextFile;
    if (p.Problem4Message || Interrupted)
        answer = ShowInterruption(pair, mode, code);
    ApplyAnswer(i, answer, answers);
    Ui().ProcessMessages();
    Interrupted = false;
    Ui().SetCopyTimerBlocked(false);
}

int ShowInterruption(const cPairTexts& pair, cWorkMode mode, cErrorCode code)
{
    FlushRunLogQuietly();
    Ui().SetTrayCancelEnabled(false);
    cInterruption interruption;
    interruption.WorkMode = mode;
    interruption.Pair = pair;
    interruption.Hint = ErrorCodeToText(code, Parameters.DirAes);
    const int answer = Ui().ShowInterruption(interruption);
    Ui().SetTrayCancelEnabled(true);
    Ui().ProcessMessages();
    return answer;
}
