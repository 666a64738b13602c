/*
 * Tests that the main commands run by the configuration dialogs reach the main window. The fixture
 * swaps each dialog opener for one that records its name and parent widget, and TearDown puts the
 * saved openers back. Log has no opener here, so its command is reported absent and does nothing.
 */
#include "model/MainCommands.h"
#include "app/ui/ConfigurationDialogs.h"
#include "app/ui/Main.h"
#include "model/Global.h"
#include "model/SettingsTestSupport.h"
#include "support/ScriptedUi.h"

#include <gtest/gtest.h>

namespace {
// The commands the configuration dialogs run reach the main window's openers.
class MainCommandInterface : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Saved = ConfigurationDialogs();
        Parameters.InitProfile();
        Parameters.Runs = 10; // no novice question
        const auto record = [this](const char* name) {
            return [this, name](QWidget* parent) {
                Calls << QLatin1String(name);
                Parents << parent;
                return true;
            };
        };
        cConfigurationDialogs& d = ConfigurationDialogs();
        d.Options = record("Options");
        d.BatchOptions = record("BatchOptions");
        d.Preview = record("Preview");
        d.Log = {};
        d.Scheduler = record("Scheduler");
        d.Shortcut = record("Shortcut");
        d.ShortcutWithoutAutomation = record("ShortcutWithoutAutomation");
        // Built after the openers are swapped; MainCommands then returns this window.
        Window = std::make_unique<TMainFrm>();
    }
    void TearDown() override
    {
        Window.reset();
        ConfigurationDialogs() = Saved;
        Parameters.Runs = 0;
    }

    cIniScope Ini;
    ScriptedUi Ui;
    cConfigurationDialogs Saved;
    std::unique_ptr<TMainFrm> Window;
    QStringList Calls;
    QList<QWidget*> Parents;
};

TEST_F(MainCommandInterface, DialogsRunTheMainWindowsCommands)
{
    ASSERT_EQ(MainCommands(), Window.get());
    EXPECT_TRUE(HasMainCommand(cMainCommand::Preview));
    EXPECT_FALSE(HasMainCommand(cMainCommand::Log));
    Parameters.IsNew = false;
    for (const cMainCommand c : {cMainCommand::Options, cMainCommand::Preview, cMainCommand::Log,
                                 cMainCommand::Scheduler, cMainCommand::Shortcut})
        RunMainCommand(c);
    // Log is skipped for lack of an opener, and Shortcut on a profile that is not new opens the
    // variant without automation.
    EXPECT_EQ(Calls, QStringList({"Options", "Preview", "Scheduler", "ShortcutWithoutAutomation"}));
    // The first dialog gets the main window as its parent.
    EXPECT_EQ(Parents.value(0), Window.get());
    EXPECT_EQ(Window->IsConfiguring, 0);

    Parameters.InitBatch();
    Calls.clear();
    RunMainCommand(cMainCommand::Options);
    EXPECT_FALSE(HasMainCommand(cMainCommand::Shortcut)); // an untitled file: nothing to point at
    RunMainCommand(cMainCommand::Shortcut);
    // Options on a batch file opens BatchOptions, and Shortcut opens nothing.
    EXPECT_EQ(Calls, QStringList({"BatchOptions"}));

    Window.reset();
    // Destroying the window clears the registration, so every command reports as unavailable.
    EXPECT_EQ(MainCommands(), nullptr);
    EXPECT_FALSE(HasMainCommand(cMainCommand::Preview));
}
} // namespace
