// The main window's refresh routines: menus, caption, info texts, listed files and automation switches
// follow the open file in Parameters.

#include "app/MainTexts.h"
#include "app/Startup.h"
#include "app/ui/ClickLabel.h"
#include "app/ui/ConfigurationDialogs.h"
#include "app/ui/Main.h"
#include "app/ui/SimpleImageButton.h"
#include "model/DisplayNames.h"
#include "model/Global.h"
#include "model/Messages.h"
#include "model/Ui.h"
#include "model/ui/TextFit.h"
#include "platform/Clock.h"

#include <QApplication>

#include <algorithm>

namespace {
void SetTextColour(QWidget* w, const QColor& colour)
{
    QPalette palette = w->palette();
    palette.setColor(QPalette::WindowText, colour);
    w->setPalette(palette);
}

// Visible and enabled together, or neither; a command whose dialog the program does not have stays
// visible but disabled.
void ShowItem(QAction* item, bool on, bool available = true)
{
    item->setVisible(on);
    item->setEnabled(on && available);
}

QColor ColourOf(cAgeColour colour)
{
    switch (colour) {
    case cAgeColour::Green:
        return QColor(0, 255, 0);
    case cAgeColour::Yellow:
        return QColor(255, 255, 0);
    case cAgeColour::Red:
        return QColor(255, 0, 0);
    case cAgeColour::Black:
        break;
    }
    return Qt::black;
}

// The grey of disabled text.
QColor GreyText()
{
    return QApplication::palette().color(QPalette::Disabled, QPalette::WindowText);
}
} // namespace

void TMainFrm::UpdateMenus()
{
    const cMenuState s = MenuStateOf(Parameters.FileType);
    const cConfigurationDialogs& d = ConfigurationDialogs();
    const bool batch = Parameters.FileType == ftBatch;

    ShowItem(SaveItm, s.FileItems);
    ShowItem(SaveAsItm, s.FileItems);
    ShowItem(ShortcutItm, s.FileItems, bool(d.Shortcut));
    ShowItem(ViewItm, s.FileItems);
    FileSepItm->setVisible(s.FileItems);
    ShowItem(ExpressSetupItm, s.ProfileItems, bool(d.ExpressSetup));
    ShowItem(SourceItm, s.ProfileItems, bool(d.Source));
    ShowItem(DestinationItm, s.ProfileItems, bool(d.Destination));
    ShowItem(PreviewItm, s.ProfileItems, bool(d.Preview));
    ShowItem(LogItm, s.ProfileItems, bool(d.Log));
    ShowItem(ProfilesItm, s.BatchItems, bool(d.BatchProfiles));
    ShowItem(OptionsItm, s.CommonItems, batch ? bool(d.BatchOptions) : bool(d.Options));
    ShowItem(SchedulerItm, s.CommonItems, bool(d.Scheduler));
    ShowItem(ConfigurationSepItm, s.CommonItems);
    ProgramItm->setEnabled(bool(d.Programm));
    TopTwelveItm->setEnabled(bool(d.TopTwelve));
    ConfigureTop12Itm->setEnabled(bool(d.TopTwelve));
    GoBtn->setEnabled(s.GoEnabled);

    const QColor common = s.CommonSwitchesWhite ? QColor(Qt::white) : GreyText();
    const QColor profile = s.ProfileSwitchesWhite ? QColor(Qt::white) : GreyText();
    for (const cSwitch which : {swRun, swHook, swShutdown, swExit, swScheduleds})
        SetTextColour(Switches[which].Lbl, common);
    for (const cSwitch which : {swApp, swSense, swMonitor})
        SetTextColour(Switches[which].Lbl, profile);

    if (!s.SaveFilter.isEmpty())
        SaveDlgFilter = s.SaveFilter;
    UpdateFileMenu();
}

void TMainFrm::UpdateCaption()
{
    const QString caption = CaptionOf(Parameters);
    setWindowTitle(caption);
    SetApplicationTitle(caption);
    TrayIcn->setToolTip(TrayHintOf(caption, Mute));
}

