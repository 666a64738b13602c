#pragma once

#include "model/MyStringList.h"

#include <QString>
#include <QStringList>

class cParameters;

// The rules of the Express Setup wizard that need no window: mask texts, the remembered source
// directories, the finishing questions and the fixed values of "Set other settings automatically".

// Adds the masks of a mask text to List, each tidied with NormalizeFileMask. Masks are separated by
// blanks; a part between double quotes is one mask, blanks included (the closing quote is looked for
// within the 260 characters after the opening one; a quote without one is dropped). Leading and
// repeated blanks separate nothing.
void ParseMasks(const QString& text, TMyStringList& list);
// The mask text of a list: every mask followed by a blank, a mask holding a blank between quotes.
QString MaskText(const TMyStringList& list);

// The list the "CANNOTSHOW" question shows: each entry as two blanks, the entry and a line break.
QString CannotShowList(const QStringList& entries);

// Which sides a finishing button lets the run change.
enum class cExpressButton
{
    Backup,
    Sync,
    Restore
};
void ApplyTouchMode(cParameters& p, cExpressButton button);

// Whether finishing asks the "empty files" question: no compare masks, and (unless the other settings
// are set automatically, which empties them) no enforce or delete masks either.
bool AsksForFiles(const TMyStringList& compareFiles, bool setDefaults, const cParameters& p);

// The text to store for a drive or directory: the profile's own text (variables included) when the
// wizard still shows what it showed for it on opening, else (and for an empty text) what it shows now.
QString KeptOrChosen(const QString& ownText, const QString& shownOnOpening, const QString& shownNow);

// The fixed values of "Set other settings automatically". Compression, encryption and the key stay as
// they are: a destination stored encrypted would otherwise be overwritten with plain copies.
void SetOtherSettingsAutomatically(cParameters& p);
