#pragma once

#include "config/ui/NameEdit.h"
#include "model/ui/DialogFrame.h"

class QAction;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QToolButton;
class TDirectoryTree;
class TDriveList;

// "Destination": the destination drive, directory and directory variation of the open profile, with a
// drive list and a directory tree to pick from. Opens the storage medium settings and the profile's
// options at their destination page.
class TDestinationDlg : public TDialogFrame
{
    Q_OBJECT
public:
    explicit TDestinationDlg(QWidget* parent = nullptr);

    QLabel* AvailableDrivesLbl;
    TDriveList* DriveLst;
    QLabel* SelectedDriveLbl;
    QLineEdit* DriveEdt;
    QToolButton* ReadDriveBtn;
    QToolButton* VerifyDriveBtn;
    QLabel* AvailableDirectoriesLbl;
    TDirectoryTree* DirectoryTvw;
    QLabel* SelectedDirectoryLbl;
    cNameEdit* DirectoryEdt;
    QToolButton* ShowDirectoryBtn;
    QToolButton* VerifyDirectoryBtn;
    QLabel* VariationLbl;
    QComboBox* VariationCbo;
    QPushButton* DiskBtn;
    QPushButton* OptionsBtn;
    QMenu* DrivePop;
    QMenu* DirectoryPop;
    QAction* RootItm;
    QMenu* DirectoriesPop;
    QAction* ShowItm;

    void FormShow();
    void DriveLstChange();
    void DirectoryTvwChange();
    void ReadDriveBtnClick();
    void ShowDirectoryBtnClick();
    void VerifyDriveBtnClick();
    void VerifyDirectoryBtnClick();
    void ShowItmClick();
    void OptionsBtnClick();
    void DiskBtnClick();
    // The OK check: both fields normalised; a failing one turns red. False keeps the dialog open.
    bool CheckSpecs();

protected:
    void OkClicked() override;
    void showEvent(QShowEvent* event) override;

private:
    bool Shown = false;
};

// "Storage Medium": whether the destination's volume label is checked before a run, whether formatting
// is offered, and whether the medium is ejected afterwards.
class TDiskDlg : public TDialogFrame
{
    Q_OBJECT
public:
    // driveText: the destination drive as the destination dialog holds it (for Read).
    explicit TDiskDlg(const QString& driveText, QWidget* parent = nullptr);

    QString DriveText;
    QCheckBox* CheckLabelChk;
    QLineEdit* CheckLabelEdt;
    QMenu* LabelPop;
    QToolButton* VerifyBtn;
    QPushButton* ReadBtn;
    QPushButton* DayOfWeekBtn;
    QCheckBox* OfferFormatChk;
    QCheckBox* EjectDiskChk;

    void CheckLabelChkClick();
    void VerifyBtnClick();
    void ReadBtnClick();
    void DayOfWeekBtnClick();

protected:
    void OkClicked() override;
};
