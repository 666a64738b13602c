#include "config/ui/NameEdit.h"

#include "model/DisplayNames.h"

void cNameEdit::SetStored(const QString& stored, bool name)
{
    StoredForm = stored;
    ShownForm = name ? DisplayName(stored) : DisplayText(stored);
    setText(ShownForm);
}

QString cNameEdit::Stored() const
{
    const QString shown = text();
    return !ShownForm.isNull() && shown == ShownForm ? StoredForm : StoredText(shown, StoredForm);
}