void TMainFrm::UpdateFileMenu()
{
    const cFileMenuState s = FileMenuStateOf(Parameters);
    const cConfigurationDialogs& d = ConfigurationDialogs();
    SaveItm->setEnabled(s.SaveEnabled);
    ShortcutItm->setEnabled(s.ShortcutEnabled && bool(d.Shortcut));
    // The built-in viewer comes with its own window; the other viewers are programs of the system.
    const bool viewer = Parameters.Log.lViewer != 0 || bool(d.ViewLog);
    ViewItm->setEnabled(s.ViewLogEnabled && viewer);
}

void TMainFrm::UpdateHints()
{
    const bool tooltips = Parameters.Programm.pTooltips;
    // Hints are kept in the controls' status tips and shown as tool tips only when wanted.
    for (QWidget* w : findChildren<QWidget*>()) {
        if (!w->property("Hint").isValid())
            w->setProperty("Hint", w->toolTip());
        w->setToolTip(tooltips ? w->property("Hint").toString() : QString());
    }
    Ui().ProcessMessages();
}

void TMainFrm::UpdateInfo()
{
    const cInfoTexts t = InfoTextsOf(Parameters);
    FileName2Lbl->setText(FitTextToWidth(FileName2Lbl, t.FileName));
    StorageLocation2Lbl->setText(FitTextToWidth(StorageLocation2Lbl, t.StorageLocation));
    LastModifcation2Lbl->setText(FitTextToWidth(LastModifcation2Lbl, t.LastModification));
    LastRun2Lbl->setText(FitTextToWidth(LastRun2Lbl, t.LastRun));
}

void TMainFrm::UpdateRecents()
{
    for (std::size_t i = 0; i < 9; ++i) {
        const QString& file = Parameters.OldFile[i];
        if (!file.isEmpty())
            RecentPathLbl[i]->setText(FitTextToWidth(RecentPathLbl[i], DisplayName(file)));
    }
}

void TMainFrm::UpdateTopTwelve()
{
    const double today = DateValueFromQDateTime(Clock().NowLocal());
    for (int n = 1; n <= 12; ++n) {
        const std::size_t i = std::size_t(n - 1);
        const cTopRow row = TopRowOf(Parameters, n, today);
        TopDescriptionLbl[i]->setText(row.Description);
        FitTopLastRun(i, row.LastRun);
        SetTextColour(TopLastRunLbl[i], ColourOf(row.Colour));
    }
}

void TMainFrm::FitTopLastRun(std::size_t i, const QString& text)
{
    // The last-run label ends where the row ends and reaches left as far as its text needs, into the
    // part of the description column that the description leaves free; what still does not fit is
    // shortened in its middle rather than cut off at its start.
    QLabel* label = TopLastRunLbl[i];
    const QLabel* description = TopDescriptionLbl[i];
    const int right = TopLastRunRight;
    const int descriptionEnd =
        description->x() +
        std::min(description->width(), description->fontMetrics().horizontalAdvance(description->text())) + 4;
    const int wanted = label->fontMetrics().horizontalAdvance(text) + 2;
    const int left = std::clamp(right - wanted, descriptionEnd, TopLastRunLeft);
    label->setGeometry(left, label->y(), right - left, label->height());
    label->setText(FitTextToWidth(label, text));
}

void TMainFrm::ApplyAutomation()
{
    Automation->Apply(Parameters);
    const cAutomationSwitches s = AutomationSwitchesOf(Parameters);
    const bool on[8] = {s.Run,  s.App,  s.Sense,    s.Monitor,
                        s.Hook, s.Exit, s.Shutdown, SchedulerTmr->isActive()};
    for (int i = 0; i < 8; ++i) {
        Switches[std::size_t(i)].OnImg->setVisible(on[i]);
        Switches[std::size_t(i)].OffImg->setVisible(!on[i]);
        Switches[std::size_t(i)].Lbl->SetChecked(on[i]);
    }
    Switches[swShutdown].Lbl->setText(s.ShutdownCaption);
}
