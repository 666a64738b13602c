/*
 * Lists the program's windows as named factories, so a parameterized test can build each window in
 * turn and check it the same way. Rows builds the list anew on each call. Most factories construct
 * their window with no arguments. The factories that capture this pass the window members of the
 * table, such as the combo box, the list dialog, the two actions, the login, check and totals data
 * and the log text. A window opened from a row must therefore be destroyed before the table, and
 * NamesChecked says whether the row's control names are also compared with their labels.
 */
#pragma once

#include "app/ui/LogDlg.h"
#include "app/ui/LogEmailDlg.h"
#include "app/ui/LogViewerDlg.h"
#include "app/ui/MailCommWnd.h"
#include "app/ui/Main.h"
#include "app/ui/NewDlg.h"
#include "app/ui/NoviceDlg.h"
#include "app/ui/SchedulerDlg.h"
#include "app/ui/ShortcutDlg.h"
#include "app/ui/Timed2Dlg.h"
#include "app/ui/TopTwelveDlg.h"
#include "app/ui/ViewLogDlg.h"
#include "config/ui/AppsDlg.h"
#include "config/ui/BatchOptionsDlg.h"
#include "config/ui/BatchProfilesDlg.h"
#include "config/ui/DestinationDlg.h"
#include "config/ui/ExpressSetupDlg.h"
#include "config/ui/NetworkDriveDlg.h"
#include "config/ui/OptionsDlg.h"
#include "config/ui/ProgrammDlg.h"
#include "config/ui/SourceDlg.h"
#include "config/ui/SourceQuestions.h"
#include "engine/ui/CheckDlg.h"
#include "engine/ui/CopyWnd.h"
#include "engine/ui/InterruptionDlg.h"
#include "engine/ui/KeyDlg.h"
#include "engine/ui/PasswordDlg.h"
#include "engine/ui/RunEventWnd.h"
#include "engine/ui/ShowLink.h"
#include "engine/ui/SummaryDlg.h"
#include "model/Global.h"
#include "model/ui/MyMessageDialogs.h"
#include "model/ui/TimedDlg.h"
#include "preview/ui/CompareNames.h"
#include "preview/ui/CurrentList.h"
#include "preview/ui/FileNameInput.h"
#include "preview/ui/Hardcopy.h"
#include "preview/ui/List.h"
#include "preview/ui/ListRemove.h"
#include "preview/ui/MultiRename.h"
#include "preview/ui/Preview.h"

#include <QAction>
#include <QComboBox>
#include <QWidget>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

// One row of the program's windows: its name in a failure message and how to open it.
struct ProfileWindowRow
{
    const char* Window;
    // Each call builds a new window, and the caller owns it through the returned pointer.
    std::function<std::unique_ptr<QWidget>()> Open;
    // Whether the names of its controls are checked against their labels; every window's size is.
    bool NamesChecked;
};

// Every window of the program, opened on the profile of ProfileWindows with the run log Log, for the
// tests that check each window alike. What the windows are given lives as long as the table.
class ProfileWindowTable
{
public:
    // Check is filled once, so the Check row's dialog lists a single file modified on both sides;
    // the moved log text later goes to TViewLogDlg.
    explicit ProfileWindowTable(QString log) : Log(std::move(log))
    {
        Check.Kind = cCheckDialog::DoubleModifications;
        Check.Info = QStringLiteral("The following files were modified on both sides:");
        Check.Files = QStringList{QStringLiteral("\\Data\\a.txt")};
    }

