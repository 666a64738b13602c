// The main window's commands as the configuration dialogs run them.

#include "app/ui/ConfigurationDialogs.h"
#include "app/ui/Main.h"
#include "model/Global.h"

// A command is offered only when its dialog entry is set. Options also depends on the file type: a
// profile needs Options, a batch needs BatchOptions, and any other file type has no options
// command.
bool TMainFrm::HasCommand(cMainCommand command) const
{
    const cConfigurationDialogs& d = ConfigurationDialogs();
    switch (command) {
    case cMainCommand::Options:
        if (Parameters.FileType == ftProfile)
            return bool(d.Options);
        return Parameters.FileType == ftBatch && bool(d.BatchOptions);
    case cMainCommand::Preview:
        return bool(d.Preview);
    case cMainCommand::Log:
        return bool(d.Log);
    case cMainCommand::Scheduler:
        return bool(d.Scheduler);
    case cMainCommand::Shortcut:
        // A shortcut needs a file to point at: an untitled file has none yet.
        return bool(d.ShortcutWithoutAutomation) && !Parameters.IsNew;
    }
    // Reached only for a value outside the enumeration.
    return false;
}

void TMainFrm::RunCommand(cMainCommand command)
{
    // Checking first means an unset dialog entry is never called, and a shortcut is never made for
    // an untitled file.
    if (!HasCommand(command))
        return;
    switch (command) {
    case cMainCommand::Options:
        OptionsItmClick();
        break;
    case cMainCommand::Preview:
        PreviewItmClick();
        break;
    case cMainCommand::Log:
        LogItmClick();
        break;
    case cMainCommand::Scheduler:
        SchedulerItmClick();
        break;
    case cMainCommand::Shortcut:
        // The dialogs get the shortcut without automation, while the menu item uses Shortcut;
        // nothing is refreshed after OK.
        ConfigurationCommand(
            QStringLiteral("SHORTCUT"), false,
            [this] { return ConfigurationDialogs().ShortcutWithoutAutomation(this); }, [] {});
        break;
    }
}
