#pragma once

#include "config/ExpressSetup.h"
#include "model/MyStringList.h"
#include "model/ui/DialogFrame.h"

class QAction;
class QCheckBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class TDirectoryTree;
class TDriveCombo;
class TSelectableDirectoryTree;

// Sets up the open profile in one window: source drive and directories, destination drive and
// directory, the masks to compare and to exclude, and what the run does (Backup, Sync, Restore). The
// profile changes only when the window closes through one of those three buttons.
class TExpressSetupDlg : public TDialogFrame
{
    Q_OBJECT
public:
    explicit TExpressSetupDlg(QWidget* parent = nullptr);
    ~TExpressSetupDlg() override;

    // Set when the window closes: whether the user wants the run to start now.
    bool RunNow = false;
    bool AlreadyChanging = false;
    // The remembered source directories not (yet) checked in the tree.
    TMyStringList Keepers;
    // The search directories and compare masks collected on finishing.
    TMyStringList sd;
    TMyStringList cf;

    static void ParseMasks(const QString& text, TMyStringList& list) { ::ParseMasks(text, list); }

    QLabel* SrcLbl;
    QLabel* DestLbl;
    TDriveCombo* SrcDriveCbo;
    TSelectableDirectoryTree* SrcDirectoryTvw;
    TDriveCombo* DestDriveCbo;
    TDirectoryTree* DestDirectoryTvw;
    QLabel* CompareLbl;
    QLineEdit* CompareEdt;
    QLabel* CompareExampleLbl;
    QLabel* ExcludeLbl;
    QLineEdit* ExcludeEdt;
    QLabel* ExcludeExampleLbl;
    QCheckBox* ShowPreviewChk;
    QCheckBox* SetDefaultsChk;
    QCheckBox* DontRunChk;
    QPushButton* BackupBtn;
    QPushButton* SyncBtn;
    QPushButton* RestoreBtn;

    QMenu* SrcDirectoryPop;
    QAction* SrcDesktopItm;
    QAction* SrcMyDocumentsItm;
    QAction* SrcShowItm;
    QAction* ForgetItm;
    QMenu* DestDirectoryPop;
    QAction* DestDesktopItm;
    QAction* DestMyDocumentsItm;
    QAction* DestShowItm;

    // Finishing through a button; the window stays open when a question is not answered with Yes.
    void Finish(cExpressButton button);
    void SrcDriveCboChange();
    void DestDriveCboChange();
    // "Select Desktop" (DESKTOP) and "Select My Documents" (MYDOCS) of a column.
    void SelectLocation(bool source, const QString& name);
    void ForgetItmClick() { Keepers.Clear(); }
    // Chooses a drive by its text (a drive or variables) in a column's combo box.
    void ChooseDriveText(bool source, const QString& text);

    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void StoreFields();
    void ShowDirectoryOf(TDriveCombo* combo, TDirectoryTree* tree);
    void AttachDriveVariables(TDriveCombo* combo, bool source, const QString& prefix);

    cExpressButton Button = cExpressButton::Backup;
    bool Shown = false;
    // What the profile says and what the window showed for it on opening: unchanged, the profile's own
    // text is kept on OK.
    QString SrcDriveText, SrcDriveShown;
    QString DestDriveText, DestDriveShown;
    QString DestDirectoryText, DestDirectoryShown;
    QLineEdit* DriveScratch; // receives the variable menus' insertions
};
