#include "app/ui/ConfigurationDialogs.h"

#include "app/ui/LogDlg.h"
#include "app/ui/ViewLogDlg.h"
#include "config/ui/OptionsDlg.h"
#include "preview/ui/Preview.h"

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
    ConfigurationDialogs().Options = [](QWidget* parent) { return ExecuteOptionsDlg(parent); };
    ConfigurationDialogs().Log = OpenLogSettings;
    ConfigurationDialogs().ViewLog = [](QWidget* parent, const QString& logFileName) {
        TViewLogDlg dialog(logFileName, parent);
        if (dialog.CanShow)
            dialog.exec();
    };
    ConfigurationDialogs().Preview = [](QWidget* parent) {
        TPreviewDlg d(parent);
        return d.exec() == 1;
    };
}
