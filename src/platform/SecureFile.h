#pragma once

#include "platform/ErrorCodes.h"

#include <QByteArray>
#include <QString>

#include <functional>

// Reading and writing whole small files that may hold secrets (profiles, batch files, the settings
// file). All paths here are native paths.

// Largest file these routines read; a larger one is refused rather than loaded into memory.
constexpr qint64 MaxSettingsFileSize = 64 * 1024 * 1024;

// Reads a whole regular file (opened without blocking, never a FIFO or a device).
cErrorCode ReadWholeFile(const QString& path, QByteArray& data, qint64 maxSize = MaxSettingsFileSize);

// Replaces a file in one step: the data goes to a temporary file beside it, which is renamed over the
// target only when everything was written, so a failure leaves the old file as it was. A new file gets
// mode 0600, an existing one keeps its permissions.
cErrorCode SaveFileAtomically(const QString& path, const QByteArray& data);

// Creates a file that must not exist yet (never through a link), mode 0600, and writes the data.
// Returns ec::FileExists when something is there already.
cErrorCode CreateNewFile(const QString& path, const QByteArray& data);

// True when the path is a regular file (not a link) that belongs to this user and that nobody else
// may write: only such a file is trusted enough to be taken over as our settings.
bool IsOwnPrivateFile(const QString& path);

// Tests make saving fail: the hook is asked before a file is committed and a non-zero code stops the
// save with that code, as a folder that refuses the write would. An empty hook removes it.
using cSaveFaultHook = std::function<cErrorCode(const QString& path)>;
void SetSaveFaultHook(cSaveFaultHook hook);
