/*
 * Records each message box and answers with its preset; status texts are kept per label.
 */
#include "UnattendedUi.h"

void UnattendedUi::SetInfoText(cInfoLabel label, const QString& text)
{
    Info[int(label)] = text;
}

QString UnattendedUi::InfoText(cInfoLabel label) const
{
    return Info[int(label)];
}

int UnattendedUi::ShowMessageBox(const cMessageBox& box)
{
    Boxes.push_back(box);
    return box.Preset;
}
