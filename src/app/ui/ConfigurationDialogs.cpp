#include "app/ui/ConfigurationDialogs.h"

#include "app/ui/LogDlg.h"
#include "app/ui/ViewLogDlg.h"
#include "config/ui/DestinationDlg.h"
#include "config/ui/SourceDlg.h"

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
    ConfigurationDialogs().Source = [](QWidget* parent) {
        TSourceDlg dialog(parent);
        return dialog.exec() == QDialog::Accepted;
    };
    ConfigurationDialogs().Destination = [](QWidget* parent) {
        TDestinationDlg dialog(parent);
        return dialog.exec() == QDialog::Accepted;
    };
    ConfigurationDialogs().Log = OpenLogSettings;
    ConfigurationDialogs().ViewLog = [](QWidget* parent, const QString& logFileName) {
        TViewLogDlg dialog(logFileName, parent);
        if (dialog.CanShow)
            dialog.exec();
    };
}
