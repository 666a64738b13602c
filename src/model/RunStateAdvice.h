#pragma once

#include "platform/ErrorCodes.h"

#include <QString>

// What keeps a run-state file (journal, volumes, conflicts) of a profile from being used, said so that
// its user can mend it: what is in the way, by its path on this system (never by a drive letter the
// user cannot map), and what to do: a sentence to put after the error's text (with a space before it),
// or empty when nothing more is known than the error code.
QString RunStateFileAdvice(const QString& nativeFile, cErrorCode code);
