#include "config/ui/NameEdit.h"

#include "model/DisplayNames.h"

void cNameEdit::SetStored(const QString& stored, bool name)
{
    StoredForm = stored;
    ShownForm = name ? DisplayName(stored) : DisplayText(stored);
    setText(ShownForm);
    // A path too long for the field shows its start (its drive and first folders), not a tail that
    // could belong to any folder; the user's own typing keeps its place.
    if (!hasFocus())
        setCursorPosition(0);
}

QString cNameEdit::Stored() const
{
    const QString shown = text();
    return !ShownForm.isNull() && shown == ShownForm ? StoredForm : StoredText(shown, StoredForm);
}
