/*
 * Asks, through the program's message box, whether to save a changed file before it is left, and
 * builds the warning shown before a file read from the older format is written.
 */
#include "app/Dirty.h"

#include "model/Global.h"
#include "model/Ui.h"

bool HandleDirty(const cParameters& p, const QString& caption, const std::function<bool()>& save,
                 const std::function<bool()>& saveAs)
{
    if (!p.IsDirty)
        return true;
    cMessageBox box;
    box.Id = QStringLiteral("HANDLEDIRTY");
    box.Caption = caption;
    box.Text =
        p.IsNew ? QStringLiteral("Save changes?") : QStringLiteral("Save changes to %1?").arg(p.FileName);
    box.Type = mtConfirmation;
    box.Buttons = ButtonBit(mbYes) | ButtonBit(mbNo) | ButtonBit(mbCancel);
    // Unattended, nothing is saved and nothing is lost: the caller stops.
    box.Preset = mrCancel;
    switch (Ui().ShowMessageBox(box)) {
    case mrYes:
        // A new file has no name yet, so only SaveAs can write it.
        return p.IsNew ? saveAs() : save();
    case mrNo:
        return true;
    // Cancel, and any other result the box may give, stops the caller.
    default:
        return false;
    }
}

QString OldFormatQuestion(const QString& fileName)
{
    return QStringLiteral(
               "%1 will be saved in Nerolt 7 format and is unreadable for older versions of Nerolt "
               "afterwards. Continue?")
        .arg(fileName);
}
