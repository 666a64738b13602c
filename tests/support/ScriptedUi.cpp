/*
 * Implements a user interface for tests that records each call as a line in Calls and then fires a
 * named point. Actions set with At run at those points. Answers to message boxes come first from
 * the AnswerNext queue, then from per-id answers, then from each box's preset. Dialogs answer
 * through the optional callbacks or fixed defaults.
 */
#include "ScriptedUi.h"

#include "model/SoundNotes.h"

namespace {
// Any value outside the three labels gives "?".
const char* LabelName(cInfoLabel label)
{
    switch (label) {
    case cInfoLabel::Info1Lbl:
        return "Info1Lbl";
    case cInfoLabel::Info2Lbl:
        return "Info2Lbl";
    case cInfoLabel::Info3Lbl:
        return "Info3Lbl";
    }
    return "?";
}

QString OnOff(bool b)
{
    return b ? QStringLiteral("on") : QStringLiteral("off");
}
} // namespace

void ScriptedUi::Answer(const QString& id, int answer)
{
    // A later answer for the same id replaces the earlier one.
    Answers.insert(id, answer);
}

void ScriptedUi::AnswerNext(int answer)
{
    Queue.push_back(answer);
}

// Occurrence 0 runs the action each time the point is reached. A number N runs it only the Nth
// time: At("Beep", f, 2) runs f on the second Beep alone.
void ScriptedUi::At(const QString& point, std::function<void()> action, int occurrence)
{
    Actions.push_back({point, occurrence, std::move(action)});
}

QStringList ScriptedUi::BoxIds() const
{
    QStringList ids;
    for (const auto& b : Boxes)
        ids << b.Id;
    return ids;
}

void ScriptedUi::Fire(const QString& point)
{
    // The count is raised before matching, so the first time a point is reached counts as 1. Every
    // matching action runs, in the order it was added.
    const int n = ++Reached[point];
    for (const auto& a : Actions)
        if (a.Point == point && (a.Occurrence == 0 || a.Occurrence == n))
            a.Run();
}

void ScriptedUi::Record(const QString& call, const QString& point)
{
    // The call line is added before the actions fire, so an action already sees its own call in
    // Calls.
    Calls << call;
    Fire(point);
}

void ScriptedUi::ProcessMessages()
{
    Record(QStringLiteral("ProcessMessages"), QStringLiteral("ProcessMessages"));
}

void ScriptedUi::ToggleHeartbeat()
{
    // The state changes before the point fires, here and in the setters below, so actions see the
    // new value.
    HeartbeatShown = !HeartbeatShown;
    Record(QStringLiteral("ToggleHeartbeat"), QStringLiteral("ToggleHeartbeat"));
}

void ScriptedUi::SetInfoText(cInfoLabel label, const QString& text)
{
    Info[int(label)] = text;
    Record(QStringLiteral("SetInfoText %1 %2").arg(LabelName(label), text), QStringLiteral("SetInfoText"));
}

QString ScriptedUi::InfoText(cInfoLabel label) const
{
    return Info[int(label)];
}

void ScriptedUi::SetInfo3Visible(bool visible)
{
    Info3Shown = visible;
    Record("SetInfo3Visible " + OnOff(visible), QStringLiteral("SetInfo3Visible"));
}

void ScriptedUi::SetProgressMaximum(qint64 maximum)
{
    ProgressMaximum = maximum;
    Record(QStringLiteral("SetProgressMaximum %1").arg(maximum), QStringLiteral("SetProgressMaximum"));
}

void ScriptedUi::SetProgressPosition(qint64 position)
{
    ProgressPosition = position;
    Record(QStringLiteral("SetProgressPosition %1").arg(position), QStringLiteral("SetProgressPosition"));
}

void ScriptedUi::SetProgressVisible(bool visible)
{
    ProgressShown = visible;
    Record("SetProgressVisible " + OnOff(visible), QStringLiteral("SetProgressVisible"));
}

void ScriptedUi::SetTrayCancelEnabled(bool enabled)
{
    TrayCancelEnabled = enabled;
    Record("SetTrayCancelEnabled " + OnOff(enabled), QStringLiteral("SetTrayCancelEnabled"));
}

void ScriptedUi::SetCopyTimerBlocked(bool blocked)
{
    CopyTimerBlocked = blocked;
    Record("SetCopyTimerBlocked " + OnOff(blocked), QStringLiteral("SetCopyTimerBlocked"));
}

void ScriptedUi::OpenCopyWindow(cWorkMode mode, bool show)
{
    CopyWindowOpen = true;
    CopyWindowMode = mode;
    Record(QStringLiteral("OpenCopyWindow %1 %2").arg(mode == wmCopy ? "copy" : "verify", OnOff(show)),
           QStringLiteral("OpenCopyWindow"));
}

void ScriptedUi::SetCopyPair(const cPairTexts& pair)
{
    CopyPairs.push_back(pair);
    Record("SetCopyPair " + pair.From.Dir + pair.From.File, QStringLiteral("SetCopyPair"));
}