    // A fresh vector on each call. Lambdas that capture this hold only a pointer to the table, so
    // the rows must not be used after the table is gone.
    std::vector<ProfileWindowRow> Rows()
    {
        return {
            {"main window", [] { return std::make_unique<TMainFrm>(); }, true},
            {"Express Setup", [] { return std::make_unique<TExpressSetupDlg>(); }, true},
            {"Source", [] { return std::make_unique<TSourceDlg>(); }, true},
            {"Empty directories", [] { return std::make_unique<TEmptyDirectoriesDlg>(); }, false},
            {"Empty files", [] { return std::make_unique<TEmptyFilesDlg>(); }, false},
            {"Destination", [] { return std::make_unique<TDestinationDlg>(); }, true},
            {"Disk", [] { return std::make_unique<TDiskDlg>(QStringLiteral("E:")); }, false},
            {"Options", [] { return std::make_unique<TOptionsDlg>(); }, true},
            {"Program Options", [] { return std::make_unique<TProgrammDlg>(); }, true},
            {"Preview", [] { return std::make_unique<TPreviewDlg>(); }, true},
            {"Log", [] { return std::make_unique<TLogDlg>(); }, true},
            {"Log e-mail", [] { return std::make_unique<TLogEmailDlg>(); }, true},
            {"Mail log", [] { return std::make_unique<TMailCommWnd>(QString(), QString()); }, false},
            {"Scheduler", [] { return std::make_unique<TSchedulerDlg>(); }, true},
            {"Fill", [] { return std::make_unique<TFillDlg>(); }, true},
            {"Top 12", [] { return std::make_unique<TTopTwelveDlg>(); }, true},
            {"Top 12 swap", [] { return std::make_unique<TTopTwelveSwapDlg>(); }, false},
            {"Shortcut", [] { return std::make_unique<TShortcutDlg>(); }, true},
            {"New", [] { return std::make_unique<TNewDlg>(); }, true},
            {"Novice", [] { return std::make_unique<TNoviceDlg>(); }, true},
            {"Batch options", [] { return std::make_unique<TBatchOptionsDlg>(); }, true},
            {"Profiles", [] { return std::make_unique<TBatchProfilesDlg>(); }, true},
            {"Network drive", [] { return std::make_unique<TNetworkDriveDlg>(); }, true},
            {"Applications", [this] { return std::make_unique<TAppsDlg>(&AppCbo); }, true},
            {"Log viewer", [this] { return std::make_unique<TViewLogDlg>(Log); }, true},
            {"Log text viewer", [] { return std::make_unique<TLogViewerDlg>(); }, false},
            {"Countdown", [] { return std::make_unique<TTimedDlg>(); }, false},
            {"Countdown 2", [] { return std::make_unique<TTimed2Dlg>(); }, false},
            {"Preview list", [] { return std::make_unique<TListDlg>(); }, true},
            {"Print", [this] { return std::make_unique<THardcopyDlg>(&List, nullptr); }, false},
            {"Compare names", [] { return std::make_unique<TCompareNamesDlg>(); }, true},
            {"Current list", [] { return std::make_unique<TCurrentListDlg>(); }, true},
            {"File name", [] { return std::make_unique<TFileNameInputDlg>(); }, true},
            {"Rename", [] { return std::make_unique<TMultiRenameDlg>(); }, true},
            {"Remove pair",
             [this] { return std::make_unique<TListRemoveDlg>(nullptr, &Compare1, &Compare2); }, false},
            {"Uncopy pair",
             [this] { return std::make_unique<TListUncopyDlg>(nullptr, &Compare1, &Compare2); }, false},
            {"Key", [] { return std::make_unique<TKeyDlg>(Parameters, 256); }, true},
            {"Interruption",
             [] { return std::make_unique<TInterruptionDlg>(cMessageOptions(), true, cWindowPlace()); },
             true},
            {"Summary",
             [] { return std::make_unique<TSummaryDlg>(cSummary(), QStringLiteral("Backup.nrp"), [] {}); },
             true},
            {"Login",
             [this] {
                 // The login data is a member of the table, so the dialog works on the same object
                 // each time the row is opened.
                 return std::make_unique<TPasswordDlg>(Login, QStringLiteral("Backup.nrp"),
                                                       cVariableRoutines());
             },
             true},
            {"Check", [this] { return CreateCheckDialog(Check, QStringLiteral("Backup.nrp"), {}); }, false},
            {"Copy",
             [this] {
                 // The totals handed to the copy window belong to the table and are
                 // default-constructed.
                 return std::make_unique<TCopyWnd>(QStringLiteral("Backup.nrp"), Totals, cWindowPlace());
             },
             false},
            {"Event message",
             [] {
                 // The window gets an explicit size of 400 by 300 and a default place.
                 return std::make_unique<TRunEventWnd>(QStringLiteral("Backup.nrp"), cWindowPlace(),
                                                       QSize(400, 300));
             },
             false},
            {"File type", [] { return std::make_unique<TShowLinkDlg>(); }, false},
            {"Message box",
             [] {
                 // The sixteen-character sentence repeated 40 times makes a 640-character message,
                 // long enough to test how the box sizes itself around text that must wrap.
                 return CreateMessageDialog(QStringLiteral("Backup"),
                                            QString(QStringLiteral("A long message. ")).repeated(40),
                                            mtWarning, mbYesNoCancelHelp);
             },
             false},
        };
    }

private:
    QString Log;
    // The combo box handed by address to TAppsDlg.
    QComboBox AppCbo;
    // Login data for the Login row; it is never filled here.
    cLoginData Login;
    // Two actions handed by address to the remove and uncopy pair dialogs.
    QAction Compare1, Compare2;
    // Filled in the constructor and read by the Check row.
    cCheckDialogData Check;
    cPhaseTotals Totals;
    // A list dialog owned by the table, whose address THardcopyDlg receives.
    TListDlg List;
};
