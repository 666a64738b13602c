#pragma once

#include "model/Log.h"
#include "model/Messages.h"
#include "model/Ui.h"

#include <QString>

#include <array>
#include <cstdint>

// What the parts of one run share: the run's own state and the helpers that carry its conventions
// (log, ask with the cancel hint hidden, stop the run, status texts, pauses). Only for the run's files.

struct cRunState
{
    bool NoFiles = false;        // the scan found nothing: no checks, preview or execution
    bool SnapshotNotRead = true; // until a snapshot was read successfully
    int RetriesLeft = 0;         // automatic retries left for the current candidate
    int LastCreatedRow = -1;     // the directory row whose directories were made last
    bool ListingFailed = false;  // a directory could not be listed or a search root was missing: no snapshot
    bool PrivilegesTouched = false;
    int PrivilegesSaved = 0; // how many of SavedPrivileges hold a state to restore
    std::array<std::uint32_t, 3> SavedPrivileges{};
};

// The privileges a run enables around transferring owners and directory properties, in this order.
extern const std::array<QString, 3> RunPrivileges;

// The message options of the profile in Parameters.
cMessageOptions RunMessageOptions();
// Writes a log entry when the run has a log.
void LogRun(const QString& id, const cLogArgs& args = {}, cErrorCode code = 0);
// Writes a log entry's text to the standard error: the reason a run stopped or held part of its work.
void TellReason(const QString& id, const cLogArgs& args = {}, cErrorCode code = 0);
// The arguments of a message the run shows: a name check gets its second argument, so that it follows
// its problem group like every other problem of a run.
cMessageArgs RunMessageArgs(const QString& id, cMessageArgs args);
// Shows a message of the run with the cancel hint (Info3Lbl) hidden while it is open; returns the
// answer (the preset one when the message's group is switched off).
int AskRun(const QString& id, const cMessageArgs& args = {}, cErrorCode code = 0);
// A step that stops the run: logs the identifier, shows it, counts an error and cancels.
void StopRun(const QString& id, const cLogArgs& logArgs = {}, const cMessageArgs& messageArgs = {},
             cErrorCode code = 0);

// The status texts of the main window.
void SetPhase(const QString& text);
// With ShowExtra: the current file or directory in Info2Lbl, then the SlowDown pause unless Shift is
// held. Nothing without ShowExtra.
void ShowExtraText(const QString& text);
void ClearExtraText();
// Waits the given milliseconds by the program's clock, processing messages meanwhile.
void WaitMs(int ms);

// The full path of a candidate's side: drive + directory row + Filen + Ext.
QString SourcePath(const cCandidate& c);
QString DestinationPath(const cCandidate& c);
// A pair's texts as log arguments: From full path, size, date, time, To full path, size, date, time.
cLogArgs PairLogArgs(const cPairTexts& pair);

// Overwrites every byte of the run's key with $AA and empties it.
void WipeKey();
