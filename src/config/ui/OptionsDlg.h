#pragma once

#include "config/Options.h"
#include "config/ui/OptionControls.h"
#include "model/ui/DialogFrame.h"
#include "model/ui/VariableMenu.h"

#include <array>
#include <optional>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QGridLayout;
class QKeyEvent;
class QLabel;
class QListWidget;
class QLineEdit;
class QMenu;
class QPushButton;
class QRadioButton;
class QStackedWidget;
class QTabWidget;
class TNumberEdit;

// The options of the open profile: a list of two pages ("General" with its twelve tabs and
// "Destination: Directory"), filled from Parameters when it opens and written back on OK.
class TOptionsDlg : public TDialogFrame
{
    Q_OBJECT
public:
    explicit TOptionsDlg(QWidget* parent = nullptr);

    // Copies the option fields of P into the controls and selects the page P stores.
    void LoadParameters(const cParameters& P);
    // Copies the controls into P and stores the page shown; with WipeKey the key field is then
    // overwritten.
    void StoreParameters(cParameters& P, bool WipeKey);
    // Shows a page by its number (list index × 16 + tab index).
    void SelectPage(int Page);

    // --- Frame ---
    QListWidget* SelectLst;
    QLabel* TopLbl;
    QStackedWidget* Notebook;
    QTabWidget* PageControl;
    QWidget* DirectoryPage;
    QPushButton* ReadBtn;
    QPushButton* WriteBtn;

    // --- Shared buttons of the Problems and Events tabs ---
    QPushButton* BrowseABtn;
    QPushButton* PlayABtn;
    QPushButton* BrowseBBtn;
    QPushButton* PlayBBtn;
    QPushButton* OpenBBtn;
    // --- Buttons to other windows ---
    QPushButton* ShortenPathsBtn;
    QPushButton* PreviewBtn;
    QPushButton* LogBtn;
    QPushButton* AppBtn;
    QPushButton* SchedulerBtn;
    QPushButton* ShortcutBtn;
    QComboBox* AppCbo;

    // The file-name or command field that the shared buttons and menus act on.
    QLineEdit* Edit() const { return EditMemory.Edit(); }

    void SelectLstClick();
    void PageControlChange();
    void ReadBtnClick();
    void WriteBtnClick();
    void BrowseBtnClick();
    void PlayBtnClick();
    void OpenBBtnClick();
    void ShortenPathsBtnClick();
    void AppBtnClick();

protected:
    void OkClicked() override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void MakeFrame();
    QWidget* MakeScopeTab();
    QWidget* MakeDirectoriesTab();
    QWidget* MakeAgeSizeTab();
    QWidget* MakeOrphansTab();
    QWidget* MakeSortingTab();
    QWidget* MakeChecksTab();
    QWidget* MakeProblemsTab();
    QWidget* MakeEventsTab();
    QWidget* MakeAutomationTab();
    void MakeSoundRow(QGridLayout* grid, int row, const cSoundRow& sound, QWidget* tab);
    void ConnectRules();

    // Control makers: the object name is the control's name, the caption comes from the binding.
    QCheckBox* Check(QWidget* parent, const char* name, const QString& caption = {});
    QRadioButton* Radio(QWidget* parent, const char* name);
    QComboBox* Combo(QWidget* parent, const char* name);
    TNumberEdit* Number(QWidget* parent, const char* name, int min, int max, int step, int digits);
    QLineEdit* FileEdit(QWidget* parent, const char* name, QMenu* menu);
    QLabel* Label(QWidget* parent, const char* name, const QString& text);

    // Re-evaluates enablement and dependent texts after any change.
    void UpdateRules();
    // Makes the row of a file field the one the shared buttons of its tab act on.
    void TouchRow(QLineEdit* fileEdt);
    void UpdateRowButtons();
    void UpdateCapsLock(const QKeyEvent& key);

    cWidgetOptionControls Controls;
    cOptionSingulars Singulars;
    cRememberedEdit EditMemory;
    QMenu* FileNamesPop = nullptr;
    // The row last touched on the Problems (0) and Events (1) tab.
    std::array<QLineEdit*, 2> Touched{};
    bool Updating = false;
    std::optional<bool> CapsLock;
};

// Opens the profile options dialog over Parent; True when it closed with OK.
bool ExecuteOptionsDlg(QWidget* parent);
