#pragma once

#include "model/Ui.h"

#include <QHash>
#include <QStringList>

#include <functional>
#include <vector>

// A UI port for tests that plays a script: boxes are answered from a table keyed by message identifier
// or in call order, every call is recorded, and a test can act at a named point (cancel, interrupt,
// change a file). Installs itself as the port while it lives.
//
// Points are the names of the port's methods ("ProcessMessages", "SetInfoText", ...); a message box also
// fires "ShowMessageBox:<Id>" before it is answered.
class ScriptedUi : public cUi
{
public:
    ScriptedUi();
    ~ScriptedUi() override;
    ScriptedUi(const ScriptedUi&) = delete;
    ScriptedUi& operator=(const ScriptedUi&) = delete;

    // --- Script ----------------------------------------------------------------------------------
    // Every box with this identifier gets this answer.
    void Answer(const QString& id, int answer);
    // The next box gets this answer, whatever its identifier (queued in call order, before the table).
    void AnswerNext(int answer);
    // Runs Action at a point: every time, or only at its Nth occurrence (counted from 1).
    void At(const QString& point, std::function<void()> action, int occurrence = 0);

    // --- Record ----------------------------------------------------------------------------------
    QStringList Calls;              // one line per call, such as "SetInfoText Info1Lbl Copying"
    std::vector<cMessageBox> Boxes; // every box asked, answered or not
    std::vector<cCountdownBox> Countdowns;
    QStringList BoxIds() const;
    // How often a point was reached.
    int Count(const QString& point) const { return Reached.value(point); }

    // --- What the calls left behind, and the keyboard the test sets ------------------------------
    QString Info[3];
    bool Info3Shown = true;
    bool HeartbeatShown = false;
    qint64 ProgressMaximum = 0;
    qint64 ProgressPosition = 0;
    bool ProgressShown = false;
    bool TrayCancelEnabled = true;
    bool CopyTimerBlocked = false;
    QString Clipboard;
    int Beeps = 0;
    QStringList Sounds; // "<path> sync" or "<path> async"
    bool Shift = false;
    bool Ctrl = false;
    bool Muted = false;

    // --- The port --------------------------------------------------------------------------------
    void ProcessMessages() override;
    void ToggleHeartbeat() override;
    void SetInfoText(cInfoLabel label, const QString& text) override;
    QString InfoText(cInfoLabel label) const override;
    void SetInfo3Visible(bool visible) override;
    bool Info3Visible() const override { return Info3Shown; }
    void SetProgressMaximum(qint64 maximum) override;
    void SetProgressPosition(qint64 position) override;
    void SetProgressVisible(bool visible) override;
    void SetTrayCancelEnabled(bool enabled) override;
    void SetCopyTimerBlocked(bool blocked) override;
    int ShowMessageBox(const cMessageBox& box) override;
    void ShowCountdownBox(const cCountdownBox& box) override;
    void SetClipboardText(const QString& text) override;
    void Beep() override;
    void PlaySoundFile(const QString& nativePath, bool synchronous) override;
    bool ShiftHeld() const override { return Shift; }
    bool CtrlHeld() const override { return Ctrl; }
    bool Mute() const override { return Muted; }

private:
    struct cAction
    {
        QString Point;
        int Occurrence;
        std::function<void()> Run;
    };
    void Fire(const QString& point);
    void Record(const QString& call, const QString& point);

    QHash<QString, int> Answers;
    std::vector<int> Queue;
    std::vector<cAction> Actions;
    QHash<QString, int> Reached;
};