void ScriptedUi::EnableInterrupt()
{
    Record(QStringLiteral("EnableInterrupt"), QStringLiteral("EnableInterrupt"));
}

void ScriptedUi::SetCopyWarning(const QString& text)
{
    CopyWarning = text;
    Record("SetCopyWarning " + text, QStringLiteral("SetCopyWarning"));
}

void ScriptedUi::ShowCopyProgress(qint64 fileWritten, qint64 block)
{
    // Bytes add up across blocks and files. The per-file count is ignored.
    CopiedBytes += block;
    // Not recorded as a call line: there is one per block.
    Fire(QStringLiteral("ShowCopyProgress"));
    (void)fileWritten;
}

void ScriptedUi::CloseCopyWindow()
{
    CopyWindowOpen = false;
    Record(QStringLiteral("CloseCopyWindow"), QStringLiteral("CloseCopyWindow"));
}

int ScriptedUi::ShowInterruption(const cInterruption& interruption)
{
    Interruptions.push_back(interruption);
    Record("ShowInterruption " + interruption.Pair.From.File, QStringLiteral("ShowInterruption"));
    // Queued answers are used one per interruption. Once the queue is empty, each interruption
    // gets InterruptionDefault.
    if (!InterruptionQueue.empty()) {
        const int answer = InterruptionQueue.front();
        InterruptionQueue.erase(InterruptionQueue.begin());
        return answer;
    }
    return InterruptionDefault;
}

bool ScriptedUi::ShowCheckDialog(cCheckDialogData& data)
{
    CheckDialogs.push_back(data);
    Record(QStringLiteral("ShowCheckDialog %1").arg(int(data.Kind)), QStringLiteral("ShowCheckDialog"));
    // Without OnCheckDialog, every check dialog is accepted.
    return OnCheckDialog ? OnCheckDialog(data) : true;
}

bool ScriptedUi::ShowLoginDialog(cLoginData& data)
{
    Logins.push_back(data);
    Record("ShowLoginDialog " + data.RemotePath, QStringLiteral("ShowLoginDialog"));
    // Without OnLogin, every login is refused.
    return OnLogin ? OnLogin(data) : false;
}

bool ScriptedUi::ShowPreview()
{
    Record(QStringLiteral("ShowPreview"), QStringLiteral("ShowPreview"));
    return OnPreview ? OnPreview() : true;
}

void ScriptedUi::ShowRunEventWindow(cRunEvent event, bool centered, const QString& nativeFileName)
{
    Record(QStringLiteral("ShowRunEventWindow %1 %2 %3")
               .arg(event == cRunEvent::Started ? "started" : "finished", OnOff(centered), nativeFileName),
           QStringLiteral("ShowRunEventWindow"));
}

void ScriptedUi::ReleaseRunEventWindows()
{
    Record(QStringLiteral("ReleaseRunEventWindows"), QStringLiteral("ReleaseRunEventWindows"));
}

bool ScriptedUi::ShowSummary(const cSummary& summary)
{
    Summaries.push_back(summary);
    Record(QStringLiteral("ShowSummary"), QStringLiteral("ShowSummary"));
    return SummarySuccess;
}

int ScriptedUi::ShowMessageBox(const cMessageBox& box)
{
    Boxes.push_back(box);
    Record("ShowMessageBox " + box.Id, QStringLiteral("ShowMessageBox"));
    // A second point carrying the box id lets an action target one box, as in "ShowMessageBox:"
    // plus the id, while the plain point catches every box.
    Fire("ShowMessageBox:" + box.Id);
    // The queue wins over Answers even for a box with its own scripted answer. A box with neither
    // takes its preset.
    if (!Queue.empty()) {
        const int answer = Queue.front();
        Queue.erase(Queue.begin());
        return answer;
    }
    return Answers.value(box.Id, box.Preset);
}

void ScriptedUi::ShowCountdownBox(const cCountdownBox& box)
{
    Countdowns.push_back(box);
    Record("ShowCountdownBox " + box.Line1, QStringLiteral("ShowCountdownBox"));
}

void ScriptedUi::SetClipboardText(const QString& text)
{
    Clipboard = text;
    Record("SetClipboardText " + text, QStringLiteral("SetClipboardText"));
}

void ScriptedUi::Beep()
{
    ++Beeps;
    Record(QStringLiteral("Beep"), QStringLiteral("Beep"));
}

void ScriptedUi::PlaySoundFile(const QString& nativePath, bool synchronous)
{
    Sounds << nativePath + (synchronous ? " sync" : " async");
    Record("PlaySoundFile " + nativePath, QStringLiteral("PlaySoundFile"));
    // The sound is recorded either way. Only when no SoundPlayer is set is the missing player
    // noted.
    if (!SoundPlayer)
        NoteNoSoundPlayer(); // as the real one does
}
