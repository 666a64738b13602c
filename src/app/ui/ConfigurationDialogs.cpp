/*
 * Keeps one opener per configuration dialog in a single shared object and fills it at start-up.
 * Callers open a dialog through ConfigurationDialogs() without naming its class, and each lambda
 * builds its dialog on the stack for one modal run.
 */
#include "app/ui/ConfigurationDialogs.h"

#include "app/ui/LogDlg.h"
#include "app/ui/SchedulerDlg.h"
#include "app/ui/ShortcutDlg.h"
#include "app/ui/TopTwelveDlg.h"
#include "app/ui/ViewLogDlg.h"
#include "config/ui/BatchOptionsDlg.h"
#include "config/ui/BatchProfilesDlg.h"
#include "config/ui/ExpressSetupDlg.h"
#include "config/ui/DestinationDlg.h"
#include "config/ui/OptionsDlg.h"
#include "config/ui/ProgrammDlg.h"
#include "config/ui/SourceDlg.h"
#include "preview/ui/Preview.h"

cConfigurationDialogs& ConfigurationDialogs()
{
    // Built on the first call and kept for the program's life; every caller shares this one
    // object.
    static cConfigurationDialogs dialogs;
    return dialogs;
}

void RegisterConfigurationDialogs()
{
    // Each configuration dialog registers its opener here as it joins the program, for example
    //   ConfigurationDialogs().Source = [](QWidget* parent) { TSourceDlg d(parent); return d.exec() ==
    //   QDialog::Accepted; };
    ConfigurationDialogs().Source = [](QWidget* parent) {
        TSourceDlg dialog(parent);
        return dialog.exec() == QDialog::Accepted;
    };
    ConfigurationDialogs().Destination = [](QWidget* parent) {
        TDestinationDlg dialog(parent);
        return dialog.exec() == QDialog::Accepted;
    };
    ConfigurationDialogs().ExpressSetup = [](QWidget* parent, bool& runNow) {
        TExpressSetupDlg dialog(parent);
        const bool ok = dialog.exec() == QDialog::Accepted;
        // runNow is taken from the dialog whether it was accepted or not.
        runNow = dialog.RunNow;
        return ok;
    };
    // Some dialogs are opened by functions of their own rather than a local instance; these are
    // assigned as they are.
    ConfigurationDialogs().Options = [](QWidget* parent) { return ExecuteOptionsDlg(parent); };
    ConfigurationDialogs().Log = OpenLogSettings;
    ConfigurationDialogs().Scheduler = OpenScheduler;
    ConfigurationDialogs().TopTwelve = OpenTopTwelve;
    ConfigurationDialogs().Shortcut = OpenShortcut;
    ConfigurationDialogs().ShortcutWithoutAutomation = OpenShortcutWithoutAutomation;
    ConfigurationDialogs().BatchOptions = [](QWidget* parent) {
        TBatchOptionsDlg dialog(parent);
        return dialog.exec() == QDialog::Accepted;
    };
    ConfigurationDialogs().BatchProfiles = [](QWidget* parent) {
        TBatchProfilesDlg dialog(parent);
        return dialog.exec() == QDialog::Accepted;
    };
    ConfigurationDialogs().Programm = [](QWidget* parent) {
        TProgrammDlg dialog(parent);
        return dialog.exec() == QDialog::Accepted;
    };
    ConfigurationDialogs().ViewLog = [](QWidget* parent, const QString& logFileName) {
        TViewLogDlg dialog(logFileName, parent);
        // A viewer that could not load the file is destroyed without being shown.
        if (dialog.CanShow)
            dialog.exec();
    };
    ConfigurationDialogs().Preview = [](QWidget* parent) {
        TPreviewDlg d(parent);
        // Result code 1 is the value of QDialog::Accepted.
        return d.exec() == 1;
    };
}
