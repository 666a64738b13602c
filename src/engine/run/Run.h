#pragma once

#include "model/Ui.h"
#include "platform/ErrorCodes.h"

#include <QString>

#include <cstdint>
#include <functional>

// The run driver: one whole run of the profile held in Parameters, from opening the run log to
// deleting the temporary folder.

// The result of a run (the value of RunProfile).
enum cRunResult : int
{
    rsSuccess = 0,  // finished, no error counted
    rsCanceled = 1, // cancelled, or the log could not be opened and the user declined to go on
    rsErrors = 2,   // errors were counted or an exception ended the run; wins over rsCanceled
};

// Why a run starts; written into the run log's header.
enum cRunReason : std::uint8_t
{
    rrManual = 0,
    rrAfterOpening = 1,
    rrApplicationFinished = 2,
    rrSourceAndDestinationAvailable = 3,
    rrSourceChanged = 4,
    rrWindowsShutdown = 5, // has a log text; no trigger passes it
    rrScheduler = 6,
};

// Performs one run. ContinueMode (a cContinueMode, or NoContinueCondition outside a batch) reaches
// only the log's footer; Reason (a cRunReason) its header; AskSave offers to save a profile changed
// in the preview (also done whenever a batch runs). Returns a cRunResult.
// The caller has set Running and made the run's directory lists.
int RunProfile(std::uint8_t continueMode, std::uint8_t reason, bool askSave);

// The program must end in the middle of a run (the display it runs on is gone): the log of the run in
// progress gets the reason, "Canceled", the summary and its end, the key is wiped and the temporary
// folder deleted. What was being written stays in the journal, so the next run copies it again.
// Returns the result the run ends with (cancelled, or errors when some were counted); nothing is done
// and rsSuccess returned when no run is in progress.
int CutRunShort(const QString& why);

// Counts the actions of every folder row's candidates (by the first category bit set).
void CountFolderActions();
// Some candidate is Forward or Backward and has its content to copy.
bool AnyContentToCopy();

// One login attempt for a network path. Expands both values; when either is empty asks for them
// (the login dialog, with the problem messages of group 3 on), taking the typed values back into
// UserName and Password. True when both are known, after trying to connect.
bool AskLogin(const QString& path, QString& userName, QString& password);
// Connects a network path ("\\server\share") with a user name and password. Returns the Windows code
// (0 on success; 86 or 1326 when the login was refused). A drive-letter path cannot be connected.
cErrorCode ConnectNetworkPath(const QString& remotePath, const QString& userName, const QString& password);

// The interruption dialog after a failed or interrupted file; returns a cInterruptionAnswer.
int ShowInterruption(const cPairTexts& pair, cWorkMode mode, cErrorCode code);

// Offers to save a profile changed in the preview (the main window's HandleDirty): True when the
// profile is saved or need not be, False when it is still unsaved. The main window installs it;
// without one the run goes on and the profile stays marked as changed.
using cHandleDirty = std::function<bool()>;
void SetHandleDirty(cHandleDirty handleDirty);
