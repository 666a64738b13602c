#pragma once

#include "app/ui/FileDialogs.h"
#include "config/Options.h"
#include "config/ui/OptionControls.h"
#include "model/ui/DialogFrame.h"
#include "model/ui/VariableMenu.h"

#include <array>
#include <memory>
#include <optional>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QGroupBox;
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
class TCommandList;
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

    // --- Before && After: the Before (0) and After (1) groups ---
    struct cCommandGroup
    {
        TNumberEdit* DelayEdt = nullptr;
        QLineEdit* CommandEdt = nullptr;
        QPushButton* BrowseBtn = nullptr;
        QPushButton* TestBtn = nullptr;
        QPushButton* AddDelayBtn = nullptr;
        QPushButton* AddCommandBtn = nullptr;
        QPushButton* RemoveBtn = nullptr;
        QPushButton* UpBtn = nullptr;
        QPushButton* DownBtn = nullptr;
        TCommandList* ExecsLst = nullptr;
        QString What; // "Before command" or "After command"
    };
    std::array<cCommandGroup, 2> CommandGroups;
    TCommandList* BeforeExecsLst = nullptr;
    TCommandList* AfterExecsLst = nullptr;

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
    // Command lists: a click takes the current entry into the fields; Test runs the command field
    // as a run would; Browse chooses a program.
    void ExecsLstClick(cCommandGroup& group);
    // "Comm.": the command field becomes a new entry; a command the profile cannot hold is refused.
    void AddCommandBtnClick(cCommandGroup& group);
    void UpdateListButtons(const cCommandGroup& group);
    void TestBtnClick(const cCommandGroup& group);
    void CommandBrowseBtnClick(const cCommandGroup& group);
    // The directory page's key file (Browse, Read) and test file (Browse, Decrypt).
    void DirAesBrowseBtnClick();
    void DirAesReadBtnClick();
    void DirAesTestFile1BtnClick();
    void DirAesTestFile2BtnClick();
    // Shows what a login field evaluates to (a password's value stays hidden).
    void EvaluateClick(QLineEdit* field, bool password);
    // "Read ...": the volume label of a chosen drive becomes the alternative label.
    void AlternativeLabelBtnClick();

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
    QWidget* MakeLoginsTab();
    QWidget* MakeBeforeAfterTab();
    QWidget* MakeMiscTab();
    void MakeDirectoryPage();
    QGroupBox* MakeCommandGroup(QWidget* parent, int side);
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
    // The key's bit count in red or green.
    void UpdateKeyColour();
    // Lets the user choose a file for Edit: the chooser starts at the file Edit names when that is a
    // valid path and file name, else in Fallback; a chosen file replaces Edit's text.
    void BrowseFile(QLineEdit* edit, cFileChoice choice, const QString& fallback);
    // The program's folder (model form), where the sound, message and key file choosers start.
    static QString ProgramFolder();
    // The options as they stand, in a temporary object whose key text is wiped when it goes.
    std::unique_ptr<cParameters, void (*)(cParameters*)> TemporaryParameters();

    cWidgetOptionControls Controls;
    cOptionSingulars Singulars;
    cRememberedEdit EditMemory;
    QMenu* FileNamesPop = nullptr;
    QMenu* CommandsPop = nullptr;
    // The row last touched on the Problems (0) and Events (1) tab.
    std::array<QLineEdit*, 2> Touched{};
    bool Updating = false;
    std::optional<bool> CapsLock;
};

// Opens the profile options dialog over Parent; True when it closed with OK.
bool ExecuteOptionsDlg(QWidget* parent);
