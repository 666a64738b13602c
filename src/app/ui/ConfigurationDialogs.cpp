#include "app/ui/ConfigurationDialogs.h"

#include "app/ui/LogDlg.h"
#include "app/ui/SchedulerDlg.h"
#include "app/ui/ShortcutDlg.h"
#include "app/ui/TopTwelveDlg.h"
#include "app/ui/ViewLogDlg.h"

cConfigurationDialogs& ConfigurationDialogs()
{
    static cConfigurationDialogs dialogs;
    return dialogs;
}

void RegisterConfigurationDialogs()
{
    // Each configuration dialog registers its opener here as it joins the program, for example
    //   ConfigurationDialogs().Source = [](QWidget* parent) { TSourceDlg d(parent); return d.exec() ==
    //   QDialog::Accepted; };
    ConfigurationDialogs().Log = OpenLogSettings;
    ConfigurationDialogs().Scheduler = OpenScheduler;
    ConfigurationDialogs().TopTwelve = OpenTopTwelve;
    ConfigurationDialogs().Shortcut = OpenShortcut;
    ConfigurationDialogs().ShortcutWithoutAutomation = OpenShortcutWithoutAutomation;
    ConfigurationDialogs().ViewLog = [](QWidget* parent, const QString& logFileName) {
        TViewLogDlg dialog(logFileName, parent);
        if (dialog.CanShow)
            dialog.exec();
    };
}
