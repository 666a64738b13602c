#include "app/Startup.h"

#include "model/FileServices.h"
#include "model/Global.h"
#include "model/MessageBox.h"
#include "model/Ui.h"
#include "model/Variables.h"

bool Mute = false;

namespace {
const QString UseSection = QStringLiteral("Use");
const QString RunsKey = QStringLiteral("Runs");
const QString ProgramSection = QStringLiteral("Program Options");
const QString LastFileKey = QStringLiteral("LastFile");

// The window modes in the order of cIniMode.
constexpr cIniMode WindowModes[] = {imMainFrm,
                                    imViewLogDlg,
                                    imExpressSetupDlg,
                                    imListDlg,
                                    imHardcopyDlg,
                                    imMultiRenameDlg,
                                    imKeyDlg,
                                    imInfoWnd,
                                    imCopyWnd,
                                    imInterruption,
                                    imRunStartedWnd,
                                    imRunFinishedWnd,
                                    imDoubleModifications,
                                    imSizeDifferences,
                                    imMailCommWnd};
} // namespace

void StartUpSettings()
{
    // From here on the settings expand every variable, the command line's too.
    InitVariableNames();
    Mute = HasSwitch(QStringLiteral("/mute"));

    ChooseSettingsDirectory();
    InitTempDirectory();

    cParameters& p = Parameters;
    p.InitBatch();
    p.InitProfile();
    p.FillDefaultProfile();
    p.Runs = IniFile.ReadInteger(UseSection, RunsKey, 0);
    p.ReadIni(imProgramm);
    p.ReadIni(imOldFiles);
    p.ReadIni(imTopTwelve);
}

void ReportSettingsProblems()
{
    const QStringList warnings = TakeSettingsWarnings();
    if (warnings.isEmpty())
        return;
    // The countdown box, as for a file that cannot be read: a start nobody watches (a schedule, "/mute")
    // goes on after it. Where no box can be seen the user interface writes it to the standard error.
    cCountdownBox box;
    box.Caption = ProgramTitle;
    box.Line1 = QStringLiteral("Settings file:");
    box.Line2 = IniFileName;
    box.Line3 = warnings.join(u'\r');
    Ui().ShowCountdownBox(box);
}

void ReadWindowPositions()
{
    for (const cIniMode mode : WindowModes)
        Parameters.ReadIni(mode);
}

void WriteWindowPositions()
{
    // One save for all windows, and none when nothing moved: a large settings file costs every save.
    IniFile.BeginUpdate();
    for (const cIniMode mode : WindowModes)
        Parameters.WriteIni(mode);
    IniFile.EndUpdate(); // a failed save keeps the file as it was, as each window's write would
}

void ShutDownSettings()
{
    cParameters& p = Parameters;
    IniFile.BeginUpdate();
    p.WriteIni(imProgramm);
    p.WriteIni(imOldFiles);
    p.WriteIni(imTopTwelve);
    IniFile.WriteString(ProgramSection, LastFileKey, p.Programm.pLastFile);
    IniFile.WriteInteger(UseSection, RunsKey, p.Runs);
    WriteDriveLetters();
    IniFile.EndUpdate();
    IniFile.Close();

    DeleteTempDirectory();
}
