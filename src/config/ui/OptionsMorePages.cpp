// The tabs Logins, Before && After and Miscellaneous of the profile options dialog.

#include "config/ui/OptionsDlg.h"
#include "model/Variables.h"
#include "model/ui/BrowseForFolder.h"
#include "model/ui/NumberEdit.h"
#include "platform/DriveTable.h"
#include "platform/NativePath.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

QWidget* NewPage(const char* name)
{
    auto* tab = new QWidget;
    tab->setObjectName(QLatin1String(name));
    return tab;
}

QLabel* Heading(QWidget* parent, const QString& text)
{
    auto* label = new QLabel(text, parent);
    QFont font = label->font();
    font.setBold(true);
    label->setFont(font);
    return label;
}

} // namespace

// --- Logins ----------------------------------------------------------------------------------------

QWidget* TOptionsDlg::MakeLoginsTab()
{
    QWidget* tab = NewPage("LoginsTab");
    auto* grid = new QGridLayout;
    int row = 0;
    for (const char* side : {"Src", "Dest"}) {
        const QString prefix = QLatin1String(side);
        grid->addWidget(Heading(tab, prefix == QLatin1String("Src") ? QStringLiteral("Source")
                                                                    : QStringLiteral("Destination")),
                        row++, 0, 1, 4);
        for (const bool password : {false, true}) {
            const QString field = prefix + (password ? QStringLiteral("Password") : QStringLiteral("UserName"));
            auto* edit = new QLineEdit(tab);
            edit->setObjectName(field + QStringLiteral("Edt"));
            edit->setMinimumWidth(240);
            if (password)
                edit->setEchoMode(QLineEdit::Password);
            auto* button = MakeButton(tab, (field + QStringLiteral("Btn")).toLatin1().constData(),
                                      QStringLiteral("Evaluate"));
            auto* label = Label(tab, nullptr, password ? QStringLiteral("Password:") : QStringLiteral("User name:"));
            label->setBuddy(edit);
            grid->addWidget(label, row, 0);
            grid->addWidget(edit, row, 1);
            grid->addWidget(button, row, 2);
            if (password)
                grid->addWidget(Label(tab, (field + QStringLiteral("CapsLockLbl")).toLatin1().constData(), {}),
                                row, 3);
            connect(button, &QPushButton::clicked, this,
                    [this, edit, password] { EvaluateClick(edit, password); });
            ++row;
        }
        grid->setRowMinimumHeight(row++, 12);
    }
    grid->setColumnStretch(1, 1);
    grid->setColumnMinimumWidth(3, fontMetrics().horizontalAdvance(QStringLiteral("Caps Lock is on.")) + 8);

    auto* layout = new QVBoxLayout(tab);
    layout->addLayout(grid);
    layout->addWidget(Label(tab, "PasswordInfo1Lbl", QStringLiteral("Passwords are stored veiled in the profile.")));
    auto* info2 = Label(tab, "PasswordInfo2Lbl",
                        QStringLiteral("If you do not enter a user name and/or password here, you will be "
                                       "prompted at login."));
    info2->setWordWrap(true);
    layout->addWidget(info2);
    layout->addStretch(1);
    return tab;
}

void TOptionsDlg::EvaluateClick(QLineEdit* field, bool password)
{
    ShowVariableValue(windowTitle(), field->text(), password);
    field->setFocus();
}

// --- Before && After -------------------------------------------------------------------------------

QWidget* TOptionsDlg::MakeBeforeAfterTab()
{
    return NewPage("BeforeAfterTab");
}

// --- Miscellaneous ---------------------------------------------------------------------------------

QWidget* TOptionsDlg::MakeMiscTab()
{
    QWidget* tab = NewPage("MiscTab");

    auto* drives = new QGroupBox(QStringLiteral(" Drive lists "), tab);
    auto* drivesLayout = new QVBoxLayout(drives);
    drivesLayout->addWidget(Check(drives, "BrowseNetworkChk"));
    drivesLayout->addWidget(Check(drives, "DiskInfoChk"));

    auto* stamps = new QGroupBox(QStringLiteral(" Date-time stamps "), tab);
    auto* stampsGrid = new QGridLayout(stamps);
    stampsGrid->addWidget(Label(stamps, "TimeDifference1Lbl", QStringLiteral("Maximum time difference:")), 0, 0);
    stampsGrid->addWidget(Number(stamps, "TimeDifferenceEdt", 0, 999, 1, 3), 0, 1);
    stampsGrid->addWidget(Label(stamps, "TimeDifference2Lbl", QStringLiteral("seconds")), 0, 2);
    stampsGrid->addWidget(Label(stamps, "IgnoreDST1Lbl", QStringLiteral("Ignore Daylight Saving Time:")), 1, 0);
    stampsGrid->addWidget(Number(stamps, "IgnoreDSTEdt", 0, 23, 1, 3), 1, 1);
    stampsGrid->addWidget(Label(stamps, "IgnoreDST2Lbl", QStringLiteral("hours")), 1, 2);
    stampsGrid->addWidget(Check(stamps, "UseUTCChk"), 2, 0, 1, 3);
    stampsGrid->setColumnStretch(3, 1);

    auto* label = new QLineEdit(tab);
    label->setObjectName(QStringLiteral("AlternativeLabelEdt"));
    label->setMinimumWidth(200);
    AttachVariableMenu(label, LabelVariableItems, QStringLiteral("Label"));
    auto* read = MakeButton(tab, "AlternativeLabelBtn", QStringLiteral("Read ..."));
    auto* labelCaption = Label(tab, nullptr, QStringLiteral("Alternative label:"));
    labelCaption->setBuddy(label);
    auto* labelRow = new QHBoxLayout;
    labelRow->addWidget(labelCaption);
    labelRow->addWidget(label, 1);
    labelRow->addWidget(read);

    auto* layout = new QVBoxLayout(tab);
    layout->addWidget(drives);
    layout->addWidget(stamps);
    layout->addLayout(labelRow);
    for (const char* name : {"SafeCopyChk", "TransferPermissionsChk", "TransferOwnerChk", "ClearArchiveBitChk",
                             "RecycleChk", "TrayIcon1Chk"})
        layout->addWidget(Check(tab, name));
    auto* tray2 = new QHBoxLayout;
    tray2->addSpacing(20);
    tray2->addWidget(Check(tab, "TrayIcon2Chk"));
    layout->addLayout(tray2);
    layout->addWidget(Check(tab, "SyncSoundsChk"));
    layout->addStretch(1);

    connect(read, &QPushButton::clicked, this, &TOptionsDlg::AlternativeLabelBtnClick);
    return tab;
}

void TOptionsDlg::AlternativeLabelBtnClick()
{
    QString folder;
    BrowseForFolder(this, CSIDL_DRIVES, QStringLiteral("Please select a drive:"), false, folder);
    if (folder.isEmpty())
        return;
    auto* edit = findChild<QLineEdit*>(QStringLiteral("AlternativeLabelEdt"));
    const QString drive = DriveTable().DriveOf(ToNativePath(folder)).Drive;
    edit->setText(DriveTable().VolumeLabel(drive));
    edit->setFocus();
    edit->setCursorPosition(static_cast<int>(edit->text().size()));
}

// --- Destination: Directory ------------------------------------------------------------------------

void TOptionsDlg::MakeDirectoryPage()
{
    DirectoryPage = NewPage("DirectoryPage");
}
