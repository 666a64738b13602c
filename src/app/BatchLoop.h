#pragma once

#include <QString>

#include <cstdint>

class cParameters;

// The decisions of the batch loop: which entry file runs, how an entry's result and an unreadable
// entry decide whether the batch goes on, and the batch's overrides of each profile it reads.

// An entry's file: its drive, directory and profile name joined, with variables expanded.
QString BatchEntryFileName(const cParameters& p, int entry);
// An entry's continue condition (a cContinueMode).
std::uint8_t BatchEntryContinueMode(const cParameters& p, int entry);

// Whether the batch goes on after an entry that ran with this result: cmSuccess stops after a result
// other than 0, cmFailure after 0, cmAlways never.
bool BatchGoesOn(std::uint8_t continueMode, int result);

// Whether the batch goes on past an entry whose file could not be read: it ends when the entry's
// condition is to go on after success, and the entry is passed over otherwise.
bool BatchGoesOnAfterUnreadable(std::uint8_t continueMode);

// The batch's overrides applied to the profile just read: with bChecksOverride the preview and the
// summary settings, with bProblemsOverride the message and sound switches of the four problem groups.
// The profile's own values are kept in ProfileOwnSettings, which a save writes instead.
void ApplyBatchOverrides(cParameters& p);

// The info panel's file name during a batch run: the batch's own text, " : " and the entry's profile.
QString BatchEntryLabel(const QString& batchLabel, const QString& profileName);

// Exit and shutdown settings of the open file: for a profile AutoExit and AutoShutdown, for a batch
// file bAutoExit and bAutoShutdown.
bool ExitSetting(const cParameters& p);
int ShutdownSetting(const cParameters& p);
// The flags ShutdownWindows takes for a shutdown setting: 1 shut down, 0 log off (setting 2),
// 3 restart; -1 for none.
int ShutdownFlags(int shutdownSetting);
